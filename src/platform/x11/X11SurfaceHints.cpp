#include "platform/x11/X11SurfaceHints.h"

#include "platform/ShapeRegion.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace wendlow::platform::x11 {

namespace {
// How long what waits for a window's first exposure after a map waits at most: a window the
// server never reports exposed (one that draws nothing) is looked after all the same.
constexpr std::chrono::milliseconds kExposureWait{200};
}  // namespace

xcb_connection_t* qtConnectionFor(const X11Connection& ours) {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!native || !native->connection()) return nullptr;
    // Both must talk to one display; a Qt started on another display leaves ours alone.
    const QString qtDisplay = qEnvironmentVariable("DISPLAY");
    if (!ours.displayName().isEmpty() && !qtDisplay.isEmpty() && ours.displayName() != qtDisplay) return nullptr;
    return native->connection();
}

X11SurfaceHints::X11SurfaceHints(X11Connection* connection, const Capabilities* capabilities, QObject* parent)
    : SurfaceHints(parent), x_(connection), capabilities_(capabilities) {
    xcb_ewmh_connection_t* e = x_->ewmh();
    sticky_ = e->_NET_WM_STATE_STICKY;
    skipTaskbar_ = e->_NET_WM_STATE_SKIP_TASKBAR;
    skipPager_ = e->_NET_WM_STATE_SKIP_PAGER;
    above_ = e->_NET_WM_STATE_ABOVE;
    state_ = e->_NET_WM_STATE;
    desktop_ = e->_NET_WM_DESKTOP;
    restack_ = e->_NET_RESTACK_WINDOW;
    compositorShadow_ = x_->atoms().compositorShadow;
    // Our windows' visibility reports come on Qt's connection; a filter on another display's
    // Qt sees none of ours.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

X11SurfaceHints::~X11SurfaceHints() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool X11SurfaceHints::selectVisibility(xcb_connection_t* c, xcb_window_t w) {
    if (visibilitySelected_.contains(w)) return true;
    // Qt's own mask is kept: only the visibility reports are added to it.
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    if (!attributes) return false;
    const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
    visibilitySelected_.insert(w);
    return true;
}

void X11SurfaceHints::watchVisibility(xcb_connection_t* c, QWindow* window) {
    const xcb_window_t w = xcb_window_t(window->winId());
    if (visibilityWatched_.value(w) == window) return;
    if (selectVisibility(c, w)) visibilityWatched_.insert(w, window);
}

void X11SurfaceHints::mappedByServer(const xcb_map_notify_event_t* map) {
    // Reported on the window itself (not a parent's substructure), and one the window manager
    // frames: a window outside it is seen as soon as it is mapped, and Qt paints it then.
    if (map->event != map->window || map->override_redirect) return;
    QWindow* window = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle() && xcb_window_t(w->winId()) == map->window) window = w;
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!window || !c || !selectVisibility(c, map->window)) return;
    // Qt paints a window when it is mapped, but a framed window is seen only once its frame is
    // mapped too; what reached it before is lost, and nothing may draw it again. It is painted
    // anew once the server says it can be seen: now if it already can, else at that report.
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, map->window), nullptr));
    if (!attributes) return;
    if (attributes->map_state == XCB_MAP_STATE_VIEWABLE) paintAnew(window);
    else awaitingView_.insert(map->window, window);
}

void X11SurfaceHints::paintAnew(QWindow* window) {
    if (QWidget* widget = QWidget::find(window->winId())) widget->update();
    else window->requestUpdate();
}

