/*
 * Drives a real note window as a keyboard or screen-reader user would, and checks what it reports
 * and stores. The fixture builds one two-tab note on a simulated desktop; the tests send keys to
 * its panel or run accessibility actions, let the queued work finish, then compare the keyboard
 * focus, the accessibility tree and the saved note. A walked tree is a snapshot, so it has to be
 * walked again after a change. The saved note is read back from SpaceNotesManager rather than from
 * the window, so those checks show that a change got as far as the store.
 */
#include "views/notes/NoteWindow.h"

#include "services/core/SpaceTracker.h"
#include "services/notes/SpaceNotesManager.h"
#include "support/AccessibilityWalk.h"
#include "support/Printers.h"
#include "support/SpacesOnDesktop.h"
#include "support/StoredNotes.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/notes/NoteTabPill.h"
#include "views/notes/NoteTextView.h"
#include "views/notes/SpaceNoteWindowController.h"
#include "views/notes/TodoListView.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QWindow>

namespace wendlow {
namespace WENDLOW_UNIT {

// One open note of two tabs, a text tab (active) and a checklist, shown and active.
class NoteWindowTest : public test::WendlowTest {
protected:
    // The order matters: the desktop is seeded and its Spaces are published before the toggle,
    // which acts on the current Space. Reduced motion lets docking finish without moving the
    // clock, which the Escape test relies on right after its key press.
    void SetUp() override {
        test::WendlowTest::SetUp();
        installAccessibleControls();
        QString error;
        ASSERT_TRUE(desktop().loadSeed(test::oneDisplaySeed(2, QRect(0, 0, 1400, 900), QRect(0, 30, 1400, 870)), &error))
            << error.toStdString();
        desktop().appearance.setReduceMotion(true);
        test::publishSpaces(env());
        SpaceNoteWindowController::shared().toggleNotesForCurrentSpace();
        const QList<NoteWindow*> all = SpaceNoteWindowController::shared().windows();
        ASSERT_EQ(all.size(), 1);
        window = all.first();
        // Adding a tab also makes it the active one, so the text tab is selected again; the
        // keyboard tests start with the focus in its editor.
        window->addTab(NoteTab::Kind::todo);
        window->selectTab(0);
        settle();
        ASSERT_TRUE(test::activate(window->panel()));
        window->showAndFocus();
        settle();
    }
    // Run after each change and before reading any result. Events go first because handling them
    // can queue deletions and further work for the two steps that follow.
    void settle() {
        QCoreApplication::processEvents();
        // processEvents leaves DeferredDelete events in the queue, so without this call widgets
        // given to deleteLater would still be found by the tree walk and by findChild.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env().runPending();
    }
    // Through the panel's window, as the keyboard sends it: the note's key table sees it first.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The panel has a windowHandle only once its native window exists, so the note must have
        // been shown before the first press.
        QTest::keyClick(window->panel()->windowHandle(), key, mods);
        settle();
    }
    QString focusName() const {
        QWidget* focus = QApplication::focusWidget();
        QAccessibleInterface* node = focus ? QAccessible::queryAccessibleInterface(focus) : nullptr;
        return node ? node->text(QAccessible::Name) : QStringLiteral("<none>");
    }
    // Looks the note up by id and Space on each call. A note that is missing gives a default
    // NoteDoc, so the callers never dereference an empty optional.
    NoteDoc stored() const {
        return SpaceNotesManager::shared().doc(window->doc.id, window->spaceID).value_or(NoteDoc{});
    }
    // Borrowed from the controller's window list in SetUp; the fixture does not delete it.
    NoteWindow* window = nullptr;
};

// The window reads as a frame named for its note, the first tab's title, and follows it.
TEST_F(NoteWindowTest, TheWindowIsAFrameNamedForItsNote) {
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window->panel());
    EXPECT_EQ(frame->role(), QAccessible::Window);
    // A title gets the prefix "Note: " unless it already reads as a note's own name: "Groceries"
    // becomes "Note: Groceries", "Note 4" stays as it is, and an empty title leaves plain "Note".
    // The one interface fetched above answers for all three, so the name has to be worked out at
    // the time of asking.
    const struct {
        const char* title;
        const char* name;
    } cases[] = {{"Groceries", "Note: Groceries"}, {"Note 4", "Note 4"}, {"", "Note"}};
    for (const auto& c : cases) {
        window->renameTab(0, QString::fromUtf8(c.title));
        settle();
        EXPECT_EQ(frame->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.title;
    }
}

// Walks the tree once with each tab active. The bar's tabs and buttons must be there both times,
// while the editor's controls and the checklist replace each other.
TEST_F(NoteWindowTest, EveryControlOfTheTextAndTheChecklistTabIsNamedWithItsState) {
    for (int active : {0, 1}) {
        SCOPED_TRACE(active);
        window->selectTab(active);
        settle();
        EXPECT_EQ(test::muteControls(window->panel()), "");
        const QList<test::AccessibleNode> tree = test::accessibleTree(window->panel());
        // These are the default titles: the first tab is plain "Note", and the checklist added as
        // the second tab carries its number.
        const QStringList titles = {QStringLiteral("Note"), QStringLiteral("Todo 2")};
        for (int i = 0; i < titles.size(); ++i) {
            const test::AccessibleNode* tab = test::findNode(tree, QAccessible::PageTab, titles[i]);
            ASSERT_NE(tab, nullptr) << titles[i].toStdString();
            EXPECT_EQ(bool(tab->state.selected), i == active);
            EXPECT_TRUE(tab->state.focusable);
            EXPECT_TRUE(tab->actions.contains(QAccessibleActionInterface::pressAction()));
            EXPECT_EQ(tab->interface->parent()->role(), QAccessible::PageTabList);
        }
        EXPECT_NE(test::findNode(tree, QAccessible::Button, QStringLiteral("New tab")), nullptr);
        EXPECT_NE(test::findNode(tree, QAccessible::Button, QStringLiteral("Note options")), nullptr);
        // Presence is compared with the condition itself, so on the checklist tab the same line
        // demands that the format buttons are gone.
        const QStringList format = {"Bold", "Italic", "Bulleted list", "Checkbox"};
        for (const QString& name : format)
            EXPECT_EQ(test::findNode(tree, QAccessible::Button, name) != nullptr, active == 0) << name.toStdString();
        EXPECT_EQ(test::findNode(tree, QAccessible::EditableText, QStringLiteral("Note text")) != nullptr, active == 0);
        EXPECT_EQ(test::findNode(tree, QAccessible::List, QStringLiteral("Checklist")) != nullptr, active == 1);
    }
}

// Sets up one open item, one done item and one whose field has been emptied, then checks the rows
// as a screen reader sees them and ticks one through its accessibility action.
TEST_F(NoteWindowTest, ChecklistRowsAreItemsOfTheListCheckedWhenDone) {
    window->selectTab(1);
    settle();
    for (const QString& text : {QStringLiteral("Buy milk"), QStringLiteral("Call Ann"), QStringLiteral("Draft")}) {
        window->todoView()->setNewText(text);
        window->todoView()->addItem();
    }
    // Ticks "Call Ann", the second item in order of adding. Items are addressed by id, not by row.
    window->todoView()->toggleItem(window->todoView()->items()[1].id);
    settle();
    // A row whose text was typed away still has a name.
    for (QLineEdit* field : window->todoView()->findChildren<QLineEdit*>())
        if (field->text() == "Draft") field->clear();
    // Runs while the "Draft" field is blank, so it also covers a row that has no text to take its
    // name from.
    EXPECT_EQ(test::muteControls(window->panel()), "");
    const QList<test::AccessibleNode> tree = test::accessibleTree(window->panel());
    for (const auto& [text, done] : {std::pair{"Buy milk", false}, std::pair{"Call Ann", true}}) {
        SCOPED_TRACE(text);
        const test::AccessibleNode* row = test::findNode(tree, QAccessible::ListItem, QString::fromUtf8(text));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->state.checkable);
        EXPECT_EQ(bool(row->state.checked), done);
        EXPECT_TRUE(row->actions.contains(QAccessibleActionInterface::toggleAction()));
        // The row need not be a direct child of the list, so the search climbs through any
        // containers between them.
        QAccessibleInterface* list = row->interface->parent();
        while (list && list->role() != QAccessible::List) list = list->parent();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->text(QAccessible::Name), "Checklist");
        // The tick and the open item's field stay inside the row.
        QStringList inside;
        for (int i = 0; i < row->interface->childCount(); ++i) inside << row->interface->child(i)->text(QAccessible::Name);
        // The tick button is named for what pressing it would do, so the done item offers "as not
        // done" and the open one "as done".
        EXPECT_TRUE(inside.contains(done ? QStringLiteral("Mark “%1” as not done").arg(text) : QStringLiteral("Mark “%1” as done").arg(text)))
            << inside.join(", ").toStdString();
        // Only an open item carries the edit field named "Task"; a done row has none.
        EXPECT_EQ(inside.contains("Task"), !done);
    }
    // The toggle action ticks the item as its button does, and the store follows.
    test::findNode(tree, QAccessible::ListItem, QStringLiteral("Buy milk"))->interface->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    settle();
    // The nodes found earlier keep the state they had when that tree was walked, so the new tick
    // can be seen only in a fresh walk.
    const QList<test::AccessibleNode> after = test::accessibleTree(window->panel());
    const test::AccessibleNode* ticked = test::findNode(after, QAccessible::ListItem, QStringLiteral("Buy milk"));
    ASSERT_NE(ticked, nullptr);
    EXPECT_TRUE(ticked->state.checked);
    const QList<TodoItem> todos = stored().tabs.value(1).todos;
    // Emptying the "Draft" field has not removed its item, so there are still three.
    ASSERT_EQ(todos.size(), 3);
    // The first was ticked just now through the action, the second at the start through
    // toggleItem.
    EXPECT_TRUE(todos[0].done && todos[1].done);
}

