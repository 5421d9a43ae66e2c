/*
 * Computes text sizes by arithmetic from the point size alone, so results do not depend on
 * installed fonts. Both width() and boundingSize() add up the per-character widths from
 * characterWidths().
 */
#include "platform/sim/SimTextMetrics.h"

#include <QList>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace wendlow::platform::sim {

namespace {

constexpr double kCharacterEm = 0.6;
constexpr double kSpaceEm = 0.3;
constexpr double kLineEm = 1.25;

// The widths of the text's user-visible characters (grapheme clusters).
QList<double> characterWidths(const QString& text, double points) {
    QList<double> widths;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end == start) continue;
        // The first code unit decides the width of the whole cluster, so a letter with combining
        // marks counts once.
        widths.append((text.at(start) == QLatin1Char(' ') ? kSpaceEm : kCharacterEm) * points);
        start = end;
    }
    return widths;
}

}  // namespace

double SimTextMetrics::width(const QString& text, const FontSpec& font) const {
    const QList<double> widths = characterWidths(text, font.points);
    double sum = 0;
    for (double w : widths) sum += w;
    return sum;
}

QSizeF SimTextMetrics::boundingSize(const QString& text, const FontSpec& font, double wrapWidth) const {
    const double line = lineHeight(font);
    if (text.isEmpty()) return {0, line};
    const double space = kSpaceEm * font.points;
    int lines = 1;
    double x = 0;
    double widest = 0;
    // At 10 points a character is 6 wide and a space 3. "ab cd" needs 12 + 3 + 12 = 27, so a wrap
    // width of 20 gives two lines: 12 wide and 2 * 13 = 26 high.
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QList<double> chars = characterWidths(word, font.points);
        double w = 0;
        for (double c : chars) w += c;
        const double needed = (x > 0 ? space : 0) + w;
        if (x > 0 && x + needed > wrapWidth) {
            widest = std::max(widest, x);
            ++lines;
            x = 0;
        }
        if (x == 0 && w > wrapWidth) {
            // A word longer than the line breaks between its characters.
            for (double c : chars) {
                // The x > 0 test puts at least one character on each line, even one wider than the
                // line.
                if (x > 0 && x + c > wrapWidth) {
                    widest = std::max(widest, x);
                    ++lines;
                    x = 0;
                }
                x += c;
            }
            // The rest of the broken word stays in x, so the next word can follow on the same
            // line.
            continue;
        }
        x += (x > 0 ? space : 0) + w;
    }
    widest = std::max(widest, x);
    return {widest, lines * line};
}

double SimTextMetrics::lineHeight(const FontSpec& font) const { return std::ceil(kLineEm * font.points); }

}  // namespace wendlow::platform::sim