bool X11SurfaceHints::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_MAP_NOTIFY) {
        // Looked into once the server has exposed the window and Qt painted that: its round trips
        // would hold the first paint the user sees back.
        const xcb_map_notify_event_t map = *reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map.event == map.window) unexposed_.insert(map.window);
        afterExposure(map.window, [this, map] { mappedByServer(&map); });
        return false;
    }
    if (type == XCB_EXPOSE) {
        const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
        // The last of a series: Qt paints once it has them all.
        if (expose->count == 0 && unexposed_.remove(expose->window)) runAfterExposure(expose->window);
        return false;
    }
    if (type == XCB_DESTROY_NOTIFY) {
        const xcb_window_t gone = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        unexposed_.remove(gone);
        waitingExposure_.remove(gone);
        visibilitySelected_.remove(gone);
        visibilityWatched_.remove(gone);
        framesPassingClicks_.remove(gone);
        inputShaped_.remove(gone);
        awaitingView_.remove(gone);
        madeAhead_.remove(gone);
        return false;
    }
    if (type != XCB_VISIBILITY_NOTIFY) return false;
    const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
    if (visibility->state != XCB_VISIBILITY_FULLY_OBSCURED) {
        if (const QPointer<QWindow> waiting = awaitingView_.take(visibility->window); waiting && waiting->isVisible())
            paintAnew(waiting);
    }
    const auto it = visibilityWatched_.constFind(visibility->window);
    if (it == visibilityWatched_.cend() || !*it) return false;
    setCovered(*it, visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
    return false;
}

void X11SurfaceHints::apply(QWindow* window, const SurfaceSpec& spec) {
    if (!remember(window, spec)) return;
    applyQtFlags(window, spec);
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (c && window->handle()) shapeOwnInput(c, window, spec);
    if (!c || !window->isVisible() || !window->handle()) return;
    clipToShape(window, spec);
    changeMappedState(c, window, spec);
    passClicksThroughFrame(c, window, spec);
    restack();
}

void X11SurfaceHints::mapped(QWindow* window, const SurfaceSpec&) {
    // Told when Qt takes the window for exposed, which for a framed window is before its frame
    // is mapped and the server exposes it: the round trips below wait until after the paint of
    // that exposure rather than hold it back.
    afterExposure(xcb_window_t(window->winId()), [this, window = QPointer<QWindow>(window)] {
        x_->holdEvents(false);
        if (!window || !window->isVisible()) return;
        if (const std::optional<SurfaceSpec> spec = specOf(window)) settleMapped(window, *spec);
    });
}

void X11SurfaceHints::afterExposure(xcb_window_t window, std::function<void()> job) {
    if (!unexposed_.contains(window)) {
        QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
        return;
    }
    QList<std::function<void()>>& jobs = waitingExposure_[window];
    jobs.append(std::move(job));
    if (jobs.size() > 1) return;
    QTimer::singleShot(kExposureWait, this, [this, window] {
        if (unexposed_.remove(window)) runAfterExposure(window);
    });
}

void X11SurfaceHints::runAfterExposure(xcb_window_t window) {
    // Queued: they run once Qt has handled the exposure at hand, painting the window.
    for (std::function<void()>& job : waitingExposure_.take(window))
        QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
}

void X11SurfaceHints::settleMapped(QWindow* window, const SurfaceSpec& spec) {
    if (xcb_connection_t* c = qtConnectionFor(*x_)) {
        passClicksThroughFrame(c, window, spec);
        // A compositor reads the shadow property from the top-level window it draws: the
        // window manager's frame around a frameless window of ours carries it too.
        if (spec.frameless && window->handle()) {
            const xcb_window_t w = xcb_window_t(window->winId());
            if (const xcb_window_t frame = stackedWindow(c, w); frame != w) {
                const quint32 none = 0;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, frame, compositorShadow_, XCB_ATOM_CARDINAL, 32, 1, &none);
                xcb_flush(c);
            }
        }
    }
    restack();
}

void X11SurfaceHints::resized(QWindow* window, const SurfaceSpec& spec) {
    clipToShape(window, spec);
    if (xcb_connection_t* c = qtConnectionFor(*x_); c && window->isVisible()) passClicksThroughFrame(c, window, spec);
}

