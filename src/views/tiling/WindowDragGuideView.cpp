/*
 * Draws the dotted outline during a window drag. update() stores the pointer, the selected zone
 * and the wide flag, renews the cached zones if need be and asks for a repaint, and painting then
 * picks one outline out of that cache.
 */
#include "views/tiling/WindowDragGuideView.h"

#include <QPainter>
#include <QPainterPath>

namespace wendlow {

WindowDragGuideView::WindowDragGuideView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WindowDragGuideView::update(QPointF pointer, std::optional<WindowTile> selected, bool wide) {
    pointer_ = pointer;
    selected_ = selected;
    wide_ = wide;
    rebuildIfNeeded();
    QWidget::update();
}

void WindowDragGuideView::resizeEvent(QResizeEvent*) { rebuildIfNeeded(); }

void WindowDragGuideView::rebuildIfNeeded() {
    // The key joins what the zones are computed from, so mere pointer moves reuse them: 1920 by
    // 1080 with wide off gives "1920x1080-false".
    const QString key = QStringLiteral("%1x%2-%3").arg(width()).arg(height()).arg(wide_ ? "true" : "false");
    if (key == geometry_) return;
    geometry_ = key;
    regions_ = dropZoneRegions(QSizeF(size()), wide_);
    ++rebuilds_;
}

void WindowDragGuideView::paintEvent(QPaintEvent*) {
    const std::optional<GuideOutline> outline = nearestGuideOutline(regions_, pointer_, selected_);
    if (!outline) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr double kClip = 120;
    QPainterPath clip;
    // Limits the drawing to a circle of radius 120 round the pointer.
    clip.addEllipse(pointer_, kClip, kClip);
    p.setClipPath(clip);
    QPen pen(QColor::fromRgbF(1, 1, 1, outline->alpha), 1);
    pen.setCapStyle(Qt::RoundCap);
    pen.setDashPattern({1, 7});
    p.setPen(pen);
    for (const QLineF& segment : regions_.at(outline->region).outline) p.drawLine(segment);
}

}  // namespace wendlow

#include "moc_WindowDragGuideView.cpp"
