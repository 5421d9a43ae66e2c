/*
 * Supplies the dropdown's two palettes; each return fills MenuBarColors by position, so the seven
 * values must stay in the order in which the header declares the fields.
 */
#include "views/menubar/MenuBarColors.h"
#include "views/common/QtColor.h"

namespace wendlow {

namespace {
}  // namespace

MenuBarColors MenuBarColors::forDarkMode(bool dark) {
    if (dark)
        return {QColor::fromRgbF(0.11f, 0.11f, 0.12f), grey(1, 0.08), grey(1, 1), grey(1, 0.7), grey(1, 0.55),
                grey(1, 0.08), grey(1, 0.12)};
    return {QColor::fromRgbF(0.98f, 0.98f, 0.99f), grey(0, 0.08), grey(0.1, 1), grey(0.3, 1), grey(0.4, 1),
            grey(0, 0.05), grey(0, 0.08)};
}

}  // namespace wendlow
