#include "views/tiling/WindowLayoutCarouselPanel.h"

#include "views/common/AccessibleControls.h"
#include "views/tiling/WindowLayoutCarousel.h"

#include <QTimer>
#include <QWindow>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

namespace {
PanelStyle toolbarStyle() {
    PanelStyle style;
    style.kind = platform::SurfaceKind::Overlay;
    style.level = WindowLayoutCarouselPanel::kLevel;
    // Reached from the grid's cells when the grid has the keyboard; a click never takes it.
    style.takesFocus = true;
    style.shadow = true;
    style.outsideWindowManager = true;
    style.allSpaces = true;
    return style;
}
}  // namespace

WindowLayoutCarouselPanel::WindowLayoutCarouselPanel(platform::Platform& platform, std::optional<QString> displayUUID,
                                                     GridToolbarSource* source)
    : Panel(platform, toolbarStyle()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleRole(this, QAccessible::Window);
    setAccessibleName(QStringLiteral("Grid toolbar"));
    carousel_ = new WindowLayoutCarousel(std::move(displayUUID), source, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(carousel_);
    connect(carousel_, &WindowLayoutCarousel::visibleRegionChanged, this, &WindowLayoutCarouselPanel::reshape);
}

QRectF WindowLayoutCarouselPanel::frameFor(const QRectF& visible) {
    const double w = std::min(std::max(visible.width() - 48, 0.0), 1000.0);
    return QRectF(visible.center().x() - w / 2, visible.bottom() - 18 - kHeight, w, kHeight);
}

void WindowLayoutCarouselPanel::place(const QRectF& frame) {
    setGeometry(frame.toAlignedRect());
    orderFrontRegardless();
}

void WindowLayoutCarouselPanel::showEvent(QShowEvent* event) {
    Panel::showEvent(event);
    // Mapping the panel resets its window's shape: cut it again, now and once it is mapped.
    reshape();
    QTimer::singleShot(0, this, &WindowLayoutCarouselPanel::reshape);
}

void WindowLayoutCarouselPanel::reshape() {
    // Clicks on the clear parts reach the grid below, and without a compositor nothing but
    // the toolbar's own drawing shows.
    const QRegion region = carousel_->visibleRegion().translated(carousel_->pos());
    setMask(region);
    // The native window's shape may have been reset under the widget's unchanged mask.
    if (QWindow* handle = windowHandle()) handle->setMask(region);
    // What the shape newly takes in holds no drawing yet.
    update();
}

void WindowLayoutCarouselPanel::paintEvent(QPaintEvent*) {
    // Without a compositor the window has no alpha: what is drawn translucently is blended over
    // black, never over what was drawn there before.
    const platform::Platform& platform = platform::Platform::current();
    if (platform.capabilities && platform.capabilities->hasCompositor()) return;
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

}  // namespace wendlow

#include "moc_WindowLayoutCarouselPanel.cpp"
