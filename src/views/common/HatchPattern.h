#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QWidget>

class QPainter;

namespace wendlow {

// Parallel lines rising at 45° from lower left to upper right, `spacing` apart, stroked
// with `color` at `lineWidth` (butt caps, miter joins).
class HatchPattern : public QWidget {
    Q_OBJECT
public:
    explicit HatchPattern(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);

    // The lines for a frame of `size` (origin top left). They run past the frame; a
    // spacing that is not a positive number gives no lines.
    static QList<QLineF> lines(QSizeF size, double spacing);
    // Strokes the pattern into `frame` without clipping, for callers that draw it themselves.
    static void paint(QPainter& painter, const QRectF& frame, const QColor& color, double lineWidth, double spacing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_ = Qt::black;
    double lineWidth_ = 1;
    double spacing_ = 6;
};

}  // namespace wendlow
