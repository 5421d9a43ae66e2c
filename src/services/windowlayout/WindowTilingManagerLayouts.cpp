// The layout store part of WindowTilingManager: the list, its edits and the clean-up of a
// deleted layout's id.

#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <algorithm>

namespace wendlow {

namespace {

constexpr double kEditMessageLifetime = 8;

// Returning false lets callers hand the refusal straight back with return refuse(...). A null
// error pointer is allowed and only drops the reason.
bool refuse(WindowLayoutStoreError* error, WindowLayoutStoreError::Kind kind, const QString& message) {
    if (error) *error = {kind, message};
    return false;
}

// Compares cells alone, so a layout with another id or other apps still counts as the same grid.
bool sameGridIn(const QList<WindowGridLayout>& list, const WindowGridLayout& layout) {
    return std::any_of(list.cbegin(), list.cend(), [&](const WindowGridLayout& l) { return l.hasSameCells(layout.cells); });
}

}  // namespace

WindowLayoutStore& WindowTilingManager::layoutStore() const { return *layoutStore_; }

const QList<WindowGridLayout>& WindowTilingManager::layoutList() const { return layoutStore().layoutList(); }

const std::optional<QString>& WindowTilingManager::layoutStorageError() const {
    return layoutStore().layoutStorageError();
}

const QMap<QString, SpaceWindowDefaults>& WindowTilingManager::spaceWindowDefaults() const {
    return layoutStore().spaceWindowDefaults();
}

const std::optional<QString>& WindowTilingManager::spaceDefaultsError() const {
    return layoutStore().spaceDefaultsError();
}

bool WindowTilingManager::restoreWindowBackup(const std::optional<QList<WindowGridLayout>>& layouts,
                                              const std::optional<QList<WindowSetup>>& setups, QString* error) {
    // The store does the import first. When it fails, the arrangement state and an open grid are
    // left as they were.
    if (!layoutStore().restoreWindowBackup(layouts, setups, error)) return false;
    // With neither layouts nor setups in the backup there is nothing new to show, so the running
    // arrangement state is kept.
    if (!layouts && !setups) return true;
    clearArrangementState();
    // An open grid shows the imported version of its layout, or closes when the import
    // removed it.
    if (dropLayout_) {
        if (const std::optional<WindowGridLayout> imported = layout(dropLayout_->id)) {
            dropLayout_ = imported;
            emit dropLayoutChanged();
            WindowTilingDragController::shared().layoutChanged();
        } else {
            closeGrid(true);
        }
    }
    return true;
}

bool WindowTilingManager::saveLayout(const WindowGridLayout& layout, WindowLayoutStoreError* error) {
    using Kind = WindowLayoutStoreError::Kind;
    WindowLayoutStore& store = layoutStore();
    // Checked before the layout itself, so an unreadable store is the reason reported even when
    // the layout is invalid too.
    if (store.layoutStorageError()) return refuse(error, Kind::storeUnreadable, WindowLayoutStoreError::storeUnreadableMessage);
    if (!layout.isValid()) return refuse(error, Kind::invalidLayout, WindowLayoutStoreError::invalidLayoutMessage);
    // The copy is reduced to the apps that validApps() returns. This same copy goes to the list
    // and to an open grid, so both hold what was stored.
    WindowGridLayout saved = layout;
    saved.apps = saved.validApps();
    QList<WindowGridLayout> list = store.layoutList();
    // A known id is replaced in place and keeps its position in the list; an unknown id is
    // appended. Saving therefore serves both for edits and for new layouts.
    const auto existing = std::find_if(list.begin(), list.end(), [&](const WindowGridLayout& l) { return l.id == saved.id; });
    if (existing != list.end())
        *existing = saved;
    else
        list.append(saved);
    QString why;
    if (!store.saveLayouts(list, &why)) return refuse(error, Kind::writeFailed, why);
    // Runs after the write, so a failed save leaves the open grid on the version that is still
    // stored.
    if (dropLayout_ && dropLayout_->id == saved.id) {
        dropLayout_ = saved;
        emit dropLayoutChanged();
        WindowTilingDragController::shared().layoutChanged();
    }
    return true;
}

bool WindowTilingManager::deleteLayout(const QString& id, WindowLayoutStoreError* error) {
    using Kind = WindowLayoutStoreError::Kind;
    WindowLayoutStore& store = layoutStore();
    if (store.layoutStorageError()) return refuse(error, Kind::storeUnreadable, WindowLayoutStoreError::storeUnreadableMessage);
    // Counts the stored layouts before looking for the id: with one layout left the answer is
    // lastLayout, even if id names none of them.
    if (store.layoutList().size() < 2) return refuse(error, Kind::lastLayout, WindowLayoutStoreError::lastLayoutMessage);
    QList<WindowGridLayout> list = store.layoutList();
    // An id that is not in the list removes nothing; the unchanged list is still saved and the
    // clean-up below still runs.
    list.removeIf([&](const WindowGridLayout& l) { return l.id == id; });
    QString why;
    if (!store.saveLayouts(list, &why)) return refuse(error, Kind::writeFailed, why);
    // References to the id are dropped after the write has succeeded. Done earlier, a failed write
    // would leave the layout in the list but without its Space defaults and aliases.
    purgeLayoutID(id);
    if (dropLayout_ && dropLayout_->id == id) closeGrid(true);
    // The preferred layout needs replacing when it was the deleted one or when its id no longer
    // finds a layout. Otherwise the deletion ends here.
    if (preferredLayoutID() != id && layout(preferredLayoutID())) return true;
    // The mirrored flag belonged to the former preferred layout, so it is cleared before the first
    // remaining layout takes over.
    setGridMirrored(false);
    setPreferredLayoutID(list.isEmpty() ? QStringLiteral("builtin.quarters") : list.first().id);
    return true;
}

void WindowTilingManager::purgeLayoutID(const QString& id) {
    spaceLayouts_->forgetLayout(id);

    WindowLayoutStore& store = layoutStore();
    QMap<QString, SpaceWindowDefaults> defaults = store.spaceWindowDefaults();
    const qsizetype defaultsBefore = defaults.size();
    // Matches the layout id as stored in the entry. A Space that loses its entry here goes back to
    // the values effectiveWindowDefaults() gives without one.
    defaults.removeIf([&](const auto& entry) { return entry.value().layoutID == id; });
    // The size comparison avoids a write when no Space used the layout, and nothing is written
    // while the stored defaults have an error.
    if (defaults.size() != defaultsBefore && !store.spaceDefaultsError()) store.saveSpaceWindowDefaults(defaults, nullptr);

    QMap<QString, QString> aliases = store.layoutAliases();
    // An alias goes when either end is the deleted id: with a pointing to b, deleting a or
    // deleting b removes the pair.
    aliases.removeIf([&](const auto& entry) { return entry.key() == id || entry.value() == id; });
    store.setLayoutAliases(aliases);

    if (repeatAction().value == id && repeatAction().kind != WindowRepeatAction::Kind::position)
        setRepeatAction({WindowRepeatAction::Kind::manual, preferredLayoutID()});
}

void WindowTilingManager::reorderLayouts(const QStringList& ids) {
    WindowLayoutStore& store = layoutStore();
    if (store.layoutStorageError()) return;
    const QList<WindowGridLayout>& present = store.layoutList();
    QList<WindowGridLayout> ordered;
    QSet<QString> given;
    // Unknown and repeated ids are skipped. With A, B, C stored and C, X, C given, this loop
    // yields C, and the next one adds A and B.
    for (const QString& id : ids) {
        const auto it = std::find_if(present.cbegin(), present.cend(), [&](const WindowGridLayout& l) { return l.id == id; });
        if (it == present.cend() || given.contains(id)) continue;
        given.insert(id);
        ordered.append(*it);
    }
    // Layouts whose ids the caller left out follow in their present order, so an incomplete list
    // of ids does not delete them.
    for (const WindowGridLayout& l : present)
        if (!given.contains(l.id)) ordered.append(l);
    // Only the order of ids matters here, since the entries are copies of the stored ones. An
    // unchanged order saves a write.
    const bool same = std::equal(ordered.cbegin(), ordered.cend(), present.cbegin(), present.cend(),
                                 [](const WindowGridLayout& a, const WindowGridLayout& b) { return a.id == b.id; });
    if (same) return;
    QString why;
    // Success stays silent; a failed write shows its reason as the message.
    if (store.saveLayouts(ordered, &why)) return;
    setNextMessageLifetime(kEditMessageLifetime);
    setMessage(why);
}

void WindowTilingManager::restoreDefaultLayouts() {
    WindowLayoutStore& store = layoutStore();
    if (store.layoutStorageError()) return;
    QList<WindowGridLayout> list = store.layoutList();
    int count = 0;
    for (WindowGridLayout builtIn : WindowLayoutStore::builtInLayouts(wideColumns())) {
        // The test runs against the growing list, so a built-in added in an earlier round also
        // counts as present.
        if (sameGridIn(list, builtIn)) continue;
        // A built-in whose grid the user changed keeps its id; the restored one gets a new one.
        if (std::any_of(list.cbegin(), list.cend(), [&](const WindowGridLayout& l) { return l.id == builtIn.id; }))
            builtIn.id = WindowGridLayout::newID();
        list.append(builtIn);
        ++count;
    }
    // Set ahead of the branches because each of the three outcomes below shows a message.
    setNextMessageLifetime(kEditMessageLifetime);
    if (count == 0) {
        setMessage(QStringLiteral("All default layouts are already in your list."));
        return;
    }
    QString why;
    if (!store.saveLayouts(list, &why)) {
        setMessage(why);
        return;
    }
    setMessage(QStringLiteral("Restored %1 default layout%2.").arg(count).arg(count == 1 ? "" : "s"));
}

// Finds a layout placed before the given one with the same cells. The walk stops at the layout's
// own id: if A and B share a grid in that order, B yields A while A yields nothing. A layout that
// is not in the list is compared with the whole list.
std::optional<WindowGridLayout> WindowTilingManager::earlierLayout(const WindowGridLayout& withSameCellsAs) const {
    for (const WindowGridLayout& l : layouts()) {
        if (l.id == withSameCellsAs.id) return std::nullopt;
        if (l.hasSameCells(withSameCellsAs.cells)) return l;
    }
    return std::nullopt;
}

}  // namespace wendlow
