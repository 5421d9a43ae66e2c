/*
 * Turns the app's colours into QColor and does the arithmetic that keeps drawn text readable:
 * mixing, laying one colour over another and measuring contrast. legibleInk and glossedTileMiddle
 * both rest on composite, so translucent colours are judged and returned as they look once laid
 * down.
 */
#include "views/common/QtColor.h"

#include "services/core/AppearanceManager.h"

#include <cmath>

namespace wendlow {

QColor qColor(const RGBColor& color) { return QColor::fromRgbF(float(color.r), float(color.g), float(color.b), float(color.a)); }

QColor qColor(const DynamicColor& color) {
    const bool dark = platform::Platform::hasCurrent() && isDarkAppearance();
    return qColor(color.resolved(dark));
}

QColor blendColors(const QColor& a, const QColor& b, double t) {
    const QColor grey(142, 142, 147);
    const QColor x = (a.isValid() ? a : grey).toRgb();
    const QColor y = (b.isValid() ? b : grey).toRgb();
    auto mix = [t](float p, float q) { return float(p * (1 - t) + q * t); };
    QColor result;
    result.setRgbF(mix(x.redF(), y.redF()), mix(x.greenF(), y.greenF()), mix(x.blueF(), y.blueF()), 1.0f);
    return result;
}

QColor composite(const QColor& top, const QColor& bottom) {
    const QColor t = top.toRgb();
    const QColor b = bottom.toRgb();
    const float a = t.alphaF();
    // Black at alpha 0.5 over white gives 0.5 in each channel.
    auto mix = [a](float over, float under) { return over * a + under * (1 - a); };
    return QColor::fromRgbF(mix(t.redF(), b.redF()), mix(t.greenF(), b.greenF()), mix(t.blueF(), b.blueF()), b.alphaF());
}

namespace {
double relativeLuminance(const QColor& c) {
    // Undoes the sRGB transfer curve, since the weights below apply to linear light. They add up
    // to 1, so white has luminance 1 and black 0.
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}
}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Larger over smaller, so the order of the arguments does not matter; white and black give
    // 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor legibleInk(const QColor& preferred, const QColor& backdrop, double minimum) {
    // Contrast is measured on the blended colour, but `preferred` is returned with its alpha
    // intact, for the caller to lay over the backdrop.
    const QColor shown = composite(preferred, backdrop);
    if (contrastRatio(shown, backdrop) >= minimum) return preferred;
    const QColor w(Qt::white), k(Qt::black);
    if (contrastRatio(w, backdrop) >= contrastRatio(k, backdrop)) return w;
    // A soft black where it still reads, as the app's own dark text is.
    const QColor soft = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
    // At a minimum of 4.5 the soft black needs a backdrop luminance of about 0.22, while black
    // already beats white from about 0.18; between the two, pure black is returned.
    return contrastRatio(soft, backdrop) >= minimum ? soft : k;
}

QColor glossedTileMiddle(const QColor& color, double fillOpacity, double glossTopOpacity, const QColor& backdrop) {
    QColor fill = color;
    fill.setAlphaF(float(fillOpacity));
    // The gloss fades evenly to nothing, so half way down it has half its top opacity. The fill
    // goes on the backdrop first and the gloss over both.
    return composite(white(glossTopOpacity / 2), composite(fill, backdrop));
}

}  // namespace wendlow
