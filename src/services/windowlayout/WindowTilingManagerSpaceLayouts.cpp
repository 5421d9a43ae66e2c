// A Space's layouts in WindowTilingManager: its window defaults, choosing its grid, giving a
// layout to a set of Spaces, and the ordered layout lists the settings and the grid toolbar
// show.

#include "services/core/Log.h"
#include "services/layoutmodel/LayoutTitles.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

constexpr double kChoiceMessageLifetime = 8;
const QString kLastGridKey = QStringLiteral("tiling.lastGridBySpace");

// Tells keys with one of these two prefixes from other keys in the stored defaults; assignLayout()
// removes entries only under such keys.
bool isSpaceKeyShape(const QString& key) {
    return key.startsWith(QStringLiteral("uuid:")) || key.startsWith(QStringLiteral("display-desktop:"));
}

QSet<QString> idsOf(const QList<WindowGridLayout>& layouts) {
    QSet<QString> ids;
    for (const WindowGridLayout& l : layouts) ids.insert(l.id);
    return ids;
}

// Compares the id literally, without the alias handling that resolvedLayoutID() in the store
// stands for.
std::optional<WindowGridLayout> withExactID(const QList<WindowGridLayout>& layouts, const QString& id) {
    for (const WindowGridLayout& l : layouts)
        if (l.id == id) return l;
    return std::nullopt;
}

}  // namespace

// ---- Window defaults of one Space ----

bool WindowTilingManager::hasSpaceWindowDefaults(const SpaceTracker::SpaceInfo& space) const {
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    return key && layoutStore().spaceWindowDefaults().contains(*key);
}

// A stored entry wins as a whole, layout and mode together. Without a key or an entry, the current
// layout and the general arrangement mode are used. The stored layout id is not checked here, so
// callers that need a layout must look it up.
SpaceWindowDefaults WindowTilingManager::effectiveWindowDefaults(const SpaceTracker::SpaceInfo& space) const {
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    const QMap<QString, SpaceWindowDefaults>& defaults = layoutStore().spaceWindowDefaults();
    if (key && defaults.contains(*key)) return defaults.value(*key);
    return {currentLayout().id, arrangementMode_};
}

// Without a layoutID the Space's entry is removed and mode is ignored. With one, the entry is
// inserted or replaced.
void WindowTilingManager::setSpaceWindowDefaults(const std::optional<QString>& layoutID, const QString& mode,
                                                 const SpaceTracker::SpaceInfo& space) {
    if (layoutStore().spaceDefaultsError()) return;
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    if (!key) return;
    // With a layout, the mode has to be one of these two words; anything else leaves the stored
    // defaults unchanged.
    if (layoutID && mode != QLatin1String("arrange") && mode != QLatin1String("drag")) return;
    QMap<QString, SpaceWindowDefaults> defaults = layoutStore().spaceWindowDefaults();
    if (layoutID)
        defaults.insert(*key, {*layoutID, mode});
    else
        defaults.remove(*key);
    QString error;
    // A failed write goes to the log alone; the caller gets no result.
    if (!layoutStore().saveSpaceWindowDefaults(defaults, &error))
        WLOG(QStringLiteral("[WindowTiling] Space window defaults not stored: ") + error);
}

// Picks the grid in a fixed order: the Space's default, then its last grid, then the preferred
// layout. The first two count only if they lead to an offered layout. With a default whose layout
// is gone and a last grid B that is still offered, the result is B.
std::pair<WindowGridLayout, bool> WindowTilingManager::spaceGrid(const SpaceTracker::SpaceInfo& space) const {
    const QList<WindowGridLayout> offered = layouts();
    const QSet<QString> valid = idsOf(offered);
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    std::optional<SpaceGridSelection> last;
    QString chosenID = preferredLayoutID_;
    if (key) {
        const QMap<QString, SpaceWindowDefaults>& defaults = layoutStore().spaceWindowDefaults();
        const std::optional<WindowGridLayout> fromDefaults =
            defaults.contains(*key) ? layout(defaults.value(*key).layoutID) : std::nullopt;
        // Read even when the default wins, because the mirroring below depends on whether a last
        // grid is remembered.
        if (lastGridBySpace_.contains(*key)) last = lastGridBySpace_.value(*key);
        const std::optional<WindowGridLayout> fromLast = last ? layout(last->layoutID) : std::nullopt;
        if (fromDefaults && valid.contains(fromDefaults->id))
            chosenID = fromDefaults->id;
        else if (fromLast && valid.contains(fromLast->id))
            chosenID = fromLast->id;
    }
    // If the chosen id finds no layout, the first offered one is used; value(0) gives a
    // default-constructed layout when the list is empty.
    const WindowGridLayout chosen = layout(chosenID).value_or(offered.value(0));
    bool mirrored = false;
    // A remembered last grid decides the mirroring alone: if it was B mirrored but the default
    // picks A, A is shown unmirrored. Without one, the general mirrored flag counts, and only for
    // the preferred layout.
    if (last) {
        const std::optional<WindowGridLayout> lastLayout = layout(last->layoutID);
        mirrored = lastLayout && lastLayout->id == chosen.id && last->mirrored && chosen.canMirror();
    } else {
        mirrored = chosen.id == preferredLayoutID_ && gridMirrored_ && chosen.canMirror();
    }
    return {chosen, mirrored};
}