TEST_F(NoteWindowTest, TabReadsTheBarThenTheEditorAndCtrlTabLeavesTheEditor) {
    ASSERT_EQ(QApplication::focusWidget(), window->textView());
    // Tab in the editor indents; Ctrl+Tab goes on to the format buttons, then round to the bar.
    press(Qt::Key_Tab, Qt::ControlModifier);
    // One name after Ctrl+Tab and eight more after the Tabs make nine: four format buttons, two
    // tabs, two bar buttons, and the editor again.
    QStringList order{focusName()};
    for (int i = 0; i < 8; ++i) {
        press(Qt::Key_Tab);
        order << focusName();
    }
    EXPECT_EQ(order, QStringList({"Bold", "Italic", "Bulleted list", "Checkbox", "Note", "Todo 2", "New tab", "Note options",
                                  "Note text"}));
    EXPECT_EQ(QApplication::focusWidget(), window->textView());
    // Qt reports Shift+Tab as Key_Backtab. Going backwards from the editor lands on the control
    // that came just before it in the list above.
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "Note options");
}

// Sideways and vertical arrows both move between tabs while a tab has the focus, and the focus
// moves along with the selection; otherwise the next arrow would go to the wrong widget.
TEST_F(NoteWindowTest, ArrowsOnTheTabsSwitchEvenOverAChecklist) {
    window->pills()[0]->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    EXPECT_EQ(stored().activeTab, 1);
    EXPECT_EQ(QApplication::focusWidget(), window->pills()[1]);
    // The checklist's own Up and Down stay out of the way while a tab has the keyboard.
    press(Qt::Key_Up);
    EXPECT_EQ(stored().activeTab, 0);
    EXPECT_EQ(QApplication::focusWidget(), window->pills()[0]);
    // Space on the tab that is already active leaves it active.
    press(Qt::Key_Space);
    EXPECT_EQ(stored().activeTab, 0);
    // The menu key offers the tab's menu, so a tab is closed from the keyboard too.
    press(Qt::Key_Menu);
    // press has returned with the menu still open, so the menu must be shown without blocking; a
    // menu run in its own event loop would hang the test here.
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* action : menu->actions()) items << action->text();
    EXPECT_EQ(items, (QStringList{"Rename Tab…", "Close Tab"}));
    // An open popup keeps taking the keyboard, so it is closed before the test ends.
    menu->close();
}

