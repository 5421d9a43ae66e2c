#include "services/notes/NoteRecords.h"

#include "services/notes/NotesJson.h"
#include "services/settings/SpaceAutomation.h"
#include "support/CountingRecordStore.h"
#include "support/OlderSettingsFile.h"
#include "support/SpacesOnDesktop.h"
#include "support/StoredNotes.h"
#include "support/TestEnvironment.h"
#include "TestPaths.h"

#include <QJsonDocument>
#include <QTimeZone>

using wendlow::NoteDoc;
using wendlow::NoteRecords;
using wendlow::NoteTab;
namespace NotesJson = wendlow::NotesJson;
using wendlow::SpaceNotesManager;
using wendlow::test::WendlowTest;

namespace WENDLOW_UNIT {

NoteDoc note(int i) {
    NoteDoc doc;
    doc.title = QStringLiteral("Note %1").arg(i);
    doc.tabs.first().rtfData = QByteArray("{\\rtf1 words ") + QByteArray::number(i) + "}";
    NoteTab todo;
    todo.kind = NoteTab::Kind::todo;
    todo.todos = {{QUuid::createUuid(), "milk", i % 2 == 0}};
    doc.tabs.append(todo);
    doc.tabs.append(NoteTab{});
    if (i % 3 == 0) {
        doc.isOpen = false;
        doc.closedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc());
        doc.nubPosY = 0.25;
    }
    return doc;
}

// Rich text holding a picture as the editor writes it: its PNG in hex lines.
QByteArray withPicture(const QByteArray& words, char fill = '7') {
    QByteArray rtf = "{\\rtf1 " + words + "{\\pict\\pngblip\\picw40\\pich30\n";
    for (int line = 0; line < 40; ++line) rtf += QByteArray(128, fill) + '\n';
    return rtf + "}}";
}

SpaceNotesManager::Store storeOf(int spaces, int notesEach) {
    SpaceNotesManager::Store store;
    for (int s = 0; s < spaces; ++s)
        for (int n = 0; n < notesEach; ++n) store[QStringLiteral("uuid:S%1").arg(s)].append(note(s * 100 + n));
    return store;
}

class NoteRecordsTest : public WendlowTest {};

