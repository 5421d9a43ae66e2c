/*
 * Shrinks a copy of the heavier font in whole-pixel steps and measures the text again after each.
 */
#include "views/common/EmphasisedFit.h"

#include <QFontMetricsF>

namespace wendlow {

QFont emphasisedFontToFit(const QFont& emphasised, const QString& text, double width, int leastPixelSize) {
    QFont regular = emphasised;
    regular.setWeight(QFont::Normal);
    // A font sized in points reports a pixelSize() of -1, which gives the loop nothing to step
    // down from.
    if (QFontMetricsF(regular).horizontalAdvance(text) > width || emphasised.pixelSize() <= 0) return emphasised;
    QFont font = emphasised;
    while (font.pixelSize() > leastPixelSize && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

}  // namespace wendlow
