/*
 * Makes and recognises layout titles, and does the list work behind recent layouts and the layout
 * strip. Titles and IDs are mostly compared in canonical Unicode form, through canonical, same and
 * canonicalSet, so two encodings of one text count as equal. The functions keep no state of their
 * own: each takes the current lists and returns new ones or the next selection. In the strip, a
 * plus slot follows the last layout, and stepping wraps round through it.
 */
#include "services/layoutmodel/LayoutTitles.h"

#include "platform/Platform.h"

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

// These two pieces build the automatic title in layoutAppsSummary and are searched for again in
// isOutdatedAutoTitle, so both change together.
const QString kAutoPrefix = QStringLiteral("Custom \u00B7 ");
const QString kCells = QStringLiteral(" cells");

QString canonical(const QString& s) { return s.normalized(QString::NormalizationForm_C); }
// The plain comparison comes first and spares the normalization when the strings are identical.
bool same(const QString& a, const QString& b) { return a == b || canonical(a) == canonical(b); }

QSet<QString> canonicalSet(const QSet<QString>& set) {
    QSet<QString> out;
    for (const QString& s : set) out.insert(canonical(s));
    return out;
}

qsizetype indexIn(const QStringList& list, const QString& id) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (same(list[i], id)) return i;
    return -1;
}

bool asciiDigits(QStringView s) {
    // Limited to 0 to 9, since QChar::isDigit also accepts the digits of other scripts. Empty text
    // does not count as a number.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The remainder in C++ takes the sign of the dividend, so count is added before the second one:
// position -1 of 4 gives -1, then 3. The count must be positive.
int wrapped(qint64 position, qint64 count) { return int(((position % count) + count) % count); }

}  // namespace

QString appDisplayName(const QString& bundleID) {
    if (platform::Platform::hasCurrent() && platform::Platform::current().workspace) {
        if (const std::optional<QString> name = platform::Platform::current().workspace->applicationName(bundleID))
            return QString(*name).remove(QStringLiteral(".app"));
    }
    // Without a name from the platform the last non-empty part of the ID serves, so
    // "org.sample.Editor" gives "Editor". An ID with no such part is returned as it is.
    const QStringList parts = bundleID.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? bundleID : parts.last();
}

QString layoutAppsSummary(int cellCount, const QMap<int, QStringList>& apps,
                          const std::function<QString(const QString&)>& appName) {
    QStringList names;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it)
        for (const QString& bundleID : it.value()) {
            if (bundleID.isEmpty()) continue;
            const QString name = appName(bundleID);
            // Duplicates are judged by display name, so two bundle IDs that share a name appear
            // once. The map is walked in key order, so names follow the cell order.
            if (!names.contains(name)) names.append(name);
        }
    if (names.isEmpty()) return kAutoPrefix + QString::number(cellCount) + kCells;
    if (names.size() <= 3) return names.join(QStringLiteral(" + "));
    // Five names come out as the first three followed by "2 more".
    return names.mid(0, 3).join(QStringLiteral(" + ")) + QStringLiteral(" + ") + QString::number(names.size() - 3) +
           QStringLiteral(" more");
}

QString uniqueLayoutTitle(const QString& title, const QSet<QString>& avoiding) {
    const QSet<QString> taken = canonicalSet(avoiding);
    if (!taken.contains(canonical(title))) return title;
    // Numbering starts at 2, so with "Work" and "Work 2" taken the result is "Work 3". The set is
    // finite, so a free number is found.
    for (qint64 n = 2;; ++n) {
        const QString candidate = title + QLatin1Char(' ') + QString::number(n);
        if (!taken.contains(canonical(candidate))) return candidate;
    }
}

QString layoutCopyTitle(const QString& title, const QSet<QString>& existing) {
    QString base = title;
    // The 9 removed characters are the suffix with its leading space. "Work (edited)" becomes
    // "Work copy", and copying "Work copy" keeps that base and lets uniqueLayoutTitle number it as
    // "Work copy 2".
    if (base.endsWith(QStringLiteral(" (edited)"))) base.chop(9);
    if (!base.endsWith(QStringLiteral(" copy"))) base += QStringLiteral(" copy");
    return uniqueLayoutTitle(base, existing);
}