// Goes through the whole path by keys: from the last tab to "New tab", a choice in its popup, then
// the rename dialog, first cancelled and then accepted.
TEST_F(NoteWindowTest, TheKeyboardAloneMakesANewTabAndNamesIt) {
    window->pills()[1]->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_EQ(focusName(), "New tab");
    press(Qt::Key_Space);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // The digit picks an entry of the open popup. The tab it makes is the third and is titled
    // "Note 3", which the Escape check below relies on.
    press(Qt::Key_1);
    ASSERT_EQ(window->doc.tabs.size(), 3);
    // The keyboard stays on the bar, on the new tab.
    EXPECT_EQ(QApplication::focusWidget(), window->pills().value(2));

    // Escape leaves the name as it was; Return takes the typed one.
    press(Qt::Key_Return, Qt::MetaModifier);
    auto* dialog = window->panel()->findChild<QDialog*>(QStringLiteral("renameTabDialog"));
    ASSERT_NE(dialog, nullptr);
    // Keys go straight to the dialog's focused field, because press would send them to the panel's
    // window.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(stored().tabs.value(2).title, "Note 3");
    press(Qt::Key_Return, Qt::MetaModifier);
    // Looked up again: the first dialog was dismissed, and settle may have deleted it since.
    dialog = window->panel()->findChild<QDialog*>(QStringLiteral("renameTabDialog"));
    ASSERT_NE(dialog, nullptr);
    // The stored title must be exactly "Groceries", not "Note 3Groceries", so typing has to
    // replace the old name in the field.
    QTest::keyClicks(dialog->focusWidget(), QStringLiteral("Groceries"));
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(stored().tabs.value(2).title, "Groceries");
    // Also looks at what was written to the platform's storage under this key, not just at the
    // manager's copy.
    EXPECT_TRUE(test::storedNotes(env().platform(), QStringLiteral("noteDocsBySpace")).contains("Groceries"));
}

