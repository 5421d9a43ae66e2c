#pragma once

#include <QColor>
#include <QWidget>

namespace wendlow {

// A Space icon value drawn at a size: "emoji:" values as the emoji, "custom:" values as the
// picture from the custom icons folder (read on every draw), anything else as a symbol
// tinted with `color`. A value that names no symbol (an app's bundle ID) draws nothing.
class SpaceGlyph : public QWidget {
    Q_OBJECT
public:
    SpaceGlyph(const QString& icon, double size, const QColor& color, QWidget* parent = nullptr);

    void setIcon(const QString& icon);
    void setGlyphSize(double size);
    void setColor(const QColor& color);
    QString icon() const { return icon_; }

    // The side of what the value draws: size + 2 for a loadable custom picture, size for
    // everything else.
    static double drawnSide(const QString& icon, double size);
    // Draws the value centred in `box`.
    static void paint(QPainter& painter, const QRectF& box, const QString& icon, double size, const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    double size_;
    QColor color_;
};

}  // namespace wendlow
