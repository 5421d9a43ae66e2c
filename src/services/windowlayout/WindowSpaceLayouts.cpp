/*
 * Keeps, for each Space, the grid last used, the recently used layouts and the window defaults,
 * and answers which grid applies where. The first two live here and are written to the platform
 * defaults; the window defaults live in the manager's layout store. Most methods turn a display
 * into its current Space, the Space into a stable key, and look that key up, falling back to the
 * manager's preferred layout. Choosing a grid runs the other way: the manager's layout and mirror
 * flag are set first, then copied into the Space's entry, so that order matters. `load` has to run
 * before stored grids and recents are seen.
 */
#include "services/windowlayout/WindowSpaceLayouts.h"

#include "services/core/Log.h"
#include "services/settings/SettingsManager.h"
#include "services/layoutmodel/LayoutTitles.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace wendlow {

const QString WindowSpaceLayouts::chooseGridNeedsDesktopMessage =
    QStringLiteral("Switch to a desktop Space to choose its grid.");

namespace {

// The names and value shapes under these three keys are the stored format: JSON bytes for the last
// grids, a map of string lists and a plain string list for the recents. `load` and the two write
// methods must change together.
const QString kLastGridKey = QStringLiteral("tiling.lastGridBySpace");
const QString kRecentBySpaceKey = QStringLiteral("tiling.recentLayoutsBySpace");
const QString kRecentOverallKey = QStringLiteral("tiling.recentLayoutsOverall");
// Applies to each Space's list and to the overall list separately.
constexpr int kRecentLimit = 5;

// A list of strings only when every element is one.
std::optional<QStringList> stringList(const QVariant& value) {
    // A key that was never stored gives an invalid variant and ends here too, so callers treat
    // missing and malformed alike.
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList) return std::nullopt;
    QStringList list;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString) return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

// The counterpart of `stringList`: both recents settings are written as variant lists of strings.
QVariantList variantList(const QStringList& list) {
    QVariantList out;
    for (const QString& s : list) out.append(s);
    return out;
}

// Moves an id to the front without duplicates and cuts the tail. C into [A, B, C, D, E] gives [C,
// A, B, D, E]; F into the same list gives [F, A, B, C, D].
QStringList withFirst(const QString& id, QStringList list) {
    list.removeAll(id);
    list.prepend(id);
    return list.mid(0, kRecentLimit);
}


// Has to be handed to the manager before the message it is meant for.
constexpr double kChoiceMessageLifetime = 8;

// The two prefixes `spaceKey` builds; a new kind of key must be added here and in `spaceKeys` as
// well.
bool isSpaceKeyShape(const QString& key) {
    return key.startsWith(QStringLiteral("uuid:")) || key.startsWith(QStringLiteral("display-desktop:"));
}

QSet<QString> idsOf(const QList<WindowGridLayout>& layouts) {
    QSet<QString> ids;
    for (const WindowGridLayout& l : layouts) ids.insert(l.id);
    return ids;
}

// Compares ids literally within the given list, without the lookup in the manager, so a hit is a
// layout that is really offered.
std::optional<WindowGridLayout> withExactID(const QList<WindowGridLayout>& layouts, const QString& id) {
    for (const WindowGridLayout& l : layouts)
        if (l.id == id) return l;
    return std::nullopt;
}


// Says nothing about `enabled`: switched-off automations match too, which lets `setArrangeOnEnter`
// reuse or remove them.
bool isArrangeOnEnter(const SpaceAutomation& automation) {
    return automation.type == AutomationType::arrangeWindows && automation.trigger == AutomationTrigger::onEnter;
}

}  // namespace

WindowSpaceLayouts::WindowSpaceLayouts(WindowTilingManager& manager, platform::Platform& platform)
    : manager_(manager), platform_(platform) {}