void X11SurfaceHints::passClicksThroughFrame(xcb_connection_t* c, QWindow* window, const SurfaceSpec& spec) {
    // Qt gives a click-through window an empty input shape, but a window manager's frame
    // around it still takes the clicks (openbox copies the drawn shape to its frame, not the
    // input shape): the frame gets the window's input shape too.
    if (spec.kind == SurfaceKind::Overlay || spec.outsideWindowManager || !window->handle()) return;
    const xcb_window_t w = xcb_window_t(window->winId());
    // A frame keeps the input shape it was made with until it is given another, so only a
    // window that lets clicks through, or did, has a frame to shape: the others are not looked
    // up, as finding the frame costs round trips on the way to a first paint.
    if (!spec.clickThrough && !framesPassingClicks_.contains(w)) return;
    const xcb_window_t frame = stackedWindow(c, w);
    if (spec.clickThrough) framesPassingClicks_.insert(w);
    else framesPassingClicks_.remove(w);
    if (frame == w) return;
    setInputShape(c, frame, spec.clickThrough);
    xcb_flush(c);
}

void X11SurfaceHints::setInputShape(xcb_connection_t* c, xcb_window_t window, bool passClicks) {
    if (passClicks)
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0, nullptr);
    else
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_NONE);
}

void X11SurfaceHints::shapeInput(QWindow* window, const SurfaceSpec& spec) {
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c || !window->handle()) return;
    shapeOwnInput(c, window, spec);
    if (window->isVisible()) passClicksThroughFrame(c, window, spec);
    xcb_flush(c);
}

void X11SurfaceHints::shapeOwnInput(xcb_connection_t* c, QWindow* window, const SurfaceSpec& spec) {
    const xcb_window_t w = xcb_window_t(window->winId());
    // Qt made the window with an empty input shape when it was click-through then, else with
    // none; ours replaces that only where its SurfaceSpec asks otherwise, or puts it back.
    const bool madeThrough = window->flags().testFlag(Qt::WindowTransparentForInput);
    if (spec.clickThrough == madeThrough && !inputShaped_.contains(w)) return;
    setInputShape(c, w, spec.clickThrough);
    if (spec.clickThrough != madeThrough) inputShaped_.insert(w);
    else inputShaped_.remove(w);
}

void X11SurfaceHints::clipToShape(QWindow* window, const SurfaceSpec& spec) const {
    // Only the corner shape set here is ours to change: a window that shapes itself (a
    // backdrop with holes, a grid cut to its borders) keeps its own mask through every map.
    // A window without alpha shows its clear corners black under a compositor too.
    const bool composited = capabilities_ && capabilities_->hasCompositor() && window->format().hasAlpha();
    if (spec.shapeCornerRadius <= 0 || composited || window->size().isEmpty()) {
        if (window->property(cornerShapeProperty).isValid()) {
            window->setProperty(cornerShapeProperty, QVariant());
            window->setMask(QRegion());
        }
        return;
    }
    // The server keeps a shape through unmaps: a window shown again at the same size has it.
    const QVariantList shape{window->size(), spec.shapeCornerRadius};
    if (window->property(cornerShapeProperty).toList() == shape) return;
    window->setMask(roundedRegion(QRectF(QPointF(0, 0), window->size()), spec.shapeCornerRadius));
    window->setProperty(cornerShapeProperty, shape);
}

xcb_atom_t X11SurfaceHints::typeAtom(SurfaceKind kind) const {
    xcb_ewmh_connection_t* e = x_->ewmh();
    switch (kind) {
    case SurfaceKind::Panel: return e->_NET_WM_WINDOW_TYPE_UTILITY;
    case SurfaceKind::Dock: return e->_NET_WM_WINDOW_TYPE_DOCK;
    case SurfaceKind::Notification: return e->_NET_WM_WINDOW_TYPE_NOTIFICATION;
    case SurfaceKind::Tooltip: return e->_NET_WM_WINDOW_TYPE_TOOLTIP;
    case SurfaceKind::Menu: return e->_NET_WM_WINDOW_TYPE_POPUP_MENU;
    case SurfaceKind::Normal:
    case SurfaceKind::Overlay: return XCB_ATOM_NONE;
    }
    return XCB_ATOM_NONE;
}

