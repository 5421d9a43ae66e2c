#pragma once

#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "services/core/SpaceTracker.h"
#include "services/notes/NoteDoc.h"
#include "services/notes/TrashedItem.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace wendlow {

class NoteRecords;

// The notes of every Space, their trash and what the store last saw of each Space.
//
// Notes are filed under a notes Space key ("uuid:…", "display-desktop:…", "session:…:ID",
// "unassigned:ID") that survives restarts where the desktop gives Spaces a lasting
// identity. The notes, the trash and the Space history live in the record store, a row per
// note, tab, trash entry and Space, and a change writes only the rows that differ (an older
// build's "noteDocsBySpace", "noteTrash", "noteSpaceHistory" and
// "noteDocsBeforeStableIdentity" move there from the settings file at the first start that
// finds them). Main thread only.
class SpaceNotesManager : public QObject {
    Q_OBJECT
public:
    // The last name and display label seen for a notes Space key.
    struct SpaceSnapshot {
        QString name;
        QString display;
        bool operator==(const SpaceSnapshot&) const = default;
    };

    // One row of the notes library.
    struct LibraryNote {
        NoteDoc doc;
        std::optional<qint64> spaceID;           // the listed Space whose key holds the note
        std::optional<SpaceSnapshot> formerSpace;  // history of the key it is filed under
        QUuid id() const { return doc.id; }
    };

    using Store = QMap<QString, QList<NoteDoc>>;  // ordered by key
    using SpaceHistory = QMap<QString, SpaceSnapshot>;

    // 30 days.
    static constexpr qint64 trashWindowSeconds = 2592000;

    static SpaceNotesManager& shared();
    // Loads what earlier runs saved (sweeping blank notes and expired trash, or importing the
    // older one-note-per-Space form) and follows the Space list and the Space names.
    explicit SpaceNotesManager(platform::Platform& platform, QObject* parent = nullptr);
    ~SpaceNotesManager() override;

    // Set when the record store could not be read at start and was kept aside (the notes
    // start empty while the old ones are in that copy), or when some notes rows could not be
    // read (left out, kept as they are), or while the store holds changes it cannot store
    // yet (set each time that starts, with `storageNoticeChanged`). The app says each once.
    const std::optional<QString>& storageNotice() const { return storageNotice_; }
    // "Could not read the notes; they are kept in <path> and new notes start empty"
    static QString keptAsideNotice(const QString& path);
    // "Some notes could not be read; they are kept unchanged in <path>"
    static QString unreadNotice(const QString& path);
    // "Notes and time tracking are not saved right now: <the store's reason>."
    static QString heldNotice(const QString& reason);
    // "Notes could not be saved (<error>); they are kept while Wendlow runs and saving is tried again."
    static QString unsavedNotice(const QString& error);
    // A save that failed is tried again after this pause, doubled after each failure up to the last.
    static constexpr std::int64_t kFirstSaveRetryMs = 1'000;
    static constexpr std::int64_t kLastSaveRetryMs = 60'000;

    // Published collections.
    const Store& store() const { return store_; }
    const QList<TrashedItem>& trash() const { return trash_; }
    const SpaceHistory& spaceHistory() const { return spaceHistory_; }

    // Writes: assigning publishes and saves the whole collection.
    void setStore(const Store& store);
    void setTrash(const QList<TrashedItem>& trash);
    void saveStore();
    void saveTrash();

    // Space keys and identity.
    QString storageKey(qint64 spaceID);
    QString storageKey(const SpaceTracker::SpaceInfo& space) const;
    void ensureStableIdentity();
    void saveIdentityBindings();
    void mergeDocs(const QList<NoteDoc>& docs, const QString& key);
    void refreshSpaceHistory();
    std::optional<SpaceSnapshot> formerSpace(const TrashedItem& item) const;
    bool identityReady() const { return identityReady_; }
    const QString& sessionIdentity() const { return sessionIdentity_; }
    const QHash<QString, QString>& identityBindings() const { return identityBindings_; }

    // Queries.
    QList<NoteDoc> docs(qint64 spaceID);
    std::optional<NoteDoc> doc(const QUuid& docID, qint64 spaceID);
    QList<NoteDoc> dockedDocs(qint64 spaceID);
    std::optional<NoteDoc> lastClosedDoc(qint64 spaceID);
    bool hasNote(qint64 spaceID);
    qint64 openTodoCount(qint64 spaceID);
    QList<TrashedItem> recentTrash(qint64 spaceID);
    QList<TrashedItem> allRecentTrash() const;
    QList<NoteDoc> orphanedNotes();
    QList<LibraryNote> libraryNotes();

    // Changes.
    NoteDoc createDoc(qint64 spaceID, NoteTab::Kind kind);
    void updateDoc(const NoteDoc& doc, qint64 spaceID);
    void setOpen(bool open, const QUuid& docID, qint64 spaceID);
    void setDocked(bool docked, const QUuid& docID, qint64 spaceID);
    void moveDoc(const NoteDoc& doc, qint64 fromSpaceID, qint64 toSpaceID);
    bool assignLibraryNote(const QUuid& docID, qint64 toSpaceID);
    bool recoverOrphanedNote(const QUuid& docID, qint64 toSpaceID);
    void trashDoc(const QUuid& docID, qint64 spaceID);
    void trashTab(const NoteTab& tab, const QUuid& sourceDocID, qint64 spaceID);
    void trashLibraryNote(const QUuid& docID);
    std::optional<TrashedItem> takeFromTrash(const QUuid& id);
    // Stores a whole note taken from the trash on a Space as an open window: open, undocked,
    // no closing date and no edge-handle placement, so it never comes back open and docked.
    void restoreDoc(const NoteDoc& doc, qint64 spaceID);
    void purgeExpiredTrash();
    void deleteDoc(const QUuid& docID, qint64 spaceID);

    // Stored keys.
    static const QString docsKey;            // "noteDocsBySpace"
    static const QString trashKey;           // "noteTrash"
    static const QString historyKey;         // "noteSpaceHistory"
    static const QString bindingsKey;        // "noteSpaceIdentityBindings"
    static const QString beforeStableKey;    // "noteDocsBeforeStableIdentity"
    static const QString idMapKey;           // "noteSpaceIDMap"
    static const QString legacyKey;          // "spaceNotesByID"

signals:
    void storeChanged();
    void trashChanged();
    void spaceHistoryChanged();
    void storageNoticeChanged();

private:
    // Stores one Space's list (published and saved).
    void setList(const QString& key, const QList<NoteDoc>& list);
    // Applies `change` to the note in the Space's list and stores the list; false when the
    // list does not hold it.
    bool changeDoc(const QUuid& docID, qint64 spaceID, const std::function<void(NoteDoc&)>& change);

    void notStored(const QString& what);
    void storeHeldChanged();
    void retrySaves();

    platform::Platform& platform_;
    Store store_;
    QList<TrashedItem> trash_;
    SpaceHistory spaceHistory_;
    QHash<QString, QString> identityBindings_;
    bool identityReady_ = false;
    QString sessionIdentity_;
    std::unique_ptr<NoteRecords> records_;
    std::optional<QString> storageNotice_;
    QString heldReason_;  // the store's, as last said
    QSet<QString> unsaved_;  // the collections (by their settings key) whose last save failed
    platform::Scheduler::TimerId saveRetry_ = 0;
    std::int64_t saveRetryMs_ = kFirstSaveRetryMs;
    bool saidUnsaved_ = false;
};

}  // namespace wendlow
