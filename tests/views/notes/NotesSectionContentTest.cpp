/*
 * Checks the notes library page: its cards, filter counts, search, empty states, previews and
 * shortcut conflicts. Notes are put into the real SpaceNotesManager, the page is built on top of
 * it, and the tests read back its labels, rows and expanded ids. The window controller is replaced
 * by a fake that records calls, so asking to flush or close a note can be checked without any note
 * window. Where cards are rebuilt later, the pending work has to run before they are read.
 */
#include "services/core/SpaceTracker.h"
#include "services/notes/RichTextCodec.h"
#include "services/notes/SpaceNotesManager.h"
#include "services/settings/SettingsManager.h"
#include "support/AccessibilityWalk.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeSpaceNoteWindowController.h"
#include "views/common/AccessibleControls.h"
#include "views/notes/NotesSectionContent.h"
#include "views/clips/ClipCard.h"
#include "views/clips/ClipWatchGroup.h"
#include "views/settingskit/LazyRowList.h"
#include "views/settingskit/SettingsNoticeRow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// Encodes text as a note stores it. Without a valid colour no foreground is set at all, so the
// text carries no colour of its own.
QByteArray rtf(const QString& text, const QColor& color = {}) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    if (color.isValid()) f.setForeground(color);
    c.insertText(text, f);
    return RichTextCodec::write(doc);
}

// Gathers the texts of labels and notice rows below a widget. findChildren also returns hidden
// widgets, so a text found here is present but not necessarily visible.
QStringList labelsIn(QWidget* w) {
    QStringList texts;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (!l->text().isEmpty()) texts << l->text();
    for (SettingsNoticeRow* n : w->findChildren<SettingsNoticeRow*>()) texts << n->text();
    return texts;
}

class NotesSectionContentTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        // The first call creates the tracker, and the pending work then lets it find the current
        // Space; until that has happened there is no id to file notes under.
        SpaceTracker::shared();
        env().runPending();
        space = SpaceTracker::shared().currentSpaceID();
        ASSERT_NE(space, 0);
        notes = &SpaceNotesManager::shared();
        // Installed before any page exists, so that the page's requests land in the fake's list of
        // calls.
        controller = &FakeSpaceNoteWindowController::install();
    }
    // The note is changed in a local copy, so it has to be handed back through updateDoc to reach
    // the store. The copy returned serves the tests for its id.
    NoteDoc addNote(const QString& text) {
        NoteDoc d = notes->createDoc(space, NoteTab::Kind::text);
        d.tabs[0].rtfData = rtf(text);
        notes->updateDoc(d, space);
        return d;
    }
    qint64 space = 0;
    SpaceNotesManager* notes = nullptr;
    FakeSpaceNoteWindowController* controller = nullptr;
};

TEST_F(NotesSectionContentTest, EveryControlOfTheLibraryIsNamed) {
    installAccessibleControls();
    addNote("apples");
    const NoteDoc pears = addNote("pears");
    NotesSectionContent page;
    page.resize(700, 900);
    // Leaves one note in the library and one in the trash, so both filters below have a card to
    // check.
    page.trashNote(pears.id);
    env().runPending();
    ASSERT_TRUE(activate(&page));
    for (NotesLibrary::Filter filter : {NotesLibrary::Filter::all, NotesLibrary::Filter::trash}) {
        page.setFilter(filter);
        env().runPending();
        for (bool open : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(filter) << open);
            for (QWidget* row : page.cards()->allRows())
                for (QWidget* card : row->findChildren<QWidget*>())
                    if (card->property("docID").isValid() || card->property("entryID").isValid()) {
                        // A library card carries a docID and a trash card an entryID; a property
                        // that was never set is not valid, which tells the two apart.
                        const QUuid id = (card->property("docID").isValid() ? card->property("docID") : card->property("entryID")).toUuid();
                        // Toggles only a card that differs from the wanted state, so the pass sets
                        // all cards open or closed instead of flipping them.
                        if (page.expanded().contains(id) != open) page.toggleExpanded(id);
                    }
            env().runPending();
            EXPECT_EQ(muteControls(&page), "");
        }
    }
}