// ---- Giving layouts to Spaces ----

void WindowTilingManager::assignLayout(const QString& layoutID, const QSet<QString>& toSpaceKeys) {
    // toSpaceKeys is the complete set of Spaces that should have the layout, not an addition. If a
    // and b have it and the set is b and c, then a loses its entry, b stays untouched and c gets a
    // new one.
    WindowLayoutStore& store = layoutStore();
    if (store.spaceDefaultsError()) return;
    const QList<WindowGridLayout> offered = layouts();
    // Compares resolved ids, so an entry that stores a different id still counts when the store
    // resolves it to this layout.
    auto resolvesToLayout = [&](const SpaceWindowDefaults& entry) {
        return store.resolvedLayoutID(entry.layoutID, offered) == layoutID;
    };
    QMap<QString, SpaceWindowDefaults> working = store.spaceWindowDefaults();
    // erase() returns the next entry, so the iterator is advanced by hand only when the entry is
    // kept.
    for (auto it = working.begin(); it != working.end();) {
        if (isSpaceKeyShape(it.key()) && resolvesToLayout(*it) && !toSpaceKeys.contains(it.key()))
            it = working.erase(it);
        else
            ++it;
    }
    bool lastGridsChanged = false;
    for (const QString& key : toSpaceKeys) {
        const auto existing = working.constFind(key);
        if (existing != working.cend() && resolvesToLayout(*existing)) continue;
        // A Space that moves over from another layout keeps its mode; a Space without an entry
        // starts with the general one.
        const QString mode = existing != working.cend() ? existing->mode : arrangementMode_;
        working.insert(key, {layoutID, mode});
        lastGridBySpace_.insert(key, {layoutID, false});
        lastGridsChanged = true;
    }
    if (lastGridsChanged) emit lastGridBySpaceChanged();
    QString error;
    if (!store.saveSpaceWindowDefaults(working, &error)) {
        // Set before setMessage(), since it applies to the message that comes next.
        nextMessageLifetime_ = kChoiceMessageLifetime;
        setMessage(error);
        return;
    }
    writeLastGrids();
    // A new arrangement cycle starts with the next arrange.
    clearArrangementState();
}

void WindowTilingManager::setSpaceGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID) {
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID);
    // A window default needs a Space key. Without one the choice goes to chooseGrid(), which
    // stores no default and tells the user when there is no ordinary desktop.
    if (!space || space->isFullscreen || !spaceKey(*space, SpaceTracker::shared().allSpaces())) {
        chooseGrid(layout, forDisplayUUID);
        return;
    }
    // Must be read before the default is changed. spaceGrid() looks at the defaults first, so
    // afterwards it would report the new layout as the previous one and a first choice would
    // already mirror.
    const auto [previous, previousMirrored] = spaceGrid(*space);
    setSpaceWindowDefaults(layout.id, effectiveWindowDefaults(*space).mode, *space);
    selectLayout(layout, space->displayUUID);
    // Choosing the grid already shown flips it: A becomes A mirrored, and the next choice turns it
    // back. Another layout starts unmirrored, and one that cannot be mirrored stays so.
    setGridMirrored(previous.id == layout.id && layout.canMirror() && !previousMirrored);
    saveLastGrid(space->displayUUID);
}

