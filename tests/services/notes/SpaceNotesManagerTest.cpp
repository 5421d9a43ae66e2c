/*
 * Checks SpaceNotesManager against a simulated desktop, a simulated clock and replaceable record
 * stores, from the choice of storage keys through editing and trash to saves that fail. Tests of
 * old data put bytes into the settings defaults with store() and then call notes(), which
 * publishes the Spaces and returns the shared manager, so seeding has to come before the first
 * notes() call. Results are read both from the manager's memory and from what is persisted,
 * because the two may differ after a launch. The later tests build managers of their own on a
 * copied Platform with its records pointer changed, which lets them act out restarts and a full
 * disk.
 */
#include "services/notes/SpaceNotesManager.h"

#include "services/core/Shared.h"
#include "services/notes/NoteRecords.h"
#include "services/notes/NotesJson.h"
#include "services/settings/SettingsManager.h"
#include "platform/SqliteRecordStore.h"
#include "support/CountingRecordStore.h"
#include "support/FileSizeLimit.h"
#include "support/SpacesOnDesktop.h"
#include "support/StoredNotes.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wendlow {
namespace WENDLOW_UNIT {

using test::WendlowTest;

// The default simulated desktop: Spaces 4, 5, 6 on "Built-in", 8 and 9 on "DP-1", each with
// a UUID ending in its ID.
const QString kU4 = QStringLiteral("B1F3C2D4-0001-4A5B-9C7D-000000000004");
// Notes of a Space that has a UUID are filed under "uuid:" plus that UUID, so these two are the
// keys expected for Spaces 4 and 5.
const QString kK4 = QStringLiteral("uuid:") + kU4;
const QString kK5 = QStringLiteral("uuid:B1F3C2D4-0001-4A5B-9C7D-000000000005");

// Fixture shared by the tests below. GoogleTest builds a new one for each test, so published_
// starts false each time.
class SpaceNotesManagerTest : public WendlowTest {
protected:
    // Spaces known first, as at start-up; then the store.
    SpaceNotesManager& notes() {
        // Publishing happens on the first call only. A test that changes the desktop afterwards
        // has to call publishSpaces() itself, and one that needs its own desktop has to load it
        // before calling notes().
        if (!published_) {
            test::publishSpaces(env());
            published_ = true;
        }
        return SpaceNotesManager::shared();
    }
    // Writes to the settings defaults, where the older form of the notes lives, and not to the
    // record store. stored() reads through the platform instead, so a value written here and then
    // read there may have been moved in between.
    void store(const QString& key, const QByteArray& data) { env().defaults().setValue(key, data); }
    // What the store holds under that key, as the settings file held it.
    QByteArray stored(const QString& key) { return test::storedNotes(env().platform(), key); }

    // Relies on a new NoteDoc already having one tab, since first() needs a non-empty list.
    // withText("A") gives the RTF {\rtf1 A}, and each call makes a note with its own id.
    static NoteDoc withText(const QString& text) {
        NoteDoc doc;
        doc.tabs.first().rtfData = "{\\rtf1 " + text.toUtf8() + "}";
        return doc;
    }
    // Only item 0 gets the flag, and flagged items are not counted as open, so checklist(n) has n
    // - 1 open items: checklist(3) has two and checklist(1) has none.
    static NoteTab checklist(int items) {
        NoteTab tab;
        tab.kind = NoteTab::Kind::todo;
        for (int i = 0; i < items; ++i) tab.todos.append(TodoItem{QUuid::createUuid(), QStringLiteral("t%1").arg(i), i == 0});
        return tab;
    }
    // The simulated time stands still between env().advance() calls, which is why tests can
    // compare stored times for equality.
    QDateTime now() { return env().clock().now(); }

    bool published_ = false;
};

// The key depends on what identifies a Space: its UUID if it has one, then its display if it is
// the only desktop there without a UUID, and otherwise the session identity plus the ID.
TEST_F(SpaceNotesManagerTest, SpaceKeysByIdentity) {
    QString error;
    // The seed has to be in place before notes(), whose first call publishes the desktop to the
    // manager. Space 12 has no UUID either, but being of type 4 it does not stop Space 11 from
    // counting as the only such desktop on display A.
    ASSERT_TRUE(desktop().loadSeed(R"({"managedDisplaySpaces": [
        {"Display Identifier": "A", "Current Space": {"ManagedSpaceID": 11},
         "Spaces": [{"ManagedSpaceID": 11, "type": 0}, {"ManagedSpaceID": 12, "type": 4},
                    {"ManagedSpaceID": 13, "type": 0, "uuid": "U13"}]},
        {"Display Identifier": "B", "Current Space": {"ManagedSpaceID": 21},
         "Spaces": [{"ManagedSpaceID": 21, "type": 0}, {"ManagedSpaceID": 22, "type": 0}]}],
        "screens": [{"displayID": 1, "uuid": "A", "frame": [0, 0, 800, 600], "visibleFrame": [0, 0, 800, 600], "main": true},
                    {"displayID": 2, "uuid": "B", "frame": [800, 0, 800, 600], "visibleFrame": [800, 0, 800, 600]}]})",
                                   &error))
        << error.toStdString();
    SpaceNotesManager& m = notes();
    // Without a UUID or a display to itself, a Space can only be told apart by its ID within a
    // session, so the key carries both. The 36 characters checked below are the length of a UUID
    // written with hyphens and no braces.
    const QString session = QStringLiteral("session:") + m.sessionIdentity() + QStringLiteral(":");
    EXPECT_EQ(m.sessionIdentity().size(), 36);
    const std::pair<qint64, QString> cases[] = {
        {11, QStringLiteral("display-desktop:A")},  // the display's only Space without UUID
        {12, session + "12"},                       // full screen without UUID
        {13, QStringLiteral("uuid:U13")},
        {21, session + "21"},  // two Spaces without UUID on one display
        {22, session + "22"},
        {99, QStringLiteral("unassigned:99")},
    };
    // ID 99 is not on the desktop at all. It still gets a key, but one that is not recorded as a
    // binding, as the check on the stored map shows.
    for (const auto& [id, key] : cases) EXPECT_EQ(m.storageKey(id), key) << id;
    const QHash<QString, QString> bindings = *NotesJson::decodeStringMap(stored(SpaceNotesManager::bindingsKey));
    EXPECT_EQ(bindings.value("11"), QStringLiteral("display-desktop:A"));
    EXPECT_FALSE(bindings.contains("99"));

    // A Space that is gone keeps the key it was bound to; looking it up writes nothing.
    desktop().windowServer.removeSpace(13);
    test::publishSpaces(env());
    // With the stored bindings removed, a write of any kind would bring the key back, so its
    // absence at the end proves that neither lookup wrote. The right answers therefore come from
    // the manager's memory.
    env().defaults().remove(SpaceNotesManager::bindingsKey);
    EXPECT_EQ(m.storageKey(13), QStringLiteral("uuid:U13"));
    EXPECT_EQ(m.storageKey(11), QStringLiteral("display-desktop:A"));
    EXPECT_FALSE(env().defaults().contains(SpaceNotesManager::bindingsKey));  // unchanged binding: no write
}

