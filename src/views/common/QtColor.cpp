#include "views/common/QtColor.h"

#include "services/core/AppearanceManager.h"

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

}  // namespace wendlow