// The three settings are read independently, so a damaged one leaves the others usable. No change
// signal is emitted and nothing is written back.
void WindowSpaceLayouts::load() {
    platform::Defaults& defaults = platform_.defaults->standard();

    // Last grids: every entry must decode, else none are taken (the next save replaces them).
    const QJsonDocument lastGrids = QJsonDocument::fromJson(defaults.dataValue(kLastGridKey));
    if (lastGrids.isObject()) {
        QMap<QString, SpaceGridSelection> decoded;
        bool ok = true;
        const QJsonObject object = lastGrids.object();
        for (auto it = object.begin(); ok && it != object.end(); ++it) {
            const QJsonObject entry = it.value().toObject();
            const QJsonValue id = entry.value(QStringLiteral("layoutID"));
            const QJsonValue mirrored = entry.value(QStringLiteral("mirrored"));
            // `toObject` on a value of another type yields an empty object, so the type of the
            // entry itself is checked along with its fields. The first bad entry ends the loop.
            ok = it.value().isObject() && id.isString() && mirrored.isBool();
            if (ok) decoded.insert(it.key(), {id.toString(), mirrored.toBool()});
        }
        if (ok) lastGridBySpace_ = decoded;
    }

    const QVariant bySpace = defaults.value(kRecentBySpaceKey);
    // The same all-or-nothing rule as for the last grids: one malformed list leaves the whole
    // per-Space map as it was.
    if (bySpace.typeId() == QMetaType::QVariantMap) {
        QMap<QString, QStringList> decoded;
        bool ok = true;
        const QVariantMap map = bySpace.toMap();
        for (auto it = map.begin(); ok && it != map.end(); ++it) {
            const std::optional<QStringList> list = stringList(it.value());
            ok = list.has_value();
            if (ok) decoded.insert(it.key(), *list);
        }
        if (ok) recentLayoutsBySpace_ = decoded;
    }
    if (const std::optional<QStringList> overall = stringList(defaults.value(kRecentOverallKey)))
        recentLayoutsOverall_ = *overall;
}

// Drops a layout from the recents and the last grids. Window defaults naming it are not touched
// here; lookups through `manager_.layout` cope with an id that no longer resolves.
void WindowSpaceLayouts::forgetLayout(const QString& id) {
    for (QStringList& list : recentLayoutsBySpace_) list.removeAll(id);
    recentLayoutsOverall_.removeAll(id);
    writeRecentLayouts();

    const qsizetype before = lastGridBySpace_.size();
    lastGridBySpace_.removeIf([&](const auto& entry) { return entry.value().layoutID == id; });
    // `removeIf` changes the map in place, so comparing sizes is what tells whether listeners and
    // the stored copy need an update.
    if (lastGridBySpace_.size() != before) {
        emit manager_.lastGridBySpaceChanged();
        writeLastGrids();
    }
}

// ---- Per-Space grid state ----

std::optional<QString> WindowSpaceLayouts::spaceKey(const SpaceTracker::SpaceInfo& space,
                                                     const QList<SpaceTracker::SpaceInfo>& in) {
    // Fullscreen Spaces get no key, so nothing is remembered for them.
    if (space.isFullscreen) return std::nullopt;
    if (space.uuid && !space.uuid->isEmpty()) return QStringLiteral("uuid:") + *space.uuid;
    // Without a uuid the display can stand in for the Space only if it has exactly one such
    // desktop. The Space counts itself, so `in` must contain it. One uuid-less desktop gives a
    // key; two give 2 and no key, since both would share one entry.
    int candidates = 0;
    for (const SpaceTracker::SpaceInfo& other : in)
        if (!other.isFullscreen && other.displayUUID == space.displayUUID && (!other.uuid || other.uuid->isEmpty()))
            ++candidates;
    if (candidates == 1) return QStringLiteral("display-desktop:") + space.displayUUID;
    return std::nullopt;
}

// None when the tracker's current id is not among its listed Spaces. Callers then fall back to
// manager-wide state or do nothing.
std::optional<SpaceTracker::SpaceInfo> WindowSpaceLayouts::currentSpace(
    const std::optional<QString>& displayUUID) const {
    const SpaceTracker& tracker = SpaceTracker::shared();
    const qint64 id = tracker.currentSpaceID(displayUUID);
    for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces())
        if (space.id == id) return space;
    return std::nullopt;
}

