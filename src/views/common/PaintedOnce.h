#pragma once

#include <QByteArray>
#include <QColor>
#include <QPixmap>
#include <QSize>

#include <functional>
#include <initializer_list>

class QPainter;
class QWidget;

namespace wendlow {

// A picture a widget draws the same way at every repaint (a card's antialiased fill, glow and
// border), kept at the widget's device pixel ratio and drawn again only when its size or
// `key` (the colours it uses) changes. Something that repaints often above it, a playing clip,
// then costs one copy of the picture per frame instead of its antialiased paths and gradients.
class PaintedOnce {
public:
    // Draws the picture over the whole of `widget` with `painter`; `paint` makes it, in
    // widget coordinates, when it is missing or stale.
    void draw(QPainter& painter, const QWidget& widget, const QByteArray& key,
              const std::function<void(QPainter&)>& paint);
    // A key made of the colours a picture uses.
    static QByteArray keyOf(std::initializer_list<QColor> colours);

private:
    QPixmap pixmap_;
    QByteArray key_;
};

}  // namespace wendlow
