/*
 * Runs the real window controller, notes store and Space tracker on a simulated desktop of two
 * displays, and checks where note windows appear, when their text is saved, and how docking,
 * dragging, trash and appearance changes carry through. Calls go in through the controller or the
 * window; results are read from the panel's frame, the stored note and the log. Time moves only
 * when a test advances it, so delays can be checked exactly. The controller, store and tracker are
 * shared objects, so the desktop is seeded before the first of them is touched.
 */
#include "platform/KeyFormatter.h"
#include "services/core/AppearanceManager.h"
#include "services/core/SpaceTracker.h"
#include "services/notes/RichTextCodec.h"
#include "services/notch/WindowDragMonitor.h"
#include "services/notes/SpaceNotesManager.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/common/OnScreenKeeper.h"
#include "views/notes/NoteFrameText.h"
#include "views/notes/NoteNubWindow.h"
#include "views/notes/NoteTabPill.h"
#include "views/notes/NoteTextView.h"
#include "views/notes/NoteWindow.h"
#include "views/notes/SpaceNoteWindowController.h"

#include "views/common/OnScreenKeeper.h"
#include "views/notes/TodoListView.h"

#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QTest>
#include <QTextDocument>
#include <QTextCursor>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// Two displays side by side: the left spans x 0 to 1500 with Spaces 4 and 5, the right 1500 to
// 3100 with 8 and 9; 4 and 8 are current. The left one's visible frame starts at y 30, so its
// middle is (750, 515), the point that the position checks below count from.
const char* kTwoDisplays = R"({
  "managedDisplaySpaces": [
    {"Display Identifier": "37D8832A-2D66-02CA-B9F7-8F30A301B230",
     "Current Space": {"ManagedSpaceID": 4, "type": 0},
     "Spaces": [{"ManagedSpaceID": 4, "type": 0}, {"ManagedSpaceID": 5, "type": 0}]},
    {"Display Identifier": "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B",
     "Current Space": {"ManagedSpaceID": 8, "type": 0},
     "Spaces": [{"ManagedSpaceID": 8, "type": 0}, {"ManagedSpaceID": 9, "type": 0}]}
  ],
  "screens": [
    {"displayID": 1, "uuid": "37D8832A-2D66-02CA-B9F7-8F30A301B230", "frame": [0, 0, 1500, 1000],
     "visibleFrame": [0, 30, 1500, 970], "main": true},
    {"displayID": 2, "uuid": "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B", "frame": [1500, 0, 1600, 1000],
     "visibleFrame": [1500, 0, 1600, 1000]}
  ],
  "mouse": [700, 500]
})";

class NoteControllerTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        QString error;
        ASSERT_TRUE(desktop().loadSeed(kTwoDisplays, &error)) << error.toStdString();
        desktop().appearance.setReduceMotion(true);
        SpaceTracker::shared();
        env().runPending();
        // Two Spaces are current at once, one on each display; the tests count on the tracker
        // naming the left one's.
        ASSERT_EQ(SpaceTracker::shared().currentSpaceID(), 4);
        notes = &SpaceNotesManager::shared();
        controller = &SpaceNoteWindowController::shared();
    }
    // Changes the current Space only on the display that holds it. The tracker is told explicitly,
    // and the work it queues is run before the call returns.
    void switchTo(qint64 space) {
        desktop().windowServer.setCurrentSpace(space);
        SpaceTracker::shared().updateCurrentSpace();
        env().runPending();
    }
    // Null when there is no window and also when there are several, so comparing it with a known
    // window also proves that no second one was opened.
    NoteWindow* onlyWindow() {
        const auto all = controller->windows();
        return all.size() == 1 ? all.first() : nullptr;
    }
    // Edits the document through a cursor, so the panel needs no keyboard focus; the change still
    // counts as typing and starts the save delay.
    void typeInto(NoteWindow* w, const QString& text) {
        QTextCursor c(w->textView()->document());
        c.movePosition(QTextCursor::End);
        c.insertText(text);
    }
    // Reads the first tab only. A missing note, a note without tabs and unreadable data all give
    // an empty string, so an empty result does not tell them apart.
    QString storedText(const QUuid& id, qint64 space) {
        const auto doc = notes->doc(id, space);
        if (!doc || doc->tabs.isEmpty()) return {};
        QTextDocument d;
        return RichTextCodec::read(doc->tabs[0].rtfData, d) ? d.toPlainText() : QString();
    }
    // The button is held while the move is handled, so the window takes it for a drag by the user.
    // Letting go before processEvents would make it an ordinary move.
    void moveWhileDragging(NoteWindow* w, QPoint to) {
        desktop().input.setPressedMouseButtons(1);
        w->panel()->move(to);
        QCoreApplication::processEvents();
        desktop().input.setPressedMouseButtons(0);
    }

    SpaceNotesManager* notes = nullptr;
    SpaceNoteWindowController* controller = nullptr;
};