void X11SurfaceHints::holdEventsUntilPainted() {
    // A window made ahead is one shown on a key. Its map makes the window manager rewrite the
    // client list, the active window and the stacking, and our connection's parts each read
    // the desktop anew on those notices: dozens of round trips that Qt's connection waits
    // behind with the window's exposure. They wait instead until Qt has painted it, or the
    // server never exposed it in time.
    const quint64 hold = ++eventHolds_;
    x_->holdEvents(true);
    QTimer::singleShot(kExposureWait, this, [this, hold] {
        if (hold == eventHolds_) x_->holdEvents(false);
    });
}

void X11SurfaceHints::createdAhead(QWindow* window, const SurfaceSpec& spec) {
    // All that the map would set, set now; the map sets it again.
    aboutToMap(window, spec);
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c) return;
    madeAhead_.insert(xcb_window_t(window->winId()));
    // A window made ahead is one shown on a key, where each round trip before its first paint
    // counts. Qt reads a window's whole state list back on every change of it, and the map
    // brings several (ours, Qt's own, the window manager's): such a window, never minimised,
    // maximised or made full screen, is not told of its property changes.
    const xcb_window_t w = xcb_window_t(window->winId());
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    if (attributes && (attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        const quint32 mask = attributes->your_event_mask & ~quint32(XCB_EVENT_MASK_PROPERTY_CHANGE);
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(c);
}

void X11SurfaceHints::aboutToMap(QWindow* window, const SurfaceSpec& spec) {
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c) return;
    if (window->isVisible() && madeAhead_.contains(xcb_window_t(window->winId()))) holdEventsUntilPainted();
    clipToShape(window, spec);
    // A window made anew (Qt does so for a change of its flags) has the shape it was made with.
    shapeOwnInput(c, window, spec);
    if (spec.kind == SurfaceKind::Normal) watchVisibility(c, window);
    // Again at each map, as window managers drop the state list and desktop of a window they
    // no longer show.
    writeMapHints(c, window, spec);
}

void X11SurfaceHints::writeMapHints(xcb_connection_t* c, QWindow* window, const SurfaceSpec& spec) {
    const xcb_window_t w = xcb_window_t(window->winId());
    // A frameless surface draws its own shadow where it has one; a compositor's shadow of the
    // whole window (picom and compton read this property) would darken what shows through it.
    if (spec.frameless) {
        const quint32 none = 0;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, compositorShadow_, XCB_ATOM_CARDINAL, 32, 1, &none);
    }
    if (spec.kind == SurfaceKind::Overlay) return;
    // A withdrawn window's state list is ours to write; Qt adds its own states to it.
    QList<quint32> states;
    if (spec.offTaskbar) states << skipTaskbar_ << skipPager_;
    if (spec.allSpaces) states << sticky_;
    if (spec.level > WindowLevel::Normal || spec.aboveFullScreen) states << above_;
    if (states.isEmpty()) xcb_delete_property(c, w, state_);
    else xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state_, XCB_ATOM_ATOM, 32, quint32(states.size()), states.constData());
    // Qt writes the type when it creates the window, from flags alone for a widget created
    // before its hints; the type is set again here so that it holds at the map.
    if (const xcb_atom_t type = typeAtom(spec.kind))
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, x_->ewmh()->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 32, 1, &type);
    if (spec.allSpaces) {
        const quint32 all = 0xFFFFFFFF;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, desktop_, XCB_ATOM_CARDINAL, 32, 1, &all);
    } else if (const QVariant bound = window->property(boundDesktopProperty); bound.isValid()) {
        const quint32 desktop = bound.toUInt();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, desktop_, XCB_ATOM_CARDINAL, 32, 1, &desktop);
    } else {
        xcb_delete_property(c, w, desktop_);
    }
}

