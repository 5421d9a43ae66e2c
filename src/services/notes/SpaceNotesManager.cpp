/*
 * Keeps notes in memory as lists under string keys, with a trash and a history of Space names
 * beside them, and writes changes through to the record store. Calls that take a Space number turn
 * it into a key with storageKey, which first has ensureStableIdentity move lists from older key
 * forms. A change edits a copy and hands it to setList, setStore or setTrash, which replace the
 * member, emit the signal and save, in that order. A failed save leaves memory as it is and is
 * tried again on a timer.
 */
#include "services/notes/SpaceNotesManager.h"

#include "services/core/DecimalInteger.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/notes/NoteRecords.h"
#include "services/notes/NotesJson.h"
#include "services/settings/SettingsManager.h"
#include "services/settings/SpaceAutomation.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace wendlow {

WENDLOW_DEFINE_SHARED(SpaceNotesManager)

const QString SpaceNotesManager::docsKey = QStringLiteral("noteDocsBySpace");
// Also the tag under which notStored remembers a failed save, so that retrySaves knows which part
// to write again; docsKey and historyKey serve the same way.
const QString SpaceNotesManager::trashKey = QStringLiteral("noteTrash");
const QString SpaceNotesManager::historyKey = QStringLiteral("noteSpaceHistory");
const QString SpaceNotesManager::bindingsKey = QStringLiteral("noteSpaceIdentityBindings");
const QString SpaceNotesManager::beforeStableKey = QStringLiteral("noteDocsBeforeStableIdentity");
// Maps older storage keys to uuids; ensureStableIdentity reads it to rename lists and trash
// entries.
const QString SpaceNotesManager::idMapKey = QStringLiteral("noteSpaceIDMap");
const QString SpaceNotesManager::legacyKey = QStringLiteral("spaceNotesByID");

namespace {

platform::Defaults& defaultsOf(platform::Platform& p) { return p.defaults->standard(); }

// A value stored under `key` that is there but is not data cannot be ours either.
std::optional<QByteArray> storedData(platform::Defaults& defaults, const QString& key) {
    const QVariant v = defaults.value(key);
    if (v.typeId() != QMetaType::QByteArray) return std::nullopt;
    return v.toByteArray();
}

QSet<QUuid> idsOf(const QList<NoteDoc>& docs) {
    QSet<QUuid> ids;
    for (const NoteDoc& d : docs) ids.insert(d.id);
    return ids;
}

// Takes the list by value, so the caller's own list stays as it is.
QList<NoteDoc> without(QList<NoteDoc> docs, const QUuid& id) {
    docs.removeIf([&](const NoteDoc& d) { return d.id == id; });
    return docs;
}

// A note shown as a window again: open, not docked, with no closing date and no edge-handle
// placement.
NoteDoc openedUndocked(NoteDoc doc) {
    doc.isOpen = true;
    doc.docked = false;
    doc.closedAt.reset();
    doc.nubPosY.reset();
    doc.nubDisplayID.reset();
    return doc;
}

}  // namespace