TEST_F(NoteControllerTest, WindowsShowOnlyWhileTheirSpaceIsCurrentOnItsDisplay) {
    controller->createNote(4, NoteTab::Kind::text);
    controller->createNote(8, NoteTab::Kind::text);
    env().runPending();
    QList<NoteWindow*> all = controller->windows();
    ASSERT_EQ(all.size(), 2);
    // Picks the windows by Space, so the order in which the controller lists them does not matter.
    NoteWindow* a = all[0]->spaceID == 4 ? all[0] : all[1];
    NoteWindow* b = all[0]->spaceID == 8 ? all[0] : all[1];
    EXPECT_TRUE(a->panel()->isVisible());
    EXPECT_TRUE(b->panel()->isVisible());

    switchTo(5);
    // Gives the controller time to act on the switch before visibility is read.
    env().advance(0.5);
    EXPECT_FALSE(a->panel()->isVisible());
    EXPECT_TRUE(b->panel()->isVisible()) << "the other display's Space is still current";
    EXPECT_TRUE(env().logContains(QStringLiteral("notes: hide window %1 (space 4, current 5)").arg(uuidText(a->doc.id))));

    switchTo(4);
    env().advance(0.5);
    EXPECT_TRUE(a->panel()->isVisible());
    EXPECT_TRUE(env().logContains(QStringLiteral("notes: show window %1 on space 4").arg(uuidText(a->doc.id))));
}

// The binding check runs every second; it writes a line only when it changes something,
// and a Space that is gone is reported once.
TEST_F(NoteControllerTest, TheBindingCheckIsQuietWhileNothingChanges) {
    controller->createNote(4, NoteTab::Kind::text);
    controller->createNote(8, NoteTab::Kind::text);
    env().runPending();
    ASSERT_EQ(controller->windows().size(), 2);
    // Lets at least one check run first, so that whatever it still has to settle is not counted in
    // the quiet stretch that follows.
    env().advance(1.5);
    env().clearCaptured();
    // About five checks fall into this time, and none may write a line.
    env().advance(5);
    EXPECT_TRUE(env().logLines().filter("notes:").isEmpty()) << qPrintable(env().logLines().join('\n'));

    QVariantList withoutFour = desktop().windowServer.copyManagedDisplaySpaces().toList();
    QVariantMap first = withoutFour[0].toMap();
    // The current Space has to change together with the list, or the display would point at a
    // Space it no longer has.
    first["Current Space"] = QVariantMap{{"ManagedSpaceID", 5}, {"type", 0}};
    first["Spaces"] = QVariantList{QVariantMap{{"ManagedSpaceID", 5}, {"type", 0}}};
    // The map taken out above is a copy, so it must be put back into the list.
    withoutFour[0] = first;
    desktop().windowServer.setManagedDisplaySpaces(withoutFour);
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    env().clearCaptured();
    env().advance(5);
    // Five seconds of checks still give a single report. The blank after the 4 keeps the filter
    // from matching longer ids that begin with 4.
    EXPECT_EQ(env().logLines().filter("no space info for id 4 ").size(), 1) << qPrintable(env().logLines().join('\n'));

    desktop().windowServer.setManagedDisplaySpaces(QVariantList{});
    QString error;
    ASSERT_TRUE(desktop().loadSeed(kTwoDisplays, &error)) << error.toStdString();
    // Puts the desktop back with Space 4 present and current before the fixture is torn down.
    switchTo(4);
}