void X11SurfaceHints::sendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                                 std::initializer_list<quint32> data) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = type;
    int i = 0;
    for (quint32 v : data) m.data.data32[i++] = v;
    xcb_send_event(c, 0, x_->root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
}

void X11SurfaceHints::changeMappedState(xcb_connection_t* c, QWindow* window, const SurfaceSpec& spec) {
    // The window manager does not manage these, so it takes no requests about them.
    if (spec.kind == SurfaceKind::Overlay || spec.outsideWindowManager) return;
    const xcb_window_t w = xcb_window_t(window->winId());
    constexpr quint32 remove = 0, add = 1, sourceApp = 1;
    sendToRoot(c, w, state_, {spec.offTaskbar ? add : remove, skipTaskbar_, skipPager_, sourceApp});
    sendToRoot(c, w, state_, {spec.allSpaces ? add : remove, sticky_, 0, sourceApp});
    if (spec.allSpaces) {
        sendToRoot(c, w, desktop_, {0xFFFFFFFF, sourceApp});
    } else if (const auto current = x_->cardinal(x_->root(), x_->ewmh()->_NET_CURRENT_DESKTOP)) {
        const auto mine = x_->cardinal(w, desktop_);
        if (mine && *mine == 0xFFFFFFFF) sendToRoot(c, w, desktop_, {*current, sourceApp});
    }
}

xcb_window_t X11SurfaceHints::stackedWindow(xcb_connection_t* c, xcb_window_t window) const {
    for (int depth = 0; depth < 8; ++depth) {
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree || tree->parent == XCB_NONE || tree->parent == tree->root) return window;
        window = tree->parent;
    }
    return window;
}