// Sets store_, trash_ and spaceHistory_ directly instead of through setStore and setTrash, so
// loading emits neither storeChanged nor trashChanged. The identity made here is new for each run,
// and with it the "session:" keys of storageKey.
SpaceNotesManager::SpaceNotesManager(platform::Platform& platform, QObject* parent)
    : QObject(parent),
      platform_(platform),
      sessionIdentity_(uuidText(QUuid::createUuid())),
      records_(std::make_unique<NoteRecords>(*platform.records)) {
    platform::Defaults& defaults = defaultsOf(platform_);
    const QDateTime now = platform_.scheduler->now();

    // The notes of an unreadable store are only in the copy kept aside, and nothing here
    // reads that: without a word the user would only see them gone.
    if (const QString aside = platform_.records->keptAsidePath(); !aside.isEmpty()) {
        storageNotice_ = keptAsideNotice(aside);
        WLOG(QStringLiteral("[Notes] Could not read the record store (%1); the notes in it are kept as %2, and notes "
                            "start empty")
                 .arg(platform_.records->lastError(), aside));
    }

    // A store that cannot take changes now keeps them until it can; the user hears why once
    // each time that starts.
    // Held weakly: the store may outlive this object (tests make several in turn).
    platform_.records->setHeldChanged([self = QPointer<SpaceNotesManager>(this)] {
        if (self) self->storeHeldChanged();
    });
    // Asks a store that is already holding changes at this point, instead of waiting for its next
    // callback. storeHeldChanged ignores a reason it has already seen, so being called twice does
    // no harm.
    if (!platform_.records->heldReason().isEmpty()) storeHeldChanged();

    // An older build kept the notes in the settings file: they move into the record store
    // first, and are read from there. When the move fails they are read from the file for
    // this run, and stored in the record store as they change.
    NoteRecords::FromSettings fromFile;
    StoredValueBackup backup(defaults);
    std::optional<Store> loaded;
    std::optional<QList<TrashedItem>> trash;
    std::optional<SpaceHistory> history;
    if (records_->migrateFrom(defaults, backup, &fromFile)) {
        NoteRecords::Notes notes = records_->load(NoteRecords::Tidy::dropUnused);
        if (!notes.skipped.isEmpty()) {
            const QString where = platform_.records->filePath();
            WLOG(QStringLiteral("[Notes] Left out stored notes that did not decode, kept unchanged in %1%2: %3")
                     .arg(where.isEmpty() ? QStringLiteral("the record store") : where,
                          notes.keptAs.isEmpty() ? QString() : QStringLiteral(" (also copied as \"%1\" rows)").arg(notes.keptAs),
                          notes.skipped.join(QStringLiteral("; "))));
            // Said with the store's own trouble, when there is one, in one message.
            if (notes.notesLeftOut)
                storageNotice_ = storageNotice_ ? *storageNotice_ + QLatin1Char('\n') + unreadNotice(where) : unreadNotice(where);
        }
        // When `stored` is false, `loaded` stays unset, which is not the same as an empty map:
        // only the unset case goes on to the legacy key below.
        if (notes.stored) loaded = std::move(notes.docs);
        trash = std::move(notes.trash);
        history = std::move(notes.history);
    } else {
        loaded = std::move(fromFile.docs);
        trash = std::move(fromFile.trash);
        history = std::move(fromFile.history);
    }
    // Drops blank notes without userMoved. A list of one blank unmoved note and one blank moved
    // note keeps the second; a list with only the first loses its key. The sweep changes memory
    // only, and the record store follows with the next saveStore.
    if (loaded) {
        for (auto it = loaded->begin(); it != loaded->end();) {
            QList<NoteDoc> kept;
            for (const NoteDoc& doc : it.value()) {
                if (doc.isBlank() && !doc.userMoved) {
                    WLOG(QStringLiteral("LAUNCH SWEEP dropping note '%1' id=%2 rtfBytes=%3 todos=%4 tabs=%5")
                             .arg(doc.displayTitle(), uuidText(doc.id))
                             .arg(doc.rtfByteCount())
                             .arg(doc.todoCount())
                             .arg(doc.tabs.size()));
                } else {
                    kept.append(doc);
                }
            }
            // erase already returns the next position, so the iterator is advanced only in the
            // other branch.
            if (kept.isEmpty()) it = loaded->erase(it);
            else *it++ = kept;
        }
        store_ = *loaded;
    } else {
        // Reached only when no notes were loaded at all. Each older entry becomes a list of one
        // note, held in memory until a later change saves the store.
        if (auto data = storedData(defaults, legacyKey)) {
            if (auto legacy = NotesJson::decodeLegacy(*data)) {
                for (auto it = legacy->cbegin(); it != legacy->cend(); ++it) {
                    if (it.key().startsWith(QLatin1String("pos:"))) continue;
                    NoteDoc doc;
                    doc.frameString = it.value().frameString;
                    // Needs a default-built NoteDoc to come with at least one tab, since first()
                    // must not be called on an empty list.
                    doc.tabs.first().rtfData = it.value().rtfData;
                    store_.insert(it.key(), {doc});
                }
            }
        }
    }
    if (trash) {
        // An item exactly as old as the window is already out. With a window of 100 seconds and
        // now at 1000 the cutoff is 900: an item deleted at 900 is dropped, one deleted at 901
        // stays. allRecentTrash and purgeExpiredTrash draw the line at the same place.
        const QDateTime cutoff = now.addSecs(-trashWindowSeconds);
        for (const TrashedItem& item : *trash)
            if (item.deletedAt > cutoff) trash_.append(item);
    }
    if (history) spaceHistory_ = *history;

    // Both sources count as delivering their current value when followed, so the first
    // refreshes run on the main queue shortly after loading, never inside it.
    auto refreshLater = [this] { platform_.scheduler->post([this] { refreshSpaceHistory(); }, this); };
    connect(&SpaceTracker::shared(), &SpaceTracker::allSpacesChanged, this, refreshLater);
    connect(&SettingsManager::shared(), &SettingsManager::namesVersionChanged, this, refreshLater);
    // One post for each source. If nothing changed in between, the second run finds an equal
    // history and returns before it writes.
    refreshLater();
    refreshLater();
}

// Defined here, where NoteRecords is a complete type, because the unique_ptr member needs that to
// delete it.
SpaceNotesManager::~SpaceNotesManager() = default;

// Compares with the last reason, so a repeated callback stays silent while a different reason
// counts as a new start. An empty reason means the store takes changes again; that is logged and
// emits nothing.
void SpaceNotesManager::storeHeldChanged() {
    const QString reason = platform_.records->heldReason();
    if (reason == heldReason_) return;
    heldReason_ = reason;
    if (reason.isEmpty()) {
        WLOG(QStringLiteral("[Notes] The record store takes changes again; the notes kept meanwhile are stored"));
        return;
    }
    WLOG(QStringLiteral("[Notes] Notes and time tracking are not stored right now: %1").arg(reason));
    storageNotice_ = heldNotice(reason);
    emit storageNoticeChanged();
}

