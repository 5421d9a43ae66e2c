#pragma once

#include "services/layoutmodel/WindowTile.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace wendlow {

// Layout titles, recent-layout lists, the toolbar's layout strip and the snap size cycle.
// Ids and titles compare as whole, case-sensitive strings, canonically equal Unicode forms
// counting as equal.

// The name of the installed app with this bundle ID without ".app"; else the last
// dot-separated part of the ID (the ID itself when it has none).
QString appDisplayName(const QString& bundleID);

// The apps' names joined by " + " (three at most, then " + N more"); without apps
// "Custom · N cells".
QString layoutAppsSummary(int cellCount, const QMap<int, QStringList>& apps,
                          const std::function<QString(const QString&)>& appName = appDisplayName);
// The title, or the title followed by a blank and the first free number from 2 on.
QString uniqueLayoutTitle(const QString& title, const QSet<QString>& avoiding);
// "X (edited)" and "X" become "X copy", made unique.
QString layoutCopyTitle(const QString& title, const QSet<QString>& existing);
// Whether the title is an automatic "Custom · N cells" (with an optional " 2", " 3"…) for
// another cell count.
bool isOutdatedAutoTitle(const QString& title, int cellCount);
// Whether two cell lists differ in count or in any value by more than 0.0005.
bool cellsDiffer(const QList<QRectF>& a, const QList<QRectF>& b);

// The valid ids of `first`, then up to `limit` valid ids of `second` not yet taken (or, when
// it gives none, of `third`).
QStringList orderedRecentLayoutIDs(const QStringList& first, const QStringList& second, const QStringList& third,
                                   const QSet<QString>& valid, int limit);
// The id, then the list without it, cut to `limit` entries.
QStringList movedToFront(const QString& id, const QStringList& list, int limit);
QStringList removingLayoutID(const QString& id, const QStringList& list);

struct ResolvedLayoutID {
    QString id;
    bool replaced = false;
    bool operator==(const ResolvedLayoutID&) const = default;
};
// The id when a current layout has it; else the fallback when one has that; else, for a
// built-in id, the first layout titled as that built-in. `layouts` holds (id, title) pairs.
std::optional<ResolvedLayoutID> resolvedLayoutID(const QString& id, const QList<QPair<QString, QString>>& layouts,
                                                 const std::optional<QString>& fallback);

// One slot of the layout strip: a layout, or the "+" tile that follows them all.
struct LayoutStripSlot {
    enum class Kind { layout, plus };
    Kind kind = Kind::plus;
    QString id;  // for a layout slot

    static LayoutStripSlot layout(const QString& id) { return {Kind::layout, id}; }
    static LayoutStripSlot plus() { return {Kind::plus, {}}; }
    bool operator==(const LayoutStripSlot& other) const;
};

// Layout tiles in a strip this wide, the "+" tile not counted: one per 56 pt beyond 700,
// and 2 when that gives fewer than 3.
int stripSlotCount(double panelWidth);
// The valid ids of `ids` in order, the valid current id appended when missing, then cut from
// the end to `limit` entries, never dropping the current id.
QStringList fittedStripLayoutIDs(const QStringList& ids, const QSet<QString>& valid,
                                 const std::optional<QString>& current, int limit);
// The slot `step` places away from the current one (the "+" slot when `onPlus`), wrapping;
// none without a current slot or with fewer than two slots.
std::optional<LayoutStripSlot> steppedStripSlot(const QStringList& ids, const std::optional<QString>& current,
                                                bool onPlus, int step);
// The same without the "+" slot; none with fewer than two ids or a current id not listed.
std::optional<QString> cycledLayoutID(const QStringList& ids, const QString& current, int step);
// The list without the id's first occurrence, and the id current after that.
std::pair<QStringList, std::optional<QString>> removingStripLayout(const QString& id, const QStringList& ids,
                                                                   const std::optional<QString>& current);

// The next position and width fraction in a tile's size cycle (left, right, center); none
// for other tiles. A restart begins at 0, or at 1 when the window already has the first size.
std::optional<std::pair<int, double>> snapSizeStep(WindowTile tile, int previous, bool restart, bool atFirstSize);

}  // namespace wendlow