TEST_F(NoteControllerTest, NewNotesOpenStaggeredUnderTheMouse) {
    for (int i = 0; i < 3; ++i) controller->createNote(4, NoteTab::Kind::text);
    QList<QRectF> frames;
    for (const NoteDoc& d : notes->docs(4)) frames << controller->window(d.id)->panel()->frame();
    ASSERT_EQ(frames.size(), 3);
    // The bottom-left corners 160 left of and 120 above the visible frame's middle, each next
    // one 26 further right and lower; but a window always lies whole inside the visible frame:
    // the first would reach above its top (into the top panel), so it starts there.
    EXPECT_EQ(frames[0].left(), 750 - 160);
    // 395 less the height is where the top would lie without the limit. The note must be more than
    // 365 high for that to be above 30; with a lower default height the next check would no longer
    // test the limit.
    EXPECT_LT(515 - 120 - frames[0].height(), 30);
    EXPECT_EQ(frames[0].top(), 30);
    EXPECT_EQ(frames[2].left(), 750 - 160 + 2 * 26);
    EXPECT_EQ(frames[2].bottom(), 515 - 120 + 2 * 26);
    // The second note is not held back: its bottom is at 421, so its top stays at 30 or lower as
    // long as the height is no more than 391.
    EXPECT_EQ(frames[2].topLeft() - frames[1].topLeft(), QPointF(26, 26));
    for (const QRectF& f : frames) EXPECT_TRUE(QRectF(0, 30, 1500, 970).contains(f)) << f.top();
    EXPECT_EQ(notes->docs(4)[1].title, "Note 2");
}

// The right monitor unplugged with a note on it: the note comes back whole onto the left one
// and keeps that place; a note stored where only 31 pt of it would show opens whole, from
// the note hotkey as from the window it still has.
TEST_F(NoteControllerTest, ANoteLeftOnAnUnpluggedMonitorComesBackWhole) {
    // The keeper has to be following the screens before one is taken away.
    OnScreenKeeper::follow(env().platform());
    const QList<platform::ScreenInfo> both = desktop().screens.screens();
    const QRectF left = both[0].visibleFrame;
    controller->createNote(4, NoteTab::Kind::text);
    NoteWindow* w = onlyWindow();
    ASSERT_TRUE(w);
    // Leaves 20 points of the note on the left display and the rest on the right one. It is moved
    // as a drag, so this counts as a place the user chose.
    moveWhileDragging(w, QPoint(1480, 300));
    ASSERT_FALSE(left.contains(w->panel()->frame()));

    desktop().screens.setScreens({both[0]});
    env().runPending();
    EXPECT_TRUE(left.contains(w->panel()->frame())) << w->panel()->frame().left();
    // The stored frame is read against the screens that are left, as a later start would read it.
    const auto stored = NoteFrameText::read(*notes->doc(w->doc.id, 4)->frameString, desktop().screens.screens());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(left.contains(*stored)) << "its new place is kept";

    // Stored 31 pt on screen, its window gone: the hotkey opens it whole.
    NoteDoc doc = *notes->doc(w->doc.id, 4);
    // The left display ends at 1500, so the note starts at 1469 and the remainder lies beyond the
    // edge.
    const QRectF offScreen(left.right() - 31, 300, w->panel()->frame().width(), w->panel()->frame().height());
    doc.frameString = NoteFrameText::write(offScreen, desktop().screens.screens());
    // Closed before the store is changed, so that no window is left to write its own place over
    // the one set here.
    controller->closeNote(doc.id);
    notes->updateDoc(doc, 4);
    controller->toggleNotesForCurrentSpace();
    w = onlyWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->panel()->isVisible());
    EXPECT_TRUE(left.contains(w->panel()->frame())) << w->panel()->frame().left();

    // Its window still there, hidden with that place stored: the same.
    w->panel()->orderOut();
    // The hidden window is moved to the same place as the stored frame, so neither of the two
    // offers a good position to fall back on.
    w->panel()->move(offScreen.topLeft().toPoint());
    notes->updateDoc(doc, 4);
    controller->toggleNotesForCurrentSpace();
    EXPECT_TRUE(w->panel()->isVisible());
    EXPECT_TRUE(left.contains(w->panel()->frame())) << w->panel()->frame().left();
}

