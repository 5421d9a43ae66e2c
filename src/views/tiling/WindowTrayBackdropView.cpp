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
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), image_);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRect& hole : holes_) p.fillRect(hole, Qt::transparent);
}

}  // namespace wendlow