QString SpaceNotesManager::heldNotice(const QString& reason) {
    return QStringLiteral("Notes and time tracking are not saved right now: %1.").arg(reason);
}

QString SpaceNotesManager::keptAsideNotice(const QString& path) {
    return QStringLiteral("Could not read the notes; they are kept in %1 and new notes start empty").arg(path);
}

QString SpaceNotesManager::unreadNotice(const QString& path) {
    return QStringLiteral("Some notes could not be read; they are kept unchanged in %1")
        .arg(path.isEmpty() ? QStringLiteral("the record store") : path);
}

// MARK: writing

void SpaceNotesManager::setStore(const Store& store) {
    // Listeners hear of the new store before it is written, and a failed write does not undo it.
    // saveStore writes store_, not the parameter, so if a slot changes the store during the
    // signal, the later state is what gets saved last.
    store_ = store;
    emit storeChanged();
    saveStore();
}

// An empty list still leaves its key in the store, so store_.contains(key) does not prove that
// there are notes.
void SpaceNotesManager::setList(const QString& key, const QList<NoteDoc>& list) {
    Store s = store_;
    s.insert(key, list);
    setStore(s);
}

void SpaceNotesManager::setTrash(const QList<TrashedItem>& trash) {
    trash_ = trash;
    emit trashChanged();
    saveTrash();
}

void SpaceNotesManager::saveStore() {
    if (!records_->putDocs(store_)) notStored(docsKey);
}

void SpaceNotesManager::saveTrash() {
    if (!records_->putTrash(trash_)) notStored(trashKey);
}

void SpaceNotesManager::notStored(const QString& what) {
    const QString error = platform_.records->lastError();
    WLOG(QStringLiteral("[Notes] Could not store %1 in the record store: %2").arg(what, error));
    // What is shown stays in memory and is stored again after a pause, growing while the
    // store keeps failing; the user hears it once a run.
    unsaved_.insert(what);
    // One timer serves all failed parts: while saveRetry_ is not 0, further failures only add
    // their tag to unsaved_. The delay doubles with each timer started; a first delay of 1000 ms
    // and a cap of 5000 ms would give 1000, 2000, 4000, 5000, 5000.
    if (!saveRetry_) {
        saveRetry_ = platform_.scheduler->after(std::chrono::milliseconds(saveRetryMs_), [this] { retrySaves(); }, this);
        saveRetryMs_ = std::min<std::int64_t>(saveRetryMs_ * 2, kLastSaveRetryMs);
    }
    if (saidUnsaved_) return;
    saidUnsaved_ = true;
    storageNotice_ = unsavedNotice(error);
    emit storageNoticeChanged();
}

void SpaceNotesManager::retrySaves() {
    // Cleared before the saves, or a new failure in them could not start the next timer. The old
    // set is moved out for the same reason: notStored fills a new one, and if that is still empty
    // at the end, everything was stored. Each part is written from its current state, not from the
    // state that failed.
    saveRetry_ = 0;
    const QSet<QString> unsaved = std::exchange(unsaved_, {});
    if (unsaved.contains(docsKey)) saveStore();
    if (unsaved.contains(trashKey)) saveTrash();
    if (unsaved.contains(historyKey) && !records_->putHistory(spaceHistory_)) notStored(historyKey);
    if (unsaved_.isEmpty()) {
        saveRetryMs_ = kFirstSaveRetryMs;
        WLOG(QStringLiteral("[Notes] Stored the notes that could not be stored before"));
    }
}

QString SpaceNotesManager::unsavedNotice(const QString& error) {
    return QStringLiteral("Notes could not be saved (%1); they are kept while Wendlow runs and saving is tried again.")
        .arg(error);
}

// The bindings go to the settings, not to the record store, so they take no part in the retries of
// failed saves.
void SpaceNotesManager::saveIdentityBindings() {
    defaultsOf(platform_).setValue(bindingsKey, NotesJson::encodeStringMap(identityBindings_));
}

// MARK: keys and identity

QString SpaceNotesManager::storageKey(const SpaceTracker::SpaceInfo& space) const {
    // Picks the most lasting key there is. A desktop without a uuid gets its display's key only
    // when it is the sole such desktop there, as two would share one list. With two of them on
    // display D, the one with id 7 gets "session:", this run's identity and ":7"; once it is alone
    // it gets "display-desktop:D". A later run does not produce the same session key again.
    if (space.uuid && !space.uuid->isEmpty()) return QStringLiteral("uuid:") + *space.uuid;
    if (!space.isFullscreen) {
        int count = 0;
        for (const SpaceTracker::SpaceInfo& s : SpaceTracker::shared().allSpaces())
            if (s.displayUUID == space.displayUUID && !s.isFullscreen && (!s.uuid || s.uuid->isEmpty())) ++count;
        if (count == 1) return QStringLiteral("display-desktop:") + space.displayUUID;
    }
    return QStringLiteral("session:%1:%2").arg(sessionIdentity_).arg(space.id);
}

