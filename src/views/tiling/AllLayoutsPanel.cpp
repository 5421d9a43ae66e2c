/*
 * Puts the layouts list in an overlay panel that shows itself as soon as it is built, and passes
 * choices on to the shared popup object. While it is up, its window is registered with the drag
 * controller and a filter on the whole application watches mouse presses. Both are undone by the
 * destructor; dismiss already takes the filter off and hides the panel, leaving deletion to the
 * event loop.
 */
#include "views/tiling/AllLayoutsPanel.h"

#include "services/windowlayout/GridToolbarRules.h"
#include "services/core/Shared.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "views/tiling/AllLayoutsList.h"
#include "views/windowsettings/WindowQuickGridWindowController.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace wendlow {

namespace {
PanelStyle popupStyle() {
    PanelStyle style;
    style.kind = platform::SurfaceKind::Overlay;
    style.level = AllLayoutsPanel::kLevel;
    style.takesFocus = false;
    style.shadow = true;
    style.outsideWindowManager = true;
    style.allSpaces = true;
    // The same radius as the card that AllLayoutsList paints.
    style.shapeCornerRadius = 14;
    return style;
}
}  // namespace

AllLayoutsPanel::AllLayoutsPanel(platform::Platform& platform, const QRectF& frame, const QList<WindowGridLayout>& layouts)
    : Panel(platform, popupStyle()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("All layouts"));
    list_ = new AllLayoutsList(
        layouts, kAllLayoutsRowHeight,
        [](const WindowGridLayout& layout) { AllLayoutsPopup::shared().choose(layout); },
        [] {
            AllLayoutsPopup::shared().close();
            WindowQuickGridWindowController::shared().show();
        },
        this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    setGeometry(frame.toAlignedRect());
    orderFrontRegardless();
    // The handle exists only once the native window has been made, so registration has to follow
    // showing the panel.
    if (QWindow* handle = windowHandle()) {
        registered_ = handle;
        WindowTilingDragController::shared().registerOverlayWindow(handle, DragOverlayRole::LayoutsPopup);
    }
    qApp->installEventFilter(this);
}

AllLayoutsPanel::~AllLayoutsPanel() {
    // Harmless after dismiss has already removed the filter. The application object may be gone by
    // now, and the controller is asked for only if it still exists.
    if (qApp) qApp->removeEventFilter(this);
    if (registered_ && hasSharedInstance<WindowTilingDragController>())
        WindowTilingDragController::shared().unregisterOverlayWindow(registered_);
}

QWindow* AllLayoutsPanel::nativeWindow() const { return windowHandle(); }

void AllLayoutsPanel::dismiss() {
    if (qApp) qApp->removeEventFilter(this);
    orderOut();
    // Deferred, because the call can come from a click on one of the panel's own rows, whose
    // handler is still running.
    deleteLater();
}

bool AllLayoutsPanel::eventFilter(QObject* watched, QEvent* event) {
    // An application filter also sees the press as it is sent to the QWindow. Taking widgets only
    // skips that one and makes the cast below valid.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton) {
            QWidget* top = static_cast<QWidget*>(watched)->window();
            AllLayoutsPopup::shared().dismissIfOutside(top ? top->windowHandle() : nullptr);
        }
    }
    return false;  // the click still goes where it was going
}

void AllLayoutsPanel::paintEvent(QPaintEvent*) {
    // Without a compositor the window has no alpha: what is drawn translucently is blended over
    // black, never over what was drawn there before.
    const platform::Platform& platform = platform::Platform::current();
    if (platform.capabilities && platform.capabilities->hasCompositor()) return;
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

}  // namespace wendlow

#include "moc_AllLayoutsPanel.cpp"