void X11SurfaceHints::restack() {
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c) return;
    constexpr quint32 sourcePager = 2, remove = 0, add = 1, aboveSibling = 0, belowSibling = 1;
    const bool labelsUnder = labelsUnderOurWindows();
    QWindow* lowestOrdinary = nullptr;
    QList<std::pair<QWindow*, int>> overlays, managed;
    for (QWindow* window : levelOrder()) {
        const std::optional<SurfaceSpec> spec = specOf(window);
        if (!spec || !window->handle()) continue;
        const xcb_window_t w = xcb_window_t(window->winId());
        if (spec->kind == SurfaceKind::Overlay || spec->outsideWindowManager) {
            overlays.append({window, spec->level});
        } else if (spec->level == WindowLevel::Normal && !spec->aboveFullScreen) {
            if (!lowestOrdinary) lowestOrdinary = window;
        } else if (labelsUnder && spec->level <= WindowLevel::Label && !spec->aboveFullScreen) {
            // A label leaves the layer above other windows and goes under our ordinary window,
            // which the window manager keeps in the normal layer.
            sendToRoot(c, w, state_, {remove, above_, 0, 1});
            labelsLowered_.insert(w);
        } else if (spec->level > WindowLevel::Normal || spec->aboveFullScreen) {
            if (labelsLowered_.remove(w)) sendToRoot(c, w, state_, {add, above_, 0, 1});
            // Each raised to the top of its layer in turn: the highest level ends on top.
            sendToRoot(c, w, restack_, {sourcePager, XCB_NONE, aboveSibling});
            managed.append({window, spec->level});
        }
    }
    if (labelsUnder && lowestOrdinary) {
        for (QWindow* window : levelOrder()) {
            const xcb_window_t w = xcb_window_t(window->winId());
            if (window->handle() && labelsLowered_.contains(w))
                sendToRoot(c, w, restack_, {sourcePager, quint32(lowestOrdinary->winId()), belowSibling});
        }
    }
    // Qt's own popups (menus, the dropdown) bypass the window manager above every managed
    // window; they count as overlays at the pop-up menu level, so a panel of ours opened from
    // one, at a higher level, goes over it.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->type() == Qt::Popup && window->isVisible() && window->handle() && !specOf(window))
            overlays.append({window, WindowLevel::PopUpMenu});
    std::stable_sort(overlays.begin(), overlays.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Overlays go on top, except below a managed window of ours of a higher level (the cell
    // picker over the grid): under its frame, lowest level first, so they keep their order.
    for (const auto& [window, level] : std::as_const(overlays)) {
        const auto higher = std::find_if(managed.cbegin(), managed.cend(), [&](const auto& m) { return m.second > level; });
        if (higher == managed.cend()) {
            const quint32 mode = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_STACK_MODE, &mode);
            continue;
        }
        const quint32 values[] = {stackedWindow(c, xcb_window_t(higher->first->winId())), XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
    }
    xcb_flush(c);
}

void X11SurfaceHints::hidden(QWindow* window, const SurfaceSpec& spec) {
    if (madeAhead_.contains(xcb_window_t(window->winId()))) x_->holdEvents(false);
    labelsLowered_.remove(xcb_window_t(window->winId()));
    putDepths_.remove(xcb_window_t(window->winId()));
    // Our last ordinary window gone, the labels go back above other apps' windows.
    if (spec.level == WindowLevel::Normal && spec.kind != SurfaceKind::Overlay && !spec.outsideWindowManager) restack();
}

bool X11SurfaceHints::putPixels(QWindow* window, const QImage& pixels, QPoint at, const QRegion& region) {
    xcb_connection_t* c = qtConnectionFor(*x_);
    if (!c || !window || !window->handle() || !window->isVisible() || pixels.format() != QImage::Format_RGB32) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    // RGB32 as it is in memory is what a 24-bit TrueColor window of 32 bits a pixel takes.
    bool thirtyTwoBits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24) thirtyTwoBits = f.data->bits_per_pixel == 32;
    if (!thirtyTwoBits || screen->root_depth != 24) return false;
    const auto id = xcb_window_t(window->winId());
    auto depth = putDepths_.constFind(id);
    if (depth == putDepths_.cend()) {
        // Asked once per window: a window of another depth (one with alpha) is left to Qt.
        const auto geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
        depth = putDepths_.insert(id, geometry ? geometry->depth : 0);
        free(geometry);
    }
    if (*depth != 24) return false;
    if (!putContext_) {
        putContext_ = xcb_generate_id(c);
        const uint32_t noExposures = 0;
        xcb_create_gc(c, putContext_, screen->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    // Each request holds as many whole rows as the server takes in one.
    const uint64_t most = uint64_t(xcb_get_maximum_request_length(c)) * 4 - sizeof(xcb_put_image_request_t);
    for (const QRect& area : region) {
        const QRect source = area.translated(-at) & pixels.rect();
        if (source.isEmpty()) continue;
        const qsizetype rowBytes = qsizetype(source.width()) * 4;
        const int rowsPerRequest = int(std::max<uint64_t>(1, most / uint64_t(rowBytes)));
        for (int top = source.top(); top <= source.bottom(); top += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, source.bottom() - top + 1);
            putRows_.resize(rowBytes * rows);
            for (int y = 0; y < rows; ++y)
                std::memcpy(putRows_.data() + y * rowBytes, pixels.constScanLine(top + y) + source.left() * 4, size_t(rowBytes));
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, putContext_, uint16_t(source.width()), uint16_t(rows),
                          int16_t(source.left() + at.x()), int16_t(top + at.y()), 0, 24, uint32_t(putRows_.size()),
                          reinterpret_cast<const uint8_t*>(putRows_.constData()));
        }
    }
    xcb_flush(c);
    return true;
}

}  // namespace wendlow::platform::x11

#include "moc_X11SurfaceHints.cpp"
