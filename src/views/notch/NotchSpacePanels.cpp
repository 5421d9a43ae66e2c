/*
 * Provides the windows that carry the spaces strip: a band across the notch screen, and a small
 * panel at the top centre of a given screen. The notch panel works on the shared view model, while
 * each top-bar panel listens to its own content's model, which drives its size, mask and presence.
 * Frames are worked out with the origin at the bottom left and converted when placed. For the
 * top-bar panel, being ordered front by the manager and being visible are separate states: with
 * hot zones it may wait unseen until needed() holds.
 */
#include "views/notch/NotchSpacePanels.h"

#include "services/core/Log.h"
#include "services/core/ScreenCoordinates.h"
#include "services/notch/NotchSpaceManager.h"
#include "services/notch/NotchSpaceViewModel.h"
#include "services/notch/WindowDragMonitor.h"
#include "services/settings/SettingsManager.h"
#include "views/notch/SpaceStripView.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace wendlow {

namespace {


QRectF bottomLeftFrame(const QWidget& w) { return ScreenCoordinates::current().toBottomLeft(QRectF(w.geometry())); }

void placeBottomLeft(QWidget& w, const QRectF& frame) {
    w.setGeometry(ScreenCoordinates::current().toTopLeft(frame).toRect());
}

}  // namespace

PanelStyle stripPanelStyle() {
    PanelStyle style;
    style.kind = platform::SurfaceKind::Overlay;
    style.level = platform::WindowLevel::PopUpMenu;
    style.takesFocus = false;
    style.shadow = false;
    style.outsideWindowManager = true;
    return style;
}

// ---- NotchSpacePanel ----

double NotchSpacePanel::panelHeight(std::optional<double> topInset) { return topInset ? *topInset + 90 : 122; }

NotchSpacePanel::NotchSpacePanel(platform::Platform& platform)
    : Panel(platform, stripPanelStyle()), platform_(platform) {
    setAttribute(Qt::WA_TranslucentBackground);
    const auto notch = notchScreen(platform_);
    // A provisional size until reposition() runs. With no notch screen it is 1600 x 122, the
    // height an inset of 32 would give (32 + 90).
    resize(int(notch ? notch->frame.width() : 1600),
           int(panelHeight(notch ? std::optional<double>(notch->topSafeAreaInset) : std::nullopt)));
    content_ = new NotchSpaceContentView(platform_, this);
    content_->setGeometry(rect());
    if (platform_.screens)
        connect(platform_.screens, &platform::Screens::screensChanged, this, &NotchSpacePanel::screenConfigurationChanged);
}

void NotchSpacePanel::reposition(const platform::ScreenInfo& screen) {
    const auto notch = notchScreen(platform_);
    const double height = panelHeight(notch ? std::optional<double>(notch->topSafeAreaInset) : std::nullopt);
    const QRectF s = ScreenCoordinates::current().toBottomLeft(screen.frame.normalized());
    // With a bottom-left origin, top() + height() is the screen's upper edge. On a screen 982 high
    // at the origin, a 122 high panel gets y 860.
    placeBottomLeft(*this, QRectF(s.left(), s.top() + s.height() - height, s.width(), height));
    content_->setGeometry(rect());
}

void NotchSpacePanel::show() {
    const auto notch = notchScreen(platform_);
    // Without a notch screen there is nowhere to show the strip, and the model is left untouched.
    if (!notch) return;
    NotchSpaceViewModel& vm = NotchSpaceViewModel::shared();
    WindowDragMonitor& monitor = WindowDragMonitor::shared();
    // A panel shown during a drag keeps its open strip.
    if (!monitor.isDragging()) vm.setExpanded(false);
    vm.refresh();
    reposition(*notch);
    // Forces the native window to exist; before that windowHandle() may be null and addWindow()
    // would get nothing.
    winId();
    NotchSpaceManager::shared().addWindow(windowHandle());
    orderFrontRegardless();
    WLOG(QStringLiteral("[NotchPanel] show frame=%1 visible=%2 level=%3 dragging=%4 hoverOn=%5")
             .arg(frameString(bottomLeftFrame(*this)), QLatin1String(boolText(isVisible())))
             .arg(style().level)
             .arg(QLatin1String(boolText(monitor.isDragging())),
                  QLatin1String(boolText(SettingsManager::shared().notchSpacesEnabled()))));
}

void NotchSpacePanel::hide() {
    NotchSpaceViewModel::shared().setExpanded(false);
    orderOut();
    // A panel hidden before its first show may have no native window, and so nothing to take out.
    if (windowHandle()) NotchSpaceManager::shared().removeWindow(windowHandle());
}

void NotchSpacePanel::screenConfigurationChanged() {
    NotchSpaceViewModel::shared().refresh();
    // A hidden panel needs no new place, since show() repositions it; the model was refreshed all
    // the same.
    if (!isVisible()) return;
    if (const auto notch = notchScreen(platform_))
        reposition(*notch);
    else
        hide();
}

