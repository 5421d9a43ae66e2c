/*
 * Walks grapheme boundaries from the start of the text, so both functions work in whole clusters
 * rather than UTF-16 units.
 */
#include "services/core/TextCharacters.h"

#include <QTextBoundaryFinder>

namespace wendlow {

qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

QString firstCharacters(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // No boundary is left (-1), so end stays at the last one found and a large count keeps the
        // whole text.
        if (next < 0) break;
        end = next;
    }
    return text.left(end);
}

}  // namespace wendlow
