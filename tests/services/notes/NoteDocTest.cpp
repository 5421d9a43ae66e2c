/*
 * Checks a note's value types and their JSON form: when a note counts as blank, which title it or
 * a trash entry shows, what decoding accepts and what encoding writes. The decoding tests pass
 * literal JSON through one small parsing helper. The encoding test goes the full circle, building
 * a note in code, encoding it, decoding the result and encoding that again for comparison. The
 * last test covers the order in which trash entries are listed.
 */
#include "services/notes/NoteDoc.h"
#include "services/notes/NotesJson.h"
#include "services/notes/TrashedItem.h"

#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wendlow {
namespace WENDLOW_UNIT {

using test::WendlowTest;

class NoteDocTest : public WendlowTest {};

NoteTab textTab(const QByteArray& rtf) {
    NoteTab tab;
    tab.rtfData = rtf;
    return tab;
}

// The brackets make a one-element array, so a whole JSON value of whatever type can be handed to a
// decoder. Malformed text gives an empty array, and at(0) of that is an undefined value, so a typo
// in a test string would show up as a wrong type and not as a parse error.
QJsonValue json(const char* text) { return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0); }

TEST_F(NoteDocTest, BlankNotes) {
    // A checklist is judged by having items, not by their text: one item with an empty string
    // already makes the note non-blank.
    NoteTab oneEmptyItem;
    oneEmptyItem.kind = NoteTab::Kind::todo;
    oneEmptyItem.todos = {TodoItem{QUuid::createUuid(), QString(), false}};
    struct Case {
        const char* name;
        QList<NoteTab> tabs;
        bool blank;
    };
    // The marker rows use the code points of the empty and ticked ballot boxes, the bullet and the
    // ideographic space, each followed by "?" as the fallback character that a reader skips. Bytes
    // that cannot be read as rich text count as content, so such a note is not taken for an empty
    // one.
    const Case cases[] = {
        {"no tabs", {}, true},
        {"one new tab", {NoteTab{}}, true},
        {"markers and blanks only", {textTab("{\\rtf1 \\u9744?  \\u8226?\\u9745?\\par \\tab\\u12288?}")}, true},
        {"ballot box, space, bullet, newline", {textTab("{\\rtf1 \\u9744? \\u8226?\\par }")}, true},
        {"a picture and no text", {textTab("{\\rtf1 {\\pict\\pngblip 00}}")}, false},
        {"a word", {textTab("{\\rtf1 hi}")}, false},
        {"a checklist item with empty text", {oneEmptyItem}, false},
        {"data that is not rich text", {textTab("garbage")}, false},
        {"second tab holds text", {NoteTab{}, textTab("{\\rtf1 x}")}, false},
    };
    for (const Case& c : cases) {
        NoteDoc doc;
        doc.tabs = c.tabs;
        EXPECT_EQ(doc.isBlank(), c.blank) << c.name;
    }
}

TEST_F(NoteDocTest, TitlesOfNotesAndTrashEntries) {
    NoteDoc doc;
    doc.title = QStringLiteral("Own");
    // The first tab's title wins over the note's own, which shows only once there are no tabs.
    // first() is valid here because a new NoteDoc already has a tab.
    doc.tabs.first().title = QStringLiteral("First tab");
    EXPECT_EQ(doc.displayTitle(), QStringLiteral("First tab"));
    doc.tabs.clear();
    EXPECT_EQ(doc.displayTitle(), QStringLiteral("Own"));

    TrashedItem item;
    EXPECT_EQ(item.displayTitle(), QStringLiteral("Note"));
    item.doc = doc;
    EXPECT_EQ(item.displayTitle(), QStringLiteral("Own"));
    // With the note cleared, the title can only come from the tab.
    item.doc.reset();
    item.tab = NoteTab{};
    item.tab->title = QStringLiteral("Tab");
    EXPECT_EQ(item.displayTitle(), QStringLiteral("Tab"));
}

