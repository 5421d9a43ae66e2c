/*
 * Counts the visible windows per bundle ID, then walks the cells in ascending index and lets each
 * draw one window from that count, so no window serves two cells.
 */
#include "services/arrangement/MissingAppWindows.h"

#include <QHash>

namespace wendlow {

QList<QPair<QString, int>> missingAppWindows(const QMap<int, QStringList>& apps, int cellCount,
                                             const QStringList& visibleBundleIDs) {
    QHash<QString, int> available;
    for (const QString& id : visibleBundleIDs) ++available[id];
    QList<QPair<QString, int>> missing;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it) {
        // A cell outside the grid neither uses up a window nor counts as missing.
        if (it.key() < 0 || it.key() >= cellCount) continue;
        QStringList ids = it.value();
        ids.removeAll(QString());
        if (ids.isEmpty()) continue;
        bool satisfied = false;
        for (const QString& id : std::as_const(ids)) {
            if (available.value(id) > 0) {
                // With one window of an app and two cells naming only it, the first cell takes the
                // count to 0 and the second reports one missing.
                --available[id];
                satisfied = true;
                break;
            }
        }
        if (satisfied) continue;
        auto known = std::find_if(missing.begin(), missing.end(), [&](const auto& p) { return p.first == ids.first(); });
        if (known != missing.end())
            ++known->second;
        else
            missing.append({ids.first(), 1});
    }
    return missing;
}

}  // namespace wendlow
