#include "views/tiling/WindowTrayBackdropView.h"

#include <QPainter>

namespace wendlow {

WindowTrayBackdropView::WindowTrayBackdropView(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Blurred desktop"));
}

void WindowTrayBackdropView::setHoles(const QList<QRect>& holes) {
    holes_ = holes;
    update();
}

void WindowTrayBackdropView::paintEvent(QPaintEvent*) {
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (drawn_.size() != pixels && !image_.isNull() && !pixels.isEmpty()) {
        drawn_ = QPixmap::fromImage(image_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        drawn_.setDevicePixelRatio(ratio);
    }
    QPainter p(this);
    p.drawPixmap(QPointF(0, 0), drawn_);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRect& hole : holes_) p.fillRect(hole, Qt::transparent);
}

}  // namespace wendlow

#include "moc_WindowTrayBackdropView.cpp"