TEST_F(NoteWindowTest, BoldAndItalicReadPressedAndAListButtonGivesTheKeyboardBack) {
    NoteTextView* text = window->textView();
    // Walks a fresh tree on each call, so the state it returns is the current one.
    auto button = [this](const char* name) {
        const QList<test::AccessibleNode> tree = test::accessibleTree(window->panel());
        const test::AccessibleNode* node = test::findNode(tree, QAccessible::Button, QString::fromUtf8(name));
        // findNode returns a pointer into the list that was searched, and that list ends with this
        // lambda, so the node is copied out.
        return node ? std::optional<test::AccessibleNode>(*node) : std::nullopt;
    };
    for (const char* name : {"Bold", "Italic"}) {
        SCOPED_TRACE(name);
        auto before = button(name);
        ASSERT_TRUE(before);
        EXPECT_TRUE(before->state.checkable);
        EXPECT_FALSE(before->state.checked);
        // Nothing is selected and the note is empty, so the press changes only the format for the
        // next typed text. The button must show that, and a second press must take it back.
        before->interface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        EXPECT_TRUE(button(name)->state.checked) << "the text typed next has the trait";
        button(name)->interface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        EXPECT_FALSE(button(name)->state.checked);
    }

    // Checkbox from the keyboard: the line becomes a checkbox and typing goes on in the text.
    for (const char* name : {"Bulleted list", "Checkbox"}) {
        SCOPED_TRACE(name);
        // Clears what the previous button left, so each of the two starts on an empty line.
        text->setPlainText(QString());
        auto node = button(name);
        ASSERT_TRUE(node);
        node->widget->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget(), text);
        QTest::keyClicks(text, QStringLiteral("milk"));
        // Compares only the end of the text, which leaves room for the marker the button put in
        // front.
        EXPECT_TRUE(text->toPlainText().endsWith("milk")) << text->toPlainText().toStdString();
    }
}