bool isOutdatedAutoTitle(const QString& title, int cellCount) {
    if (!title.startsWith(kAutoPrefix)) return false;
    const QStringView rest = QStringView(title).mid(kAutoPrefix.size());
    const qsizetype cells = rest.indexOf(kCells);
    if (cells < 0) return false;
    QStringView number = rest.left(cells);
    const QStringView after = rest.mid(cells + kCells.size());
    if (!asciiDigits(number)) return false;
    // After the cells text, only nothing or a space and digits may follow, which is the form
    // uniqueLayoutTitle appends. "Custom · 4 cells 2" is therefore still seen as automatic, while
    // "Custom · 4 cells wide" is not and is never reported as outdated.
    if (!after.isEmpty() && !(after.startsWith(u' ') && asciiDigits(after.mid(1)))) return false;
    // Compared as text, so a number too long for any integer still differs.
    while (number.size() > 1 && number.front() == u'0') number = number.mid(1);
    return number != QString::number(cellCount);
}

// Cells are compared index by index, so the same cells in another order differ. The negated
// comparisons make a NaN coordinate count as a difference.
bool cellsDiffer(const QList<QRectF>& a, const QList<QRectF>& b) {
    if (a.size() != b.size()) return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QRectF &p = a[i], &q = b[i];
        if (!(std::fabs(p.x() - q.x()) <= 0.0005) || !(std::fabs(p.y() - q.y()) <= 0.0005) ||
            !(std::fabs(p.width() - q.width()) <= 0.0005) || !(std::fabs(p.height() - q.height()) <= 0.0005))
            return true;
    }
    return false;
}

QStringList orderedRecentLayoutIDs(const QStringList& first, const QStringList& second, const QStringList& third,
                                   const QSet<QString>& validIDs, int limit) {
    const QSet<QString> valid = canonicalSet(validIDs);
    QStringList taken;
    QSet<QString> takenSet;
    // Valid IDs from `first` are kept in order and without repeats, and the limit does not apply
    // to them.
    for (const QString& id : first) {
        const QString c = canonical(id);
        if (valid.contains(c) && !takenSet.contains(c)) {
            taken.append(id);
            takenSet.insert(c);
        }
    }
    const auto candidatesOf = [&](const QStringList& list) {
        QStringList out;
        for (const QString& id : list)
            if (valid.contains(canonical(id)) && !takenSet.contains(canonical(id))) out.append(id);
        return out;
    };
    QStringList candidates = candidatesOf(second);
    // `third` is consulted only when `second` adds nothing new; the two are not mixed.
    if (candidates.isEmpty()) candidates = candidatesOf(third);
    QSet<QString> seen;
    QStringList more;
    for (const QString& id : candidates) {
        // The limit counts just the additions. With `first` a, `second` a, b, b, c and limit 1,
        // the result is a, b. A limit of zero or less adds none.
        if (more.size() >= limit) break;
        if (seen.contains(canonical(id))) continue;
        seen.insert(canonical(id));
        more.append(id);
    }
    return taken + more;
}

QStringList movedToFront(const QString& id, const QStringList& list, int limit) {
    QStringList out{id};
    // Older occurrences go before the list is cut, so the ID appears once, at the front.
    out += removingLayoutID(id, list);
    // A negative limit is raised to 0, because mid() would take a length of -1 as the whole rest.
    return out.mid(0, std::max(limit, 0));
}

QStringList removingLayoutID(const QString& id, const QStringList& list) {
    QStringList out;
    for (const QString& e : list)
        if (!same(e, id)) out.append(e);
    return out;
}

std::optional<ResolvedLayoutID> resolvedLayoutID(const QString& id, const QList<QPair<QString, QString>>& layouts,
                                                 const std::optional<QString>& fallback) {
    const auto has = [&](const QString& wanted) {
        return std::any_of(layouts.cbegin(), layouts.cend(), [&](const auto& l) { return same(l.first, wanted); });
    };
    // The order sets the priority: the ID itself, then the fallback, then a title match for a
    // built-in ID. The flag is false only when the requested ID was found as it stands.
    if (has(id)) return ResolvedLayoutID{id, false};
    if (fallback && has(*fallback)) return ResolvedLayoutID{*fallback, true};
    const QString prefix = QStringLiteral("builtin.");
    if (!id.startsWith(prefix)) return std::nullopt;
    const std::optional<WindowArrangement> arrangement = windowArrangementFromRawValue(id.mid(prefix.size()));
    if (!arrangement) return std::nullopt;
    // The first match in list order wins. The pairs hold the ID first and the title second.
    for (const auto& l : layouts)
        if (same(l.second, title(*arrangement))) return ResolvedLayoutID{l.first, true};
    return std::nullopt;
}

