#include "platform/SurfaceHints.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace wendlow::platform {

namespace {

// Window types as Qt's X11 plugin reads them from the "_q_xcb_wm_window_type" property.
enum XcbWindowType : int {
    XcbDock = 0x000004,
    XcbUtility = 0x000020,
    XcbPopupMenu = 0x000200,
    XcbTooltip = 0x000400,
    XcbNotification = 0x000800,
};

int xcbWindowType(SurfaceKind kind) {
    switch (kind) {
    case SurfaceKind::Dock: return XcbDock;
    case SurfaceKind::Notification: return XcbNotification;
    case SurfaceKind::Tooltip: return XcbTooltip;
    case SurfaceKind::Panel: return XcbUtility;
    case SurfaceKind::Menu: return XcbPopupMenu;
    case SurfaceKind::Normal:
    case SurfaceKind::Overlay: return 0;
    }
    return 0;
}

constexpr Qt::WindowFlags kOwnedFlags = Qt::WindowType_Mask | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                                        Qt::WindowTransparentForInput | Qt::BypassWindowManagerHint |
                                        Qt::FramelessWindowHint;

bool isLabel(const SurfaceSpec& spec) {
    return spec.level > WindowLevel::Normal && spec.level <= WindowLevel::Label && !spec.aboveFullScreen &&
           spec.kind != SurfaceKind::Overlay && !spec.outsideWindowManager;
}

bool isOrdinary(const SurfaceSpec& spec) {
    return spec.level == WindowLevel::Normal && !spec.aboveFullScreen && spec.kind != SurfaceKind::Overlay &&
           !spec.outsideWindowManager;
}

}  // namespace

Qt::WindowFlags SurfaceHints::qtFlags(const SurfaceSpec& spec, Qt::WindowFlags current) {
    Qt::WindowFlags f = current & ~kOwnedFlags;
    f |= spec.kind == SurfaceKind::Normal ? Qt::Window : spec.kind == SurfaceKind::Menu ? Qt::Popup : Qt::Tool;
    if (spec.level > WindowLevel::Normal || spec.aboveFullScreen) f |= Qt::WindowStaysOnTopHint;
    if (!spec.takesFocus) f |= Qt::WindowDoesNotAcceptFocus;
    if (spec.clickThrough) f |= Qt::WindowTransparentForInput;
    if (spec.kind == SurfaceKind::Overlay || spec.outsideWindowManager) f |= Qt::BypassWindowManagerHint;
    if (spec.frameless || spec.kind == SurfaceKind::Overlay) f |= Qt::FramelessWindowHint;
    return f;
}

namespace {

// The flags of `spec` for a window now flagged `current`: once the native window is made,
// the click-through flag stays as it was made with.
Qt::WindowFlags madeFlags(const SurfaceSpec& spec, Qt::WindowFlags current, bool made) {
    const Qt::WindowFlags flags = SurfaceHints::qtFlags(spec, current);
    if (!made) return flags;
    return (flags & ~Qt::WindowTransparentForInput) | (current & Qt::WindowTransparentForInput);
}

}  // namespace

void SurfaceHints::applyQtFlags(QWindow* window, const SurfaceSpec& spec) {
    const int type = xcbWindowType(spec.kind);
    if (window->property("_q_xcb_wm_window_type").toInt() != type)
        window->setProperty("_q_xcb_wm_window_type", type ? QVariant(type) : QVariant());
    const Qt::WindowFlags flags = madeFlags(spec, window->flags(), window->handle() != nullptr);
    if (flags != window->flags()) window->setFlags(flags);
}

void SurfaceHints::apply(QWidget* widget, const SurfaceSpec& spec) {
    if (!widget) return;
    const Qt::WindowFlags flags = madeFlags(spec, widget->windowFlags(), widget->testAttribute(Qt::WA_WState_Created));
    if (flags != widget->windowFlags()) {
        const bool visible = widget->isVisible();
        widget->setWindowFlags(flags);  // hides a visible widget
        if (visible) widget->show();
    }
    // The native window is made when the widget is first shown, not here: what the widget
    // asks of it until then (a see-through background needs a visual with alpha, chosen only
    // at creation) must hold. Its hints wait for that.
    if (!widget->testAttribute(Qt::WA_WState_Created) || !widget->windowHandle()) {
        const auto it = std::find_if(pending_.begin(), pending_.end(), [widget](const Pending& p) { return p.widget == widget; });
        if (it == pending_.end()) {
            widget->installEventFilter(this);
            pending_.append({widget, spec});
        } else {
            it->spec = spec;
        }
        return;
    }
    apply(widget->windowHandle(), spec);
}

void SurfaceHints::setClickThrough(QWidget* widget, bool clickThrough) {
    if (!widget) return;
    QWindow* window = widget->testAttribute(Qt::WA_WState_Created) ? widget->windowHandle() : nullptr;
    if (std::optional<SurfaceSpec> spec = window ? specOf(window) : std::nullopt) {
        if (spec->clickThrough == clickThrough) return;
        spec->clickThrough = clickThrough;
        remember(window, *spec);
        shapeInput(window, *spec);
        return;
    }
    // Not made yet (or made without its showing): the surface spec waits for the showing, which
    // applies it, and a window still to be made is made with the flag.
    const auto it = std::find_if(pending_.begin(), pending_.end(), [widget](const Pending& p) { return p.widget == widget; });
    if (it == pending_.end() || it->spec.clickThrough == clickThrough) return;
    SurfaceSpec spec = it->spec;
    spec.clickThrough = clickThrough;
    apply(widget, spec);
}

