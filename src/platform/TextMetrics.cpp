/*
 * Measures text in the fonts `systemFont` gives, so sizes follow its whole-pixel rule; wrapped
 * text is laid out line by line and nothing is painted.
 */
#include "platform/TextMetrics.h"

#include "platform/SystemFont.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace wendlow::platform {

double QtTextMetrics::width(const QString& text, const FontSpec& font) const {
    return QFontMetricsF(systemFont(font)).horizontalAdvance(text);
}

QSizeF QtTextMetrics::boundingSize(const QString& text, const FontSpec& font, double wrapWidth) const {
    const QFont f = systemFont(font);
    QTextLayout layout(text, f);
    QTextOption option;
    // A word wider than the whole line is broken inside.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double leading = QFontMetricsF(f).leading();
    double height = 0;
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrapWidth);
        line.setPosition(QPointF(0, height));
        // Leading follows the last line too: three lines of 15 with leading 2 give 51.
        height += line.height() + leading;
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, height};
}

double QtTextMetrics::lineHeight(const FontSpec& font) const {
    // Rounded up to a whole pixel: 11.2 + 3.1 + 0.5 gives 15.
    const QFontMetricsF m(systemFont(font));
    // Qt's descent is positive below the baseline, the opposite sign of a descender.
    return std::ceil(m.ascent() + m.descent() + m.leading());
}

}  // namespace wendlow::platform