// The grid the user sees for a Space: its last grid first, then its window defaults, then the
// preferred layout. The bool is the mirror state, and the layout itself is returned unmirrored.
// `spaceGrid` uses the opposite order for the first two.
std::pair<WindowGridLayout, bool> WindowSpaceLayouts::gridSelection(const SpaceTracker::SpaceInfo& space) const {
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    std::optional<SpaceGridSelection> last;
    std::optional<SpaceWindowDefaults> defaults;
    if (key) {
        if (lastGridBySpace_.contains(*key)) last = lastGridBySpace_.value(*key);
        if (manager_.layoutStore().spaceWindowDefaults().contains(*key)) defaults = manager_.layoutStore().spaceWindowDefaults().value(*key);
    }
    const QString chosenID = last ? last->layoutID : defaults ? defaults->layoutID : manager_.preferredLayoutID();
    std::optional<WindowGridLayout> resolved = manager_.layout(chosenID);
    // The chosen id may belong to a layout that is gone. The preferred layout is tried next, then
    // the first one offered; with an empty list `value(0)` gives a default-constructed layout
    // instead of failing.
    if (!resolved) resolved = manager_.layout(manager_.preferredLayoutID());
    const WindowGridLayout result = resolved.value_or(manager_.layouts().value(0));
    // The manager's mirror flag describes the preferred layout, so it is not applied to a
    // different layout coming from the defaults.
    const bool wanted = last ? last->mirrored : (chosenID == manager_.preferredLayoutID() && manager_.gridMirrored());
    return {result, wanted && result.canMirror()};
}

// Turns `gridSelection` into one ready-to-use layout, with the mirroring already applied to its
// cells.
WindowGridLayout WindowSpaceLayouts::gridLayout(const std::optional<QString>& forDisplayUUID) const {
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID);
    if (!space) return manager_.currentLayout();
    const auto [layout, mirrored] = gridSelection(*space);
    return mirrored ? layout.mirrored() : layout;
}

// Arranging follows the Space's window defaults before its last grid. With default A and last grid
// B mirrored, the result is A unmirrored; with last grid A mirrored, it is A mirrored. When there
// is no default, or its layout no longer resolves, the displayed grid is used.
WindowGridLayout WindowSpaceLayouts::arrangeLayout(const std::optional<QString>& forDisplayUUID) const {
    if (const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID)) {
        const std::optional<QString> key = spaceKey(*space, SpaceTracker::shared().allSpaces());
        const QMap<QString, SpaceWindowDefaults>& defaults = manager_.layoutStore().spaceWindowDefaults();
        if (key && defaults.contains(*key)) {
            if (const std::optional<WindowGridLayout> resolved = manager_.layout(defaults.value(*key).layoutID)) {
                const auto last = lastGridBySpace_.find(*key);
                // A mirror flag belongs to the layout it was saved with, so the ids must agree
                // before it is carried over.
                const bool mirrored = last != lastGridBySpace_.end() && last->layoutID == resolved->id &&
                                      last->mirrored && resolved->canMirror();
                return mirrored ? resolved->mirrored() : *resolved;
            }
        }
    }
    return gridLayout(forDisplayUUID);
}

// Makes a layout the preferred one and the Space's last grid. Picking the layout that is already
// preferred keeps the mirror flag; a change resets it. Layouts that are not offered are ignored.
void WindowSpaceLayouts::selectLayout(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID) {
    const QList<WindowGridLayout> offered = manager_.layouts();
    const bool known = std::any_of(offered.begin(), offered.end(), [&](const WindowGridLayout& l) { return l.id == layout.id; });
    if (!known) return;
    const bool changes = manager_.preferredLayoutID() != layout.id;
    if (changes) manager_.clearArrangementState();
    if (const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID)) {
        // Read before the preferred layout changes, because `gridSelection` may fall back to it
        // and would then report the new grid as the previous one. The count is stored under the
        // Space's id, not its key, so Spaces without a key are covered too.
        const WindowGridLayout previous = gridSelection(*space).first;
        if (previous.id != layout.id) previousGridCellCountBySpace_.insert(space->id, int(previous.cells.size()));
    }
    if (changes) manager_.setGridMirrored(false);
    manager_.setPreferredLayoutID(layout.id);
    // Comes last because `saveLastGrid` reads the layout and the mirror flag back from the
    // manager.
    saveLastGrid(forDisplayUUID);
}

// Copies the manager's present layout and mirror flag into the Space's entry. Callers must have
// set both before. Spaces without a key are skipped silently.
void WindowSpaceLayouts::saveLastGrid(const std::optional<QString>& forDisplayUUID) {
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID);
    if (!space) return;
    const std::optional<QString> key = spaceKey(*space, SpaceTracker::shared().allSpaces());
    if (!key) return;
    const SpaceGridSelection selection{manager_.preferredLayoutID(), manager_.gridMirrored()};
    const auto existing = lastGridBySpace_.find(*key);
    // An equal entry causes neither a signal nor a write, so repeated calls are cheap.
    if (existing != lastGridBySpace_.end() && *existing == selection) return;
    lastGridBySpace_.insert(*key, selection);
    emit manager_.lastGridBySpaceChanged();
    writeLastGrids();
}

