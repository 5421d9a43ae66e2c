#pragma once

#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/WindowGridLayout.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace wendlow {

// A layout without apps and the layouts with apps that share its grid.
struct LayoutGroup {
    WindowGridLayout parent;
    QList<WindowGridLayout> children;
};

// The all-layouts list: each layout without apps heads the layouts with apps on its grid;
// a group stands where its first member stands in `layouts`.
QList<LayoutGroup> layoutGroups(const QList<WindowGridLayout>& layouts);
// Each parent's id, then its children's, group by group: the order the page stores.
QStringList flattenedLayoutIDs(const QList<LayoutGroup>& groups);
// The ids after moving group `group` (child `child` of it, when given) by `delta`; none when
// the move leaves the list or the group's children.
std::optional<QStringList> movedLayoutIDs(QList<LayoutGroup> groups, int group, std::optional<int> child, int delta);

// "2 cells · 1 app · used on Mail, Code": the cells, the distinct apps when there are any,
// and the Spaces that use it (`keys`), by name for up to two current ones.
QString layoutDetailLine(const WindowGridLayout& layout, const QSet<QString>& keys,
                         const QList<SpaceTracker::SpaceInfo>& spaces,
                         const std::function<QString(const SpaceTracker::SpaceInfo&)>& name);

// The first id of `now` that `before` lacks; none for a removal or a reorder.
std::optional<QString> firstNewLayoutID(const QStringList& now, const QStringList& before);

}  // namespace wendlow
