#pragma once

#include <QColor>
#include <QFont>

#include <optional>

namespace wendlow {

// The quick switcher's fixed colours and fonts, for the dark or the light appearance. Sizes
// are in points, drawn one logical pixel each.
struct SwitcherPalette {
    bool dark = false;

    QColor panelBackground() const;
    QColor primary() const;
    // White at opacity a in the dark appearance, grey of white level b in the light one. The
    // defaults read at 4.5:1 on the panel and on its rows' fills.
    QColor secondary(double a = 0.6, double b = 0.38) const;
    // The faintest text, hints and key labels: still 4.5:1 on the panel.
    QColor tertiary() const;
    QColor hairline() const;
    static QColor accent();
    QColor currentGreen() const;
    // The neutral badge and chip fill.
    QColor chipFill() const;
    // The selection highlight: the badge colour blended into the panel, else the neutral fill.
    QColor selectionFill(const std::optional<QColor>& badgeColor = std::nullopt) const;

    // The system font at `points`, weight 400 regular … 700 bold; `rounded` picks a rounded
    // family when one is installed.
    static QFont font(double points, int weight = 400, bool rounded = false);
};

}  // namespace wendlow
