/*
 * Checks the functions behind a list of notes and trash entries: the snippet shown for a note,
 * text search, the filters and their counts. Small builders make tabs and notes from plain
 * strings. Two tests deal with the decoded text that the library keeps between calls: it has to
 * follow a tab's bytes as they change, stay while the notes stay, and go once the tab is in
 * neither list. That kept text is shared by note search, trash search and plainText.
 */
#include "services/notes/NotesLibrary.h"

#include "support/TestEnvironment.h"

namespace wendlow {
namespace WENDLOW_UNIT {

using test::WendlowTest;

class NotesLibraryTest : public WendlowTest {};

// An empty body gives no bytes at all, not an empty rich text document, so a tab made this way can
// match a search only by its title.
NoteTab text(const QByteArray& body, const QString& title = QStringLiteral("Note")) {
    NoteTab tab;
    tab.title = title;
    tab.rtfData = body.isEmpty() ? QByteArray() : "{\\rtf1 " + body + "}";
    return tab;
}

NoteTab todo(const QStringList& items) {
    NoteTab tab;
    tab.kind = NoteTab::Kind::todo;
    for (const QString& t : items) tab.todos.append(TodoItem{QUuid::createUuid(), t, false});
    return tab;
}

NoteDoc note(QList<NoteTab> tabs) {
    NoteDoc doc;
    doc.tabs = tabs;
    return doc;
}

TEST_F(NotesLibraryTest, Snippets) {
    struct Case {
        const char* name;
        NoteDoc doc;
        QString snippet;
    };
    // Blank items are skipped and do not use up one of the three places, so "a", " ", "b", "c",
    // "d" gives a, b and c. Blankness is tested on trimmed text, yet the item is shown untrimmed.
    // In rich text, runs of spaces, tabs and paragraph breaks shrink to one space. A picture is
    // named only when there are no words to show.
    const Case cases[] = {
        {"no tabs", note({}), QStringLiteral("No content yet")},
        {"blank checklist, then two words", note({todo({" ", ""}), text("two words")}), QStringLiteral("two words")},
        {"first three non-blank items", note({todo({"a", " ", "b", "c", "d"})}), QStringLiteral("a \u00B7 b \u00B7 c")},
        {"items stay untrimmed", note({todo({" a "})}), QStringLiteral(" a ")},
        {"only a picture", note({text("{\\pict\\pngblip 00}")}), QStringLiteral("Image attachment")},
        {"words around blank lines", note({text("  one\\par\\par\\tab two  ")}), QStringLiteral("one two")},
        {"unreadable text", note({NoteTab{QUuid::createUuid(), "t", "junk", NoteTab::Kind::text, {}}}),
         QStringLiteral("No content yet")},
    };
    for (const Case& c : cases) EXPECT_EQ(NotesLibrary::snippet(c.doc), c.snippet) << c.name;
}

TEST_F(NotesLibraryTest, SearchLooksInTitlesItemsAndTextOfEveryTab) {
    NoteDoc doc = note({text("alpha", "First"), todo({"Milk"})});
    // Items are put on a text tab on purpose: search looks at them whatever the tab's kind is.
    doc.tabs[0].todos = {TodoItem{QUuid::createUuid(), QStringLiteral("hidden item"), false}};
    // The accented letter is stored as a hex escape, so the query for it matches only if search
    // reads the decoded text and not the raw bytes.
    doc.tabs.append(text("caf\\'e9 Zebra", "Third"));
    for (const char* q : {"", "   ", "first", "MILK", "hidden", "zebra", "caf\u00e9", "third", " alpha "})
        EXPECT_TRUE(NotesLibrary::matchesSearch(doc, QString::fromUtf8(q))) << q;
    for (const char* q : {"beta", "pict"}) EXPECT_FALSE(NotesLibrary::matchesSearch(doc, QString::fromUtf8(q))) << q;
}

// A tab's text is read once, then again whenever its bytes change: edited in place, replaced
// by others of the same length, or different in another copy of the same tab.
TEST_F(NotesLibraryTest, SearchFollowsTheTabsTextAsItChanges) {
    SpaceNotesManager::LibraryNote row{note({text("alpha")}), 4, std::nullopt};
    // Captures row by reference and copies it into a new list on each call, so every search sees
    // the latest edit under the same tab id.
    const auto found = [&](const char* q) {
        return NotesLibrary::filteredNotes({row}, NotesLibrary::Filter::all, QString::fromUtf8(q)).size();
    };
    EXPECT_EQ(found("alpha"), 1);
    // Both words have five letters, so neither the tab's id nor the length of its data shows the
    // change; only the bytes do.
    row.doc.tabs[0].rtfData.replace("alpha", "gamma");
    EXPECT_EQ(found("alpha"), 0);
    EXPECT_EQ(found("gamma"), 1);
    row.doc.tabs[0].rtfData = text("delta").rtfData;
    EXPECT_EQ(found("gamma"), 0);
    EXPECT_EQ(found("delta"), 1);

    // The copy has the note's tab id but other bytes, as when an older state of a tab lies in the
    // trash. Text read for one must not answer for the other, hence the checks on both sides, with
    // the note searched again last.
    TrashedItem copy;
    copy.tab = row.doc.tabs[0];
    copy.tab->rtfData.replace("delta", "sigma");
    EXPECT_EQ(NotesLibrary::filteredTrash({copy}, "sigma").size(), 1);
    EXPECT_TRUE(NotesLibrary::filteredTrash({copy}, "delta").isEmpty());
    EXPECT_EQ(found("delta"), 1);
    EXPECT_EQ(found("sigma"), 0);
}

// A tab's text is read from its rich text once while the notes stay as they are: searches
// that read no text (an empty one, one that a title matches) keep it, in the notes and in the
// trash alike; a tab gone from both lists is forgotten.
TEST_F(NotesLibraryTest, TextsReadStayWhileTheNotesStayTheSame) {
    SpaceNotesManager::LibraryNote row{note({text("alpha", "Plans")}), 4, std::nullopt};
    TrashedItem trashed;
    trashed.tab = text("omega", "Old plans");
    const auto search = [&](const QList<SpaceNotesManager::LibraryNote>& rows, const QList<TrashedItem>& trash,
                            const char* q) {
        NotesLibrary::filteredNotes(rows, NotesLibrary::Filter::all, QString::fromUtf8(q));
        NotesLibrary::filteredTrash(trash, QString::fromUtf8(q));
    };
    // No title contains "zebra", so this search has to read the text of both tabs.
    search({row}, {trashed}, "zebra");
    // Held here, so that a text read again could not come back in the same place.
    const QString noteText = NotesLibrary::plainText(row.doc.tabs[0]);
    const QString trashText = NotesLibrary::plainText(*trashed.tab);
    // Each query is either empty or found in both titles, "Plans" and "Old plans", so none of them
    // needs the text. Such searches must not drop what was read before.
    for (const char* q : {"", "plans", "", "PLANS", "pl", ""}) search({row}, {trashed}, q);
    // QString shares its buffer between copies, so an equal address means the kept string was
    // returned, while a new decoding would have a buffer of its own.
    EXPECT_EQ(NotesLibrary::plainText(row.doc.tabs[0]).constData(), noteText.constData()) << "read again";
    EXPECT_EQ(NotesLibrary::plainText(*trashed.tab).constData(), trashText.constData()) << "read again";

    // Both lists are empty here, so neither one keeps the texts alive.
    search({}, {}, "");
    EXPECT_NE(NotesLibrary::plainText(row.doc.tabs[0]).constData(), noteText.constData()) << "kept when gone";
    EXPECT_NE(NotesLibrary::plainText(*trashed.tab).constData(), trashText.constData()) << "kept when gone";
}

TEST_F(NotesLibraryTest, FiltersCountsAndTrash) {
    SpaceNotesManager::LibraryNote onSpace{note({text("apple")}), 4, std::nullopt};
    SpaceNotesManager::LibraryNote lost{note({text("pear")}), std::nullopt, std::nullopt};
    const QList<SpaceNotesManager::LibraryNote> rows{onSpace, lost};

    // One entry holds a note, one a single tab, and one neither; the last must still be counted
    // and listed.
    TrashedItem whole, tab, neither;
    whole.doc = note({text("apple pie")});
    tab.tab = text("", QStringLiteral("Groceries"));
    const QList<TrashedItem> trash{whole, tab, neither};

    // The total includes the note without a Space, so the two note counts overlap.
    const NotesLibrary::Counts counts = NotesLibrary::counts(rows, trash);
    EXPECT_EQ(counts.all, 2);
    EXPECT_EQ(counts.unassigned, 1);
    EXPECT_EQ(counts.trash, 3);

    EXPECT_EQ(NotesLibrary::filteredNotes(rows, NotesLibrary::Filter::all, "  ").size(), 2);
    EXPECT_EQ(NotesLibrary::filteredNotes(rows, NotesLibrary::Filter::unassigned, "").size(), 1);
    // Filter and query must both hold: the note about apples is on a Space, so nothing is left.
    EXPECT_TRUE(NotesLibrary::filteredNotes(rows, NotesLibrary::Filter::unassigned, "apple").isEmpty());
    EXPECT_EQ(NotesLibrary::filteredTrash(trash, " ").size(), 3);  // blank search keeps the empty entry
    // This tab has no text, so the match comes from its title.
    const QList<TrashedItem> groceries = NotesLibrary::filteredTrash(trash, "grocer");
    ASSERT_EQ(groceries.size(), 1);
    EXPECT_EQ(groceries[0].id, tab.id);
    EXPECT_EQ(NotesLibrary::filteredTrash(trash, "pie").size(), 1);

    EXPECT_EQ(NotesLibrary::filterFromRawValue("Unassigned"), NotesLibrary::Filter::unassigned);
    // Raw values are case-sensitive, and an unknown one gives no filter instead of a default.
    EXPECT_FALSE(NotesLibrary::filterFromRawValue("unassigned"));
}

}  // namespace
}  // namespace wendlow