// Writes the whole map each time, with the same two fields that `load` insists on; an entry
// lacking either would make the next load reject them all.
void WindowSpaceLayouts::writeLastGrids() {
    QJsonObject json;
    for (auto it = lastGridBySpace_.begin(); it != lastGridBySpace_.end(); ++it)
        json.insert(it.key(), QJsonObject{{QStringLiteral("layoutID"), it->layoutID},
                                          {QStringLiteral("mirrored"), it->mirrored}});
    platform_.defaults->standard().setValue(kLastGridKey, QJsonDocument(json).toJson(QJsonDocument::Compact));
}

// The reverse of `saveLastGrid`: takes the Space's remembered grid and makes it the manager's. The
// saved entries stay as they are.
void WindowSpaceLayouts::applySpaceGrid(const std::optional<QString>& onDisplayUUID) {
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(onDisplayUUID);
    if (!space) return;
    const auto [layout, mirrored] = gridSelection(*space);
    if (layout.id == manager_.preferredLayoutID() && mirrored == manager_.gridMirrored()) return;
    // A change of mirroring alone keeps the arrangement state. The test must come before the
    // setter below, after which the ids would be equal.
    if (layout.id != manager_.preferredLayoutID()) manager_.clearArrangementState();
    manager_.setPreferredLayoutID(layout.id);
    manager_.setGridMirrored(mirrored);
}

// Puts the layout at the head of both the Space's list and the overall list, and writes them
// together.
void WindowSpaceLayouts::recordRecentLayout(const QString& layoutID, const QString& spaceKey) {
    const auto own = recentLayoutsBySpace_.find(spaceKey);
    // Skipped only if the layout heads both lists: it may lead this Space's list while another
    // Space's layout leads the overall one. The `isEmpty` tests keep an empty list from passing as
    // a match.
    if (own != recentLayoutsBySpace_.end() && own->value(0) == layoutID && !own->isEmpty() &&
        recentLayoutsOverall_.value(0) == layoutID && !recentLayoutsOverall_.isEmpty())
        return;
    recentLayoutsBySpace_.insert(spaceKey, withFirst(layoutID, recentLayoutsBySpace_.value(spaceKey)));
    recentLayoutsOverall_ = withFirst(layoutID, recentLayoutsOverall_);
    writeRecentLayouts();
}

void WindowSpaceLayouts::writeRecentLayouts() {
    QVariantMap bySpace;
    for (auto it = recentLayoutsBySpace_.begin(); it != recentLayoutsBySpace_.end(); ++it)
        bySpace.insert(it.key(), variantList(it.value()));
    platform::Defaults& defaults = platform_.defaults->standard();
    defaults.setValue(kRecentBySpaceKey, bySpace);
    defaults.setValue(kRecentOverallKey, variantList(recentLayoutsOverall_));
}

// With several displays, the Space meant is the one showing on the display under the mouse; with
// one display, or no display under the mouse, it is the tracker's active Space.
void WindowSpaceLayouts::noteRecentLayout(const QString& layoutID) {
    const SpaceTracker& tracker = SpaceTracker::shared();
    qint64 activeID = tracker.currentSpaceID();
    if (tracker.allDisplays().size() > 1) {
        if (const std::optional<QString> underMouse = tracker.displayUUIDUnderMouse()) {
            for (const SpaceTracker::DisplayInfo& display : tracker.allDisplays())
                if (display.id == *underMouse) {
                    activeID = display.currentSpaceID;
                    break;
                }
        }
    }
    for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces()) {
        if (space.id != activeID) continue;
        if (const std::optional<QString> key = spaceKey(space, tracker.allSpaces())) recordRecentLayout(layoutID, *key);
        // Ends at the first matching Space even when it has no key, in which case nothing is
        // recorded, not even in the overall list.
        return;
    }
}