// Each change writes the rows of what changed, and the store reads back as stored.
TEST_F(NoteRecordsTest, AnEditWritesTheRowsOfWhatChanged) {
    wendlow::test::CountingRecordStore rows;
    NoteRecords records(rows);
    SpaceNotesManager::Store store = storeOf(3, 20);
    ASSERT_TRUE(records.putDocs(store));
    EXPECT_EQ(NoteRecords(rows).docs(), store);

    struct Case {
        const char* name;
        std::function<void(SpaceNotesManager::Store&)> edit;
        int puts, removes;
    };
    const Case cases[] = {
        {"one tab's text", [](auto& s) { s["uuid:S1"][7].tabs[0].rtfData += "more"; }, 1, 0},
        {"a checklist item ticked", [](auto& s) { s["uuid:S2"][3].tabs[1].todos[0].done ^= true; }, 1, 0},
        {"a note moved on screen", [](auto& s) { s["uuid:S0"][5].frameString = "{{1, 2}, {3, 4}}"; }, 1, 0},
        {"a tab added", [](auto& s) { s["uuid:S0"][5].tabs.append(NoteTab{}); }, 2, 0},
        {"a tab closed", [](auto& s) { s["uuid:S0"][5].tabs.removeAt(1); }, 1, 1},
        {"the last note of a Space removed", [](auto& s) { s["uuid:S1"].removeLast(); }, 0, 2},
        {"a note moved to another Space", [](auto& s) { s["uuid:S9"].append(s["uuid:S2"].takeLast()); }, 1, 1},
        {"a Space's notes all removed", [](auto& s) { s.remove("uuid:S9"); }, 0, 2},
        // A picture is written once, when first seen; the words beside it write the tab alone.
        {"a picture pasted", [](auto& s) { s["uuid:S0"][1].tabs[0].rtfData = withPicture("look"); }, 2, 0},
        {"the words beside it edited", [](auto& s) { s["uuid:S0"][1].tabs[0].rtfData = withPicture("look here"); }, 1, 0},
        {"the same picture in another note", [](auto& s) { s["uuid:S2"][0].tabs[2].rtfData = withPicture("again"); }, 1, 0},
        {"a note and its tabs trashed whole", [](auto& s) { s["uuid:S0"].removeLast(); }, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(store);
        rows.puts = rows.removes = 0;
        ASSERT_TRUE(records.putDocs(store));
        EXPECT_EQ(rows.puts, c.puts);
        EXPECT_EQ(rows.removes, c.removes);
        EXPECT_EQ(NoteRecords(rows).docs(), store);
    }
}

// A store that fails changes nothing, and the next save writes what the store lacks.
TEST_F(NoteRecordsTest, AFailedSaveIsWrittenWholeByTheNext) {
    wendlow::platform::sim::MemoryRecordStore rows;
    NoteRecords records(rows);
    SpaceNotesManager::Store store = storeOf(2, 5);
    ASSERT_TRUE(records.putDocs(store));
    const SpaceNotesManager::Store before = store;
    store["uuid:S0"][2].tabs[0].rtfData = "{\\rtf1 changed}";
    store["uuid:S1"].removeFirst();
    rows.setFailing(true);
    EXPECT_FALSE(records.putDocs(store));
    rows.setFailing(false);
    EXPECT_EQ(NoteRecords(rows).docs(), before);
    ASSERT_TRUE(records.putDocs(store));
    EXPECT_EQ(NoteRecords(rows).docs(), store);
}

// Pictures no tab names any more, and tabs of notes gone, are dropped at the next start;
// everything else reads back exactly, pictures included.
TEST_F(NoteRecordsTest, PicturesAreStoredOnceAndDroppedWhenNothingNamesThem) {
    wendlow::platform::sim::MemoryRecordStore rows;
    NoteRecords records(rows);
    SpaceNotesManager::Store store = storeOf(1, 3);
    store["uuid:S0"][0].tabs[0].rtfData = withPicture("one");
    store["uuid:S0"][1].tabs[0].rtfData = withPicture("two");
    store["uuid:S0"][2].tabs[2].rtfData = withPicture("three", 'a') + withPicture("and the first", '7');
    wendlow::TrashedItem trashed;
    trashed.spaceKey = "uuid:S0";
    trashed.deletedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc());
    trashed.tab = NoteTab{};
    trashed.tab->rtfData = withPicture("three", 'a');
    ASSERT_TRUE(records.putDocs(store));
    ASSERT_TRUE(records.putTrash({trashed}));
    EXPECT_EQ(rows.groups("notes.picture").size(), 2);
    const NoteRecords::Notes read = NoteRecords(rows).load();
    EXPECT_EQ(read.docs, store);
    EXPECT_EQ(NotesJson::encodeTrash(read.trash), NotesJson::encodeTrash({trashed}));
    EXPECT_TRUE(read.skipped.isEmpty());

    // The 'a' picture is still named by the trash; the '7' one by nothing once the notes
    // holding it change or go.
    store["uuid:S0"][0].tabs[0].rtfData = "{\\rtf1 no picture}";
    store["uuid:S0"][1].tabs[0].rtfData.clear();
    store["uuid:S0"].removeLast();
    ASSERT_TRUE(records.putDocs(store));
    EXPECT_EQ(rows.groups("notes.picture").size(), 2);  // left until the next start
    // Tab rows of a note no row names, as a save cut short could leave them.
    const QString stray = wendlow::uuidText(QUuid::createUuid());
    ASSERT_TRUE(rows.put("notes.tab", stray, wendlow::uuidText(QUuid::createUuid()), QJsonDocument(NotesJson::encode(NoteTab{})).toJson()));
    EXPECT_EQ(NoteRecords(rows).load(NoteRecords::Tidy::dropUnused).docs, store);
    EXPECT_EQ(rows.groups("notes.picture").size(), 1);
    EXPECT_FALSE(rows.groups("notes.tab").contains(stray));
    EXPECT_EQ(rows.groups("notes.tab").size(), store["uuid:S0"].size());
    EXPECT_EQ(NotesJson::encodeTrash(NoteRecords(rows).load().trash), NotesJson::encodeTrash({trashed}));

    // An entry whose picture is missing is left out and named; its row stays.
    rows.removeKind("notes.picture");
    const NoteRecords::Notes broken = NoteRecords(rows).load(NoteRecords::Tidy::dropUnused);
    EXPECT_EQ(broken.docs, store);
    EXPECT_TRUE(broken.trash.isEmpty());
    EXPECT_EQ(broken.skipped.size(), 1);
    EXPECT_EQ(rows.rows("notes.trash").size(), 1);
}

