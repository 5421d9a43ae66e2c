#pragma once

#include "platform/Defaults.h"
#include "platform/RecordStore.h"
#include "platform/RecordTransactions.h"
#include "services/notes/SpaceNotesManager.h"

#include <QSet>
#include <QStringList>

namespace wendlow {

class StoredValueBackup;

// The notes as rows of the record store: per Space a row per note (its fields and the ids of
// its tabs, in order), per note a row per tab, a row per trash entry with one for their
// order, a row per Space of the history, each in the notes' stored JSON form. The pictures
// in a tab's rich text are kept once each, keyed by their content's hash, and the tab's row
// names them, so that editing the words beside a picture never writes the picture again.
// Storing a collection writes only the rows that differ from what this object last read or
// stored, so an edit writes a few rows whatever the rest holds. While it lives, the notes
// rows of its store are changed through it only.
class NoteRecords {
public:
    // Everything stored. `stored` is false while the notes were never stored here; a row that
    // does not decode is left out, named in `skipped` (kind, group and key) and left as it is.
    // A note's rows are also copied under the kind `keptAs` names (empty when none was), as
    // its place may be written over by the next change of its Space.
    struct Notes {
        bool stored = false;
        SpaceNotesManager::Store docs;
        QList<TrashedItem> trash;
        SpaceNotesManager::SpaceHistory history;
        QStringList skipped;
        bool notesLeftOut = false;  // a note or trash entry is among them (not only history)
        QString keptAs;
    };
    // What an older build kept in the settings file, as it was decoded there (nothing of a
    // collection that was not there or did not decode).
    struct FromSettings {
        std::optional<SpaceNotesManager::Store> docs;
        std::optional<QList<TrashedItem>> trash;
        std::optional<SpaceNotesManager::SpaceHistory> history;
    };

    explicit NoteRecords(platform::RecordStore& store) : store_(store) {}

    // Reads every row; with `dropUnused`, then drops the tabs and pictures no row names any
    // more (the tabs of a note gone, the pictures of a tab changed or gone), left behind
    // rather than tracked at every edit. Nothing is dropped when a row was left out.
    enum class Tidy { no, dropUnused };
    Notes load(Tidy tidy = Tidy::no);
    // The Space notes alone, as `load` reads them.
    SpaceNotesManager::Store docs(QStringList* skipped = nullptr);

    // Each makes the stored collection equal the given one, in one transaction.
    bool putDocs(const SpaceNotesManager::Store& docs);
    bool putTrash(const QList<TrashedItem>& trash);
    bool putHistory(const SpaceNotesManager::SpaceHistory& history);

    // The notes as they were before Space keys became lasting, kept once.
    std::optional<QByteArray> beforeStableIdentity() const;
    bool putBeforeStableIdentity(const QByteArray& data);

    // Moves the notes an older build kept in the settings file into the store, in one
    // transaction; the keys leave the file only once the store has committed them. Records
    // that do not decode are left out, and the stored form is copied aside in the file
    // (`backup`, which works on `defaults`). A collection the store already holds is newer
    // and stays. On failure nothing changes in either, the failure is logged and false is
    // returned; `read` then holds what the file held, for this run.
    bool migrateFrom(platform::Defaults& defaults, StoredValueBackup& backup, FromSettings* read);

private:
    bool transaction(const std::function<bool()>& writes);
    // The tab's row value, with its pictures stored first when the store lacks them.
    std::optional<QByteArray> tabValue(const NoteTab& tab);
    std::optional<QByteArray> trashValue(const TrashedItem& item);
    QJsonObject storedTab(const NoteTab& tab, bool* ok);
    bool markStored();
    // Copies the rows left out at load under the backup kind (once); false when that failed.
    bool keepUnread();
    void forget();

    platform::RecordStore& store_;
    // What the store holds, once read or stored.
    std::optional<SpaceNotesManager::Store> docs_;
    std::optional<QList<TrashedItem>> trash_;
    std::optional<SpaceNotesManager::SpaceHistory> history_;
    std::optional<QSet<QString>> pictures_;  // the hashes of the stored pictures
    bool stored_ = false;
    QList<platform::RecordStore::Row> unread_;  // not yet copied: group the kind, key "<group>/<key>"
    QSet<QString> gappedSpaces_;                // Spaces with a note row left out at load
    platform::RecordTransactions transactions_{store_, [this] { forget(); }};
};

}  // namespace wendlow