TEST_F(NoteDocTest, MissingAndNullKeysTakeDefaults) {
    // An explicit null must act exactly like an absent key, so both texts go through the same
    // expectations.
    for (const char* text : {"{}", R"({"id": null, "title": null, "tabs": null, "isOpen": null, "closedAt": null})"}) {
        const auto doc = NotesJson::decodeDoc(json(text));
        ASSERT_TRUE(doc) << text;
        EXPECT_FALSE(doc->id.isNull());
        EXPECT_EQ(doc->title, QStringLiteral("Note"));
        ASSERT_EQ(doc->tabs.size(), 1);
        EXPECT_EQ(doc->tabs[0].title, QStringLiteral("Note"));
        EXPECT_EQ(doc->tabs[0].kind, NoteTab::Kind::text);
        EXPECT_EQ(doc->activeTab, 0);
        EXPECT_TRUE(doc->isOpen);
        EXPECT_FALSE(doc->docked || doc->userMoved || doc->closedAt || doc->frameString || doc->nubPosY ||
                     doc->nubDisplayID);
    }
    // A tab list that is present but empty stays empty and gets no default tab. activeTab is not
    // clamped either: 7 comes through with no tabs at all, so a caller has to check the range
    // before indexing.
    const auto noTabs = NotesJson::decodeDoc(json(R"({"tabs": [], "activeTab": 7})"));
    ASSERT_TRUE(noTabs);
    EXPECT_TRUE(noTabs->tabs.isEmpty());
    EXPECT_EQ(noTabs->activeTab, 7);
    EXPECT_TRUE(noTabs->isBlank());
}