// ---- TopBarSpacePanel ----

double TopBarSpacePanel::menuBarTopOffset(const platform::ScreenInfo& screen, bool belowMenuBar) {
    if (!belowMenuBar) return 0;
    // Top-left frames: the menu bar is what the visible frame leaves out at the top.
    const double menuBar = screen.visibleFrame.normalized().top() - screen.frame.normalized().top();
    // A menu bar of 24 gives 28. When the visible frame leaves nothing out at the top, 28 is used
    // as well.
    return menuBar > 0 ? menuBar + 4 : 28;
}

// The upper edge stays at the screen's top in both states, so the panel grows downward. On a 1920
// x 1080 screen at the origin the collapsed frame is (860, 1060, 200, 20); open at width 400 with
// offset 28 the height is 28 + 4 + 70 + 20 = 122 and the frame (760, 958, 400, 122).
QRectF TopBarSpacePanel::frameFor(const QRectF& screenFrame, bool expanded, double expandedWidth, double topOffset) {
    const QRectF s = screenFrame.normalized();
    const double width = expanded ? expandedWidth : collapsedSize.width();
    const double height = expanded ? topOffset + barHeight + expandedHeight + 20 : collapsedSize.height();
    return {s.center().x() - width / 2, s.top() + s.height() - height, width, height};
}

TopBarSpacePanel::TopBarSpacePanel(platform::Platform& platform, const platform::ScreenInfo& screen)
    : Panel(platform, stripPanelStyle()), platform_(platform), targetScreen_(screen),
      topOffset_(menuBarTopOffset(screen, SettingsManager::shared().topBarBelowMenuBar())) {
    setAttribute(Qt::WA_TranslucentBackground);
    resize(collapsedSize.toSize());
    content_ = new TopBarSpaceContentView(platform_, screen.displayNumber, screen.frame.width(), topOffset_, this);
    content_->setGeometry(rect());
    QPointer<TopBarSpacePanel> self(this);
    // A plain callback has no receiver whose end would disconnect it, hence the guarded pointer.
    content_->model().onExpansionChange = [self](bool expanded, double width) {
        if (self) self->setExpanded(expanded, width);
    };
    // The model's changes can alter both what is drawn and what needed() answers, so mask and
    // presence are brought up to date together.
    connect(&content_->model(), &SpaceStripModel::changed, this, [this] {
        applyShape();
        updatePresence();
    });
}

TopBarSpacePanel::~TopBarSpacePanel() {
    cancelShrink();
    // The zone's handler captures `this` unguarded, so the zone has to go before the panel does.
    if (hotZone_ && platform::HotZones::current()) platform::HotZones::current()->remove(hotZone_);
}

QRect TopBarSpacePanel::hotZoneArea() const {
    const QRect s = targetScreen_.frame.normalized().toRect();
    const int w = int(collapsedSize.width());
    // QRect::center() rounds down, 959 for a 1920 wide screen; the added 1 makes x 860, the
    // collapsed panel's own left edge.
    return {s.center().x() + 1 - w / 2, s.top(), w, hotZoneHeight};
}

// Records that the manager wants the panel, then shows it at once where there are no hot zones.
// Otherwise it sets up the zone, once, and shows the panel only if it is already needed.
void TopBarSpacePanel::orderFrontRegardless() {
    inFront_ = true;
    if (!platform::HotZones::current()) {
        bringFront();
        return;
    }
    if (!hotZone_)
        hotZone_ = platform::HotZones::current()->add(hotZoneArea(),
                                                      [this](const QPoint& pointer) { hotZoneEntered(pointer); });
    if (needed()) bringFront();
}

void TopBarSpacePanel::bringFront() {
    if (!isVisible()) {
        QPixmap backdrop;
        // Unknown capabilities count as having no compositor.
        if (!platform_.capabilities || !platform_.capabilities->hasCompositor()) {
            // Taken while the panel is away, so it holds the desktop, not the panel.
            const QRect area = QRectF(content_->mapToGlobal(content_->pillArea().topLeft()),
                                      content_->pillArea().size()).toAlignedRect();
            if (QScreen* screen = QGuiApplication::screenAt(area.center()))
                backdrop = screen->grabWindow(0, area.x() - screen->geometry().x(), area.y() - screen->geometry().y(),
                                              area.width(), area.height());
        }
        // Passed on even when empty, so that no picture from an earlier showing is handed down as
        // the current one.
        content_->setPillBackdrop(backdrop);
    }
    // The base version on purpose: this class's override calls bringFront() and would recurse.
    Panel::orderFrontRegardless();
}

// The manager's order to go away for good: the zone goes too, and with inFront_ false
// updatePresence() can't bring the panel back.
void TopBarSpacePanel::orderOut() {
    inFront_ = false;
    if (hotZone_ && platform::HotZones::current()) platform::HotZones::current()->remove(hotZone_);
    hotZone_ = 0;
    Panel::orderOut();
}