// The key last seen for a number is remembered, so a Space the tracker does not list now still
// leads to its notes. A number without a binding, say 12, gives "unassigned:12", and that is not
// remembered.
QString SpaceNotesManager::storageKey(qint64 spaceID) {
    ensureStableIdentity();
    const QString t = QString::number(spaceID);
    for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces()) {
        if (space.id != spaceID) continue;
        const QString k = storageKey(space);
        // Saves only when the key is new or has changed, so ordinary lookups do not write to the
        // settings.
        if (identityBindings_.value(t) != k || !identityBindings_.contains(t)) {
            identityBindings_.insert(t, k);
            saveIdentityBindings();
        }
        return k;
    }
    return identityBindings_.value(t, QStringLiteral("unassigned:") + t);
}

// On equal ids the note already under `key` wins. The set grows in the loop, so an id that comes
// twice in `docs` is added once.
void SpaceNotesManager::mergeDocs(const QList<NoteDoc>& docs, const QString& key) {
    QList<NoteDoc> list = store_.value(key);
    QSet<QUuid> ids = idsOf(list);
    for (const NoteDoc& d : docs) {
        if (ids.contains(d.id)) continue;
        ids.insert(d.id);
        list.append(d);
    }
    setList(key, list);
}

// Moves lists and trash entries from older key forms to the present ones, once a run. While the
// tracker reports no Spaces it returns without setting the flag, and the next call tries again.
// The flag is set before the work because setStore and setTrash emit signals: a slot that asks for
// a key would otherwise start the move again from inside.
void SpaceNotesManager::ensureStableIdentity() {
    if (identityReady_) return;
    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    if (spaces.isEmpty()) return;
    identityReady_ = true;
    platform::Defaults& defaults = defaultsOf(platform_);

    // The file's own notes were kept as the backup when they moved into the record store.
    if (!records_->beforeStableIdentity()) records_->putBeforeStableIdentity(NotesJson::encodeStore(store_));

    // `rename` gives the new key, or nothing to leave the item alone. Without a match the trash is
    // neither written nor signalled.
    auto renameTrashKeys = [this](auto&& rename) {
        QList<TrashedItem> t = trash_;
        bool changed = false;
        for (TrashedItem& item : t) {
            if (auto k = rename(item.spaceKey)) {
                item.spaceKey = *k;
                changed = true;
            }
        }
        if (changed) setTrash(t);
    };

    // An entry from "12" to "ABC" renames trash entries under "12" to "uuid:ABC" and merges the
    // list "12" into "uuid:ABC". The merge comes before the removal, so no stored state lacks the
    // notes; if the run stops in between, the next merge skips the ids it finds already there.
    if (auto idMap = NotesJson::decodeStringMap(defaults.dataValue(idMapKey))) {
        for (auto it = idMap->cbegin(); it != idMap->cend(); ++it) {
            if (it.value().isEmpty()) continue;
            const QString target = QStringLiteral("uuid:") + it.value();
            const QString older = it.key();
            renameTrashKeys([&](const QString& k) -> std::optional<QString> {
                return k == older ? std::optional<QString>(target) : std::nullopt;
            });
            if (store_.contains(older)) {
                mergeDocs(store_.value(older), target);
                Store s = store_;
                s.remove(older);
                setStore(s);
            }
        }
    }

    // The keys are copied first because the loop replaces store_. "suuid:X" becomes "uuid:X"; 6 is
    // the length of the old prefix.
    const QStringList keys = store_.keys();
    for (const QString& key : keys) {
        if (!key.startsWith(QLatin1String("suuid:")) || !store_.contains(key)) continue;
        mergeDocs(store_.value(key), QStringLiteral("uuid:") + key.mid(6));
        Store s = store_;
        s.remove(key);
        setStore(s);
    }
    renameTrashKeys([](const QString& k) -> std::optional<QString> {
        if (!k.startsWith(QLatin1String("suuid:"))) return std::nullopt;
        return QStringLiteral("uuid:") + k.mid(6);
    });

    // Stored bindings mean the matching of bare numbers below was done in an earlier run, so it is
    // skipped; storageKey(spaceID) keeps them current from then on.
    if (auto bindings = NotesJson::decodeStringMap(defaults.dataValue(bindingsKey))) {
        identityBindings_ = *bindings;
        return;
    }

    // Without bindings, a list under a bare number such as "12" goes to the key of the Space that
    // has this number now. `o` is a snapshot, so the lookups by number see the lists as they were
    // before the first move. A list stays where it is when the new key already has one.
    const Store o = store_;
    for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces()) {
        const QString t = QString::number(space.id);
        const QString k = storageKey(space);
        identityBindings_.insert(t, k);
        renameTrashKeys([&](const QString& key) -> std::optional<QString> {
            return key == t ? std::optional<QString>(k) : std::nullopt;
        });
        if (!o.contains(t) || store_.contains(k)) continue;
        const QList<NoteDoc> l = o.value(t);
        const QSet<QUuid> ids = idsOf(l);
        bool sharedWithAnother = false;
        for (auto it = o.cbegin(); it != o.cend() && !sharedWithAnother; ++it) {
            // Only keys that read as whole numbers compete. A note id found in two numbered lists
            // leaves both in place, while the same id under a "pos:" key does not stop the move.
            if (it.key() == t || !decimalInteger(it.key())) continue;
            for (const NoteDoc& d : it.value())
                if (ids.contains(d.id)) sharedWithAnother = true;
        }
        if (sharedWithAnother) continue;
        Store s = store_;
        s.insert(k, l);
        setStore(s);
        // Takes the moved notes out of the old lists, after the new key has them. If "12" holds a
        // and b, and "pos:9" holds a and c, then the new key has a and b, "12" is removed and
        // "pos:9" keeps c.
        for (auto it = o.cbegin(); it != o.cend(); ++it) {
            if ((it.key() != t && !it.key().startsWith(QLatin1String("pos:"))) || !store_.contains(it.key())) continue;
            QList<NoteDoc> rest = store_.value(it.key());
            rest.removeIf([&](const NoteDoc& d) { return ids.contains(d.id); });
            Store next = store_;
            if (rest.isEmpty()) next.remove(it.key());
            else next.insert(it.key(), rest);
            setStore(next);
        }
    }
    saveIdentityBindings();
}