// A Space with 600 notes: "Open Other Note" lists every other one in one menu that stays
// inside the screen and scrolls; each entry opens its note.
TEST_F(NoteControllerTest, OpenOtherNoteWithHundredsOfNotesStaysOnTheScreen) {
    for (int i = 0; i < 600; ++i) notes->createDoc(4, NoteTab::Kind::text);
    // The open note is left out of its own menu, so 599 of the 600 are listed.
    controller->openNote(notes->docs(4).first().id, 4);
    NoteWindow* w = onlyWindow();
    ASSERT_TRUE(w);
    QMenu* options = w->makeOptionsMenu();
    QMenu* others = nullptr;
    for (QAction* a : options->actions())
        if (a->text() == "Open Other Note") others = a->menu();
    ASSERT_TRUE(others);
    ASSERT_EQ(others->actions().size(), 599);
    // A menu whose style gives this hint scrolls when it is too tall; without it Qt would break
    // the entries into columns.
    EXPECT_TRUE(others->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, others));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Shown for real, because the menu is fitted to the screen when it pops up.
    others->popup(screen.topLeft());
    EXPECT_LE(others->height(), screen.height());
    EXPECT_LE(others->width(), screen.width()) << "in one column, not many running off the screen";
    const QUuid last = notes->docs(4).last().id;
    others->actions().last()->trigger();
    ASSERT_TRUE(controller->window(last));
    EXPECT_TRUE(controller->window(last)->panel()->isVisible()) << "the last one is reachable";
    others->hide();
    // The caller owns the menu that makeOptionsMenu returns; the submenu is hidden before it goes.
    delete options;
}

// The options menu names its chord as the desktop does ("Super+M"), not as Qt writes a
// shortcut and tells it to screen readers ("Meta+M").
TEST_F(NoteControllerTest, TheOptionsMenuNamesTheDockChordInTheDesktopsWords) {
    const platform::KeyFormatter words(platform::KeyFormatter::Style::words);
    env().platform().keyFormatter = &words;
    controller->toggleNotesForCurrentSpace();
    NoteWindow* w = onlyWindow();
    ASSERT_TRUE(w);
    QMenu* options = w->makeOptionsMenu();
    // value gives null instead of reading past the end if the menu has fewer than two entries, and
    // the assertion catches that.
    QAction* dock = options->actions().value(1);
    ASSERT_TRUE(dock);
    // A menu shows what follows the tab in its text instead of the shortcut's own text.
    EXPECT_EQ(dock->text(), "Dock to Edge\tSuper+M");
    // With a shortcut set, Qt would show and announce its own spelling and also react to the keys
    // through the action.
    EXPECT_TRUE(dock->shortcut().isEmpty());
    delete options;
}

TEST_F(NoteControllerTest, TypingIsStoredOnceAfterTheLastKeystroke) {
    // On a Space without notes the toggle makes a first one, titled just "Note".
    controller->toggleNotesForCurrentSpace();
    NoteWindow* w = onlyWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->doc.title, "Note");
    int saves = 0;
    QObject::connect(notes, &SpaceNotesManager::storeChanged, [&] { ++saves; });
    for (const QChar c : QStringLiteral("hello")) {
        typeInto(w, c);
        env().advance(0.1);
    }
    // The last key came 0.1 s ago, so the 0.4 s pause is not over yet.
    EXPECT_EQ(saves, 0);
    // Brings the time since the last key to 0.45 s, just past the pause, and the five keys end up
    // in one save.
    env().advance(0.35);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(storedText(w->doc.id, 4), "hello");
}

TEST_F(NoteControllerTest, SteadyTypingIsStoredWithinItsLongestWait) {
    controller->toggleNotesForCurrentSpace();
    NoteWindow* w = onlyWindow();
    ASSERT_TRUE(w);
    // Keys every 0.3 s never leave the 0.4 s pause: each save comes by the longest wait
    // after the first key it holds, with everything typed until then.
    QList<std::pair<double, QString>> saves;  // time since the first key, stored text
    double t = 0;
    QObject::connect(notes, &SpaceNotesManager::storeChanged, [&] { saves.append({t, storedText(w->doc.id, 4)}); });
    QString typed;
    for (int i = 0; i < 20; ++i) {
        const QChar c(u'a' + i);
        typeInto(w, c);
        typed += c;
        for (int step = 0; step < 3; ++step) {
            // The time is raised only after the clock has moved, so a save inside a step is
            // stamped up to 0.1 s early; the tolerance of 0.11 below allows for this.
            env().advance(0.1);
            t += 0.1;
        }
    }
    // Twenty keys at 0.3 s make six seconds of steady typing, enough for several saves forced by
    // the longest wait.
    ASSERT_GE(saves.size(), 3);
    EXPECT_NEAR(saves[0].first, NoteWindow::maxSaveDelay, 0.11);
    EXPECT_EQ(saves[0].second, typed.left(5));  // the keys at 0, 0.3 … 1.2
    // After a save the wait starts again with the next key, which can come 0.3 s later; the extra
    // 0.01 covers rounding.
    for (qsizetype i = 1; i < saves.size(); ++i)
        EXPECT_LE(saves[i].first - saves[i - 1].first, NoteWindow::maxSaveDelay + 0.31) << i;
    // A pause still saves 0.4 s after the last key, with all of it.
    env().advance(NoteWindow::saveDelay);
    EXPECT_EQ(storedText(w->doc.id, 4), typed);
    EXPECT_FALSE(w->hasPendingSave());
}