// The seed files the same notes under several older kinds of key at once. Note a is under "4" and
// "pos:1:1", b under "pos:1:1" and the "suuid:" key, and c under the "suuid:" key and kK5.
TEST_F(SpaceNotesManagerTest, MigrationMovesNotesFromOlderKeysOnce) {
    // Copies of one NoteDoc share its id, and it is by id that the checks below recognise a note
    // in more than one list.
    NoteDoc a = withText("A"), b = withText("B"), c = withText("C");
    const auto list = [](std::initializer_list<NoteDoc> docs) { return QList<NoteDoc>(docs); };
    SpaceNotesManager::Store old;
    old.insert("4", list({a}));
    old.insert("pos:1:1", list({a, b}));
    // The UUID text is 36 characters long, so keeping 35 and adding "5" turns Space 4's UUID into
    // Space 5's.
    old.insert("suuid:" + kU4.left(35) + "5", list({c, b}));  // Space 5's UUID
    old.insert(kK5, list({c}));
    old.insert("legacy-key", list({withText("L")}));
    const QByteArray before = NotesJson::encodeStore(old);
    store(SpaceNotesManager::docsKey, before);
    TrashedItem t1, t2;
    // Trash entries name their Space by key too, so they have to be renamed along with the notes;
    // otherwise t1 and t2 would point at keys that no longer exist.
    t1.spaceKey = "suuid:" + kU4.left(35) + "5";
    t2.spaceKey = "4";
    t1.deletedAt = t2.deletedAt = now();
    store(SpaceNotesManager::trashKey, NotesJson::encodeTrash({t1, t2}));
    // The map gives an older key its new UUID. "legacy-key" becomes "uuid:NEWUUID" even though no
    // listed Space has that UUID.
    store(SpaceNotesManager::idMapKey, R"({"legacy-key": "NEWUUID", "ignored": ""})");

    SpaceNotesManager& m = notes();
    EXPECT_FALSE(m.identityReady());
    env().runPending();  // the first refresh after the Spaces are known runs it
    EXPECT_TRUE(m.identityReady());

    const SpaceNotesManager::Store& s = m.store();
    // Space 4's notes move from "4" to its UUID key, and a also leaves "pos:1:1". That positional
    // key itself stays, with b in it, although b is merged into kK5 as well.
    ASSERT_EQ(s.value(kK4).size(), 1);
    EXPECT_EQ(s.value(kK4)[0].id, a.id);
    ASSERT_EQ(s.value("pos:1:1").size(), 1);
    EXPECT_EQ(s.value("pos:1:1")[0].id, b.id);
    EXPECT_FALSE(s.contains("4"));
    // kK5 starts as [c] and the "suuid:" list is [c, b]. The c that is already there is not added
    // again, so the result is [c, b].
    ASSERT_EQ(s.value(kK5).size(), 2);  // merged once each, in order
    EXPECT_EQ(s.value(kK5)[0].id, c.id);
    EXPECT_EQ(s.value(kK5)[1].id, b.id);
    EXPECT_FALSE(s.contains("suuid:" + kU4.left(35) + "5"));
    EXPECT_EQ(s.value("uuid:NEWUUID").size(), 1);
    EXPECT_FALSE(s.contains("legacy-key"));
    EXPECT_EQ(m.trash()[0].spaceKey, kK5);
    EXPECT_EQ(m.trash()[1].spaceKey, kK4);
    EXPECT_EQ(NotesJson::decodeStringMap(stored(SpaceNotesManager::bindingsKey))->value("4"), kK4);
    // The backup is the stored collection byte for byte, as it was before any key was changed.
    EXPECT_EQ(stored(SpaceNotesManager::beforeStableKey), before);

    // A later launch keeps the first backup.
    installShared(new SpaceNotesManager(env().platform()));
    // Creating a note writes the changed store, which is the moment a second backup could
    // overwrite the first with data that has already been migrated.
    notes().createDoc(4, NoteTab::Kind::text);
    EXPECT_EQ(stored(SpaceNotesManager::beforeStableKey), before);
}

// The notes of a store kept aside at start are only in that copy: the user is told where,
// and the log says it from the notes' side too.
TEST_F(SpaceNotesManagerTest, AStoreKeptAsideIsNamedOnce) {
    // The cast to a reference throws if the environment uses another kind of store, so the test
    // cannot go on with the wrong one. The kept-aside state is set before notes() because the
    // notice is expected as soon as the manager exists.
    auto& records = dynamic_cast<platform::sim::MemoryRecordStore&>(*env().platform().records);
    records.setKeptAside("/data/wendlow/records.sqlite.unreadable-1", "file is not a database");
    EXPECT_EQ(notes().storageNotice(),
              "Could not read the notes; they are kept in /data/wendlow/records.sqlite.unreadable-1 and new notes "
              "start empty");
    EXPECT_TRUE(notes().store().isEmpty());
    EXPECT_TRUE(env().logContains("[Notes] Could not read the record store (file is not a database); the notes in it "
                                  "are kept as /data/wendlow/records.sqlite.unreadable-1, and notes start empty"));

    // A manager built once nothing is kept aside has no notice. It is built directly, so the
    // shared manager and its notice are left alone.
    records.setKeptAside({}, {});
    SpaceNotesManager readable(env().platform());
    EXPECT_EQ(readable.storageNotice(), std::nullopt);
}

