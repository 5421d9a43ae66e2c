#pragma once

#include "platform/RecordStore.h"
#include "services/notes/SpaceNotesManager.h"

#include <QStringList>

namespace wendlow {

// The notes of every Space as rows of the record store: per Space a row per note (its fields
// and the ids of its tabs, in order) and per note a row per tab, each in the notes' stored
// JSON form. Storing a collection writes only the notes and tabs that differ from the one this
// object last read or stored, so an edit writes a few rows whatever the rest holds. While it
// lives, the notes rows of its store are changed through it only.
class NoteRecords {
public:
    explicit NoteRecords(platform::RecordStore& store) : store_(store) {}

    // Every Space's notes in order; a note or tab row that does not decode is left out and
    // named in `skipped`.
    SpaceNotesManager::Store docs(QStringList* skipped = nullptr) const;
    // Makes the stored notes equal `docs`, in one transaction.
    bool putDocs(const SpaceNotesManager::Store& docs);

private:
    platform::RecordStore& store_;
    // The notes as the store holds them, once read or stored.
    mutable std::optional<SpaceNotesManager::Store> written_;
};

}  // namespace wendlow