// Notes down the name and display of each listed Space that has notes or trash, so they can still
// be named when the Space is gone. It starts from the present history, so entries of Spaces no
// longer listed stay. The methods that change notes call it after storing, since a Space may just
// have got its first note.
void SpaceNotesManager::refreshSpaceHistory() {
    ensureStableIdentity();
    SpaceHistory h = spaceHistory_;
    const SpaceTracker& tracker = SpaceTracker::shared();
    QSet<QString> trashKeys;
    for (const TrashedItem& item : trash_) trashKeys.insert(item.spaceKey);
    const QList<platform::ScreenInfo> screens =
        platform_.screens ? platform_.screens->screens() : QList<platform::ScreenInfo>{};
    for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces()) {
        const QString k = storageKey(space);
        if (store_.value(k).isEmpty() && !trashKeys.contains(k)) continue;
        const QString name = SettingsManager::shared().name(space.id, space.indexOnDisplay);
        // Stays the label when no connected screen matches the Space's display.
        QString label = QStringLiteral("Display %1").arg(space.displayIndex);
        for (const platform::ScreenInfo& screen : screens) {
            if (tracker.displayUUID(screen) == space.displayUUID) {
                label = screen.name;
                break;
            }
        }
        h.insert(k, SpaceSnapshot{name, label});
    }
    // Most calls change nothing; leaving here spares them the signal and the write.
    if (h == spaceHistory_) return;
    spaceHistory_ = h;
    emit spaceHistoryChanged();
    if (!records_->putHistory(spaceHistory_)) notStored(historyKey);
}

std::optional<SpaceNotesManager::SpaceSnapshot> SpaceNotesManager::formerSpace(const TrashedItem& item) const {
    auto it = spaceHistory_.constFind(item.spaceKey);
    if (it == spaceHistory_.cend()) return std::nullopt;
    return *it;
}

// MARK: queries

QList<NoteDoc> SpaceNotesManager::docs(qint64 spaceID) { return store_.value(storageKey(spaceID)); }

std::optional<NoteDoc> SpaceNotesManager::doc(const QUuid& docID, qint64 spaceID) {
    for (const NoteDoc& d : docs(spaceID))
        if (d.id == docID) return d;
    return std::nullopt;
}

QList<NoteDoc> SpaceNotesManager::dockedDocs(qint64 spaceID) {
    QList<NoteDoc> result;
    for (const NoteDoc& d : docs(spaceID))
        if (d.docked) result.append(d);
    return result;
}

std::optional<NoteDoc> SpaceNotesManager::lastClosedDoc(qint64 spaceID) {
    std::optional<NoteDoc> best;
    for (const NoteDoc& d : docs(spaceID)) {
        // A docked note is passed over although setDocked gives it a closing date too.
        if (d.isOpen || d.docked) continue;
        if (!best) {
            best = d;
            continue;
        }
        // A missing date is the earliest; on equal dates the earlier note stays.
        if (d.closedAt && (!best->closedAt || *d.closedAt > *best->closedAt)) best = d;
    }
    return best;
}

bool SpaceNotesManager::hasNote(qint64 spaceID) {
    for (const NoteDoc& d : docs(spaceID))
        for (const NoteTab& t : d.tabs)
            if (!t.rtfData.isEmpty() || !t.todos.isEmpty()) return true;
    return false;
}

