/*
 * Reads the appearance from the shared manager in current() and picks the theme's colours by that
 * flag. A theme kept across a change of appearance goes on giving the old colours, so call
 * current() again after one.
 */
#include "views/switcher/SwitcherTheme.h"

#include "services/core/AppearanceManager.h"
#include "services/core/SpaceColorPalette.h"
#include "views/common/QtColor.h"

#include <cstdlib>

namespace wendlow {

namespace {


}  // namespace

SwitcherTheme SwitcherTheme::current() { return {AppearanceManager::shared().isDarkMode()}; }

QColor SwitcherTheme::textPrimary() const { return isDark ? white(1) : grey(0.1); }
QColor SwitcherTheme::textSecondary() const { return isDark ? white(0.62) : grey(0.33); }
QColor SwitcherTheme::textTertiary() const { return isDark ? white(0.55) : grey(0.4); }
QColor SwitcherTheme::fieldFill() const { return isDark ? white(0.07) : black(0.04); }
QColor SwitcherTheme::groupFill() const { return isDark ? white(0.07) : black(0.05); }
QColor SwitcherTheme::selectedFill() const { return isDark ? white(0.12) : black(0.07); }
QColor SwitcherTheme::divider() const { return isDark ? white(0.10) : black(0.10); }
QColor SwitcherTheme::stroke() const { return isDark ? white(0.14) : black(0.14); }
QColor SwitcherTheme::background() const {
    return isDark ? QColor::fromRgbF(0.11f, 0.11f, 0.12f) : QColor::fromRgbF(0.98f, 0.98f, 0.99f);
}

// Indexes past the end wrap around and the sign is dropped: with 8 colours, 10 and -10 both give
// entry 2. The palette must hold at least one colour, as its size is the divisor.
QColor paletteColor(int index) {
    const int count = int(spaceColorPalette.size());
    // Widened first: the absolute value of the lowest int does not fit an int.
    const SpaceColor& c = spaceColorPalette[std::size_t(std::llabs(static_cast<long long>(index)) % count)];
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
}

}  // namespace wendlow
