/*
 * Assigns a Space ID to each thumbnail rectangle of the desktop overview. match() pairs every row
 * with its display; rows whose preview and Space counts agree go straight to place(), while the
 * others are collected and resolved together, because the surplus of one row may be what the other
 * rows lack. The resolvers return placements together with a reason for what they left out, and
 * both can be filled at once. Pairing relies on left-to-right order, so previews are sorted by
 * left edge before they are indexed. No state is kept between calls.
 */
#include "services/missioncontrol/MCPreviewRows.h"

#include <QSet>

#include <algorithm>

namespace wendlow::MCPreviewRows {

namespace {

// The sort is stable, so previews with the same left edge keep their incoming order and the
// pairing stays repeatable.
QList<Preview> sortedByMinX(QList<Preview> previews) {
    std::stable_sort(previews.begin(), previews.end(),
                     [](const Preview& a, const Preview& b) { return a.frame.left() < b.frame.left(); });
    return previews;
}

bool sameDisplay(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString idList(const QList<qint64>& ids) {
    QStringList parts;
    for (qint64 id : ids) parts << QString::number(id);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

// The i-th preview from the left gets the i-th ID as given; the IDs themselves are not sorted
// here. The shorter list sets the limit, so 3 previews with 2 IDs place two frames and leave the
// rightmost preview out.
void place(const QList<qint64>& spaceIDs, const QString& key, const QList<Preview>& previews, ThumbnailFrames& into) {
    const QList<Preview> sorted = sortedByMinX(previews);
    const qsizetype n = std::min(sorted.size(), spaceIDs.size());
    // Returning before into[key] matters: that access would create an empty entry for the screen.
    if (n == 0) return;
    QMap<qint64, QRectF>& inner = into[key];
    for (qsizetype i = 0; i < n; ++i) inner.insert(spaceIDs[i], sorted[i].frame);
}

// Handles one row with too many previews when no other row is short, so the surplus belongs to no
// known gap. Either the previews name another display and are dropped, or the leftmost ones are
// kept.
std::pair<QList<Placement>, QString> resolveExtraPreviews(const Row& row, const QString& displayUUID,
                                                          const QList<qint64>& spaceIDs) {
    const QList<Preview> sorted = sortedByMinX(row.previews);
    QList<Preview> foreign;
    for (const Preview& p : sorted)
        if (p.nativeDisplay && !sameDisplay(*p.nativeDisplay, displayUUID)) foreign << p;
    Row own = row;
    if (!foreign.isEmpty()) {
        own.previews.clear();
        for (const Preview& p : sorted) {
            // The comparison is by frame, so a preview lying exactly on a foreign one is dropped
            // too, even when it names this display or none.
            const bool isForeignFrame =
                std::any_of(foreign.begin(), foreign.end(), [&](const Preview& f) { return f.frame == p.frame; });
            if (!isForeignFrame) own.previews << p;
        }
        // With 5 previews, 2 of them foreign, 3 remain and fit a display with 3 Spaces; any other
        // remainder places nothing.
        if (own.previews.size() != spaceIDs.size()) return {{}, QStringLiteral("previews and spaces do not add up")};
        return {{{own, spaceIDs, QStringLiteral("by preview display")}}, QString()};
    }
    // No preview names another display, so the leftmost are taken as the display's own: 4 previews
    // for 3 Spaces drop the rightmost.
    own.previews = sorted.mid(0, spaceIDs.size());
    return {{{own, spaceIDs, QStringLiteral("own spaces first")}}, QString()};
}

// Explains one long row by the Spaces that the short rows do not show. An empty reason means every
// row passed in was placed; otherwise the returned placements may still cover the short rows.
std::pair<QList<Placement>, QString> resolveMismatches(const QList<std::pair<Row, Display>>& pairs) {
    const QString noSingle = QStringLiteral("no single row with extra previews");
    QList<std::pair<Row, Display>> longRows, shortRows;
    for (const auto& p : pairs) {
        if (p.first.previews.size() > p.second.spaceIDs.size()) longRows << p;
        else if (p.first.previews.size() < p.second.spaceIDs.size()) shortRows << p;
    }
    if (longRows.size() != 1) return {{}, noSingle};
    const auto& [longRow, longDisplay] = longRows.first();
    QStringList uuids;
    // Lower-cased to agree with sameDisplay(). Duplicate identifiers must be ruled out because the
    // queues below are searched by identifier and the first hit wins.
    for (const auto& p : pairs) uuids << p.second.uuid.toLower();
    const bool distinct = QSet<QString>(uuids.begin(), uuids.end()).size() == uuids.size();
    if (longDisplay.spaceIDs.isEmpty() || !distinct) return {{}, noSingle};
    if (shortRows.isEmpty()) return resolveExtraPreviews(longRow, longDisplay.uuid, longDisplay.spaceIDs);

    QList<Placement> placements;
    QList<std::pair<QString, QList<qint64>>> queues;
    for (const auto& [row, display] : shortRows) {
        // A short row can be explained only if its single preview is its display's current Space.
        if (row.previews.size() != 1 || !display.spaceIDs.contains(display.currentSpaceID))
            return {{}, QStringLiteral("a short row shows more than its current space")};
        placements << Placement{row, {display.currentSpaceID}, QStringLiteral("current space")};
        // What remains must be visible in the long row. The queue keeps the order of positions on
        // that display.
        QList<qint64> rest = display.spaceIDs;
        rest.removeAll(display.currentSpaceID);
        queues.append({display.uuid, rest});
    }
    qsizetype total = longDisplay.spaceIDs.size();
    for (const auto& q : queues) total += q.second.size();
    // If the long display has 3 Spaces and a short one has 4 with 1 shown, the long row needs 3 +
    // 3 = 6 previews. On any other total the short rows stay placed and only the long one is given
    // up.
    if (total != longRow.previews.size()) return {placements, QStringLiteral("previews and spaces do not add up")};

    QList<qint64> assigned;
    qsizetype ownUsed = 0;
    QList<qsizetype> queueUsed(queues.size(), 0);
    const QList<Preview> sorted = sortedByMinX(longRow.previews);
    // Each preview takes the next unused Space of the display it names. Any break leaves
    // `assigned` shorter than `sorted`, which the size test after the loop reads as failure.
    for (const Preview& p : sorted) {
        if (!p.nativeDisplay) break;
        if (sameDisplay(*p.nativeDisplay, longDisplay.uuid) && ownUsed < longDisplay.spaceIDs.size()) {
            assigned << longDisplay.spaceIDs[ownUsed++];
            continue;
        }
        qsizetype q = -1;
        for (qsizetype i = 0; i < queues.size(); ++i)
            if (sameDisplay(queues[i].first, *p.nativeDisplay)) { q = i; break; }
        if (q < 0 || queueUsed[q] >= queues[q].second.size()) break;
        assigned << queues[q].second[queueUsed[q]++];
    }
    if (assigned.size() == sorted.size()) {
        placements << Placement{longRow, assigned, QStringLiteral("by preview display")};
        return {placements, QString()};
    }
    // Ordering by ID is used only if the long display's own IDs rise strictly from left to right:
    // [3, 7, 9] passes, [3, 9, 7] shows that position and ID no longer agree.
    if (std::adjacent_find(longDisplay.spaceIDs.begin(), longDisplay.spaceIDs.end(),
                           [](qint64 a, qint64 b) { return a >= b; }) != longDisplay.spaceIDs.end())
        return {placements, QStringLiteral("the row was reordered")};
    // Own IDs [3, 9] and a queue of [5] merge to [3, 5, 9], which place() then lays over the
    // previews from left to right.
    QList<qint64> all = longDisplay.spaceIDs;
    for (const auto& q : queues) all += q.second;
    std::sort(all.begin(), all.end());
    placements << Placement{longRow, all, QStringLiteral("by space id order")};
    return {placements, QString()};
}

Match match(const QList<Row>& rows, const QList<Display>& displays) {
    Match out;
    QList<std::pair<Row, Display>> mismatched;
    for (const Row& row : rows) {
        auto d = std::find_if(displays.begin(), displays.end(),
                              [&](const Display& x) { return sameDisplay(x.uuid, row.display); });
        // A row whose display is not in the list gets no frames and does not appear in the summary
        // either.
        if (d == displays.end()) continue;
        if (row.previews.size() == d->spaceIDs.size()) place(d->spaceIDs, row.key, row.previews, out.frames);
        else mismatched.append({row, *d});
    }
    if (mismatched.isEmpty()) return out;
    const auto [placements, reason] = resolveMismatches(mismatched);
    for (const Placement& p : placements) place(p.spaceIDs, p.row.key, p.row.previews, out.frames);

    QStringList first, second, third;
    for (const auto& [row, display] : mismatched) {
        // Rows are found again by key, since a placement carries a copy of its row. A row without
        // a placement is reported with the shared reason.
        auto pl = std::find_if(placements.begin(), placements.end(),
                               [&](const Placement& p) { return p.row.key == row.key; });
        const QString status = pl != placements.end() ? QStringLiteral("placed ") + pl->reason
                                                      : QStringLiteral("skipped (") + reason + QLatin1Char(')');
        first << QStringLiteral("screen %1 %2, %3 previews for %4 spaces (display %5)")
                     .arg(row.key, status)
                     .arg(row.previews.size())
                     .arg(display.spaceIDs.size())
                     .arg(display.uuid.left(8));
        second << QStringLiteral("%1 spaces %2 current %3")
                      .arg(display.uuid.left(8), idList(display.spaceIDs))
                      .arg(display.currentSpaceID);
        QStringList previews;
        // One preview reads as left+width@display, for example 120+300@ followed by the first
        // eight characters of the identifier, or ? when none is named.
        for (const Preview& p : sortedByMinX(row.previews))
            previews << QStringLiteral("%1+%2@%3")
                            .arg(qint64(p.frame.left()))
                            .arg(qint64(p.frame.width()))
                            .arg(p.nativeDisplay ? p.nativeDisplay->left(8) : QStringLiteral("?"));
        third << QStringLiteral("screen %1: %2").arg(row.key, previews.join(QLatin1Char(' ')));
    }
    const QString summary = QStringLiteral("thumbnailFrames: ") + first.join(QStringLiteral(" | ")) +
                            QStringLiteral(" | ") + second.join(QStringLiteral("; "));
    out.summary = summary;
    out.note = summary + QStringLiteral(" | previews ") + third.join(QStringLiteral("; "));
    return out;
}

}  // namespace wendlow::MCPreviewRows