qint64 SpaceNotesManager::openTodoCount(qint64 spaceID) {
    qint64 count = 0;
    for (const NoteDoc& d : docs(spaceID))
        for (const NoteTab& t : d.tabs)
            if (t.kind == NoteTab::Kind::todo)
                for (const TodoItem& item : t.todos)
                    if (!item.done) ++count;
    return count;
}

QList<TrashedItem> SpaceNotesManager::recentTrash(qint64 spaceID) {
    const QString key = storageKey(spaceID);
    QList<TrashedItem> result;
    for (const TrashedItem& item : allRecentTrash())
        if (item.spaceKey == key) result.append(item);
    return result;
}

QList<TrashedItem> SpaceNotesManager::allRecentTrash() const {
    // Expired items are only hidden here; they stay in trash_ until purgeExpiredTrash removes
    // them.
    const QDateTime cutoff = platform_.scheduler->now().addSecs(-trashWindowSeconds);
    QList<TrashedItem> result;
    for (const TrashedItem& item : trash_)
        if (item.deletedAt > cutoff) result.append(item);
    return sortedNewestFirst(result);
}

// A note counts when its id is in no list of a listed Space. `seen` starts with the ids of those
// lists and then grows, so a note under two old keys comes once. While the tracker reports no
// Spaces, the notes of all lists count, apart from blank ones that were not moved.
QList<NoteDoc> SpaceNotesManager::orphanedNotes() {
    ensureStableIdentity();
    QSet<QString> current;
    for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces()) current.insert(storageKey(space));
    QSet<QUuid> seen;
    for (const QString& k : current) seen.unite(idsOf(store_.value(k)));
    QList<NoteDoc> result;
    for (auto it = store_.cbegin(); it != store_.cend(); ++it) {
        if (current.contains(it.key())) continue;
        for (const NoteDoc& d : it.value()) {
            if ((d.isBlank() && !d.userMoved) || seen.contains(d.id)) continue;
            seen.insert(d.id);
            result.append(d);
        }
    }
    return result;
}

// Listed Spaces go first, so a note that also lies under an old key is shown with its Space
// number; the second pass adds the rest without one.
QList<SpaceNotesManager::LibraryNote> SpaceNotesManager::libraryNotes() {
    ensureStableIdentity();
    QSet<QUuid> seen;
    QList<LibraryNote> rows;
    auto history = [this](const QString& key) -> std::optional<SpaceSnapshot> {
        auto it = spaceHistory_.constFind(key);
        if (it == spaceHistory_.cend()) return std::nullopt;
        return *it;
    };
    for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces()) {
        const QString k = storageKey(space);
        for (const NoteDoc& d : store_.value(k)) {
            if (seen.contains(d.id)) continue;
            seen.insert(d.id);
            rows.append(LibraryNote{d, space.id, history(k)});
        }
    }
    for (auto it = store_.cbegin(); it != store_.cend(); ++it) {
        for (const NoteDoc& d : it.value()) {
            if (seen.contains(d.id)) continue;
            seen.insert(d.id);
            rows.append(LibraryNote{d, std::nullopt, history(it.key())});
        }
    }
    return rows;
}

// MARK: changes

NoteDoc SpaceNotesManager::createDoc(qint64 spaceID, NoteTab::Kind kind) {
    const QString key = storageKey(spaceID);
    QList<NoteDoc> list = store_.value(key);
    const QString base = kind == NoteTab::Kind::todo ? QStringLiteral("Todo") : QStringLiteral("Note");
    const QString title = list.isEmpty() ? base : QStringLiteral("%1 %2").arg(base).arg(list.size() + 1);
    NoteDoc doc;
    doc.title = title;
    NoteTab tab;
    tab.title = title;
    tab.kind = kind;
    doc.tabs = {tab};
    list.append(doc);
    setList(key, list);
    refreshSpaceHistory();
    return doc;
}

void SpaceNotesManager::updateDoc(const NoteDoc& given, qint64 spaceID) {
    const QString key = storageKey(spaceID);
    QList<NoteDoc> list = store_.value(key);
    auto it = std::find_if(list.begin(), list.end(), [&](const NoteDoc& d) { return d.id == given.id; });
    if (it == list.end()) {
        list.append(given);
        setList(key, list);
        refreshSpaceHistory();
        return;
    }
    const NoteDoc previous = *it;
    NoteDoc next = given;
    // The stored edge-handle placement wins over the caller's copy, which may be older.
    next.nubPosY = previous.nubPosY;
    next.nubDisplayID = previous.nubDisplayID;
    const QDateTime now = platform_.scheduler->now();
    if (next.isBlank() && !previous.isBlank()) {
        purgeExpiredTrash();
        TrashedItem item;
        item.spaceKey = key;
        item.deletedAt = now;
        item.doc = previous;
        // The blanked note stays in the list under the old id. With an id of its own, the trashed
        // copy comes back as a separate note instead of replacing that one.
        item.doc->id = QUuid::createUuid();
        setTrash(trash_ + QList<TrashedItem>{item});
    } else {
        for (qsizetype j = 0; j < previous.tabs.size(); ++j) {
            const NoteTab& old = previous.tabs[j];
            if (old.kind != NoteTab::Kind::todo || old.todos.isEmpty()) continue;
            if (j < next.tabs.size() && !next.tabs[j].todos.isEmpty()) continue;
            purgeExpiredTrash();
            TrashedItem item;
            item.spaceKey = key;
            item.deletedAt = now;
            item.tab = old;
            item.sourceDocID = previous.id;
            setTrash(trash_ + QList<TrashedItem>{item});
        }
    }
    // The trash writes above leave the list as it was read.
    list = store_.value(key);
    for (NoteDoc& d : list) {
        if (d.id == next.id) {
            d = next;
            break;
        }
    }
    setList(key, list);
    refreshSpaceHistory();
}

