/*
 * Keeps a widget's picture in a pixmap and copies it at each draw, calling `paint` again only when
 * the pixel size, the ratio or the key differs from the stored one.
 */
#include "views/common/PaintedOnce.h"

#include <QPainter>
#include <QWidget>

namespace wendlow {

void PaintedOnce::draw(QPainter& painter, const QWidget& widget, const QByteArray& key,
                       const std::function<void(QPainter&)>& paint) {
    const qreal ratio = widget.devicePixelRatioF();
    const QSize pixels = (QSizeF(widget.size()) * ratio).toSize();
    if (pixels.isEmpty()) return;
    if (pixmap_.isNull() || pixmap_.size() != pixels || pixmap_.devicePixelRatio() != ratio || key_ != key) {
        pixmap_ = QPixmap(pixels);
        // Set before the painter opens, so `paint` can use widget coordinates: at ratio 2, a 100
        // by 50 widget has 200 by 100 pixels.
        pixmap_.setDevicePixelRatio(ratio);
        pixmap_.fill(Qt::transparent);
        QPainter p(&pixmap_);
        paint(p);
        key_ = key;
    }
    painter.drawPixmap(QPointF(0, 0), pixmap_);
}

QByteArray PaintedOnce::keyOf(std::initializer_list<QColor> colours) {
    QByteArray key;
    for (const QColor& c : colours) key += QByteArray::number(c.rgba64(), 16) + ' ';
    return key;
}

}  // namespace wendlow