// One note under two decimal IDs gives no single Space to move it to, so neither copy moves. In
// the migration test the second copy was under a positional key, and that did not hold back the
// move from "4".
TEST_F(SpaceNotesManagerTest, NotesUnderTwoDecimalIDsStayWhereTheyAre) {
    NoteDoc a = withText("A");
    SpaceNotesManager::Store old;
    old.insert("4", {a});
    old.insert("77", {a});
    store(SpaceNotesManager::docsKey, NotesJson::encodeStore(old));
    SpaceNotesManager& m = notes();
    // Runs the move at once instead of leaving it to the queued refresh, so the checks below see
    // its final result.
    m.ensureStableIdentity();
    EXPECT_EQ(m.store().value("4").size(), 1);
    EXPECT_FALSE(m.store().contains(kK4));
    // Both "4" and "77" count as orphan keys here, because Space 4 now goes by kK4. The two copies
    // share an id and so give one row.
    EXPECT_EQ(m.orphanedNotes().size(), 1);  // listed once
}

// The sweep removes a note that has no content and was never moved by the user, and a trash entry
// once its age reaches the window. It changes only what the manager holds in memory.
TEST_F(SpaceNotesManagerTest, LaunchSweepsBlankNotesAndExpiredTrashWithoutWriting) {
    NoteDoc blank;
    // A title alone does not count as content, so this note is swept.
    blank.tabs.first().title = QStringLiteral("Scratch");
    NoteDoc moved;
    // The note is otherwise blank; the flag alone is what saves it from the sweep.
    moved.userMoved = true;
    NoteDoc item;
    item.tabs = {checklist(1)};
    // A checklist item counts as content even when its text is empty, so this note stays.
    item.tabs[0].todos[0].text.clear();
    SpaceNotesManager::Store old;
    old.insert(kK4, {blank});
    old.insert(kK5, {moved, item});
    // A key whose list is empty disappears as well, which leaves kK5 as the only key in memory.
    old.insert("uuid:EMPTY", {});
    const QByteArray docs = NotesJson::encodeStore(old);
    store(SpaceNotesManager::docsKey, docs);
    // The four ages lie around the 30-day limit: 29 days stays, 31 days goes, exactly 30 days
    // goes, and one second less than 30 days stays. An entry is kept only while its age is below
    // the window.
    QList<TrashedItem> trash(4);
    trash[0].deletedAt = now().addDays(-29);
    trash[1].deletedAt = now().addDays(-31);
    trash[2].deletedAt = now().addSecs(-SpaceNotesManager::trashWindowSeconds);  // exactly 30 days
    trash[3].deletedAt = now().addSecs(-SpaceNotesManager::trashWindowSeconds + 1);
    const QByteArray trashData = NotesJson::encodeTrash(trash);
    store(SpaceNotesManager::trashKey, trashData);

    SpaceNotesManager& m = notes();
    EXPECT_EQ(m.store().keys(), QStringList{kK5});
    EXPECT_EQ(m.store().value(kK5).size(), 2);
    ASSERT_EQ(m.trash().size(), 2);
    EXPECT_EQ(m.trash()[0].id, trash[0].id);
    EXPECT_EQ(m.trash()[1].id, trash[3].id);
    // The name in the message is the title of the tab, the only title this test sets. The log
    // writes ids in upper case without braces, so the id is converted to match.
    EXPECT_TRUE(env().logContains(QStringLiteral("LAUNCH SWEEP dropping note 'Scratch' id=%1 rtfBytes=0 todos=0 tabs=1")
                                      .arg(blank.id.toString(QUuid::WithoutBraces).toUpper())));
    // What the sweep left out is still stored until the next change.
    EXPECT_EQ(NotesJson::decodeStore(stored(SpaceNotesManager::docsKey))->value(kK4).size(), 1);
    EXPECT_EQ(stored(SpaceNotesManager::trashKey), trashData);
}

// The collection in the current form does not parse, so the manager falls back to the form that
// held a single note for each Space.
TEST_F(SpaceNotesManagerTest, OlderOneNotePerSpaceFormIsImportedWhileNoStoreReads) {
    store(SpaceNotesManager::legacyKey,
          R"({"4": {"rtfData": "e1xydGYxIG9sZH0=", "pinned": true, "frameString": "{{1, 2}, {3, 4}}"},
              "pos:1": {"rtfData": "", "pinned": false}})");
    store(SpaceNotesManager::docsKey, "{broken");
    SpaceNotesManager& m = notes();
    // "pos:1" has no text and is not imported. The other note is still under "4" because the
    // refresh that renames keys has not run yet.
    ASSERT_EQ(m.store().keys(), QStringList{"4"});
    const NoteDoc doc = m.store().value("4")[0];
    EXPECT_EQ(doc.tabs[0].rtfData, QByteArray("{\\rtf1 old}"));
    EXPECT_EQ(doc.frameString, QStringLiteral("{{1, 2}, {3, 4}}"));
    // The older form has no open state; an imported note starts open.
    EXPECT_TRUE(doc.isOpen);
    // The import leaves the older data where it was.
    EXPECT_EQ(stored(SpaceNotesManager::legacyKey).size() > 0, true);
}

// Each value is valid JSON that fails one level further in: a tab kind the decoder does not
// accept, an id that is not a UUID, and a number where a Space's record belongs.
TEST_F(SpaceNotesManagerTest, AnUndecodableCollectionIsBackedUpBeforeItIsReplaced) {
    const QByteArray badDocs = R"({"uuid:X": [{"tabs": [{"kind": "sketch"}]}]})";
    const QByteArray badTrash = R"([{"id": "nope"}])";
    const QByteArray badHistory = R"({"k": 1})";
    store(SpaceNotesManager::docsKey, badDocs);
    store(SpaceNotesManager::trashKey, badTrash);
    store(SpaceNotesManager::historyKey, badHistory);
    SpaceNotesManager& m = notes();
    EXPECT_TRUE(m.store().isEmpty());
    EXPECT_TRUE(m.trash().isEmpty());
    // Moving the notes out of the settings file copies what does not decode aside there.
    for (const QString& key : {SpaceNotesManager::docsKey, SpaceNotesManager::trashKey, SpaceNotesManager::historyKey})
        EXPECT_FALSE(env().defaults().contains(key)) << key.toStdString();
    // The original key is gone from the settings, so these ".backup" values hold the exact bytes
    // that could not be read.
    EXPECT_EQ(env().defaults().dataValue(SpaceNotesManager::docsKey + ".backup"), badDocs);
    EXPECT_EQ(env().defaults().dataValue(SpaceNotesManager::trashKey + ".backup"), badTrash);
    EXPECT_EQ(env().defaults().dataValue(SpaceNotesManager::historyKey + ".backup"), badHistory);

    const NoteDoc doc = m.createDoc(4, NoteTab::Kind::text);
    m.trashDoc(doc.id, 4);  // writes the store, the trash and the history
    // decodeStore() returns an optional, so this checks that what is stored now decodes again
    // after the write.
    EXPECT_TRUE(NotesJson::decodeStore(stored(SpaceNotesManager::docsKey)));
    EXPECT_TRUE(env().logContains(SpaceNotesManager::docsKey));
}