// Runs `change` on a copy of the list and stores it. When the key or the note is missing it
// returns false without calling `change`, emitting or writing.
bool SpaceNotesManager::changeDoc(const QUuid& docID, qint64 spaceID, const std::function<void(NoteDoc&)>& change) {
    const QString key = storageKey(spaceID);
    if (!store_.contains(key)) return false;
    QList<NoteDoc> list = store_.value(key);
    for (NoteDoc& d : list) {
        if (d.id != docID) continue;
        change(d);
        setList(key, list);
        refreshSpaceHistory();
        return true;
    }
    return false;
}

void SpaceNotesManager::setOpen(bool open, const QUuid& docID, qint64 spaceID) {
    const QDateTime now = platform_.scheduler->now();
    changeDoc(docID, spaceID, [&](NoteDoc& d) {
        d.isOpen = open;
        d.closedAt = open ? std::nullopt : std::optional<QDateTime>(now);
    });
}

// Docking counts as closing and sets the closing date; undocking opens the note and clears it.
// setOpen, in contrast, leaves `docked` alone.
void SpaceNotesManager::setDocked(bool docked, const QUuid& docID, qint64 spaceID) {
    const QDateTime now = platform_.scheduler->now();
    changeDoc(docID, spaceID, [&](NoteDoc& d) {
        d.docked = docked;
        d.isOpen = !docked;
        d.closedAt = docked ? std::optional<QDateTime>(now) : std::nullopt;
    });
}

// Stores the caller's `doc`, not the version in the list, so the caller must pass the latest one.
// A target that already has the id keeps its own version. The store is read again after the first
// setStore, or the second would bring the note back to its old list.
void SpaceNotesManager::moveDoc(const NoteDoc& doc, qint64 fromSpaceID, qint64 toSpaceID) {
    if (fromSpaceID == toSpaceID) return;
    const QString from = storageKey(fromSpaceID);
    Store s = store_;
    s.insert(from, without(store_.value(from), doc.id));
    setStore(s);
    refreshSpaceHistory();

    NoteDoc copy = openedUndocked(doc);
    const QString to = storageKey(toSpaceID);
    QList<NoteDoc> target = store_.value(to);
    if (!idsOf(target).contains(doc.id)) target.append(copy);
    s = store_;
    s.insert(to, target);
    setStore(s);
    refreshSpaceHistory();
}

// Refuses a Space the tracker does not list, for which storageKey would still give a remembered or
// "unassigned:" key. The note leaves all lists and joins the new one in a single setStore.
bool SpaceNotesManager::assignLibraryNote(const QUuid& docID, qint64 toSpaceID) {
    const auto& spaces = SpaceTracker::shared().allSpaces();
    if (std::none_of(spaces.begin(), spaces.end(), [&](const auto& s) { return s.id == toSpaceID; })) return false;
    std::optional<NoteDoc> found;
    for (const LibraryNote& row : libraryNotes()) {
        if (row.doc.id == docID) {
            found = row.doc;
            break;
        }
    }
    if (!found) return false;
    NoteDoc copy = openedUndocked(*found);
    // The window frame is dropped here, while moveDoc keeps it.
    copy.frameString.reset();
    const QString to = storageKey(toSpaceID);
    Store s = store_;
    for (auto it = s.begin(); it != s.end(); ++it) *it = without(*it, docID);
    s[to].append(copy);
    setStore(s);
    refreshSpaceHistory();
    return true;
}

// Searches orphanedNotes only, so a note that a listed Space still holds is refused. The id is
// taken out of all lists first, since it may lie under several old keys.
bool SpaceNotesManager::recoverOrphanedNote(const QUuid& docID, qint64 toSpaceID) {
    std::optional<NoteDoc> found;
    for (const NoteDoc& d : orphanedNotes()) {
        if (d.id == docID) {
            found = d;
            break;
        }
    }
    if (!found) return false;
    Store s = store_;
    for (auto it = s.begin(); it != s.end(); ++it) *it = without(*it, docID);
    setStore(s);
    NoteDoc copy = *found;
    copy.isOpen = true;
    copy.docked = false;
    const QString to = storageKey(toSpaceID);
    s = store_;
    s[to].append(copy);
    setStore(s);
    refreshSpaceHistory();
    return true;
}