bool TopBarSpacePanel::needed() const {
    const SpaceStripModel& m = content_->model();
    // isExpandedLayout_ outlasts the model's expansion by the shrink delay, which keeps the panel
    // up until it has been resized.
    return m.isExpanded() || m.isHovering() || isExpandedLayout_;
}

void TopBarSpacePanel::updatePresence() {
    if (!platform::HotZones::current() || !inFront_) return;
    if (needed() == isVisible()) return;
    if (needed())
        bringFront();
    else
        Panel::orderOut();
}

void TopBarSpacePanel::hotZoneEntered(const QPoint& pointer) {
    // Hovering with the feature off shows nothing (a drag shows the strip on its own), nor does
    // passing over it with the button held: a window the app moves itself mid-drag (where the
    // window manager's own move was ended) leaves the pointer free to enter the zone.
    if (!SettingsManager::shared().notchSpacesEnabled()) return;
    if (platform_.input && (platform_.input->pressedMouseButtons() & 1)) return;
    if (!isVisible()) {
        // Placed before it is shown, so it doesn't appear at an old position or size.
        positionWindow();
        bringFront();
    }
    // The pointer may rest without moving: the view learns of it from here. It may also have
    // gone before the panel came, which the panel then never hears of: look once more.
    content_->pointerAt(content_->mapFromGlobal(QPointF(pointer)));
    if (!platform_.input) return;
    QPointer<TopBarSpacePanel> self(this);
    platform_.scheduler->after(platform::seconds(recheckDelay), [self] {
        if (self && self->isVisible())
            self->content_->pointerAt(self->content_->mapFromGlobal(self->platform_.input->mouseLocation()));
    }, this);
}

QWindow* TopBarSpacePanel::window() {
    // Creates the native window if need be, so the caller gets a handle even before the first
    // showing.
    winId();
    return windowHandle();
}

void TopBarSpacePanel::cancelShrink() {
    if (shrinkTask_) platform_.scheduler->cancel(shrinkTask_);
    shrinkTask_ = 0;
}

void TopBarSpacePanel::setExpanded(bool expanded, double width) {
    // Reopening within the 0.45 s delay must drop the pending shrink, or it would collapse the
    // open panel.
    cancelShrink();
    if (expanded) {
        isExpandedLayout_ = true;
        expandedWidth_ = std::min(targetScreen_.frame.width(), width);
        QPointer<TopBarSpacePanel> self(this);
        // The resize waits for the scheduler rather than running inside the model's callback; the
        // flag is checked again in case the layout has collapsed by then.
        platform_.scheduler->post([self] {
            if (self && self->isExpandedLayout_) self->positionWindow();
        }, this);
        return;
    }
    // Collapsing keeps the large frame for the delay. The flag has to change before the two calls,
    // since positionWindow() and needed() both read it.
    shrinkTask_ = platform_.scheduler->after(platform::seconds(shrinkDelay), [this] {
        shrinkTask_ = 0;
        isExpandedLayout_ = false;
        positionWindow();
        updatePresence();
    }, this);
}

void TopBarSpacePanel::positionWindow() {
    const QRectF screenBL = ScreenCoordinates::current().toBottomLeft(targetScreen_.frame.normalized());
    placeBottomLeft(*this, frameFor(screenBL, isExpandedLayout_, expandedWidth_, topOffset_));
    content_->setGeometry(rect());
    applyShape();
    WLOG(QStringLiteral("[TopBarPanel] show frame=%1 visible=%2 hoverOn=%3 dragging=%4")
             .arg(frameString(bottomLeftFrame(*this)), QLatin1String(boolText(isVisible())),
                  QLatin1String(boolText(SettingsManager::shared().notchSpacesEnabled())),
                  QLatin1String(boolText(WindowDragMonitor::shared().isDragging()))));
}

void TopBarSpacePanel::applyShape() {
    // Without a compositor the transparent parts would show black: keep only what is drawn.
    if (platform_.capabilities && platform_.capabilities->hasCompositor()) {
        if (!mask().isEmpty()) clearMask();
        return;
    }
    // The region is in the content's coordinates, the mask in the panel's. Parts outside the mask
    // also let the mouse through.
    setMask(content_->opaqueRegion().translated(content_->pos()));
}

// ---- NotchSpacePanels ----

NotchSpacePanels::NotchSpacePanels(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

// The notch panel has no parent, so it is deleted here; the QPointer is null if it was never made
// or is already gone.
NotchSpacePanels::~NotchSpacePanels() { delete notch_; }

NotchPanelHandle& NotchSpacePanels::notchPanel() {
    if (!notch_) notch_ = new NotchSpacePanel(platform_);
    return *notch_;
}

std::unique_ptr<TopBarPanelHandle> NotchSpacePanels::makeTopBarPanel(const platform::ScreenInfo& screen) {
    return std::make_unique<TopBarSpacePanel>(platform_, screen);
}

}  // namespace wendlow

#include "moc_NotchSpacePanels.cpp"
