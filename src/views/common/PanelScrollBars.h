#pragma once

#include <QColor>

#include <functional>

class QAbstractScrollArea;
class QScrollBar;

namespace wendlow {

// The scroll bars of the app's own panels: a thin rounded thumb on a clear track, with no
// arrow buttons, in the panel's text colour faded so it reads on light and dark panels alike.
class PanelScrollBars {
public:
    static constexpr int thickness = 7;
    static constexpr double thumbOpacity = 0.5;
    static constexpr double hoveredThumbOpacity = 0.7;

    // The thumb as it rests over a panel whose text is `ink`.
    static QColor thumbColor(const QColor& ink);
    // Styles both bars of `area`. `ink` gives the panel's text colour now; it is asked again
    // whenever the app turns light or dark.
    static void apply(QAbstractScrollArea* area, std::function<QColor()> ink);
    // One bar alone (a bar that is not an area's own).
    static void apply(QScrollBar* bar, std::function<QColor()> ink);
};

}  // namespace wendlow