void SpaceNotesManager::trashDoc(const QUuid& docID, qint64 spaceID) {
    const QString key = storageKey(spaceID);
    if (!store_.contains(key)) return;
    QList<NoteDoc> list = store_.value(key);
    auto it = std::find_if(list.begin(), list.end(), [&](const NoteDoc& d) { return d.id == docID; });
    if (it == list.end()) return;
    // Copied before erase, which makes the iterator invalid. The trashed note keeps its id, so
    // restoreDoc brings back the same note.
    const NoteDoc removed = *it;
    list.erase(it);
    setList(key, list);
    refreshSpaceHistory();
    purgeExpiredTrash();
    TrashedItem item;
    item.spaceKey = key;
    item.deletedAt = platform_.scheduler->now();
    item.doc = removed;
    setTrash(trash_ + QList<TrashedItem>{item});
}

// Only adds the tab to the trash; taking it out of its note is left to the caller.
void SpaceNotesManager::trashTab(const NoteTab& tab, const QUuid& sourceDocID, qint64 spaceID) {
    const QString key = storageKey(spaceID);
    purgeExpiredTrash();
    TrashedItem item;
    item.spaceKey = key;
    item.deletedAt = platform_.scheduler->now();
    item.tab = tab;
    item.sourceDocID = sourceDocID;
    setTrash(trash_ + QList<TrashedItem>{item});
}

void SpaceNotesManager::trashLibraryNote(const QUuid& docID) {
    std::optional<LibraryNote> row;
    for (const LibraryNote& r : libraryNotes()) {
        if (r.doc.id == docID) {
            row = r;
            break;
        }
    }
    if (!row) return;
    QString key;
    if (row->spaceID) {
        key = storageKey(*row->spaceID);
    } else {
        // The note belongs to no listed Space, so the first list found with its id gives the key
        // that the trash entry keeps.
        for (auto it = store_.cbegin(); it != store_.cend() && key.isEmpty(); ++it)
            if (idsOf(it.value()).contains(docID)) key = it.key();
        if (key.isEmpty()) return;
    }
    purgeExpiredTrash();
    TrashedItem item;
    item.spaceKey = key;
    item.deletedAt = platform_.scheduler->now();
    item.doc = row->doc;
    setTrash(trash_ + QList<TrashedItem>{item});
    // One write for every list rather than one per key: the stored result is the same.
    Store s = store_;
    for (auto it = s.begin(); it != s.end(); ++it) *it = without(*it, docID);
    setStore(s);
}

// Hands the item over to the caller: after this it is in neither the trash nor a list until the
// caller puts it somewhere.
std::optional<TrashedItem> SpaceNotesManager::takeFromTrash(const QUuid& id) {
    for (qsizetype i = 0; i < trash_.size(); ++i) {
        if (trash_[i].id != id) continue;
        TrashedItem item = trash_[i];
        QList<TrashedItem> t = trash_;
        t.removeAt(i);
        setTrash(t);
        return item;
    }
    return std::nullopt;
}

// Through updateDoc a note whose id is still in the list is replaced, and a missing one is
// appended. The cleared edge-handle placement takes effect only in the second case.
void SpaceNotesManager::restoreDoc(const NoteDoc& doc, qint64 spaceID) {
    NoteDoc copy = openedUndocked(doc);
    updateDoc(copy, spaceID);
}

// Called before an item is added to the trash, so expired ones are not carried along. It writes
// only when something was removed.
void SpaceNotesManager::purgeExpiredTrash() {
    const QDateTime cutoff = platform_.scheduler->now().addSecs(-trashWindowSeconds);
    QList<TrashedItem> t = trash_;
    if (t.removeIf([&](const TrashedItem& item) { return item.deletedAt <= cutoff; }) > 0) setTrash(t);
}

// Leaves no copy in the trash; the log line is the only trace. The list is stored even when the id
// was not found.
void SpaceNotesManager::deleteDoc(const QUuid& docID, qint64 spaceID) {
    const QString key = storageKey(spaceID);
    QList<NoteDoc> list = store_.value(key);
    for (const NoteDoc& d : list) {
        if (d.id != docID) continue;
        WLOG(QStringLiteral("deleteDoc PERMANENT '%1' id=%2 rtfBytes=%3 todos=%4 empty=%5")
                 .arg(d.displayTitle(), uuidText(d.id))
                 .arg(d.rtfByteCount())
                 .arg(d.todoCount())
                 .arg(d.isBlank() ? QStringLiteral("true") : QStringLiteral("false")));
        break;
    }
    Store s = store_;
    s.insert(key, without(list, docID));
    setStore(s);
    refreshSpaceHistory();
}

}  // namespace wendlow

#include "moc_SpaceNotesManager.cpp"
