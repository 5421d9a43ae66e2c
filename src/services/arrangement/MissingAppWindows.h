#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace wendlow {

// Which apps a layout names for its cells have too few windows on screen: per cell in
// ascending order, the first of its apps with a window left over takes that window; a cell
// none of whose apps has one misses a window of its first app. (bundle ID, count) pairs in
// the order each app was first found missing.
QList<QPair<QString, int>> missingAppWindows(const QMap<int, QStringList>& apps, int cellCount,
                                             const QStringList& visibleBundleIDs);

}  // namespace wendlow
