#include "services/notes/NoteRecords.h"

#include "support/CountingRecordStore.h"
#include "support/TestEnvironment.h"

#include <QTimeZone>

using wendlow::NoteDoc;
using wendlow::NoteRecords;
using wendlow::NoteTab;
using wendlow::SpaceNotesManager;
using wendlow::test::WendlowTest;

namespace {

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

}  // namespace