TEST_F(NotesSectionContentTest, ShowingFlushesOpenNotesAndCountsIgnoreTheSearch) {
    addNote("apples");
    const NoteDoc pears = addNote("pears");
    NotesSectionContent page;
    page.resize(700, 900);
    page.show();
    EXPECT_TRUE(controller->calls.contains("flushOpenNotes"));
    EXPECT_EQ(page.segmentLabels(), (QStringList{"All notes (2)", "Unassigned (0)", "Trash (0)"}));
    // The search leaves one card in the list, but the label goes on counting both notes.
    page.setSearch("pear");
    EXPECT_EQ(page.cards()->count(), 1);
    EXPECT_EQ(page.segmentLabels()[0], "All notes (2)");
    // A search of blanks alone hides nothing.
    page.setSearch("   ");
    EXPECT_EQ(page.cards()->count(), 2);

    page.toggleExpanded(pears.id);
    // The note is expanded first so that trashing it has an id to drop from the expanded set; its
    // window, if open, must be closed as well.
    page.trashNote(pears.id);
    env().runPending();
    EXPECT_FALSE(page.expanded().contains(pears.id));
    EXPECT_TRUE(controller->calls.contains(QStringLiteral("closeNote:%1").arg(uuidText(pears.id))));
    EXPECT_EQ(page.segmentLabels(), (QStringList{"All notes (1)", "Unassigned (0)", "Trash (1)"}));

    // The page ends with the notes clip.
    const QList<ClipWatchGroup*> clips = page.findChildren<ClipWatchGroup*>();
    ASSERT_EQ(clips.size(), 1);
    ASSERT_EQ(clips.first()->cards().size(), 1);
    EXPECT_EQ(clips.first()->cards().first()->clip(), "7-notes");
}

// Guards the lazy list: a thousand rows are counted and measured, but only those near the visible
// part are built as widgets.
TEST_F(NotesSectionContentTest, AThousandNotesBuildOnlyTheCardsInSight) {
    QList<NoteDoc> docs;
    SpaceNotesManager::Store store;
    for (int i = 0; i < 1000; ++i) {
        NoteDoc d;
        d.title = QStringLiteral("Note %1").arg(i);
        d.tabs[0].rtfData = rtf(QStringLiteral("note %1").arg(i));
        docs.append(d);
    }
    // Writes the whole store at once, under the key the manager uses for this Space, instead of a
    // thousand single updates.
    store[notes->storageKey(space)] = docs;
    notes->setStore(store);
    // In a scroll area, as the settings window shows it.
    QScrollArea host;
    host.setWidgetResizable(true);
    auto* page = new NotesSectionContent;
    // The scroll area takes ownership of the page, which is why the page is created with new and
    // never deleted here.
    host.setWidget(page);
    host.resize(700, 900);
    host.show();
    env().runPending();
    QCoreApplication::sendPostedEvents();
    LazyRowList& cards = *page->cards();
    ASSERT_EQ(cards.count(), 1000);
    EXPECT_LT(cards.builtCount(), 40);
    // Closed cards of a kind share one height; an open one is measured as itself.
    const NoteDoc& last = docs.last();
    // Row 999 is far below the 900-point view, so its height comes from the measure shared by
    // closed cards of its kind.
    const int closed = cards.rowRect(999).height();
    EXPECT_EQ(cards.rowRect(0).height(), closed);
    page->toggleExpanded(last.id);
    env().runPending();
    QWidget* row = nullptr;
    // The open card is found by its docID, so the test does not depend on where the page sorts it.
    for (int i = cards.count() - 1; i >= 0 && !row; --i)
        if (QWidget* r = cards.row(i); r->findChild<QWidget*>("noteCard")->property("docID").toUuid() == last.id) row = r;
    ASSERT_TRUE(row);
    EXPECT_GT(row->height(), closed);
    // The open row must get the height it asks for itself, not the shared closed one.
    EXPECT_EQ(row->height(), row->sizeHint().height());
}

