/*
 * Paints a named symbol in a fixed square, asking for its colour at each paint.
 */
#include "views/settingskit/SymbolView.h"

#include "views/common/SymbolImages.h"

#include <QPainter>

#include <cmath>

namespace wendlow {

SymbolView::SymbolView(const QString& name, double points, int weight, std::function<QColor()> color, QWidget* parent)
    : QWidget(parent), name_(name), points_(points), weight_(weight), color_(std::move(color)) {
    // Rounded up plus 2: 14 points give a side of 16, 12.5 give 15.
    const int side = int(std::ceil(points_)) + 2;
    setFixedSize(side, side);
}

void SymbolView::setName(const QString& name) {
    name_ = name;
    update();
}

QSize SymbolView::sizeHint() const { return size(); }

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // color_ must hold a function, as calling an empty std::function throws.
    SymbolImages::draw(p, QRectF(rect()), name_, points_, weight_, color_());
}

}  // namespace wendlow

#include "moc_SymbolView.cpp"
