/*
 * Titles a trash entry from its note first, then its tab, and sorts a by-value list, so the
 * caller's own list keeps its order.
 */
#include "services/notes/TrashedItem.h"

#include <algorithm>

namespace wendlow {

QString TrashedItem::displayTitle() const {
    if (doc) return doc->displayTitle();
    if (tab) return tab->title;
    return QStringLiteral("Note");
}

QList<TrashedItem> sortedNewestFirst(QList<TrashedItem> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const TrashedItem& a, const TrashedItem& b) { return a.deletedAt > b.deletedAt; });
    return items;
}

}  // namespace wendlow