TEST_F(NoteDocTest, WrongKeysFailTheRecord) {
    // Each entry has one fault. The second id is one hex digit short, with 11 in its last group
    // instead of 12. The two checklist rows lack "done" and "text", which have no default, unlike
    // the keys of the note itself.
    const char* bad[] = {
        R"({"id": "not-a-uuid"})",
        R"({"id": "5B0E0C4A-2F4B-4C8E-9B1D-7E3A5F6C8D9"})",
        R"({"title": 3})",
        R"({"isOpen": "yes"})",
        R"({"activeTab": 1.5})",
        R"({"closedAt": "2024-01-01"})",
        R"({"nubDisplayID": true})",
        R"({"tabs": {}})",
        R"({"tabs": [{"kind": "sketch"}]})",
        R"({"tabs": [{"rtfData": "***"}]})",
        R"({"tabs": [{"todos": [{"id": "5B0E0C4A-2F4B-4C8E-9B1D-7E3A5F6C8D90", "text": "x"}]}]})",
        R"({"tabs": [{"todos": [{"id": "5B0E0C4A-2F4B-4C8E-9B1D-7E3A5F6C8D90", "done": false}]}]})",
        "[]",
    };
    for (const char* text : bad) {
        QString error;
        EXPECT_FALSE(NotesJson::decodeDoc(json(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    // One bad record fails its whole collection.
    EXPECT_FALSE(NotesJson::decodeStore(R"({"uuid:A": [{}], "uuid:B": [{"tabs": [{"kind": "sketch"}]}]})"));
    // Unlike a note, a trash entry is not filled up from defaults: an id and a Space key alone are
    // refused. The same goes for a history entry with only a name.
    EXPECT_FALSE(NotesJson::decodeTrash(R"([{"id": "5B0E0C4A-2F4B-4C8E-9B1D-7E3A5F6C8D90", "spaceKey": "k"}])"));
    EXPECT_FALSE(NotesJson::decodeHistory(R"({"k": {"name": "Mail"}})"));
    EXPECT_TRUE(NotesJson::decodeStore(R"({"uuid:A": [{}], "uuid:B": []})"));
}

TEST_F(NoteDocTest, EncodingLeavesOutAbsentFieldsAndReadsBackTheSame) {
    NoteDoc doc;
    QJsonObject o = NotesJson::encode(doc);
    for (const char* key : {"frameString", "closedAt", "nubPosY", "nubDisplayID"})
        EXPECT_FALSE(o.contains(QLatin1String(key))) << key;
    // QUuid prints lower-case digits, so the expected text is raised to upper case to match the
    // stored form.
    EXPECT_EQ(o.value("id").toString(), doc.id.toString(QUuid::WithoutBraces).toUpper());

    doc.frameString = QStringLiteral("{{10, 20}, {300, 200}}");
    // closedAt is stored as seconds counted from the start of 2001 UTC, which is 978307200 seconds
    // after the Unix epoch. The extra 1500 ms must therefore encode as 1.5, fraction included.
    doc.closedAt = QDateTime::fromMSecsSinceEpoch(978307200000LL + 1500, Qt::UTC);
    doc.nubPosY = 0.25;
    // The largest unsigned 32-bit value, which a signed 32-bit field could not hold.
    doc.nubDisplayID = 4294967295LL;
    doc.docked = true;
    doc.activeTab = 2;
    // The byte 0xFF is not valid UTF-8, so it comes back only if the data is stored as bytes and
    // not as text. The length is 9 because the array is built from raw bytes.
    doc.tabs.first().rtfData = QByteArray("{\\rtf1 \xff}", 9);
    doc.tabs.append(NoteTab{});
    doc.tabs.last().kind = NoteTab::Kind::todo;
    doc.tabs.last().todos = {TodoItem{QUuid::createUuid(), QStringLiteral("milk"), true}};
    o = NotesJson::encode(doc);
    EXPECT_DOUBLE_EQ(o.value("closedAt").toDouble(), 1.5);
    // Holds characters that JSON must escape (quote, backslash, tab, control character 1) and one
    // beyond ASCII, since the collection writer and the record encoder have to agree on them.
    doc.title = QStringLiteral("Quote \" slash \\ tab \t ctl \x01 \u00e9");
    o = NotesJson::encode(doc);
    // The collection writer gives what the record encoder gives.
    const QJsonObject streamed =
        QJsonDocument::fromJson(NotesJson::encodeStore({{QStringLiteral("k"), {doc}}})).object();
    EXPECT_EQ(streamed.value("k").toArray().at(0).toObject(), o);
    const auto back = NotesJson::decodeDoc(o);
    ASSERT_TRUE(back);
    // Equal encodings would not reveal a field that both of them lose, so the checklist and the
    // rich text are also compared directly below.
    EXPECT_EQ(NotesJson::encode(*back), o);
    EXPECT_EQ(back->tabs[1].todos, doc.tabs[1].todos);
    EXPECT_EQ(back->tabs[0].rtfData, doc.tabs[0].rtfData);

    TrashedItem item;
    item.spaceKey = QStringLiteral("uuid:X");
    item.deletedAt = *doc.closedAt;
    item.tab = doc.tabs[1];
    item.sourceDocID = doc.id;
    const QJsonObject t = NotesJson::encode(item);
    EXPECT_FALSE(t.contains("doc"));
    EXPECT_EQ(QJsonDocument::fromJson(NotesJson::encodeTrash({item})).array().at(0).toObject(), t);
    const auto itemBack = NotesJson::decodeTrashedItem(t);
    ASSERT_TRUE(itemBack);
    EXPECT_EQ(itemBack->sourceDocID, doc.id);
    EXPECT_EQ(itemBack->deletedAt, item.deletedAt);
}

TEST_F(NoteDocTest, TrashIsListedNewestFirstKeepingTheOrderOfEqualTimes) {
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    QList<TrashedItem> items(3);
    items[0].deletedAt = t0;
    items[1].deletedAt = t0.addSecs(5);
    items[2].deletedAt = t0;
    // The times are 1000, 1005 and 1000 seconds, so the order must be items 1, 0, 2. An unstable
    // sort could swap items 0 and 2, which only their ids tell apart.
    const QList<TrashedItem> sorted = sortedNewestFirst(items);
    EXPECT_EQ(sorted[0].id, items[1].id);
    EXPECT_EQ(sorted[1].id, items[0].id);
    EXPECT_EQ(sorted[2].id, items[2].id);
}

}  // namespace
}  // namespace wendlow