TEST_F(NoteControllerTest, DockingLeavesANubAndQuittingKeepsTheNoteDocked) {
    controller->toggleNotesForCurrentSpace();
    NoteWindow* w = onlyWindow();
    typeInto(w, "keep me");
    const QUuid id = w->doc.id;
    // The typed text matters here: a blank note never moved would be discarded, and there would be
    // no nub to check.
    controller->toggleNotesForCurrentSpace();  // docks the visible note
    env().runPending();
    EXPECT_FALSE(w->panel()->isVisible());
    ASSERT_TRUE(controller->nub(id));
    EXPECT_TRUE(notes->doc(id, 4)->docked);
    // Two docked notes never moved stack at the edge, the first 4 points above the middle.
    const QRectF nub = controller->nub(id)->frame();
    EXPECT_EQ(nub.right(), 1500);
    EXPECT_EQ(nub.bottom(), 515 + 27);
    EXPECT_TRUE(env().logContains(QStringLiteral("nubs: show %1 space 4").arg(uuidText(id))));

    // Quitting clears the open flag but must leave the docked one alone, so that the note can come
    // back as a nub.
    controller->prepareForTermination();
    EXPECT_TRUE(notes->doc(id, 4)->docked) << "quitting stores the docked note as it is";
    EXPECT_FALSE(notes->doc(id, 4)->isOpen);
    EXPECT_EQ(storedText(id, 4), "keep me");
}

// The nubs' refresh (at launch, after a Space change) can land while a docked note still
// slides out; the note stays docked and its nub goes to the edge.
TEST_F(NoteControllerTest, ARefreshWhileANoteSlidesOutKeepsItDocked) {
    // With motion on, the slide takes time, which leaves a moment for the refresh to fall into.
    desktop().appearance.setReduceMotion(false);
    controller->toggleNotesForCurrentSpace();
    // Lets the opening finish, so that the next toggle starts docking from rest.
    env().advance(1);
    NoteWindow* w = onlyWindow();
    typeInto(w, "keep me");
    const QUuid id = w->doc.id;
    controller->toggleNotesForCurrentSpace();
    // Proves that the refresh below really lands in the middle of the slide; without it the test
    // could pass while checking nothing.
    ASSERT_TRUE(w->isAnimatingDock());
    controller->refreshNubs(4);
    env().advance(1);
    EXPECT_FALSE(w->panel()->isVisible());
    EXPECT_TRUE(notes->doc(id, 4)->docked);
    ASSERT_TRUE(controller->nub(id));
    // The nub sits at the display's edge, not at a point the window was passing when the refresh
    // came.
    EXPECT_EQ(controller->nub(id)->frame().right(), 1500);
}

TEST_F(NoteControllerTest, AToggleOnADockedNoteBringsTheSameWindowBack) {
    controller->toggleNotesForCurrentSpace();
    NoteWindow* w = onlyWindow();
    typeInto(w, "x");
    controller->toggleNotesForCurrentSpace();
    env().runPending();
    controller->toggleNotesForCurrentSpace();
    // Docking only hides the window, so the toggle must show that very one again and take its nub
    // away.
    EXPECT_EQ(onlyWindow(), w);
    EXPECT_TRUE(w->panel()->isVisible());
    EXPECT_FALSE(controller->nub(w->doc.id));
    EXPECT_FALSE(notes->doc(w->doc.id, 4)->docked);
    // A blank note never moved is discarded instead of docked.
    controller->createNote(4, NoteTab::Kind::text);
    env().runPending();
    // Counted with the blank note included, so exactly that one has to be missing afterwards.
    const int before = int(notes->docs(4).size());
    for (NoteWindow* win : controller->windows())
        if (win->doc.isBlank()) win->dockToEdge();
    env().runPending();
    EXPECT_EQ(notes->docs(4).size(), before - 1);
    // A discarded blank note leaves no trash entry behind.
    EXPECT_TRUE(notes->recentTrash(4).isEmpty());
}