void SurfaceHints::createAhead(QWidget* widget) {
    if (!widget || !widget->isWindow() || widget->isVisible()) return;
    // Made as its showing would make it: what the widget asked of it (a visual with alpha) holds.
    widget->winId();
    QWindow* window = widget->windowHandle();
    // Its pointer shape too, which the showing would set: the first use of a shape loads it
    // from the cursor theme, a dozen round trips.
    if (window) window->setCursor(widget->cursor());
    const auto it = std::find_if(pending_.begin(), pending_.end(), [widget](const Pending& p) { return p.widget == widget; });
    if (!window || it == pending_.end()) return;
    const SurfaceSpec spec = it->spec;
    pending_.erase(it);
    widget->removeEventFilter(this);
    apply(window, spec);
    createdAhead(window, spec);
}

bool SurfaceHints::remember(QWindow* window, const SurfaceSpec& spec) {
    if (!window) return false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.window; }),
                   entries_.end());
    auto it = std::find_if(entries_.begin(), entries_.end(), [window](const Entry& e) { return e.window == window; });
    if (it == entries_.end()) {
        window->installEventFilter(this);
        entries_.append({window, spec, window->isVisible() ? ++showCounter_ : 0, window->isExposed()});
    } else {
        it->spec = spec;
    }
    return true;
}

std::optional<SurfaceSpec> SurfaceHints::specOf(const QWindow* window) const {
    for (const Entry& e : entries_)
        if (e.window && e.window == window) return e.spec;
    return std::nullopt;
}

bool SurfaceHints::labelsUnderOurWindows() const {
    return std::any_of(entries_.cbegin(), entries_.cend(),
                       [](const Entry& e) { return e.window && e.window->isVisible() && isOrdinary(e.spec); });
}

QList<QWindow*> SurfaceHints::levelOrder() const {
    QList<const Entry*> shown;
    for (const Entry& e : entries_)
        if (e.window && e.window->isVisible()) shown.append(&e);
    const bool labelsLowest = labelsUnderOurWindows();
    const auto rank = [labelsLowest](const Entry* e) {
        return labelsLowest && isLabel(e->spec) ? WindowLevel::Normal - 1 : e->spec.level;
    };
    std::stable_sort(shown.begin(), shown.end(), [&rank](const Entry* a, const Entry* b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a->shownAt < b->shownAt;
    });
    QList<QWindow*> windows;
    for (const Entry* e : shown) windows.append(e->window);
    return windows;
}

bool SurfaceHints::isObscured(const QWindow* window) const {
    if (nothingSeen_) return true;
    for (const Entry& e : entries_)
        if (e.window && e.window == window) return e.covered;
    return false;
}

bool SurfaceHints::putPixels(QWindow*, const QImage&, QPoint, const QRegion&) { return false; }

void SurfaceHints::setNothingSeen(bool nothingSeen) {
    if (nothingSeen == nothingSeen_) return;
    nothingSeen_ = nothingSeen;
    for (const Entry& e : entries_)
        if (e.window && e.window->isVisible()) emit obscuredChanged(e.window);
}

void SurfaceHints::setCovered(QWindow* window, bool covered) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [window](const Entry& e) { return e.window == window; });
    if (!window || it == entries_.end() || it->covered == covered) return;
    it->covered = covered;
    if (!nothingSeen_) emit obscuredChanged(window);
}

bool SurfaceHints::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched->isWidgetType()) {
        // A widget's show event comes once its native window exists and before the map.
        if (type != QEvent::Show) return false;
        const auto it = std::find_if(pending_.begin(), pending_.end(), [watched](const Pending& p) { return p.widget == watched; });
        if (it == pending_.end()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const SurfaceSpec spec = it->spec;
        pending_.erase(it);
        widget->removeEventFilter(this);
        apply(widget->windowHandle(), spec);
        return false;
    }
    if (type != QEvent::Show && type != QEvent::Expose && type != QEvent::Hide && type != QEvent::Resize) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    auto it = std::find_if(entries_.begin(), entries_.end(), [window](const Entry& e) { return e.window == window; });
    if (!window || it == entries_.end()) return false;
    if (type == QEvent::Show) {
        it->shownAt = ++showCounter_;
        it->exposed = false;
        aboutToMap(window, it->spec);
    } else if (type == QEvent::Hide) {
        it->exposed = false;
        // A window shown again is seen until the desktop says otherwise.
        it->covered = false;
        hidden(window, it->spec);
    } else if (type == QEvent::Resize) {
        resized(window, it->spec);
    } else if (!it->exposed && window->isExposed()) {
        it->exposed = true;
        mapped(window, it->spec);
    }
    return false;
}

}  // namespace wendlow::platform

#include "moc_SurfaceHints.cpp"