TEST_F(NotesSectionContentTest, EmptyStatesAndNoticesFollowTheFilterAndSearch) {
    NotesSectionContent page;
    struct Case {
        NotesLibrary::Filter filter;
        QString search;
        QString text;
    };
    // Unassigned is listed twice because its heading and its explanation must both be there. For
    // the wording, a single blank already counts as a search, so an empty trash then says "No
    // matching notes".
    const QList<Case> cases = {
        {NotesLibrary::Filter::all, "", "No notes yet"},
        {NotesLibrary::Filter::unassigned, "", "All notes have a Space"},
        {NotesLibrary::Filter::unassigned, "", "These notes belonged to a Space that is no longer available. Assign a Space to recover them."},
        {NotesLibrary::Filter::trash, "", "Trash is empty"},
        {NotesLibrary::Filter::trash, " ", "No matching notes"},
        {NotesLibrary::Filter::all, "x", "No matching notes"},
    };
    // One page serves all the cases, and the texts are read right after the setters, so they must
    // change at once and leave nothing of the case before.
    for (const Case& c : cases) {
        page.setFilter(c.filter);
        page.setSearch(c.search);
        EXPECT_TRUE(labelsIn(page.libraryStack()).contains(c.text)) << c.text.toStdString();
    }
}

TEST_F(NotesSectionContentTest, CardsNameTheirKindAndPreviewsKeepRealColours) {
    NoteDoc none;
    // With no tabs there is no kind to go by, and the card falls back to a text note.
    none.tabs.clear();
    EXPECT_EQ(NotesSectionContent::kindLine(none), "Text note");
    EXPECT_EQ(NotesSectionContent::iconName(none), "note.text");
    NoteDoc two;
    // With more than one tab, the count takes the place of the kind in both the line and the icon.
    two.tabs = {NoteTab{}, NoteTab{}};
    EXPECT_EQ(NotesSectionContent::kindLine(two), "2 tabs");
    EXPECT_EQ(NotesSectionContent::iconName(two), "square.stack");

    EXPECT_TRUE(NotesSectionContent::isNeutralColor(Qt::black));
    EXPECT_TRUE(NotesSectionContent::isNeutralColor(Qt::white));
    // Middle grey is not neutral, so having no hue is not enough; black and white are.
    EXPECT_FALSE(NotesSectionContent::isNeutralColor(QColor::fromRgbF(0.5, 0.5, 0.5)));
    EXPECT_FALSE(NotesSectionContent::isNeutralColor(Qt::red));

    QTextBrowser preview;
    NotesSectionContent::fillPreview(&preview, QByteArray("garbage"));
    EXPECT_EQ(preview.toPlainText(), "This note could not be previewed. Its saved content is retained.");
    // Fills the same browser again, so the rich text has to replace the message shown for the
    // unreadable bytes.
    NotesSectionContent::fillPreview(&preview, rtf("red", Qt::red));
    QTextCursor c(preview.document());
    // A cursor reports the format of the character before it, so position 1 reads the "r".
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::red));
}

TEST_F(NotesSectionContentTest, ANoteShortcutNeverConflictsWithItself) {
    const KeyboardShortcut chord{45, 0x100 | 0x800};
    SettingsManager::shared().setNoteShortcut(chord);
    // The chord is already in use, but by the note shortcut itself, and that must not count
    // against it.
    EXPECT_FALSE(NotesSectionContent::noteShortcutConflict(chord));
    // first() may not be called on an empty list.
    ASSERT_FALSE(SettingsManager::shared().shortcuts().isEmpty());
    EXPECT_TRUE(NotesSectionContent::noteShortcutConflict(SettingsManager::shared().shortcuts().first()));
}

}  // namespace
}  // namespace wendlow::test