// The editor shows unreadable data as an empty page. Saving that page would wipe the original
// bytes, so such a tab may be written back only after the user has edited it.
TEST_F(NoteControllerTest, AnUndecodableTabIsNotOverwrittenByAutomaticSaves) {
    NoteDoc doc = notes->createDoc(4, NoteTab::Kind::text);
    doc.tabs[0].rtfData = QByteArray("not rich text at all");
    NoteTab second;
    second.title = "Other";
    // The second tab gives the window somewhere to switch to, and leaving a tab is one of the
    // moments when its text is saved.
    doc.tabs << second;
    notes->updateDoc(doc, 4);
    controller->openNote(doc.id, 4);
    NoteWindow* w = controller->window(doc.id);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->textView()->toPlainText().isEmpty());
    w->selectTab(1);
    w->flushPendingSave();
    // Switching tabs, flushing and quitting have now each had the chance to overwrite the first
    // tab.
    controller->prepareForTermination();
    EXPECT_EQ(notes->doc(doc.id, 4)->tabs[0].rtfData, QByteArray("not rich text at all"));
    // Once the user writes into it, it is saved like any other tab.
    w->selectTab(0);
    // One real edit lifts the protection, and the new text then takes the place of the old bytes.
    typeInto(w, "fresh");
    w->flushPendingSave();
    EXPECT_EQ(storedText(doc.id, 4), "fresh");
}

TEST_F(NoteControllerTest, AChecklistRowEditReachesTheStoreWithoutReturn) {
    controller->createNote(4, NoteTab::Kind::todo);
    NoteWindow* w = onlyWindow();
    ASSERT_TRUE(w->todoView());
    w->todoView()->setNewText("milk");
    w->todoView()->addItem();
    const QUuid item = w->todoView()->items()[0].id;
    // Changes the row's text with no Return after it, so the edit is still open when the next line
    // takes the list away.
    w->todoView()->editItem(item, "oat milk");
    w->addTab(NoteTab::Kind::text);  // the list is torn down
    EXPECT_EQ(notes->doc(w->doc.id, 4)->tabs[0].todos[0].text, "oat milk");
}

TEST_F(NoteControllerTest, ADragOntoTheOtherDisplayMovesTheNoteThere) {
    controller->createNote(4, NoteTab::Kind::text);
    NoteWindow* w = onlyWindow();
    typeInto(w, "travels");
    const QUuid id = w->doc.id;
    // x 1800 lies on the right display, whose current Space is 8.
    moveWhileDragging(w, {1800, 200});
    EXPECT_TRUE(w->wasDraggedToDifferentDisplay);
    // The move only marks the window; the note changes its Space when the button is let go.
    controller->handleMouseUp();
    // The note keeps its id on the way, so it must be gone from Space 4 and found in 8, never in
    // both.
    EXPECT_FALSE(notes->doc(id, 4));
    ASSERT_TRUE(notes->doc(id, 8));
    EXPECT_EQ(storedText(id, 8), "travels");
    // Looked up by id again rather than through the earlier pointer, which belonged to the window
    // on the old Space.
    NoteWindow* moved = controller->window(id);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->spaceID, 8);
    EXPECT_EQ(moved->panel()->frame().topLeft(), QPointF(1800, 200));
    EXPECT_TRUE(env().logContains(QStringLiteral("notes: rehomed doc %1 from space 4 to 8").arg(uuidText(id))));
}

