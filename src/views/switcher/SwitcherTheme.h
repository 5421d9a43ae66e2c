#pragma once

#include <QColor>

namespace wendlow {

// The light or dark colour roles of every switcher page, fixed by the appearance the switcher
// had when it built the page.
struct SwitcherTheme {
    bool isDark = false;

    // The app's appearance now.
    static SwitcherTheme current();

    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textTertiary() const;
    QColor fieldFill() const;     // text fields, icon cells
    QColor groupFill() const;     // the segmented group behind tabs
    QColor selectedFill() const;  // the selected list row
    QColor divider() const;       // hairlines
    QColor stroke() const;        // the outline of an idle field or cell
    QColor background() const;    // what selected cells are blended from
};

// The Space colour of a palette index; any integer is taken modulo the palette's 18 colours.
QColor paletteColor(int index);

}  // namespace wendlow