// Unlike `noteRecentLayout`, the caller names the display, and the layout recorded is whatever the
// manager prefers at that moment.
void WindowSpaceLayouts::noteRecentLayoutOnDisplay(const std::optional<QString>& onDisplayUUID) {
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(onDisplayUUID);
    if (!space) return;
    if (const std::optional<QString> key = spaceKey(*space, SpaceTracker::shared().allSpaces()))
        recordRecentLayout(manager_.preferredLayoutID(), *key);
}

// A Space without a key still gets the overall list, with an empty list of its own.
WindowSpaceLayouts::RecentLayoutIDs WindowSpaceLayouts::recentLayoutIDs(const SpaceTracker::SpaceInfo& forSpace) const {
    const std::optional<QString> key = spaceKey(forSpace, SpaceTracker::shared().allSpaces());
    return {key ? recentLayoutsBySpace_.value(*key) : QStringList(), recentLayoutsOverall_};
}

// Finds the Spaces whose window defaults lead to this layout. Last grids do not count.
QSet<QString> WindowSpaceLayouts::spaceKeys(const QString& usingLayoutID) const {
    QSet<QString> keys;
    const QList<WindowGridLayout> offered = manager_.layouts();
    const QMap<QString, SpaceWindowDefaults>& defaults = manager_.layoutStore().spaceWindowDefaults();
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (!it.key().startsWith(QStringLiteral("uuid:")) && !it.key().startsWith(QStringLiteral("display-desktop:")))
            continue;
        // Compares the id the store resolves to, not the stored one, so a default naming the
        // layout indirectly is found as well.
        if (manager_.layoutStore().resolvedLayoutID(it->layoutID, offered) == usingLayoutID) keys.insert(it.key());
    }
    return keys;
}

// ---- Window defaults of one Space ----


bool WindowSpaceLayouts::hasSpaceWindowDefaults(const SpaceTracker::SpaceInfo& space) const {
    // Tells only that an entry exists; its layout may no longer resolve.
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    return key && manager_.layoutStore().spaceWindowDefaults().contains(*key);
}

// A Space's own entry as a whole, or the manager's current layout and mode. The two sources are
// not mixed, and a stored entry is returned even if its layout is gone.
SpaceWindowDefaults WindowSpaceLayouts::effectiveWindowDefaults(const SpaceTracker::SpaceInfo& space) const {
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    const QMap<QString, SpaceWindowDefaults>& defaults = manager_.layoutStore().spaceWindowDefaults();
    if (key && defaults.contains(*key)) return defaults.value(*key);
    return {manager_.currentLayout().id, manager_.arrangementMode()};
}

// With no `layoutID` the Space's entry is removed and `mode` is ignored; otherwise the entry is
// added or replaced. A refused or failed change is not reported to the caller.
void WindowSpaceLayouts::setSpaceWindowDefaults(const std::optional<QString>& layoutID, const QString& mode,
                                                 const SpaceTracker::SpaceInfo& space) {
    // While the store reports an error for its defaults, nothing is written over them.
    if (manager_.layoutStore().spaceDefaultsError()) return;
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    if (!key) return;
    if (layoutID && mode != QLatin1String("arrange") && mode != QLatin1String("drag")) return;
    // Edited as a copy and saved as a whole map, so the other Spaces' entries go along unchanged.
    QMap<QString, SpaceWindowDefaults> defaults = manager_.layoutStore().spaceWindowDefaults();
    if (layoutID)
        defaults.insert(*key, {*layoutID, mode});
    else
        defaults.remove(*key);
    QString error;
    if (!manager_.layoutStore().saveSpaceWindowDefaults(defaults, &error))
        WLOG(QStringLiteral("[WindowTiling] Space window defaults not stored: ") + error);
}