// The trash writes the entries that changed and, when it changed, their order.
TEST_F(NoteRecordsTest, TheTrashWritesItsChangedEntries) {
    wendlow::test::CountingRecordStore rows;
    NoteRecords records(rows);
    QList<wendlow::TrashedItem> trash(3);
    for (qsizetype i = 0; i < trash.size(); ++i) {
        trash[i].spaceKey = "uuid:S0";
        trash[i].deletedAt = QDateTime(QDate(2026, 3, 1), QTime(10, int(i)), QTimeZone::utc());
        trash[i].doc = note(int(i));
    }
    ASSERT_TRUE(records.putTrash(trash));
    struct Case {
        const char* name;
        std::function<void(QList<wendlow::TrashedItem>&)> edit;
        int puts, removes;
    };
    const Case cases[] = {
        {"one added", [](auto& t) { t.append(wendlow::TrashedItem{QUuid::createUuid(), "uuid:S1", QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()), note(7), std::nullopt, std::nullopt}); }, 2, 0},
        {"the oldest expired", [](auto& t) { t.removeFirst(); }, 1, 1},
        {"none changed", [](auto&) {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(trash);
        rows.puts = rows.removes = 0;
        ASSERT_TRUE(records.putTrash(trash));
        EXPECT_EQ(rows.puts, c.puts);
        EXPECT_EQ(rows.removes, c.removes);
        EXPECT_EQ(NotesJson::encodeTrash(NoteRecords(rows).load().trash), NotesJson::encodeTrash(trash));
    }
}

const QString kK4 = QStringLiteral("uuid:B1F3C2D4-0001-4A5B-9C7D-000000000004");
const QStringList kMovedKeys = {"noteDocsBySpace", "noteTrash", "noteSpaceHistory"};

// A settings file an older build wrote with notes in it (a picture in three tabs, one of them
// in the trash).
class NoteRecordsMoveTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        wendlow::test::publishSpaces(env());
        file = std::make_unique<wendlow::test::OlderSettingsFile>(WENDLOW_TESTS_DIR
                                                                  "/services/notes/fixtures/settings-with-notes.json");
    }
    void TearDown() override {
        file.reset();
        WendlowTest::TearDown();
    }
    wendlow::platform::Platform& oldPlatform() { return file->platform(); }
    wendlow::platform::sim::MemoryRecordStore& store() { return file->records(); }
    QByteArray fileData(const QString& key) { return file->original().value(key).toByteArray(); }

    std::unique_ptr<wendlow::test::OlderSettingsFile> file;
};

TEST_F(NoteRecordsMoveTest, TheFirstStartMovesTheNotesAndLeavesTheSettings) {
    SpaceNotesManager notes(oldPlatform());

    // Everything reads back as the file's reader read it; the shared picture is stored once.
    EXPECT_EQ(notes.store(), *NotesJson::decodeStore(fileData(SpaceNotesManager::docsKey)));
    EXPECT_EQ(NotesJson::encodeTrash(notes.trash()), NotesJson::encodeTrash(*NotesJson::decodeTrash(fileData(SpaceNotesManager::trashKey))));
    EXPECT_EQ(notes.spaceHistory(), *NotesJson::decodeHistory(fileData(SpaceNotesManager::historyKey)));
    EXPECT_EQ(store().groups("notes.picture").size(), 1);

    // The file loses the moved keys only; the notes as the file held them are the backup.
    oldPlatform().defaults->flush();
    QVariantMap expected = file->original();
    for (const QString& key : kMovedKeys) expected.remove(key);
    EXPECT_EQ(file->values(), expected);
    EXPECT_EQ(wendlow::test::storedNotes(oldPlatform(), SpaceNotesManager::beforeStableKey),
              fileData(SpaceNotesManager::docsKey));
    EXPECT_TRUE(env().logContains("Moved noteDocsBySpace, noteTrash, noteSpaceHistory from the settings file into the "
                                  "record store"));

    // Edits write the store only, and read back at the next start.
    file->desktop().virtualScheduler()->advanceSeconds(1);
    const QByteArray written = file->bytes();
    NoteDoc shot = notes.store().value(kK4)[1];
    shot.tabs[0].rtfData.replace("and here.", "and there.");
    notes.updateDoc(shot, 4);
    notes.trashDoc(notes.store().value(kK4)[0].id, 4);
    oldPlatform().defaults->flush();
    EXPECT_EQ(file->bytes(), written);
    SpaceNotesManager again(oldPlatform());
    EXPECT_EQ(again.store(), notes.store());
    EXPECT_EQ(again.store().value(kK4)[0].tabs[0].rtfData, shot.tabs[0].rtfData);
    EXPECT_EQ(NotesJson::encodeTrash(again.trash()), NotesJson::encodeTrash(notes.trash()));
}

TEST_F(NoteRecordsMoveTest, AFailedMoveLeavesBothAsTheyWereAndIsTriedAgain) {
    const QByteArray written = file->bytes();
    store().setFailing(true);
    {
        SpaceNotesManager notes(oldPlatform());
        EXPECT_TRUE(env().logContains("Could not move the notes from the settings file into the record store"));
        EXPECT_EQ(notes.store().value(kK4).size(), 2);  // read from the file for this run
    }
    oldPlatform().defaults->flush();
    EXPECT_EQ(file->bytes(), written);
    store().setFailing(false);
    EXPECT_FALSE(NoteRecords(store()).load().stored);

    SpaceNotesManager notes(oldPlatform());
    EXPECT_EQ(notes.store(), *NotesJson::decodeStore(fileData(SpaceNotesManager::docsKey)));
    for (const QString& key : kMovedKeys) EXPECT_FALSE(oldPlatform().defaults->standard().contains(key)) << key.toStdString();
}

}  // namespace