bool LayoutStripSlot::operator==(const LayoutStripSlot& other) const {
    if (kind != other.kind) return false;
    // Two plus slots are equal whatever their id holds; layout slots compare their IDs in
    // canonical form.
    return kind == Kind::plus || same(id, other.id);
}

int stripSlotCount(double panelWidth) {
    // A width of 1000 gives 300 / 56, cut down to 5 slots. Narrow panels and widths that are not
    // finite give 2, and the cap of 1000 keeps the conversion to int in range.
    const double room = std::trunc((panelWidth - 700) / 56);
    return !std::isfinite(room) || room < 3 ? 2 : int(std::min(room, 1000.0));
}

QStringList fittedStripLayoutIDs(const QStringList& ids, const QSet<QString>& validIDs,
                                 const std::optional<QString>& current, int limit) {
    const QSet<QString> valid = canonicalSet(validIDs);
    QStringList list;
    for (const QString& id : ids)
        if (valid.contains(canonical(id))) list.append(id);
    // The current layout is added at the end when it is valid but not listed, even if this exceeds
    // the limit; the loop below then makes room.
    if (current && valid.contains(canonical(*current)) && indexIn(list, *current) < 0) list.append(*current);
    // Removal runs from the end and passes over the current layout. With a, b, c, d, current d and
    // limit 2, c and b go and a, d remain. The current one stays even at limit 0.
    for (qsizetype i = list.size() - 1; i >= 0 && list.size() > std::max(limit, 0); --i)
        if (!current || !same(list[i], *current)) list.removeAt(i);
    return list;
}

std::optional<LayoutStripSlot> steppedStripSlot(const QStringList& ids, const std::optional<QString>& current,
                                                bool onPlus, int step) {
    // The extra position is the plus slot at index ids.size(). With three layouts, a step of 1
    // from the last lands on plus, and another one returns to the first.
    const qint64 count = ids.size() + 1;
    qint64 position;
    if (onPlus) {
        position = ids.size();
    } else {
        if (!current) return std::nullopt;
        position = indexIn(ids, *current);
        if (position < 0) return std::nullopt;
    }
    // With no layouts there is just the plus slot, so there is nowhere to step to.
    if (count < 2) return std::nullopt;
    const int next = wrapped(position + step, count);
    return next == ids.size() ? LayoutStripSlot::plus() : LayoutStripSlot::layout(ids[next]);
}

std::optional<QString> cycledLayoutID(const QStringList& ids, const QString& current, int step) {
    const qsizetype index = indexIn(ids, current);
    // Unlike steppedStripSlot this cycles through layouts alone, so it needs at least two of them
    // and a listed current one.
    if (ids.size() < 2 || index < 0) return std::nullopt;
    return ids[wrapped(index + qint64(step), ids.size())];
}

std::pair<QStringList, std::optional<QString>> removingStripLayout(const QString& id, const QStringList& ids,
                                                                   const std::optional<QString>& current) {
    const qsizetype i = indexIn(ids, id);
    if (i < 0) return {ids, current};
    QStringList list = ids;
    list.removeAt(i);
    if (!current || !same(*current, id)) return {list, current};
    if (list.isEmpty()) return {list, std::nullopt};
    // Selects the left neighbour of the removed layout, or the new first one when the first was
    // removed. From a, b, c, removing b selects a, and removing a selects b.
    return {list, list[std::max<qsizetype>(i - 1, 0)]};
}

std::optional<std::pair<int, double>> snapSizeStep(WindowTile tile, int previous, bool restart, bool atFirstSize) {
    QList<double> widths;
    if (tile == WindowTile::left || tile == WindowTile::right) widths = {0.5, 2.0 / 3.0, 1.0 / 3.0};
    else if (tile == WindowTile::center) widths = {0.5, 0.67, 0.75, 1.0};
    else return std::nullopt;
    // A restart begins at the first width, or at the second when the window already has the first,
    // so the step still changes its size. Otherwise the position after `previous` is used and
    // wraps round: for center, 3 leads back to 0.
    const int position = restart ? (atFirstSize ? 1 : 0) : wrapped(qint64(previous) + 1, widths.size());
    return std::pair<int, double>{position, widths[position]};
}

}  // namespace wendlow