TEST_F(NoteControllerTest, TheWindowListShowsNoteWindowsAsTheAppsSoADragCarriesTheNote) {
    controller->createNote(4, NoteTab::Kind::text);
    NoteWindow* w = onlyWindow();
    const qint64 number = qint64(w->panel()->winId());
    // Reads the window list anew on each call, so the last check sees the list after the panel was
    // hidden. Only windows on the screen are asked for, and a hidden one gives an empty map.
    const auto entry = [&]() -> QVariantMap {
        for (const QVariant& v : desktop().windowServer.copyWindowList(platform::WindowListOptions::OnScreenOnly).toList())
            if (v.toMap().value(platform::WindowKeys::Number).toLongLong() == number) return v.toMap();
        return {};
    };
    ASSERT_FALSE(entry().isEmpty());
    EXPECT_EQ(entry().value(platform::WindowKeys::OwnerName).toString(), "Wendlow");
    EXPECT_EQ(entry().value(platform::WindowKeys::Layer).toInt(), 3);
    const QVariantMap b = entry().value(platform::WindowKeys::Bounds).toMap();
    EXPECT_EQ(QRectF(b["X"].toDouble(), b["Y"].toDouble(), b["Width"].toDouble(), b["Height"].toDouble()),
              QRectF(w->panel()->frameGeometry()));

    // The drag monitor picks it up by its title bar and names its note.
    auto& monitor = WindowDragMonitor::shared();
    // The monitor gets two callbacks: one names the note under a point, the other moves a note to
    // a Space after a drop.
    monitor.setNoteWindows({[this](QPointF at) { return controller->noteDocID(at); },
                            [this](const QUuid& doc, qint64 space) { controller->rehomeNote(doc, space); }});
    monitor.start();
    // 60 points in and 10 down from the corner, which falls on the title bar.
    const QPoint grab = w->panel()->frameGeometry().topLeft() + QPoint(60, 10);
    desktop().input.setMouseLocation(grab);
    platform::GlobalInputEvent press;
    press.kind = platform::InputKind::ButtonDown;
    // The pointer is placed before the press is played, because the press is judged by what lies
    // under it.
    desktop().globalInput.play(press);
    // Window and pointer move by the same 10 points in each step, as in a real drag, and each step
    // lasts just over one tick so that the monitor samples it.
    for (int i = 1; i <= 3; ++i) {
        w->panel()->move(w->panel()->pos() + QPoint(10, 0));
        desktop().input.setMouseLocation(grab + QPoint(10 * i, 0));
        env().advance(WindowDragMonitor::tickInterval + 0.001);
    }
    EXPECT_EQ(monitor.draggedNoteDocID(), std::optional<QUuid>(w->doc.id));

    w->panel()->hide();
    EXPECT_TRUE(entry().isEmpty());
}

TEST_F(NoteControllerTest, ADraggedTabFloatsWithAShadowAndTheOthersSlideAside) {
    controller->createNote(4, NoteTab::Kind::text);
    NoteWindow* w = onlyWindow();
    w->addTab(NoteTab::Kind::text);
    w->addTab(NoteTab::Kind::text);
    // The pills slide between laid-out places.
    w->panel()->show();
    QCoreApplication::processEvents();
    // The second pass goes on from the order the first one left, so the pills are fetched again
    // each time.
    for (const bool reduce : {true, false}) {
        SCOPED_TRACE(reduce);
        desktop().appearance.setReduceMotion(reduce);
        QCoreApplication::processEvents();
        QList<NoteTabPill*> pills = w->pills();
        ASSERT_EQ(pills.size(), 3);
        NoteTabPill* first = pills[0];
        NoteTabPill* second = pills[1];
        const QPoint secondAt = second->pos();
        // The drag callbacks take points in the panel's coordinates, so the point inside the pill
        // is mapped first.
        const QPointF grab = first->mapTo(w->panel(), QPointF(5, 5));
        first->onDragBegan(grab);
        auto* floating = w->panel()->findChild<QLabel*>("draggedTab");
        ASSERT_TRUE(floating);
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(floating->graphicsEffect());
        ASSERT_TRUE(shadow);
        EXPECT_NEAR(shadow->color().alphaF(), 0.35, 0.01);
        // Past the second pill's centre: the second slides into the first place.
        const QPointF past = second->mapTo(w->panel(), QPointF(second->width() - 2, 5));
        first->onDragMoved(past);
        EXPECT_EQ(w->pills().indexOf(first), 1);
        if (reduce) {
            EXPECT_NE(second->pos(), secondAt) << "at its new place at once";
        } else {
            // The order has changed already, but the pill itself has not moved yet: the animation
            // only starts here and needs time to pass.
            EXPECT_EQ(second->pos(), secondAt) << "still on its way";
            EXPECT_TRUE(second->findChild<QPropertyAnimation*>());
        }
        first->onDragEnded(past);
        EXPECT_FALSE(w->panel()->findChild<QLabel*>("draggedTab"));
        // The dragged tab ends up active at its new place, though the last tab added was the
        // active one before the first drag.
        EXPECT_EQ(w->doc.activeTab, 1);
    }
}