// One bad record leaves out only itself: the other notes, trash entries and Space names load,
// and the settings file's form is copied aside there once as the rest moves out.
TEST_F(SpaceNotesManagerTest, OneBadRecordHidesNoOtherRecord) {
    const NoteDoc first = withText("first"), second = withText("second");
    TrashedItem trashed;
    trashed.spaceKey = kK5;
    trashed.deletedAt = now().addSecs(-60);
    trashed.doc = withText("trashed");
    // The parameter is generic because QJsonDocument is built from an object in two of the
    // collections and from an array in the third.
    const auto json = [](const auto& value) { return QJsonDocument(value).toJson(QJsonDocument::Compact); };
    const QJsonObject badDoc{{"tabs", QJsonArray{QJsonObject{{"kind", "sketch"}}}}};
    // Each collection mixes good and bad records: a bad note between two good ones and a Space
    // whose value is no list, a trash entry with a bad id before a good one, and a history record
    // that is a number.
    const struct {
        const QString& key;
        QByteArray stored;
    } collections[] = {
        {SpaceNotesManager::docsKey,
         json(QJsonObject{{kK4, QJsonArray{NotesJson::encode(first), badDoc, NotesJson::encode(second)}},
                          {kK5, "not a list"}})},
        {SpaceNotesManager::trashKey, json(QJsonArray{QJsonObject{{"id", "nope"}}, NotesJson::encode(trashed)})},
        {SpaceNotesManager::historyKey,
         json(QJsonObject{{"bad", 1}, {kK4, QJsonObject{{"name", "Mail"}, {"display", "Built-in"}}}})},
    };
    for (const auto& c : collections) store(c.key, c.stored);

    SpaceNotesManager& m = notes();
    // kK5 drops out because its value is not a list, while kK4 keeps its two good notes in their
    // order.
    ASSERT_EQ(m.store().keys(), QStringList{kK4});
    ASSERT_EQ(m.store().value(kK4).size(), 2);
    EXPECT_EQ(m.store().value(kK4)[0].id, first.id);
    EXPECT_EQ(m.store().value(kK4)[1].id, second.id);
    ASSERT_EQ(m.trash().size(), 1);
    EXPECT_EQ(m.trash()[0].id, trashed.id);
    EXPECT_EQ(m.spaceHistory().value(kK4).name, "Mail");
    EXPECT_FALSE(m.spaceHistory().contains("bad"));
    for (const auto& c : collections) {
        EXPECT_TRUE(env().logContains("Could not decode " + c.key)) << c.key.toStdString();
        EXPECT_EQ(env().defaults().dataValue(c.key + ".backup"), c.stored) << c.key.toStdString();
    }

    // The note goes to Space 6, so Space 4's list is not the one edited. It must still hold both
    // notes after the write, and the trash then has the old entry and the new one.
    const NoteDoc added = m.createDoc(6, NoteTab::Kind::text);
    m.trashDoc(added.id, 6);  // writes the store, the trash and the history
    const std::optional<SpaceNotesManager::Store> written = NotesJson::decodeStore(stored(SpaceNotesManager::docsKey));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->value(kK4).size(), 2);
    EXPECT_EQ(NotesJson::decodeTrash(stored(SpaceNotesManager::trashKey))->size(), 2);
}

// Walks one Space through the life of its notes. Many steps build on the three notes made at the
// start, so their order matters.
TEST_F(SpaceNotesManagerTest, CreateUpdateOpenDockAndClose) {
    SpaceNotesManager& m = notes();
    EXPECT_EQ(m.createDoc(4, NoteTab::Kind::text).title, QStringLiteral("Note"));
    EXPECT_EQ(m.createDoc(4, NoteTab::Kind::todo).tabs[0].title, QStringLiteral("Todo 2"));
    NoteDoc third = m.createDoc(4, NoteTab::Kind::text);
    EXPECT_EQ(third.title, QStringLiteral("Note 3"));
    EXPECT_EQ(NotesJson::decodeStore(stored(SpaceNotesManager::docsKey))->value(kK4).size(), 3);
    EXPECT_EQ(m.spaceHistory().value(kK4), (SpaceNotesManager::SpaceSnapshot{"Desktop 1", "Built-in"}));

    // Edge-handle placement is never changed by an update.
    QList<NoteDoc> list = m.store().value(kK4);
    list[2].nubPosY = 0.5;
    list[2].nubDisplayID = 1;
    // list and s are copies, so the placement takes effect only through setStore(). It has to be
    // set this way because updateDoc() keeps the stored placement: the 0.9 passed below is ignored
    // and 0.5 remains.
    SpaceNotesManager::Store s = m.store();
    s.insert(kK4, list);
    m.setStore(s);
    third.tabs[0].rtfData = "{\\rtf1 hello}";
    third.nubPosY = 0.9;
    m.updateDoc(third, 4);
    EXPECT_EQ(m.doc(third.id, 4)->nubPosY, 0.5);
    EXPECT_EQ(m.doc(third.id, 4)->tabs[0].rtfData, QByteArray("{\\rtf1 hello}"));
    EXPECT_TRUE(m.hasNote(4));
    EXPECT_FALSE(m.hasNote(5));

    // Docking also closes the note and stamps the time; undocking opens it again and clears the
    // stamp.
    m.setDocked(true, third.id, 4);
    NoteDoc d = *m.doc(third.id, 4);
    EXPECT_TRUE(d.docked);
    EXPECT_FALSE(d.isOpen);
    EXPECT_EQ(d.closedAt, now());
    EXPECT_EQ(m.dockedDocs(4).size(), 1);
    m.setDocked(false, third.id, 4);
    d = *m.doc(third.id, 4);
    EXPECT_TRUE(d.isOpen && !d.docked && !d.closedAt);

    // The most recently closed undocked note; one without a date counts as oldest.
    EXPECT_FALSE(m.lastClosedDoc(4));
    // list[0] is closed without a date, list[1] was closed 100 seconds ago and the third note is
    // still open, so list[1] is the answer. Once the third is closed with the current time, it
    // becomes the newest.
    list = m.store().value(kK4);
    list[0].isOpen = false;
    list[1].isOpen = false;
    list[1].closedAt = now().addSecs(-100);
    s = m.store();
    s.insert(kK4, list);
    m.setStore(s);
    EXPECT_EQ(m.lastClosedDoc(4)->id, list[1].id);
    env().advance(5);
    m.setOpen(false, third.id, 4);
    EXPECT_EQ(m.lastClosedDoc(4)->id, third.id);
    m.setOpen(false, QUuid::createUuid(), 4);  // unknown note: nothing
}

