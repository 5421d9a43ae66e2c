/*
 * Creates, replaces and removes the three top-level panels of the side tray. Showing one first
 * disposes of its predecessor, then builds a new panel, fills it with a new view, sets its
 * geometry and brings it to the front, so no content is ever updated in place except the
 * backdrop's holes. Panels and views are held by QPointer and can be null at any time between a
 * hide and the next show.
 */
#include "views/tiling/WindowSideTrayPanels.h"

#include "views/common/AppIcon.h"
#include "views/common/Panel.h"
#include "views/tiling/DragOverlayPanels.h"
#include "views/tiling/WindowHoverCardView.h"
#include "views/tiling/WindowSideTrayCard.h"
#include "views/tiling/WindowSideTrayPanelView.h"
#include "views/tiling/WindowTrayBackdropView.h"

#include <QRegion>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// The tray's panels are the drag overlays' kind: never focused, outside the window manager.
PanelStyle trayStyle(int level, bool clickThrough, bool shadow) {
    PanelStyle style = DragOverlayPanels::overlayStyle(level, shadow);
    style.clickThrough = clickThrough;
    return style;
}

// Hides at once but deletes later, so a call that began in one of the panel's own widgets, such as
// a button's click, can return through live objects. The pointer is cleared by hand because a
// QPointer stays set until the object is really destroyed.
void dispose(QPointer<Panel>& panel) {
    if (!panel) return;
    panel->orderOut();
    panel->deleteLater();
    panel = nullptr;
}

// Makes `content` fill `panel`.
void fill(Panel* panel, QWidget* content) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

}  // namespace

WindowSideTrayPanels::WindowSideTrayPanels(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

// The panels are created without a parent, so they would not go with this object on their own.
WindowSideTrayPanels::~WindowSideTrayPanels() {
    dispose(hover_);
    dispose(tray_);
    dispose(backdrop_);
}

// Replaces the view along with its scroll position. A caller that wants to keep the position reads
// trayScrollOffsetFromTop first and passes it in through the layout.
void WindowSideTrayPanels::showTrayPanel(const WindowSideTrayPanelLayout& layout) {
    dispose(tray_);
    PanelStyle style = trayStyle(kTrayLevel, false, true);
    // Matches the radius of the plate that the panel view paints.
    style.shapeCornerRadius = 16;
    tray_ = new Panel(platform_, style);
    tray_->setAttribute(Qt::WA_TranslucentBackground);
    tray_->setAccessibleName(QStringLiteral("Windows"));
    trayView_ = new WindowSideTrayPanelView(platform_, layout);
    fill(tray_, trayView_);
    tray_->setGeometry(layout.frame.toRect());
    tray_->orderFrontRegardless();
}

void WindowSideTrayPanels::hideTrayPanel() { dispose(tray_); }

double WindowSideTrayPanels::trayScrollOffsetFromTop() const { return trayView_ ? trayView_->scrollOffsetFromTop() : 0; }

std::optional<quint32> WindowSideTrayPanels::cardAt(const QPointF& global) const {
    // Tests the panel too, since after a hide trayView_ stays set until the deferred deletion has
    // run.
    if (!tray_ || !trayView_ || !tray_->isVisible()) return std::nullopt;
    const QPoint local = trayView_->mapFromGlobal(global.toPoint());
    if (const WindowSideTrayCard* card = trayView_->cardAt(local)) return card->record().id;
    return std::nullopt;
}

// The new panel starts without a mask, so holes set on the previous backdrop have to be set again.
void WindowSideTrayPanels::showBackdrop(const QRectF& frame, const QImage& image) {
    dispose(backdrop_);
    backdrop_ = new Panel(platform_, trayStyle(kBackdropLevel, true, false));
    backdrop_->setAttribute(Qt::WA_TranslucentBackground);
    backdrop_->setAccessibleName(QStringLiteral("Blurred desktop"));
    backdropView_ = new WindowTrayBackdropView(image);
    fill(backdrop_, backdropView_);
    backdrop_->setGeometry(frame.toRect());
    backdrop_->orderFrontRegardless();
}

// Holes are in the backdrop's own coordinates, with the origin at its top left, not in screen
// coordinates. Does nothing while no backdrop is shown.
void WindowSideTrayPanels::setBackdropHoles(const QList<QRect>& holes) {
    if (!backdrop_ || !backdropView_) return;
    backdropView_->setHoles(holes);
    // The window's shape leaves the holes out, so what lies below shows without a compositor.
    QRegion shape(backdrop_->rect());
    for (const QRect& hole : holes) shape -= hole;
    if (holes.isEmpty())
        backdrop_->clearMask();
    else
        backdrop_->setMask(shape);
}

void WindowSideTrayPanels::hideBackdrop() { dispose(backdrop_); }

void WindowSideTrayPanels::showHoverPreview(const WindowSideTrayHoverContent& content) {
    dispose(hover_);
    QString bundleID;
    // The bundle ID stays empty without a pid or a workspace, or when the app is no longer
    // running.
    if (content.iconPid && platform_.workspace)
        for (const platform::RunningApp& a : platform_.workspace->runningApplications())
            if (a.pid == content.iconPid) bundleID = a.bundleID;
    const QIcon icon = appIcon(platform_.appCatalog, bundleID);
    const QImage card = WindowHoverCardView::renderHoverCardImage(content.picture, content.title, content.subtitle, icon,
                                                                  content.cardSize, content.renderScale);
    hover_ = new Panel(platform_, trayStyle(kHoverLevel, true, false));
    hover_->setAttribute(Qt::WA_TranslucentBackground);
    hoverView_ = new WindowHoverCardView(card, content.cardSize, content.slotCount, content.tilt);
    fill(hover_, hoverView_);
    hover_->setGeometry(content.panel.toRect());
    if (content.tilt) {
        // Set to transparent before the panel is brought to the front; otherwise it would flash at
        // full opacity before fading in.
        hover_->fadeTo(0, MotionCurve::timed(CubicBezier::easeOut(), 0));
        hover_->orderFrontRegardless();
        hover_->fadeTo(1, MotionCurve::timed(CubicBezier::easeInOut(), 0.12));
    } else {
        hover_->orderFrontRegardless();
    }
    // Where nothing composites the panel's clear parts would show dark: it keeps only what
    // the card view draws on.
    if (!platform_.capabilities || !platform_.capabilities->hasCompositor()) {
        // The layout may not have sized the view yet, so it gets the panel's size by hand before
        // its drawn region becomes the mask.
        hoverView_->resize(hover_->size());
        hover_->setMask(hoverView_->drawnRegion());
    }
}

void WindowSideTrayPanels::hideHoverPreview() { dispose(hover_); }

}  // namespace wendlow

#include "moc_WindowSideTrayPanels.cpp"