// The grid given to a Space: window defaults first, then the last grid, then the preferred layout.
// With default A and last grid B mirrored, this returns A unmirrored, where `gridSelection`
// returns B with its mirror flag.
std::pair<WindowGridLayout, bool> WindowSpaceLayouts::spaceGrid(const SpaceTracker::SpaceInfo& space) const {
    const QList<WindowGridLayout> offered = manager_.layouts();
    const QSet<QString> valid = idsOf(offered);
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    std::optional<SpaceGridSelection> last;
    QString chosenID = manager_.preferredLayoutID();
    if (key) {
        const QMap<QString, SpaceWindowDefaults>& defaults = manager_.layoutStore().spaceWindowDefaults();
        const std::optional<WindowGridLayout> fromDefaults =
            defaults.contains(*key) ? manager_.layout(defaults.value(*key).layoutID) : std::nullopt;
        if (lastGridBySpace_.contains(*key)) last = lastGridBySpace_.value(*key);
        const std::optional<WindowGridLayout> fromLast = last ? manager_.layout(last->layoutID) : std::nullopt;
        // A resolved layout must also be among those offered; otherwise the next source gets its
        // turn.
        if (fromDefaults && valid.contains(fromDefaults->id))
            chosenID = fromDefaults->id;
        else if (fromLast && valid.contains(fromLast->id))
            chosenID = fromLast->id;
    }
    const WindowGridLayout chosen = manager_.layout(chosenID).value_or(offered.value(0));
    bool mirrored = false;
    // Once the Space has a last grid, its flag alone decides, and only for the same layout. The
    // manager's flag is consulted just for Spaces without one.
    if (last) {
        const std::optional<WindowGridLayout> lastLayout = manager_.layout(last->layoutID);
        mirrored = lastLayout && lastLayout->id == chosen.id && last->mirrored && chosen.canMirror();
    } else {
        mirrored = chosen.id == manager_.preferredLayoutID() && manager_.gridMirrored() && chosen.canMirror();
    }
    return {chosen, mirrored};
}

// ---- Giving layouts to Spaces ----

void WindowSpaceLayouts::assignLayout(const QString& layoutID, const QSet<QString>& toSpaceKeys) {
    // `toSpaceKeys` is the complete set of Spaces that should have this layout as default, not a
    // list of additions. If S1 and S2 have it and the set is {S2, S3}, S1 loses its entry, S2
    // stays untouched and S3 gains one.
    WindowLayoutStore& store = manager_.layoutStore();
    if (store.spaceDefaultsError()) return;
    const QList<WindowGridLayout> offered = manager_.layouts();
    auto resolvesToLayout = [&](const SpaceWindowDefaults& entry) {
        return store.resolvedLayoutID(entry.layoutID, offered) == layoutID;
    };
    QMap<QString, SpaceWindowDefaults> working = store.spaceWindowDefaults();
    for (auto it = working.begin(); it != working.end();) {
        // Entries with a key of another shape, or whose default is another layout, are left alone.
        // `erase` returns the next entry, so the iterator moves on only in the other branch.
        if (isSpaceKeyShape(it.key()) && resolvesToLayout(*it) && !toSpaceKeys.contains(it.key()))
            it = working.erase(it);
        else
            ++it;
    }
    bool lastGridsChanged = false;
    for (const QString& key : toSpaceKeys) {
        const auto existing = working.constFind(key);
        // A Space that already has the layout keeps its mode and, with its last grid, its
        // mirroring.
        if (existing != working.cend() && resolvesToLayout(*existing)) continue;
        const QString mode = existing != working.cend() ? existing->mode : manager_.arrangementMode();
        working.insert(key, {layoutID, mode});
        // `gridSelection` looks at the last grid before the defaults, so without this the Space
        // would go on showing its old grid.
        lastGridBySpace_.insert(key, {layoutID, false});
        lastGridsChanged = true;
    }
    if (lastGridsChanged) emit manager_.lastGridBySpaceChanged();
    QString error;
    if (!store.saveSpaceWindowDefaults(working, &error)) {
        manager_.setNextMessageLifetime(kChoiceMessageLifetime);
        manager_.setMessage(error);
        return;
    }
    writeLastGrids();
    // A new arrangement cycle starts with the next arrange.
    manager_.clearArrangementState();
}

// Gives the grid to the Space as its window default and shows it. Picking the grid the Space
// already has flips its mirroring. A missing, fullscreen or keyless Space cannot hold defaults, so
// `chooseGrid` takes over and shows the message where needed.
void WindowSpaceLayouts::setSpaceGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID) {
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID);
    if (!space || space->isFullscreen || !spaceKey(*space, SpaceTracker::shared().allSpaces())) {
        chooseGrid(layout, forDisplayUUID);
        return;
    }
    // Taken before anything is stored: the lines below change the defaults, the last grid and the
    // preferred layout that `spaceGrid` reads.
    const auto [previous, previousMirrored] = spaceGrid(*space);
    // Only the layout changes; the mode is the one in effect for the Space so far.
    setSpaceWindowDefaults(layout.id, effectiveWindowDefaults(*space).mode, *space);
    selectLayout(layout, space->displayUUID);
    // A unmirrored picked again becomes mirrored, and once more becomes unmirrored; picking B
    // starts unmirrored. Layouts that cannot mirror stay as they are.
    manager_.setGridMirrored(previous.id == layout.id && layout.canMirror() && !previousMirrored);
    // `selectLayout` has saved already, but before the mirror flag got its final value, so the
    // entry is saved again.
    saveLastGrid(space->displayUUID);
}

