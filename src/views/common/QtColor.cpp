#include "views/common/QtColor.h"

#include "services/core/AppearanceManager.h"

namespace wendlow {

QColor qColor(const RGBColor& color) { return QColor::fromRgbF(float(color.r), float(color.g), float(color.b), float(color.a)); }

QColor qColor(const DynamicColor& color) {
    const bool dark = platform::Platform::hasCurrent() && isDarkAppearance();
    return qColor(color.resolved(dark));
}

}  // namespace wendlow
