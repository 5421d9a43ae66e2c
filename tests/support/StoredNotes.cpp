/*
 * Reads notes back for tests in two ways. storedNotes goes through the platform's own record store
 * and encodes the collection a settings key names. storedNoteTexts copies rows from another
 * process's SQLite file into a store in memory, so that NoteRecords can load them as usual.
 */
#include "support/StoredNotes.h"

#include "services/notes/NoteRecords.h"
#include "services/notes/NotesJson.h"
#include "services/notes/RichTextCodec.h"
#include "platform/sim/MemoryRecordStore.h"
#include "support/SqliteConnection.h"

namespace wendlow::test {

QByteArray storedNotes(platform::Platform& platform, const QString& key) {
    NoteRecords records(*platform.records);
    if (key == SpaceNotesManager::beforeStableKey) return records.beforeStableIdentity().value_or(QByteArray());
    if (key != SpaceNotesManager::docsKey && key != SpaceNotesManager::trashKey && key != SpaceNotesManager::historyKey)
        return platform.defaults->standard().dataValue(key);
    const NoteRecords::Notes notes = records.load();
    // Without `stored` the answer is empty bytes, not the encoding of an empty collection.
    if (key == SpaceNotesManager::docsKey) return notes.stored ? NotesJson::encodeStore(notes.docs) : QByteArray();
    if (key == SpaceNotesManager::trashKey) return NotesJson::encodeTrash(notes.trash);
    return NotesJson::encodeHistory(notes.history);
}

QStringList storedNoteTexts(const QString& recordsFile) {
    platform::sim::MemoryRecordStore rows;
    // Read-only, and waits up to two seconds for a lock the other process may hold.
    SqliteConnection db(recordsFile, true, 2000);
    // A failed query counts as no rows, so the caller gets an empty list.
    for (const SqliteConnection::Row& row :
         db.query(QStringLiteral("SELECT kind, grp, key, value FROM records WHERE kind LIKE 'notes.%'"))
             .value_or(QList<SqliteConnection::Row>{}))
        rows.put(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2]), row[3]);
    QStringList texts;
    for (const QList<NoteDoc>& docs : NoteRecords(rows).load().docs)
        for (const NoteDoc& doc : docs)
            for (const NoteTab& tab : doc.tabs) texts << RichTextCodec::plainText(tab.rtfData).value_or(QString());
    return texts;
}

}  // namespace wendlow::test