// Changes the shown grid and leaves the Space's window defaults alone. A desktop without a key
// still gets the grid; it is just not remembered.
void WindowSpaceLayouts::chooseGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID) {
    if (!withExactID(manager_.layouts(), layout.id)) return;
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID);
    if (!space || space->isFullscreen) {
        manager_.setNextMessageLifetime(kChoiceMessageLifetime);
        manager_.setMessage(chooseGridNeedsDesktopMessage);
        return;
    }
    // Uses `gridSelection`, not `spaceGrid`: the flip has to follow the grid on show, which can
    // differ from the Space's default. It is read before `selectLayout` replaces it.
    const auto [previous, previousMirrored] = gridSelection(*space);
    // From here on the Space's own display is passed, so that selecting and saving agree on it
    // even when the caller named none.
    selectLayout(layout, space->displayUUID);
    manager_.setGridMirrored(previous.id == layout.id && layout.canMirror() && !previousMirrored);
    saveLastGrid(space->displayUUID);
}

// ---- Layout lists ----

WindowSpaceLayouts::SpaceLayoutChoices WindowSpaceLayouts::spaceLayoutChoices(
    const std::optional<QString>& forDisplayUUID) const {
    // Without a current Space there are no choices at all, not even overall recents.
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID);
    if (!space) return {};
    const QSet<QString> valid = idsOf(manager_.layouts());
    std::optional<QString> defaultID;
    const std::optional<QString> key = spaceKey(*space, SpaceTracker::shared().allSpaces());
    if (key && manager_.layoutStore().spaceWindowDefaults().contains(*key)) {
        const std::optional<WindowGridLayout> found = manager_.layout(manager_.layoutStore().spaceWindowDefaults().value(*key).layoutID);
        // A default whose layout is gone or not offered is treated as no default.
        if (found && valid.contains(found->id)) defaultID = found->id;
    }
    const RecentLayoutIDs recent = recentLayoutIDs(*space);
    const QStringList ordered =
        orderedRecentLayoutIDs(defaultID ? QStringList{*defaultID} : QStringList(), recent.space, recent.overall, valid, 2);
    SpaceLayoutChoices choices;
    if (defaultID) choices.spaceLayout = manager_.layout(*defaultID);
    for (const QString& id : ordered) {
        // The default is handed to the ordering as a first list and skipped here, so it appears as
        // `spaceLayout` and not a second time among the recents.
        if (defaultID && id == *defaultID) continue;
        if (const std::optional<WindowGridLayout> found = manager_.layout(id)) choices.recent.append(*found);
    }
    return choices;
}

// Collects the Space's own layouts and the recents, makes sure the current layout is in, then
// trims to what the panel width has room for.
QList<WindowGridLayout> WindowSpaceLayouts::stripLayouts(const std::optional<QString>& forDisplayUUID,
                                                          double panelWidth) const {
    const int capacity = stripSlotCount(panelWidth);
    const QList<WindowGridLayout> offered = manager_.layouts();
    const QSet<QString> valid = idsOf(offered);

    QStringList spaceIDs;
    // Used as it stands when there is no current Space: the overall recents fill the strip on
    // their own.
    RecentLayoutIDs recent{{}, recentLayoutsOverall_};
    if (const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID)) {
        if (const std::optional<QString> key = spaceKey(*space, SpaceTracker::shared().allSpaces())) {
            for (const WindowGridLayout& l : offered)
                if (spaceKeys(l.id).contains(*key)) spaceIDs.append(l.id);
        }
        recent = recentLayoutIDs(*space);
    }
    QStringList ordered = orderedRecentLayoutIDs(spaceIDs, recent.space, recent.overall, valid, 4);
    const std::optional<WindowGridLayout> open = manager_.openGridLayout();
    // An open grid takes the place of the current layout, so the strip contains the one being
    // shown.
    const QString currentID = open ? open->id : manager_.currentLayout().id;
    if (valid.contains(currentID) && !ordered.contains(currentID)) ordered.append(currentID);
    // Drops recents from the end and spares the current layout and the Space's own. With room for
    // 3, [S, R1, R2, C] skips C and drops R2, giving [S, R1, C]. If the spared ones alone exceed
    // the capacity, the strip stays longer. Going backwards keeps the indices still to be visited
    // valid after a removal.
    for (qsizetype i = ordered.size() - 1; i >= 0 && ordered.size() > capacity; --i) {
        if (ordered[i] == currentID || spaceIDs.contains(ordered[i])) continue;
        ordered.removeAt(i);
    }
    QList<WindowGridLayout> result;
    for (const QString& id : ordered)
        if (const std::optional<WindowGridLayout> found = withExactID(offered, id)) result.append(*found);
    return result;
}

