/*
 * Turns the flat list of layouts into groups of one grid each and back into a flat order of ids,
 * and words the line that describes a layout. layoutGroups() builds the groups, movedLayoutIDs()
 * swaps within them and flattenedLayoutIDs() yields the order to store. The functions keep no
 * state and work on what they are given, so positions of groups and children hold only for the
 * list they were computed from.
 */
#include "views/windowsettings/WindowLayoutGroups.h"

#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

// Take M (halves, with apps), H (halves, no apps) and T (thirds, with apps). M finds H as its
// parent, so the group of H with child M comes first; H is then already placed and T stands alone.
// A second layout without apps on the same grid forms a group of its own, without the children the
// first one took.
QList<LayoutGroup> layoutGroups(const QList<WindowGridLayout>& layouts) {
    QList<LayoutGroup> groups;
    QSet<QString> placed;
    for (const WindowGridLayout& layout : layouts) {
        if (placed.contains(layout.id)) continue;
        const WindowGridLayout* parent = &layout;
        if (!layout.validApps().isEmpty()) {
            parent = nullptr;
            // The parent may stand later in the list than its child; the first layout without apps
            // on this grid wins.
            for (const WindowGridLayout& candidate : layouts) {
                if (candidate.validApps().isEmpty() && candidate.hasSameCells(layout.cells)) {
                    parent = &candidate;
                    break;
                }
            }
        }
        // With no layout without apps on its grid, a layout with apps heads a group itself.
        if (!parent || placed.contains(parent->id)) {
            groups.append({layout, {}});
            placed.insert(layout.id);
            continue;
        }
        LayoutGroup group{*parent, {}};
        for (const WindowGridLayout& child : layouts) {
            if (child.id != parent->id && !child.validApps().isEmpty() && parent->hasSameCells(child.cells) &&
                !placed.contains(child.id))
                group.children.append(child);
        }
        placed.insert(parent->id);
        for (const WindowGridLayout& child : group.children) placed.insert(child.id);
        groups.append(std::move(group));
    }
    return groups;
}

QStringList flattenedLayoutIDs(const QList<LayoutGroup>& groups) {
    QStringList ids;
    for (const LayoutGroup& group : groups) {
        ids.append(group.parent.id);
        for (const WindowGridLayout& child : group.children) ids.append(child.id);
    }
    return ids;
}

// Swaps two places and does not shift those between. For the groups H with M and N, then T, moving
// group 0 by 1 gives T, H, M, N, as children travel with their parent; moving child 0 of group 0
// by 1 gives H, N, M, T. The groups are a copy, so the caller's stay as they were.
std::optional<QStringList> movedLayoutIDs(QList<LayoutGroup> groups, int group, std::optional<int> child, int delta) {
    if (group < 0 || group >= groups.size()) return std::nullopt;
    if (child) {
        QList<WindowGridLayout>& children = groups[group].children;
        const int to = *child + delta;
        if (*child < 0 || *child >= children.size() || to < 0 || to >= children.size()) return std::nullopt;
        children.swapItemsAt(*child, to);
    } else {
        const int to = group + delta;
        if (to < 0 || to >= groups.size()) return std::nullopt;
        groups.swapItemsAt(group, to);
    }
    return flattenedLayoutIDs(groups);
}

QString layoutDetailLine(const WindowGridLayout& layout, const QSet<QString>& keys,
                         const QList<SpaceTracker::SpaceInfo>& spaces,
                         const std::function<QString(const SpaceTracker::SpaceInfo&)>& name) {
    QStringList parts;
    const qsizetype cells = layout.cells.size();
    parts << QString::number(cells) + (cells == 1 ? QStringLiteral(" cell") : QStringLiteral(" cells"));
    const QMap<int, QStringList> apps = layout.validApps();
    if (!apps.isEmpty()) {
        QSet<QString> distinct;
        // An app assigned to two cells counts once.
        for (const QStringList& list : apps) distinct.unite(QSet<QString>(list.begin(), list.end()));
        parts << QString::number(distinct.size()) + (distinct.size() == 1 ? QStringLiteral(" app") : QStringLiteral(" apps"));
    }
    QList<SpaceTracker::SpaceInfo> using_;
    for (const SpaceTracker::SpaceInfo& space : spaces) {
        const std::optional<QString> key = WindowTilingManager::spaceKey(space, spaces);
        if (key && keys.contains(*key)) using_.append(space);
    }
    // Three or more current Spaces are counted and one or two are named. When none of the keys
    // belongs to a current Space, the keys themselves are counted, so the use still shows.
    if (using_.size() > 2) {
        parts << QStringLiteral("used on %1 Spaces").arg(using_.size());
    } else if (!using_.isEmpty()) {
        QStringList names;
        for (const SpaceTracker::SpaceInfo& space : using_) names << name(space);
        parts << QStringLiteral("used on ") + names.join(QStringLiteral(", "));
    } else if (!keys.isEmpty()) {
        parts << QStringLiteral("used on %1 %2").arg(keys.size()).arg(keys.size() == 1 ? QStringLiteral("Space")
                                                                                       : QStringLiteral("Spaces"));
    }
    return parts.join(QStringLiteral(" · "));
}

// Goes through `now` in its order, so of several new ids the one listed first is returned.
std::optional<QString> firstNewLayoutID(const QStringList& now, const QStringList& before) {
    const QSet<QString> old(before.begin(), before.end());
    for (const QString& id : now)
        if (!old.contains(id)) return id;
    return std::nullopt;
}

}  // namespace wendlow