// updateDoc() compares the new content with the stored content and puts what was lost in the
// trash, tab by tab, or as a whole note when nothing is left.
TEST_F(SpaceNotesManagerTest, UpdatesThatLoseContentPutItInTheTrash) {
    SpaceNotesManager& m = notes();
    NoteDoc doc = m.createDoc(4, NoteTab::Kind::todo);
    doc.tabs[0] = checklist(3);
    doc.tabs.append(checklist(2));
    doc.tabs.append(NoteTab{});
    doc.tabs[2].rtfData = "{\\rtf1 words}";
    m.updateDoc(doc, 4);
    // The first checklist has two open items and the second has one, which makes three. Adding
    // content loses nothing, so the trash is still empty.
    EXPECT_EQ(m.openTodoCount(4), 3);
    EXPECT_TRUE(m.trash().isEmpty());

    // The first checklist emptied, the second one gone: one tab entry each.
    NoteDoc edited = doc;
    // The emptied tab stays in the note while the other is removed, and both count as lost. The
    // text tab still has words, so the note is not blank and the entries are for single tabs.
    edited.tabs[0].todos.clear();
    edited.tabs.removeAt(1);
    m.updateDoc(edited, 4);
    ASSERT_EQ(m.trash().size(), 2);
    EXPECT_EQ(m.trash()[0].tab->todos.size(), 3);
    EXPECT_EQ(m.trash()[1].tab->todos.size(), 2);
    EXPECT_EQ(m.trash()[0].sourceDocID, doc.id);
    EXPECT_EQ(m.recentTrash(4).size(), 2);

    // Clearing the text leaves a blank note: the previous content goes in whole, under a new id.
    NoteDoc cleared = *m.doc(doc.id, 4);
    // Removing the second checklist moved the text tab from index 2 to 1. RTF without any visible
    // text counts as empty, and with the checklist already cleared the whole note is now blank.
    cleared.tabs[1].rtfData = "{\\rtf1 }";
    m.updateDoc(cleared, 4);
    ASSERT_EQ(m.trash().size(), 3);
    const TrashedItem whole = m.trash()[2];
    ASSERT_TRUE(whole.doc);
    // The live note keeps its id, so the trashed copy needs another one; otherwise two notes would
    // share an id.
    EXPECT_NE(whole.doc->id, doc.id);
    EXPECT_EQ(whole.doc->tabs[1].rtfData, QByteArray("{\\rtf1 words}"));
    EXPECT_EQ(m.docs(4)[0].id, doc.id);
    EXPECT_TRUE(m.docs(4)[0].isBlank());
}

TEST_F(SpaceNotesManagerTest, MovingAssigningAndRecovering) {
    SpaceNotesManager& m = notes();
    NoteDoc doc = m.createDoc(4, NoteTab::Kind::text);
    // Moving a note to the Space it is already in must neither lose nor double it.
    m.moveDoc(doc, 4, 4);
    EXPECT_EQ(m.docs(4).size(), 1);

    m.setDocked(true, doc.id, 4);
    doc = *m.doc(doc.id, 4);
    // moveDoc() works from the copy passed in. This one is docked, closed and has a placement, and
    // all of that is cleared on arrival, so the note shows up open in its new Space.
    doc.nubPosY = 0.3;
    m.moveDoc(doc, 4, 5);
    EXPECT_TRUE(m.store().contains(kK4));  // kept, empty
    EXPECT_TRUE(m.docs(4).isEmpty());
    NoteDoc moved = m.docs(5)[0];
    EXPECT_TRUE(moved.isOpen && !moved.docked && !moved.closedAt && !moved.nubPosY);
    m.moveDoc(doc, 4, 5);  // already there: not doubled
    EXPECT_EQ(m.docs(5).size(), 1);

    // 12345 is not a listed Space, so the call is refused; the note is still in Space 5 for the
    // steps that follow.
    EXPECT_FALSE(m.assignLibraryNote(doc.id, 12345));
    doc.frameString = QStringLiteral("{{0, 0}, {10, 10}}");
    m.updateDoc(doc, 5);
    EXPECT_TRUE(m.assignLibraryNote(doc.id, 8));
    EXPECT_TRUE(m.docs(5).isEmpty());
    // The saved frame set above is dropped when the note goes from Space 5 on "Built-in" to Space
    // 8 on "DP-1".
    EXPECT_FALSE(m.docs(8)[0].frameString);

    // A note under a key of no listed Space is an orphan until it is recovered.
    NoteDoc orphan = withText("lost");
    orphan.isOpen = false;
    orphan.docked = true;
    NoteDoc blankOrphan;
    SpaceNotesManager::Store s = m.store();
    s.insert("uuid:GONE", {orphan, blankOrphan});
    s.insert("uuid:ALSO-GONE", {orphan});
    m.setStore(s);
    // The two copies of the orphan count once and the blank one is left out, so a single note is
    // listed.
    ASSERT_EQ(m.orphanedNotes().size(), 1);
    const QList<SpaceNotesManager::LibraryNote> rows = m.libraryNotes();
    // Notes of listed Spaces come first, and orphans have no spaceID. Three rows are more than the
    // note in Space 8 plus the one from orphanedNotes(), so the two lists do not filter alike.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].spaceID, 8);
    EXPECT_FALSE(rows[1].spaceID);
    // Recovery takes the note out from under every orphan key that held it, as the check on
    // "uuid:ALSO-GONE" shows. That is why a second call finds nothing and returns false.
    EXPECT_TRUE(m.recoverOrphanedNote(orphan.id, 6));
    EXPECT_FALSE(m.recoverOrphanedNote(orphan.id, 6));
    EXPECT_TRUE(m.docs(6)[0].isOpen);
    EXPECT_FALSE(m.docs(6)[0].docked);
    EXPECT_TRUE(m.store().value("uuid:ALSO-GONE").isEmpty());
}