void WindowTilingManager::chooseGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID) {
    // A layout that is not offered is ignored without a message.
    if (!withExactID(layouts(), layout.id)) return;
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID);
    if (!space || space->isFullscreen) {
        nextMessageLifetime_ = kChoiceMessageLifetime;
        setMessage(chooseGridNeedsDesktopMessage);
        return;
    }
    // Taken before selectLayout() changes the selection, so the comparison below sees the grid the
    // user was looking at.
    const auto [previous, previousMirrored] = gridSelection(*space);
    selectLayout(layout, space->displayUUID);
    setGridMirrored(previous.id == layout.id && layout.canMirror() && !previousMirrored);
    saveLastGrid(space->displayUUID);
}

// ---- Layout lists ----

WindowTilingManager::SpaceLayoutChoices WindowTilingManager::spaceLayoutChoices(
    const std::optional<QString>& forDisplayUUID) const {
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID);
    if (!space) return {};
    const QSet<QString> valid = idsOf(layouts());
    std::optional<QString> defaultID;
    const std::optional<QString> key = spaceKey(*space, SpaceTracker::shared().allSpaces());
    if (key && layoutStore().spaceWindowDefaults().contains(*key)) {
        const std::optional<WindowGridLayout> found = layout(layoutStore().spaceWindowDefaults().value(*key).layoutID);
        // A default whose layout is no longer offered is treated as no default.
        if (found && valid.contains(found->id)) defaultID = found->id;
    }
    const RecentLayoutIDs recent = recentLayoutIDs(*space);
    // The default leads the ordering but is skipped in the loop below, because it is returned
    // separately as spaceLayout.
    const QStringList ordered =
        orderedRecentLayoutIDs(defaultID ? QStringList{*defaultID} : QStringList(), recent.space, recent.overall, valid, 2);
    SpaceLayoutChoices choices;
    if (defaultID) choices.spaceLayout = layout(*defaultID);
    for (const QString& id : ordered) {
        if (defaultID && id == *defaultID) continue;
        if (const std::optional<WindowGridLayout> found = layout(id)) choices.recent.append(*found);
    }
    return choices;
}

QList<WindowGridLayout> WindowTilingManager::stripLayouts(const std::optional<QString>& forDisplayUUID,
                                                          double panelWidth) const {
    const int capacity = stripSlotCount(panelWidth);
    const QList<WindowGridLayout> offered = layouts();
    const QSet<QString> valid = idsOf(offered);

    QStringList spaceIDs;
    // The overall recent layouts are filled in first, so the strip still has entries when there is
    // no current Space.
    RecentLayoutIDs recent{{}, recentLayoutsOverall_};
    if (const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID)) {
        if (const std::optional<QString> key = spaceKey(*space, SpaceTracker::shared().allSpaces())) {
            for (const WindowGridLayout& l : offered)
                if (spaceKeys(l.id).contains(*key)) spaceIDs.append(l.id);
        }
        recent = recentLayoutIDs(*space);
    }
    QStringList ordered = orderedRecentLayoutIDs(spaceIDs, recent.space, recent.overall, valid, 4);
    const std::optional<WindowGridLayout> open = openGridLayout();
    const QString currentID = open ? open->id : currentLayout().id;
    // The open or current layout must appear in the strip, so it is added at the end if the
    // ordering left it out, even beyond the capacity.
    if (valid.contains(currentID) && !ordered.contains(currentID)) ordered.append(currentID);
    // Trims from the end but spares the current layout and those of the Space. With room for three
    // and S, R1, R2, C, where S belongs to the Space and C is current, R2 goes and S, R1, C
    // remain. If the spared ones alone exceed the capacity, the strip stays longer than it.
    for (qsizetype i = ordered.size() - 1; i >= 0 && ordered.size() > capacity; --i) {
        if (ordered[i] == currentID || spaceIDs.contains(ordered[i])) continue;
        ordered.removeAt(i);
    }
    QList<WindowGridLayout> result;
    for (const QString& id : ordered)
        if (const std::optional<WindowGridLayout> found = withExactID(offered, id)) result.append(*found);
    return result;
}

// Returns the first match in list order. excludingID keeps a layout from matching itself when its
// own cells are looked up.
std::optional<WindowGridLayout> WindowTilingManager::layoutMatchingCells(const QList<QRectF>& cells,
                                                                         const std::optional<QString>& excludingID) const {
    for (const WindowGridLayout& l : layouts()) {
        if (excludingID && l.id == *excludingID) continue;
        if (l.hasSameCells(cells)) return l;
    }
    return std::nullopt;
}

}  // namespace wendlow
