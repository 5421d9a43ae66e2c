#include "views/tiling/WindowLayoutCarouselPanel.h"

#include "views/tiling/WindowLayoutCarousel.h"

#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

namespace {
PanelStyle toolbarStyle() {
    PanelStyle style;
    style.kind = platform::SurfaceKind::Overlay;
    style.level = WindowLayoutCarouselPanel::kLevel;
    style.takesFocus = false;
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

void WindowLayoutCarouselPanel::reshape() {
    // Clicks on the clear parts reach the grid below, and without a compositor nothing but
    // the toolbar's own drawing shows.
    setMask(carousel_->visibleRegion().translated(carousel_->pos()));
}

}  // namespace wendlow