TEST_F(SpaceNotesManagerTest, TrashExpiryRestoreAndPermanentDeletion) {
    SpaceNotesManager& m = notes();
    NoteDoc doc = m.createDoc(4, NoteTab::Kind::text);
    m.trashDoc(doc.id, 4);
    ASSERT_EQ(m.trash().size(), 1);
    EXPECT_EQ(m.trash()[0].doc->id, doc.id);
    const QUuid firstEntry = m.trash()[0].id;

    // One second before the end of the window the entry is still recent; at exactly the window's
    // length it is not, the same limit the launch sweep applies.
    env().advance(SpaceNotesManager::trashWindowSeconds - 1);
    EXPECT_EQ(m.allRecentTrash().size(), 1);
    env().advance(1);  // exactly 30 days
    EXPECT_TRUE(m.allRecentTrash().isEmpty());
    EXPECT_EQ(m.trash().size(), 1);  // the queries remove nothing
    // Adding an entry first removes the expired ones, so the count stays at one while the id
    // changes.
    m.trashTab(NoteTab{}, doc.id, 4);
    ASSERT_EQ(m.trash().size(), 1);  // purged before the append
    EXPECT_NE(m.trash()[0].id, firstEntry);

    // A whole note that was docked when trashed comes back open and undocked.
    NoteDoc dockedDoc = m.createDoc(6, NoteTab::Kind::text);
    m.setDocked(true, dockedDoc.id, 6);
    m.trashDoc(dockedDoc.id, 6);
    // New entries go to the end, so last() is the note just trashed. It is taken out with its
    // docked flag still set; restoreDoc() is what clears it.
    const std::optional<TrashedItem> taken = m.takeFromTrash(m.trash().last().id);
    ASSERT_TRUE(taken && taken->doc && taken->doc->docked);
    m.restoreDoc(*taken->doc, 6);
    const NoteDoc restored = *m.doc(dockedDoc.id, 6);
    EXPECT_TRUE(restored.isOpen && !restored.docked && !restored.closedAt);

    // An id that is not in the trash gives an empty result and leaves the stored bytes as they
    // were.
    const QByteArray before = stored(SpaceNotesManager::trashKey);
    EXPECT_FALSE(m.takeFromTrash(QUuid::createUuid()));
    EXPECT_EQ(stored(SpaceNotesManager::trashKey), before);
    EXPECT_TRUE(m.takeFromTrash(m.trash()[0].id));
    EXPECT_TRUE(m.trash().isEmpty());

    // The library call gets only the note's id, so the manager has to find the Space itself; the
    // entry records it as kK5.
    NoteDoc library = m.createDoc(5, NoteTab::Kind::text);
    m.trashLibraryNote(library.id);
    EXPECT_EQ(m.trash()[0].spaceKey, kK5);
    EXPECT_TRUE(m.docs(5).isEmpty());

    // Clears the captured log so that the check for the absence of "deleteDoc" covers this one
    // call.
    env().clearCaptured();
    m.deleteDoc(QUuid::createUuid(), 6);  // logs nothing, still stores an empty list
    EXPECT_TRUE(m.store().contains(QStringLiteral("uuid:B1F3C2D4-0001-4A5B-9C7D-000000000006")));
    EXPECT_FALSE(env().logContains(QStringLiteral("deleteDoc")));
    NoteDoc gone = m.createDoc(4, NoteTab::Kind::text);
    m.deleteDoc(gone.id, 4);
    EXPECT_TRUE(env().logContains(QStringLiteral("deleteDoc PERMANENT 'Note' id=%1 rtfBytes=0 todos=0 empty=true")
                                      .arg(gone.id.toString(QUuid::WithoutBraces).toUpper())));
    EXPECT_FALSE(m.doc(gone.id, 4));
}

TEST_F(SpaceNotesManagerTest, SpaceHistoryRecordsSpacesWithNotesOrTrashAndWritesOnlyChanges) {
    test::CountingRecordStore rows;
    // The store has to be replaced before notes() builds the manager, or the writes would not be
    // counted.
    env().platform().records = &rows;
    SpaceNotesManager& m = notes();
    env().runPending();
    EXPECT_TRUE(NotesJson::decodeHistory(stored(SpaceNotesManager::historyKey))->isEmpty());  // nothing to record yet
    // A trash entry alone is enough to have its Space recorded; the note it names need not exist.
    m.trashTab(NoteTab{}, QUuid::createUuid(), 9);
    m.refreshSpaceHistory();
    // Space 9 has no name of its own yet. It is the second Space on "DP-1" after 8, hence "Desktop
    // 2".
    EXPECT_EQ(m.spaceHistory().value(QStringLiteral("uuid:B1F3C2D4-0001-4A5B-9C7D-000000000009")),
              (SpaceNotesManager::SpaceSnapshot{"Desktop 2", "DP-1"}));
    rows.puts = 0;
    m.refreshSpaceHistory();
    EXPECT_EQ(rows.puts, 0);
    // The rename reaches the history through queued work, so runPending() has to come before the
    // count is read.
    SettingsManager::shared().setName(QStringLiteral("Music"), 9);
    env().runPending();
    EXPECT_EQ(rows.puts, 1);  // that Space's row
    EXPECT_EQ(m.spaceHistory().value(QStringLiteral("uuid:B1F3C2D4-0001-4A5B-9C7D-000000000009")).name,
              QStringLiteral("Music"));
}


// Every notes row as stored, by kind.
using Rows = QMap<QString, QList<platform::RecordStore::Row>>;
// The kind "notes.unreadable" is not included, so comparing two results says nothing about rows
// set aside there.
Rows notesRows(const platform::RecordStore& store) {
    Rows rows;
    for (const char* kind : {"notes.doc", "notes.tab", "notes.trash", "notes.history", "notes.picture", "notes.meta"})
        rows.insert(kind, store.rows(kind));
    return rows;
}

