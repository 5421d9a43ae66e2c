#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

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
    // Why the value draws nothing, or not what it names, here; none when it draws. A symbol
    // name needs a glyph, a custom picture must load from the custom icons folder, and an
    // "emoji:" value must be one character that the fonts here have every glyph of (the tray
    // draws it as text). An empty value is none: it removes the icon.
    static std::optional<QString> whyNotDrawn(const QString& icon);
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