// The first match in the manager's order wins; `excludingID` leaves one layout out, so that a
// layout is not reported as a match for itself.
std::optional<WindowGridLayout> WindowSpaceLayouts::layoutMatchingCells(const QList<QRectF>& cells,
                                                                         const std::optional<QString>& excludingID) const {
    for (const WindowGridLayout& l : manager_.layouts()) {
        if (excludingID && l.id == *excludingID) continue;
        if (l.hasSameCells(cells)) return l;
    }
    return std::nullopt;
}


// None both when nothing was saved and when the saved layout no longer resolves. The saved mirror
// flag is not applied.
std::optional<WindowGridLayout> WindowSpaceLayouts::lastGridLayout(const SpaceTracker::SpaceInfo& space) const {
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    if (!key || !lastGridBySpace_.contains(*key)) return std::nullopt;
    return manager_.layout(lastGridBySpace_.value(*key).layoutID);
}

// Automations are looked up by the Space's id, unlike grids and defaults, which use its key.
bool WindowSpaceLayouts::hasEnabledArrangeAutomation(const SpaceTracker::SpaceInfo& space) const {
    const QList<SpaceAutomation> automations = SettingsManager::shared().automations(space.id);
    return std::any_of(automations.cbegin(), automations.cend(),
                       [](const SpaceAutomation& a) { return isArrangeOnEnter(a) && a.enabled; });
}

// Switching off removes every arrange-on-enter automation of the Space, disabled ones included.
// Switching on enables an existing one or adds one, so repeated calls do not pile up duplicates.
void WindowSpaceLayouts::setArrangeOnEnter(bool on, const SpaceTracker::SpaceInfo& space,
                                            const std::optional<QString>& layoutID) {
    SettingsManager& settings = SettingsManager::shared();
    // A separate list, so removing automations from the settings does not disturb the loop over
    // it.
    const QList<SpaceAutomation> automations = settings.automations(space.id);
    if (!on) {
        for (const SpaceAutomation& a : automations)
            if (isArrangeOnEnter(a)) settings.removeAutomation(a.id, space.id);
        return;
    }
    // An automation that is already enabled stays as it is, and a different `layoutID` is not
    // taken over.
    if (hasEnabledArrangeAutomation(space)) return;
    // "" arranges with the Space's own default layout, which stays right when that changes.
    QString chosen;
    // Both conditions are needed. Without stored defaults the effective layout is just the
    // manager's current one, which can change for reasons unrelated to this Space, so the id is
    // then kept explicitly.
    if (layoutID && !(*layoutID == effectiveWindowDefaults(space).layoutID && hasSpaceWindowDefaults(space)))
        chosen = *layoutID;
    const QMap<QString, QString> config{{QStringLiteral("layoutID"), chosen}};
    // Iterates by value because the entry is edited before it goes back to the settings. Only the
    // first match is enabled; its old config is replaced as a whole.
    for (SpaceAutomation a : automations) {
        if (!isArrangeOnEnter(a)) continue;
        a.enabled = true;
        a.config = config;
        settings.updateAutomation(a, space.id);
        return;
    }
    SpaceAutomation automation;
    automation.id = QUuid::createUuid();
    automation.type = AutomationType::arrangeWindows;
    automation.trigger = AutomationTrigger::onEnter;
    automation.enabled = true;
    automation.config = config;
    settings.addAutomation(automation, space.id);
}

}  // namespace wendlow
