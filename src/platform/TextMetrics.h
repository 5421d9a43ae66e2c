#pragma once

#include <QSizeF>
#include <QString>

namespace wendlow::platform {

// The look of the system font a text is drawn in.
enum class FontDesign { Default, Rounded, Monospaced, MonospacedDigits };

struct FontSpec {
    double points = 13;
    int weight = 400;  // 100 (thin) … 900 (black); 500 medium, 600 semibold, 700 bold
    FontDesign design = FontDesign::Default;
    bool operator==(const FontSpec&) const = default;
};

// Text measurement, alike in tests and on screen.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Width of the text on one line.
    virtual double width(const QString& text, const FontSpec& font) const = 0;
    // Size of the text wrapped at `wrapWidth` (words break at spaces, longer words anywhere).
    virtual QSizeF boundingSize(const QString& text, const FontSpec& font, double wrapWidth) const = 0;
    // Ascender − descender + leading, rounded up.
    virtual double lineHeight(const FontSpec& font) const = 0;
};

// The system font through Qt's font metrics and text layout. Needs a QGuiApplication.
class QtTextMetrics final : public TextMetrics {
public:
    double width(const QString& text, const FontSpec& font) const override;
    QSizeF boundingSize(const QString& text, const FontSpec& font, double wrapWidth) const override;
    double lineHeight(const FontSpec& font) const override;
};

}  // namespace wendlow::platform
