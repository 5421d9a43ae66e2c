/*
 * Builds a style sheet from a panel's ink colour and sets it on scroll bars directly, one bar or
 * both bars of an area. The colour comes as a callback and not as a value, so a switch between
 * light and dark can build the sheet anew. The area overload hands its bars to the single-bar one,
 * which does the styling and subscribes to the appearance change.
 */
#include "views/common/PanelScrollBars.h"

#include "services/core/AppearanceManager.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace wendlow {

namespace {

QString rgba(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    // alpha() runs from 0 to 255 like the other channels, so an opacity of 0.5 is written as 128.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The bar's own sheet wins over any sheet of its area, so an area that clears its children's
// backgrounds no longer turns its bars into bare frames with empty arrow boxes.
QString barSheet(const QColor& ink) {
    // The corner radius leaves out the 1px margin on both sides: (7 - 2) / 2 is 2 in whole
    // numbers.
    const int t = PanelScrollBars::thickness;
    return QStringLiteral(
               "QScrollBar { background: transparent; border: none; }"
               "QScrollBar:vertical { width: %1px; margin: 4px 1px; }"
               "QScrollBar:horizontal { height: %1px; margin: 1px 4px; }"
               "QScrollBar::handle { background: %2; border: none; border-radius: %3px; }"
               "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %4; }"
               "QScrollBar::handle:vertical { min-height: 24px; }"
               "QScrollBar::handle:horizontal { min-width: 24px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { border: none; background: none; width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(t)
        .arg(rgba(ink, PanelScrollBars::thumbOpacity))
        .arg((t - 2) / 2)
        .arg(rgba(ink, PanelScrollBars::hoveredThumbOpacity));
}

}  // namespace

QColor PanelScrollBars::thumbColor(const QColor& ink) {
    // The ink's own alpha is replaced, not multiplied: an ink at 0.8 still gives a thumb at 0.5.
    QColor c = ink.toRgb();
    c.setAlphaF(float(thumbOpacity));
    return c;
}

void PanelScrollBars::apply(QScrollBar* bar, std::function<QColor()> ink) {
    // Calling an empty std::function throws, so a missing ink is turned away here, before restyle
    // can run.
    if (!bar || !ink) return;
    auto restyle = [bar, ink] {
        const QString sheet = barSheet(ink());
        // Qt restyles a widget on setStyleSheet even when the text is the same, so an equal sheet
        // is skipped.
        if (bar->styleSheet() != sheet) bar->setStyleSheet(sheet);
    };
    restyle();
    // With the bar as context the connection ends when the bar is destroyed, so the captured
    // pointer is not used after that. The copy of `ink` lives as long, and what it captures by
    // reference must too.
    QObject::connect(&AppearanceManager::shared(), &AppearanceManager::isDarkModeChanged, bar, restyle);
}

void PanelScrollBars::apply(QAbstractScrollArea* area, std::function<QColor()> ink) {
    if (!area) return;
    // Reaches the bars the area has at this moment; one put in later needs its own call.
    apply(area->verticalScrollBar(), ink);
    apply(area->horizontalScrollBar(), ink);
}

}  // namespace wendlow
