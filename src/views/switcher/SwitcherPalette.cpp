/*
 * Works out the switcher's colours on request from the `dark` flag, apart from the accent, which
 * is the same in both appearances, and builds its fonts on the platform's system font. Some
 * colours rest on others: tertiary() goes through secondary(), and a badge's selection fill is
 * blended from panelBackground().
 */
#include "views/switcher/SwitcherPalette.h"

#include "platform/SystemFont.h"
#include "platform/TextMetrics.h"
#include "views/common/QtColor.h"

#include <cmath>

namespace wendlow {

namespace {
}  // namespace

QColor SwitcherPalette::panelBackground() const {
    return dark ? QColor::fromRgbF(0.11, 0.11, 0.12) : QColor::fromRgbF(0.98, 0.98, 0.99);
}

QColor SwitcherPalette::primary() const { return dark ? white(1) : grey(0.1); }

QColor SwitcherPalette::secondary(double a, double b) const { return dark ? white(a) : grey(b); }
QColor SwitcherPalette::tertiary() const { return secondary(0.56, 0.4); }

QColor SwitcherPalette::hairline() const { return dark ? white(0.1) : black(0.1); }

QColor SwitcherPalette::accent() { return QColor::fromRgbF(0.6, 0.4, 0.9); }

QColor SwitcherPalette::currentGreen() const { return dark ? QColor(0x34, 0xD6, 0x6E) : QColor(0x22, 0xC5, 0x5E); }

QColor SwitcherPalette::chipFill() const { return dark ? white(0.08) : black(0.05); }

QColor SwitcherPalette::selectionFill(const std::optional<QColor>& badgeColor) const {
    if (badgeColor) return blendColors(panelBackground(), *badgeColor, dark ? 0.28 : 0.2);
    return dark ? white(0.12) : black(0.07);
}

QFont SwitcherPalette::font(double points, int weight, bool rounded) {
    platform::FontSpec spec;
    spec.points = points;
    spec.weight = weight;
    if (rounded) spec.design = platform::FontDesign::Rounded;
    QFont f = platform::systemFont(spec);
    // Replaces the point size from the spec, since a QFont keeps only the size set last. 10.6
    // becomes 11; results below 1 are raised to 1, as Qt rejects a pixel size of zero.
    f.setPixelSize(std::max(1, int(std::lround(points))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

}  // namespace wendlow