// One row that does not decode hides that row alone: it is kept as it was, with everything it
// could own, through a restart, a change to its Space and another restart.
TEST_F(SpaceNotesManagerTest, ARowThatDoesNotDecodeIsKeptWithAllItOwns) {
    // 20 lines of 128 hex digits make 2560 digits, or 1280 bytes of picture. It ends up in a
    // "notes.picture" row apart from its tab, and one case below damages that row.
    QByteArray picture = "{\\rtf1 look {\\pict\\pngblip\n";
    for (int line = 0; line < 20; ++line) picture += QByteArray(128, '7') + '\n';
    picture += "}}";
    NoteDoc first = withText("first"), second = withText("second"), third = withText("third");
    // The second note is the one the note and tab cases damage. It has a picture tab and a
    // checklist tab, so there is something it owns that could get lost with it.
    second.tabs.append(checklist(2));
    second.tabs[0].rtfData = picture;
    TrashedItem trashed;
    trashed.spaceKey = kK5;
    trashed.deletedAt = now().addSecs(-60);
    trashed.doc = withText("trashed");
    TrashedItem trashedTab = trashed;
    // The copy needs its own id to be a separate entry; it holds a tab where the other holds a
    // whole note.
    trashedTab.id = QUuid::createUuid();
    trashedTab.doc.reset();
    trashedTab.tab = checklist(1);

    struct Case {
        const char* name;
        QString kind, group, key;  // the row damaged
        bool said;                 // the user is told
        QList<QUuid> shown;        // the notes of kK4 read
    };
    const QString secondTabs = uuidText(second.id);
    // Damage to a note's row or to either of its tabs hides the whole note, so the second is
    // missing from those three lists. Damage to the history, the trash order, the stored mark or a
    // picture hides no note and gives no notice.
    const Case cases[] = {
        {"a note", "notes.doc", kK4, "000001", true, {first.id, third.id}},
        {"a note's first tab", "notes.tab", secondTabs, uuidText(second.tabs[0].id), true, {first.id, third.id}},
        {"a note's checklist tab", "notes.tab", secondTabs, uuidText(second.tabs[1].id), true, {first.id, third.id}},
        {"a trash entry", "notes.trash", "", uuidText(trashed.id), true, {first.id, second.id, third.id}},
        {"a Space's history", "notes.history", "", kK4, false, {first.id, second.id, third.id}},
        {"the trash order", "notes.meta", "", "trashOrder", false, {first.id, second.id, third.id}},
        {"the mark that notes were stored", "notes.meta", "", "stored", false, {first.id, second.id, third.id}},
        {"a picture", "notes.picture", "", "", false, {first.id, second.id, third.id}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::sim::MemoryRecordStore store;
        // The copy shares the environment's settings and clock but points to a store of its own,
        // so each case starts with fresh rows.
        platform::Platform platform = env().platform();
        platform.records = &store;
        {
            NoteRecords records(store);
            ASSERT_TRUE(records.putDocs({{kK4, {first, second, third}}, {kK5, {withText("other Space")}}}));
            ASSERT_TRUE(records.putTrash({trashed, trashedTab}));
            // Stores the same two entries in the opposite order, so there is an order to record.
            // One case damages that "trashOrder" row, and the check on good below requires it to
            // exist.
            ASSERT_TRUE(records.putTrash({trashedTab, trashed}));
            ASSERT_TRUE(records.putHistory({{kK4, {"Mail", "Built-in"}}, {kK5, {"Web", "Built-in"}}}));
        }
        // The picture's group is known only once the rows are written, so it is looked up here and
        // not in the table.
        const QString group = c.kind == "notes.picture" ? store.groups(c.kind).value(0) : c.group;
        const std::optional<QByteArray> good = store.value(c.kind, group, c.key);
        ASSERT_TRUE(good);
        // Half of a valid row stands in for one that no longer decodes. The check before it stops
        // the case if the table names a row that does not exist.
        const QByteArray damaged = good->left(good->size() / 2);
        ASSERT_TRUE(store.put(c.kind, group, c.key, damaged));
        // Taken after the damage, so an equal result below means that the launch wrote nothing to
        // these kinds.
        const Rows before = notesRows(store);

        {
            SpaceNotesManager restarted(platform);
            QList<QUuid> shown;
            for (const NoteDoc& doc : restarted.store().value(kK4)) shown.append(doc.id);
            EXPECT_EQ(shown, c.shown);
            EXPECT_EQ(restarted.store().value(kK5).size(), 1);
            EXPECT_EQ(restarted.trash().size(), c.kind == "notes.trash" ? 1 : 2);
            EXPECT_EQ(restarted.storageNotice().has_value(), c.said);
            EXPECT_EQ(notesRows(store), before) << "the launch changed the notes rows";
            // For a bad tab the log names the list of its Space, not the tab, because it is the
            // note that is left out; a trash entry is named by its own id.
            if (c.said) {
                EXPECT_TRUE(env().logContains(QStringLiteral("%1 %2").arg(c.kind == "notes.trash" ? "notes.trash" : "notes.doc",
                                                                           c.kind == "notes.trash" ? c.key : kK4)));
            }

            // A change to the Space writes its list again; the note left out stays kept.
            NoteDoc edited = restarted.store().value(kK4).last();
            // The last note shown is the third in every case, so the edit never touches the hidden
            // one and yet has the Space written.
            edited.tabs[0].rtfData = "{\\rtf1 edited}";
            restarted.updateDoc(edited, 4);
        }
        // The earlier manager is already destroyed, so this one can know only what the store
        // holds.
        SpaceNotesManager again(platform);
        QList<QUuid> shown;
        for (const NoteDoc& doc : again.store().value(kK4)) shown.append(doc.id);
        EXPECT_EQ(shown, c.shown) << "a note lost or read twice after the Space was written";
        // The damaged bytes may still be in place or may have been set aside under
        // "notes.unreadable", with the kind as group and "group/key" as key. Either counts as
        // kept, provided that they are unchanged.
        bool kept = store.value(c.kind, group, c.key) == damaged;
        for (const platform::RecordStore::Row& row : store.rows("notes.unreadable"))
            kept = kept || (row.group == c.kind && row.key == group + "/" + c.key && row.value == damaged);
        EXPECT_TRUE(kept) << "the damaged row is gone";
        if (c.kind == "notes.doc" || c.kind == "notes.tab") {
            // The readable tabs must be set aside along with the damaged one, since the hidden
            // note could not be put together again without all of them.
            for (const NoteTab& tab : second.tabs) {
                EXPECT_TRUE(store.value("notes.unreadable", "notes.tab", secondTabs + "/" + uuidText(tab.id)))
                    << "a tab of the note left out is gone";
            }
        }
        // The hidden note is the only one that names the picture, so a cleanup that looked at the
        // readable notes alone would delete it.
        EXPECT_EQ(store.groups("notes.picture").size(), 1) << "the picture the note left out names was dropped";
    }
}

// A store that cannot take changes for a while is said once each time that starts, in one
// message with its reason.
TEST_F(SpaceNotesManagerTest, AStoreHoldingChangesIsSaidOnceWhileItLasts) {
    auto& records = dynamic_cast<platform::sim::MemoryRecordStore&>(*env().platform().records);
    SpaceNotesManager& m = notes();
    // Counts notices as they are raised; the text is read separately through storageNotice().
    int said = 0;
    QObject::connect(&m, &SpaceNotesManager::storageNoticeChanged, &m, [&] { ++said; });
    records.setHeld("another program is holding /data/records.sqlite");
    // The same reason reported again while the hold lasts does not raise a second notice.
    records.setHeld("another program is holding /data/records.sqlite");
    EXPECT_EQ(said, 1);
    EXPECT_EQ(m.storageNotice(), "Notes and time tracking are not saved right now: another program is holding "
                                 "/data/records.sqlite.");
    records.setHeld({});
    EXPECT_TRUE(env().logContains("[Notes] The record store takes changes again"));
    // After a release, a new hold is a new event: it is announced again, with its own reason in
    // the text.
    records.setHeld("the disk holding /data is full");
    EXPECT_EQ(said, 2);
    EXPECT_EQ(m.storageNotice(), "Notes and time tracking are not saved right now: the disk holding /data is full.");
}

// Typing and docking while the disk is full: every change is kept and stored once there is room.
TEST_F(SpaceNotesManagerTest, NotesTypedAndDockedOnAFullDiskAreStoredOnceThereIsRoom) {
    const QString path = env().home() + "/records.sqlite";
    // Called only to publish the Spaces; the notes themselves go through a separate manager on the
    // SQLite file below.
    notes();
    // The limit is 98,304 bytes. The body reports through its return value, and the checks at the
    // end look first for whether there is a result and then at the result itself.
    const std::optional<bool> kept = test::runWithFileSizeLimit(96 * 1024, [&] {
        platform::SqliteRecordStore store(path, {}, &env().clock());
        platform::Platform platform = env().platform();
        platform.records = &store;
        SpaceNotesManager m(platform);
        NoteDoc doc = m.createDoc(4, NoteTab::Kind::text);
        for (int i = 0; i < 40; ++i) {
            // The text grows by 2000 bytes a step up to 78,000 and changes its letter, so no two
            // versions are equal. The last one alone is smaller than the limit; it is the repeated
            // saves that have to fill the file.
            doc.tabs[0].rtfData = "{\\rtf1 " + QByteArray(i * 2000, 'a' + i % 26) + "}";
            m.updateDoc(doc, 4);
        }
        m.setDocked(true, doc.id, 4);
        // Both the store and the manager must report the hold. If the limit was never reached, the
        // body returns false, since the rest would prove nothing.
        const bool full = store.held() != platform::SqliteRecordStore::Held::no && m.storageNotice().has_value();
        // Thirty seconds pass while the file still cannot grow, then 120 more without the limit,
        // which gives the store time to try again by itself.
        env().advance(30);
        test::liftFileSizeLimit();
        env().advance(120);
        if (!full || store.held() != platform::SqliteRecordStore::Held::no) return false;
        // A second store on the same path sees what reached the file and not what the first one
        // keeps in memory. Both the last text and the docking must be there.
        platform::SqliteRecordStore reread(path);
        const SpaceNotesManager::Store stored = NoteRecords(reread).docs();
        return stored.value(kK4).size() == 1 && stored.value(kK4)[0].tabs[0].rtfData == doc.tabs[0].rtfData &&
               stored.value(kK4)[0].docked;
    });
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(*kept);
}

// A save the store refuses is kept in memory and tried again with a growing pause, and said once.
TEST_F(SpaceNotesManagerTest, AFailedSaveIsTriedAgainUntilItIsStored) {
    auto& records = dynamic_cast<platform::sim::MemoryRecordStore&>(*env().platform().records);
    SpaceNotesManager& m = notes();
    int said = 0;
    QObject::connect(&m, &SpaceNotesManager::storageNoticeChanged, &m, [&] { ++said; });
    NoteDoc doc = m.createDoc(4, NoteTab::Kind::text);
    // The failure starts after the note was created, so the store has the blank note and both
    // later changes are pending.
    records.setFailing(true);
    doc.tabs[0].rtfData = "{\\rtf1 typed while failing}";
    m.updateDoc(doc, 4);
    m.setDocked(true, doc.id, 4);
    // Two changes and two failed attempts to save still raise just one notice.
    env().advance(3);  // tried after 1 s and again after 2 s more
    EXPECT_EQ(said, 1);
    EXPECT_TRUE(m.storageNotice()->startsWith("Notes could not be saved ("));
    records.setFailing(false);
    // Reads the store anew on each call. If the note were missing, value(0) would give a default
    // note, which has one tab, so tabs[0] stays valid and the comparison fails cleanly.
    const auto storedDoc = [&] { return NoteRecords(records).docs().value(kK4).value(0); };
    EXPECT_NE(storedDoc().tabs[0].rtfData, doc.tabs[0].rtfData);
    // The pauses double: attempts at 1 s and 3 s have failed, and the next comes 4 s later, at 7
    // s. That one save has to carry both the text and the docking.
    env().advance(4);
    EXPECT_EQ(storedDoc().tabs[0].rtfData, doc.tabs[0].rtfData);
    EXPECT_TRUE(storedDoc().docked);
    EXPECT_TRUE(env().logContains("[Notes] Stored the notes that could not be stored before"));
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