// The steps run in order on one editor, and each starts from the text and the caret that the step
// before left behind.
TEST_F(NoteWindowTest, ACheckboxLineSaysItsStateAndCtrlReturnTicksIt) {
    NoteTextView* text = window->textView();
    text->setPlainText(QStringLiteral("\u2610 milk\nplain line"));
    QTextCursor caret = text->textCursor();
    // Position 3 lies just after the "m" of "milk", so the caret is inside the checkbox line and
    // not on the box itself.
    caret.setPosition(3);
    text->setTextCursor(caret);
    const struct {
        const char* what;
        int caretAt;  // -1: leave the caret
        bool ctrlReturn;
        const char* description;
        const char* firstLine;
    } steps[] = {
        {"on the checkbox line", -1, false, "Checkbox, not checked", "\u2610 milk"},
        {"Ctrl+Return ticks it", -1, true, "Checkbox, checked", "\u2611 milk"},
        {"again clears it", -1, true, "Checkbox, not checked", "\u2610 milk"},
        {"a plain line says nothing", 12, false, "", "\u2610 milk"},
        {"Ctrl+Return there changes nothing", -1, true, "", "\u2610 milk"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.caretAt >= 0) {
            caret.setPosition(step.caretAt);
            // textCursor gave out a copy, so moving it has no effect on the editor until it is set
            // back.
            text->setTextCursor(caret);
        }
        if (step.ctrlReturn) QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(text->accessibleDescription(), QString::fromUtf8(step.description));
        EXPECT_EQ(text->toPlainText().section('\n', 0, 0), QString::fromUtf8(step.firstLine));
    }
}

TEST_F(NoteWindowTest, EscapeClosesTheNoteToItsEdge) {
    // The text keeps the note from being blank; a blank note that was never moved is discarded on
    // docking instead of being stored as docked.
    window->textView()->setPlainText(QStringLiteral("keep me"));
    settle();
    ASSERT_TRUE(window->panel()->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(window->panel()->isVisible());
    EXPECT_TRUE(stored().docked);
}

// Tab indents in the text, so Ctrl+Tab leaves it; from there Tab goes on through every control
// of the window, each once, and comes back to the text (Shift+Tab the same way back).
TEST_F(NoteWindowTest, TheKeyboardGoesFromTheTextThroughEveryControlAndBack) {
    window->textView()->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(focusName(), QStringLiteral("Note text"));
    // The backwards pass needs no setup of its own, since the forward one ends in the text.
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "Shift+Tab" : "Tab");
        // Leaving backwards is sent here as Key_Tab with Shift, while the earlier test sends
        // Key_Backtab; the editor has to accept both forms.
        press(Qt::Key_Tab, backwards ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        QStringList visited{focusName()};
        // The full round takes nine stops. The limit of 40 ends the loop if the focus gets stuck
        // or circles without reaching the text.
        for (int i = 0; i < 40 && visited.last() != QStringLiteral("Note text"); ++i) {
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            visited << focusName();
        }
        const std::string walk = visited.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(visited.last(), QStringLiteral("Note text")) << walk;
        for (const char* name : {"Bold", "Italic", "Bulleted list", "Checkbox"})
            EXPECT_EQ(visited.count(QString::fromUtf8(name)), 1) << name << " in " << walk;
        // A set drops duplicates, so equal sizes mean that no name came up twice on the way.
        EXPECT_EQ(QSet<QString>(visited.begin(), visited.end()).size(), visited.size()) << walk;
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
