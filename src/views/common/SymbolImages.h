#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

namespace wendlow {

// Images of symbol names (icon values and the glyphs of buttons and rows) and of emoji.
// Each known name maps to a glyph of the Material Icons font, which the build copies into
// the app's resources. A name without an entry gives no image.
class SymbolImages {
public:
    // True when the name has a glyph and the icon font is loaded.
    static bool hasSymbol(const QString& name);
    // The font glyph of a name, none when the name has no entry.
    static std::optional<char32_t> glyph(const QString& name);
    // Every name that has an entry, sorted.
    static QStringList names();

    // The symbol drawn `points` high at `weight` (400 regular, 500 medium, 700 bold) in
    // `tint`, at `scale` device pixels per point. A null image when the name has no glyph.
    static QImage image(const QString& name, double points, int weight, const QColor& tint, double scale = 1.0);
    // The same as a template: black, its alpha the shape, for the caller to tint.
    static QImage templateImage(const QString& name, double points, int weight, double scale = 1.0);
    // Draws the symbol centred in `box`, `points` high; false (nothing drawn) without a glyph.
    static bool draw(QPainter& painter, const QRectF& box, const QString& name, double points, int weight,
                     const QColor& tint);

    // An emoji (or any text) drawn in the system font `points` high; fonts with colour
    // emoji draw them in colour.
    static QImage emojiImage(const QString& text, double points, double scale = 1.0);

    // True when the icon font could be loaded from the resources.
    static bool fontAvailable();
};

}  // namespace wendlow
