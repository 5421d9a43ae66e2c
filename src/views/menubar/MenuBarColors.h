#pragma once

#include <QColor>

namespace wendlow {

// The dropdown's colours, one set for dark and one for light appearance.
struct MenuBarColors {
    QColor background;
    QColor divider;
    QColor textPrimary;
    QColor textSecondary;
    QColor textTertiary;
    QColor hoverBackground;
    QColor currentBackground;

    static MenuBarColors forDarkMode(bool dark);
    // The tip's and the info panel's accent.
    static QColor accent() { return QColor::fromRgbF(0.6f, 0.4f, 0.9f); }
};

}  // namespace wendlow