TEST_F(NoteControllerTest, OnlyOverlapsWiderAndTallerThanTwentyPointsCount) {
    controller->createNote(4, NoteTab::Kind::text);
    NoteWindow* w = onlyWindow();
    const QRectF f = w->panel()->frame();
    // The right edge reaches 1515, so 15 points lie on the right display and the left one stays
    // dominant.
    w->panel()->move(qRound(1500 - f.width() + 15), 100);  // a 15-point sliver on the right display
    EXPECT_EQ(controller->dominantScreen(w)->displayNumber, 1u);
    w->panel()->move(qRound(1500 - f.width() * 0.4), 100);  // 40 % left, 60 % right
    EXPECT_EQ(controller->dominantScreen(w)->displayNumber, 2u);
}

TEST_F(NoteControllerTest, RestoringATrashedTabGoesBackIntoItsNote) {
    controller->createNote(4, NoteTab::Kind::text);
    NoteWindow* w = onlyWindow();
    w->addTab(NoteTab::Kind::todo);
    // Even an empty tab goes to the trash when it is closed, unlike a blank note that is docked.
    w->closeTab(1);
    ASSERT_EQ(notes->recentTrash(4).size(), 1);
    // The note is still there, so the tab returns to its old place as the second and becomes
    // active.
    controller->restoreTrashedItem(notes->recentTrash(4).first().id, 4, false);
    EXPECT_EQ(w->doc.tabs.size(), 2);
    EXPECT_EQ(w->activeIndex(), 1);
    // After the whole note went to the trash, the tab comes back as a note of its own.
    w->addTab(NoteTab::Kind::text);
    w->closeTab(2);
    // The entry's id is taken now, because trashing the whole note adds an entry of its own.
    const QUuid tabEntry = notes->recentTrash(4).first().id;
    controller->trashNote(w->doc.id, 4);
    controller->restoreTrashedItem(tabEntry, 4, false);
    ASSERT_EQ(notes->docs(4).size(), 1);
    // The new note takes the title of the tab, which was made as the third, and the trashed note
    // itself stays in the trash.
    EXPECT_EQ(notes->docs(4)[0].title, "Note 3");
}

TEST_F(NoteControllerTest, TurningNubsOffRemovesThemAndOnRestoresTheCurrentSpaces) {
    controller->toggleNotesForCurrentSpace();
    typeInto(onlyWindow(), "x");
    controller->toggleNotesForCurrentSpace();
    env().runPending();
    ASSERT_EQ(controller->nubs().size(), 1);
    // Both changes of the setting take effect at once; no pending work is run before the nubs are
    // counted.
    SettingsManager::shared().setNoteNubsEnabled(false);
    EXPECT_TRUE(controller->nubs().isEmpty());
    SettingsManager::shared().setNoteNubsEnabled(true);
    EXPECT_EQ(controller->nubs().size(), 1);
    // The refresh starts with no live nubs and finds the docked note in the store, so switching
    // nubs off did not undock it.
    EXPECT_TRUE(env().logContains(QStringLiteral("nubs: refresh space 4 — 1 docked, 0 nubs live")));
}

TEST_F(NoteControllerTest, WindowsFollowTheDarkAppearance) {
    controller->toggleNotesForCurrentSpace();
    NoteWindow* w = onlyWindow();
    ASSERT_TRUE(w);
    // Read anew on each call. Lightness runs from 0 to 255, so above 200 is clearly light and
    // below 60 clearly dark.
    const auto base = [&] { return w->textView()->palette().color(QPalette::Base).lightness(); };
    EXPECT_GT(base(), 200);
    desktop().appearance.setSystemDark(true);
    // Gives the system's change time to reach the open window, which must be recoloured without
    // being opened again.
    env().advance(0.2);
    ASSERT_TRUE(AppearanceManager::shared().isDarkMode());
    EXPECT_LT(base(), 60);
    EXPECT_GT(w->textView()->palette().color(QPalette::Text).lightness(), 200);
    desktop().appearance.setSystemDark(false);
    env().advance(0.2);
    EXPECT_GT(base(), 200);
}

}  // namespace
}  // namespace wendlow::test
