#include "support/StoredNotes.h"

#include "services/notes/NoteRecords.h"
#include "services/notes/NotesJson.h"

namespace wendlow::test {

QByteArray storedNotes(platform::Platform& platform, const QString& key) {
    NoteRecords records(*platform.records);
    if (key == SpaceNotesManager::beforeStableKey) return records.beforeStableIdentity().value_or(QByteArray());
    if (key != SpaceNotesManager::docsKey && key != SpaceNotesManager::trashKey && key != SpaceNotesManager::historyKey)
        return platform.defaults->standard().dataValue(key);
    const NoteRecords::Notes notes = records.load();
    if (key == SpaceNotesManager::docsKey) return notes.stored ? NotesJson::encodeStore(notes.docs) : QByteArray();
    if (key == SpaceNotesManager::trashKey) return NotesJson::encodeTrash(notes.trash);
    return NotesJson::encodeHistory(notes.history);
}

}  // namespace wendlow::test
