/*
 * Checks the switcher as widgets: the rows, header, tip and footer it shows, how mouse and keys
 * get back to the model, and what assistive tools are told. The view holds a model and turns its
 * state into row widgets. Changes to the model or the settings may be drawn on a later turn of the
 * event loop, so the tests call runPending() before looking at the result. Clicks and keys end as
 * strings in the fixture's links. The accessibility checks walk the tree again after a change, or
 * read an event log emptied before the step in question.
 */
#include "views/switcher/SpacePickerView.h"

#include "SwitcherFixture.h"
#include "services/core/SpaceSwitcher.h"
#include "support/AccessibilityWalk.h"
#include "support/Printers.h"
#include "views/common/AccessibleControls.h"
#include "views/common/KeyText.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/MRUTipBanner.h"
#include "views/switcher/SpacePickerRow.h"
#include "views/switcher/SwitcherHeader.h"
#include "views/switcher/WindowTabRowView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTest>

using namespace wendlow;
using wendlow::test::SwitcherTest;

namespace WENDLOW_UNIT {

// Adds what the view checks share: opening a view, offering one tiling layout and finding the
// visible widgets of a type. Links, settings and desktop have to be prepared before show() where
// they decide what the view opens with.
class SpacePickerViewTest : public SwitcherTest {
protected:
    // The caller owns the view, which goes away at the end of the test body while the fixture is
    // still in place. Pending work is run so that the rows can be looked up on return.
    std::unique_ptr<SpacePickerView> show(std::optional<QString> display = kA) {
        auto view = std::make_unique<SpacePickerView>(links, SpacePickerModel::Setup{500, true, display});
        view->show();
        env().runPending();
        return view;
    }
    // One layout, "Halves", which is also the display's grid.
    void offerHalves() {
        WindowGridLayout halves;
        halves.id = "builtin.halves";
        halves.title = "Halves";
        // Cells are fractions of the area they divide: x from 0 to 0.5 and from 0.5 to 1, both at
        // full height.
        halves.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
        links->layoutList = {halves};
        links->grid = halves;
    }
    template <typename T>
    static QList<T*> visible(QWidget* root) {
        // findChildren also returns hidden widgets, at any depth, so they are filtered out.
        // isVisibleTo asks about the chain up to root and does not depend on root itself being on
        // screen.
        QList<T*> out;
        for (T* w : root->findChildren<T*>())
            if (w->isVisibleTo(root)) out << w;
        return out;
    }
};

TEST_F(SpacePickerViewTest, DrawsTheModelsRowsAndFollowsItsChanges) {
    // Tiling off takes the Windows pill away, which is why a single pill is expected below.
    links->tiling = false;
    auto view = show();
    QList<SpacePickerRow*> rows = visible<SpacePickerRow>(view.get());
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0]->fields().name, "Mail");
    EXPECT_TRUE(rows[0]->fields().isCurrent);
    EXPECT_TRUE(rows[0]->fields().isSelected);
    // Badges count on across displays: index 3 is Space 8, the first on kB, and carries number 4.
    EXPECT_EQ(rows[3]->fields().shortcutNumber, 4);
    ASSERT_EQ(visible<SwitcherHeader>(view.get()).size(), 1);
    EXPECT_EQ(visible<SwitcherHeader>(view.get())[0]->pillRects().size(), 1) << "Spaces only";
    EXPECT_EQ(visible<KeyHintsFooter>(view.get()).size(), 1);
    EXPECT_TRUE(visible<MRUTipBanner>(view.get()).isEmpty()) << "this desktop never reorders Spaces";

    // Keys reach the model through the key view; the rows follow on the next turn.
    KeyView* keys = view->listKeyView();
    ASSERT_TRUE(keys);
    keys->handleKey({0, 0, "w", "w"});
    env().runPending();
    // The rows are looked up again because the search has changed which ones are shown.
    rows = visible<SpacePickerRow>(view.get());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->fields().name, "Work");

    // A click switches at once.
    QTest::mouseClick(rows[0], Qt::LeftButton);
    // mid(1) leaves out the one call recorded before the click, which came from the search edit.
    EXPECT_EQ(links->calls.mid(1), (QStringList{"track:1>2:quick_switcher", "switchingViaPicker", "switchTo:5", "dismiss"}));

    // The open view follows this setting on the next turn, without being opened again.
    SettingsManager::shared().setQuickSwitcherTips(false);
    env().runPending();
    EXPECT_TRUE(visible<KeyHintsFooter>(view.get()).isEmpty());
}

TEST_F(SpacePickerViewTest, TheTipShowsWhereSpacesAreReorderedUntilAcknowledged) {
    // Set before the view is made, since the desktop's capability decides whether the tip is shown
    // at all.
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.reordersSpaces = true; });
    auto view = show();
    QList<MRUTipBanner*> tips = visible<MRUTipBanner>(view.get());
    ASSERT_EQ(tips.size(), 1);
    // The button is given as a rectangle in the banner's own coordinates, so the click goes to the
    // banner at the centre of that rectangle.
    QTest::mouseClick(tips[0], Qt::LeftButton, {}, tips[0]->gotItRect().center().toPoint());
    EXPECT_TRUE(SpaceSwitcher::shared().hasAcknowledgedMRUTip());
    env().runPending();
    EXPECT_TRUE(visible<MRUTipBanner>(view.get()).isEmpty());
}

TEST_F(SpacePickerViewTest, WindowsTabRowsCaptionsAndPills) {
    WindowGridLayout halves;
    halves.id = "builtin.halves";
    halves.title = "Halves";
    halves.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
    links->layoutList = {halves};
    links->overallRecent = {"builtin.halves"};
    links->grid = halves;
    // show() opens on the stored tab. Windows also needs tiling, which this test leaves on.
    SettingsManager::shared().setLastPickerViewMode("windows");
    auto view = show();
    QList<WindowTabRowView*> rows = visible<WindowTabRowView>(view.get());
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[0]->fields().isSelected) << "the display's grid";
    EXPECT_EQ(rows[0]->fields().subtitle, "2 cells");
    EXPECT_EQ(rows[1]->fields().subtitle, "1 layout");
    EXPECT_TRUE(visible<SpacePickerRow>(view.get()).isEmpty());

    // The click lands on the pill inside the row and not on the row at large, so it asks for a
    // smart arrangement of that layout.
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, rows[0]->smartPillRect().center().toPoint());
    // The arrange call comes after the panel is dismissed, so the clock is moved on before the
    // last three calls are read.
    env().advance(0.15);
    EXPECT_EQ(links->calls.mid(links->calls.size() - 3),
              (QStringList{"restoreFocusOnClose", "dismiss", "smartArrange:builtin.halves:" + kA}))
        << "the keyboard goes back to the window that had it";
}

TEST_F(SpacePickerViewTest, TheListScrollsTheSelectionIntoView) {
    QJsonArray spaces;
    // Thirty Spaces on one display, 100 to 129, make the list long; the current one, 125, has
    // index 25.
    for (int id = 100; id < 130; ++id) spaces.append(QJsonObject{{"ManagedSpaceID", id}, {"type", 0}});
    const QJsonObject seed{
        {"managedDisplaySpaces", QJsonArray{QJsonObject{{"Display Identifier", kA},
                                                        {"Current Space", QJsonObject{{"ManagedSpaceID", 125}, {"type", 0}}},
                                                        {"Spaces", spaces}}}},
        {"screens", QJsonArray{QJsonObject{{"displayID", 1}, {"uuid", kA}, {"frame", QJsonArray{0, 0, 1512, 982}}, {"main", true}}}}};
    QString error;
    ASSERT_TRUE(desktop().loadSeed(QJsonDocument(seed).toJson(), &error)) << error.toStdString();
    // The tracker has to take in the new seed, and pending work has to run, before the view opens;
    // the count below confirms that the five Spaces of the fixture are gone.
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    ASSERT_EQ(SpaceTracker::shared().allSpaces().size(), 30);

    // show() has fixed setup values, so this view is made by hand with 400 in place of 500.
    auto view = std::make_unique<SpacePickerView>(links, SpacePickerModel::Setup{400, true, kA});
    view->show();
    env().runPending();
    // A row is in view when its whole rectangle, mapped into viewport coordinates, lies inside the
    // viewport. A partly hidden row fails, and so does an index without a widget.
    auto inView = [&](int index) {
        QWidget* row = view->rowWidget(index);
        if (!row) return false;
        const QRect r(row->mapTo(view->scrollArea()->viewport(), QPoint(0, 0)), row->size());
        return view->scrollArea()->viewport()->rect().contains(r);
    };
    EXPECT_EQ(view->model().selectedIndex(), 25);
    EXPECT_TRUE(inView(25)) << "opened on the current Space";
    // One second takes the view past the stage just after opening, in which the model picks scroll
    // targets differently.
    env().advance(1);
    for (int i = 0; i < 5; ++i) view->model().moveSelection(+1);  // 26 … 29, then 0
    env().runPending();
    EXPECT_EQ(view->model().selectedIndex(), 0);
    EXPECT_TRUE(inView(0)) << "wrapped to the top";
    // Up from row 0 wraps to the last row, so the list has to travel back over its whole length.
    view->model().moveSelection(-1);
    env().runPending();
    EXPECT_TRUE(inView(29));
}

// What counts here is widget identity: pointers taken after opening are compared after later
// changes, to tell a row that was kept from one that was made anew.
TEST_F(SpacePickerViewTest, ARebuildKeepsTheRowsThatWouldComeOutTheSame) {
    links->tiling = false;
    // Space 5 was left 120 s before now, shown as 2 min. The clock moves on by another 120 s
    // below, which makes 240 s, or 4 min.
    links->lastLeft.insert(5, env().clock().now().addSecs(-120));
    auto view = show();
    QWidget* mail = view->rowWidget(0);
    auto* work = qobject_cast<SpacePickerRow*>(view->rowWidget(1));
    ASSERT_TRUE(mail && work);
    EXPECT_EQ(work->fields().subline, std::optional<QString>("last visited 2 min ago"));

    // Nothing it shows changed: the widgets stand, the chosen row stays read out once.
    view->rebuild();
    EXPECT_EQ(view->rowWidget(0), mail);
    EXPECT_EQ(view->rowWidget(1), work);

    // Only the visit's relative time moved on: that row is drawn again in place.
    env().advance(120);
    view->rebuild();
    EXPECT_EQ(view->rowWidget(1), work);
    EXPECT_EQ(work->fields().subline, std::optional<QString>("last visited 4 min ago"));

    // Anything else made anew, as before.
    SettingsManager::shared().setName("Mail and more", 4);
    // rebuild() is not called this time: the new name reaches the view through the settings and is
    // drawn with the pending work.
    env().runPending();
    EXPECT_NE(view->rowWidget(0), mail);
    ASSERT_TRUE(qobject_cast<SpacePickerRow*>(view->rowWidget(0)));
    EXPECT_EQ(qobject_cast<SpacePickerRow*>(view->rowWidget(0))->fields().name, "Mail and more");
}

TEST_F(SpacePickerViewTest, AssistiveToolsReadTheRowsAndTheKeyboardPicksOne) {
    // Installed before the view exists, since Qt keeps the accessible interface it first makes for
    // a widget.
    installAccessibleControls();
    links->tiling = false;
    auto view = show();
    ASSERT_TRUE(test::activate(view.get()));
    // The result is text, so a failure prints what was found; empty means nothing was.
    EXPECT_EQ(test::muteControls(view.get()), "");
    // Walks the tree anew on each call, because nodes collected earlier hold the states of that
    // earlier moment.
    auto rowNodes = [&] {
        QList<test::AccessibleNode> rows;
        for (const test::AccessibleNode& node : test::accessibleTree(view.get()))
            if (qobject_cast<SpacePickerRow*>(node.widget)) rows << node;
        return rows;
    };
    QList<test::AccessibleNode> rows = rowNodes();
    ASSERT_EQ(rows.size(), 5);
    QStringList names;
    for (const test::AccessibleNode& row : rows) {
        EXPECT_EQ(row.role, QAccessible::ListItem);
        // state.selected is a one-bit field of an integer type, so it is turned into a bool for
        // the comparison.
        EXPECT_EQ(bool(row.state.selected), static_cast<SpacePickerRow*>(row.widget)->fields().isSelected);
        names << row.name;
    }
    EXPECT_EQ(names, (QStringList{"Mail", "Work", "Desktop 3", "Design", "Desktop 2"}));
    EXPECT_EQ(rows[0].interface->parent()->role(), QAccessible::List);

    // Down moves the selection the tree reports; Return switches to that Space.
    KeyView* keys = view->listKeyView();
    ASSERT_TRUE(keys);
    keys->setFocus(Qt::TabFocusReason);
    QTest::keyClick(keys, Qt::Key_Down);
    env().runPending();
    rows = rowNodes();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_FALSE(rows[0].state.selected);
    EXPECT_TRUE(rows[1].state.selected);
    QTest::keyClick(keys, Qt::Key_Return);
    env().runPending();
    EXPECT_TRUE(links->calls.contains(QStringLiteral("switchTo:5"))) << links->calls.join(' ').toStdString();
}

// Each step must make two announcements, once each: a focus event on the chosen row and an
// active-descendant change on the list. Without the first the row is not read out, and a second
// one would read it twice.
TEST_F(SpacePickerViewTest, EveryMoveAndTabChangeIsReadOutAsTheChosenRow) {
    installAccessibleControls();
    offerHalves();
    auto view = show();
    ASSERT_TRUE(test::activate(view.get()));
    KeyView* keys = view->listKeyView();
    keys->setFocus(Qt::TabFocusReason);
    env().runPending();
    // Made after the focus change above has been worked through, so its events are not in the log.
    test::AccessibleEventLog log;
    const PickerViewMode home = view->model().viewMode();
    // Choosing the tab already shown does nothing, so the step to Windows would announce nothing
    // had the view opened there.
    ASSERT_NE(home, PickerViewMode::windows);

    // The steps run in order on one view, each from the state the one before left: down, down and
    // up pass rows 1 and 2 and end on row 1 before the tab changes.
    const struct {
        const char* step;
        std::function<void()> act;
    } steps[] = {
        {"down", [&] { QTest::keyClick(keys, Qt::Key_Down); }},
        {"down again", [&] { QTest::keyClick(keys, Qt::Key_Down); }},
        {"up", [&] { QTest::keyClick(keys, Qt::Key_Up); }},
        {"Windows tab", [&] { view->model().selectTab(PickerViewMode::windows); }},
        {"down on Windows", [&] { QTest::keyClick(keys, Qt::Key_Down); }},
        {"back", [&] { view->model().selectTab(home); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        log.clear();
        step.act();
        env().runPending();
        // Looked up after the step, because a change of tab brings other row widgets.
        QWidget* row = view->rowWidget(view->model().selectedIndex());
        ASSERT_TRUE(row);
        EXPECT_EQ(log.of(row, QAccessible::Focus).size(), 1) << "the chosen row is read out once";
        ASSERT_EQ(log.of(view->list(), QAccessible::ActiveDescendantChanged).size(), 1);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view->list());
        // The event names the row by its child index in the list, so the index is resolved to an
        // object before it is compared.
        EXPECT_EQ(list->child(log.of(view->list(), QAccessible::ActiveDescendantChanged).first().child)->object(), row);
        EXPECT_EQ(list->text(QAccessible::Name), rawValue(view->model().viewMode()));
        EXPECT_EQ(keys->accessibleName(), rawValue(view->model().viewMode())) << "the focused list is named by its tab";
        QAccessibleInterface* chosen = QAccessible::queryAccessibleInterface(row);
        EXPECT_TRUE(chosen->state().focused);
        EXPECT_TRUE(chosen->state().selected);
        EXPECT_FALSE(chosen->text(QAccessible::Name).isEmpty());
    }

    // Under a page the list's rows leave the tree at once.
    view->model().openPage(SwitcherPage::allLayouts());
    // No pending work runs between opening the page and this walk, so the rows must have left the
    // tree by the time openPage returns.
    for (const test::AccessibleNode& node : test::accessibleTree(view.get()))
        EXPECT_FALSE(qobject_cast<SpacePickerRow*>(node.widget) || qobject_cast<WindowTabRowView*>(node.widget))
            << node.path.toStdString();
    log.clear();
    view->model().closePage();
    env().runPending();
    EXPECT_EQ(log.of(view->rowWidget(view->model().selectedIndex()), QAccessible::Focus).size(), 1)
        << "back from the page, the chosen row is read out again";

    // A rebuild that chose nothing new says nothing.
    log.clear();
    view->rebuild();
    EXPECT_TRUE(log.of(view->rowWidget(view->model().selectedIndex()), QAccessible::Focus).isEmpty());
}

// What the switcher draws beside its rows is in the tree: the search as a text field with
// what was typed, the clear button while there is text, the tabs with their keys, each row's
// number badge as its key and the current mark in its description.
TEST_F(SpacePickerViewTest, TheSearchTabsBadgesAndCurrentMarkAreInTheTree) {
    installAccessibleControls();
    offerHalves();
    auto view = show();
    ASSERT_TRUE(test::activate(view.get()));
    EXPECT_EQ(test::muteControls(view.get()), "");
    auto tree = [&] { return test::accessibleTree(view.get()); };

    const test::AccessibleNode* search = test::findNode(tree(), QAccessible::EditableText, "Search");
    ASSERT_NE(search, nullptr);
    ASSERT_NE(search->interface->textInterface(), nullptr);
    EXPECT_EQ(search->interface->textInterface()->characterCount(), 0);
    EXPECT_EQ(test::findNode(tree(), QAccessible::Button, "Clear search"), nullptr) << "hidden while nothing is typed";

    const QList<test::AccessibleNode> nodes = tree();
    const test::AccessibleNode* tabs = test::findNode(nodes, QAccessible::PageTabList, "Tabs");
    ASSERT_NE(tabs, nullptr);
    auto* header = view->findChild<SwitcherHeader*>();
    ASSERT_NE(header, nullptr);
    // The tree and the header must agree on the number of tabs, since the loop below compares them
    // by position.
    ASSERT_EQ(tabs->interface->childCount(), header->tabs().size());
    ASSERT_GE(header->tabs().size(), 2);
    for (int i = 0; i < header->tabs().size(); ++i) {
        QAccessibleInterface* tab = tabs->interface->child(i);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), rawValue(header->tabs()[i]));
        EXPECT_EQ(bool(tab->state().selected), header->tabs()[i] == view->model().viewMode());
        // The expected key is built with shortcutNumber() and keyText(), so no tab's number is
        // written down here.
        EXPECT_EQ(tab->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()).value(0),
                  keyText(QStringLiteral("⌘%1").arg(shortcutNumber(header->tabs()[i]))));
    }

    // Counts the rows marked current. Without the check after the loop, a tree with no current row
    // would satisfy each comparison and prove nothing about the mark.
    int current = 0;
    for (const test::AccessibleNode& node : nodes) {
        auto* row = qobject_cast<SpacePickerRow*>(node.widget);
        if (!row) continue;
        const QString description = node.interface->text(QAccessible::Description);
        EXPECT_EQ(description.contains("Current Space"), row->fields().isCurrent) << node.path.toStdString();
        current += row->fields().isCurrent;
        // The badge number is optional, and a row without one has no key to compare.
        if (row->fields().shortcutNumber) {
            EXPECT_EQ(node.interface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                      QStringList{QString::number(*row->fields().shortcutNumber)});
        }
    }
    EXPECT_GE(current, 1);

    // Typing shows in the field and brings the clear button, which clears it when pressed.
    QTest::keyClicks(view->listKeyView(), QStringLiteral("wo"));
    env().runPending();
    search = test::findNode(tree(), QAccessible::EditableText, "Search");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->interface->textInterface()->text(0, -1), QStringLiteral("wo"));
    const test::AccessibleNode* clear = test::findNode(tree(), QAccessible::Button, "Clear search");
    ASSERT_NE(clear, nullptr);
    // Pressed through the accessible action and not with the mouse, the way an assistive tool does
    // it.
    clear->interface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    env().runPending();
    EXPECT_EQ(view->model().searchText(), QString());

    // A tab pressed by name is shown.
    const test::AccessibleNode* list = test::findNode(tree(), QAccessible::PageTabList, "Tabs");
    ASSERT_NE(list, nullptr);
    // The tab is found by name, so the check does not depend on where Windows stands among the
    // tabs.
    for (int i = 0; i < list->interface->childCount(); ++i)
        if (list->interface->child(i)->text(QAccessible::Name) == rawValue(PickerViewMode::windows))
            list->interface->child(i)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    env().runPending();
    EXPECT_EQ(view->model().viewMode(), PickerViewMode::windows);
}

// When the list takes the keys (as the switcher opens), its chosen row is read out after the
// list's own focus, every time it opens.
TEST_F(SpacePickerViewTest, TheChosenRowIsReadOutWhenTheListTakesTheKeys) {
    installAccessibleControls();
    auto view = show();
    ASSERT_TRUE(test::activate(view.get()));
    test::AccessibleEventLog log;
    // Two rounds stand for two openings. Focus first goes to the view itself, because setting it
    // on a list that already has it would send no focus event.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        view->setFocus();
        env().runPending();
        // Drops what the move away from the list announced, which leaves the events of the list
        // taking the keys.
        log.clear();
        view->listKeyView()->setFocus(Qt::OtherFocusReason);
        env().runPending();
        QWidget* row = view->rowWidget(view->model().selectedIndex());
        ASSERT_TRUE(row);
        EXPECT_EQ(log.of(row, QAccessible::Focus).size(), 1);
        // Guards the next line, since last() must not be called on an empty list.
        ASSERT_FALSE(log.entries().isEmpty());
        EXPECT_EQ(log.entries().last().object, row) << "heard after the list's own focus";
    }
}

TEST_F(SpacePickerViewTest, WindowsRowsAreNamedFocusableItemsShowingSelection) {
    installAccessibleControls();
    offerHalves();
    SettingsManager::shared().setLastPickerViewMode("windows");
    auto view = show();
    ASSERT_TRUE(test::activate(view.get()));
    // The list gets the keys before the walk, because the chosen row is expected to read as
    // focused below.
    view->listKeyView()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(test::muteControls(view.get()), "");
    int rows = 0;
    for (const test::AccessibleNode& node : test::accessibleTree(view.get())) {
        auto* row = qobject_cast<WindowTabRowView*>(node.widget);
        if (!row) continue;
        ++rows;
        EXPECT_EQ(node.role, QAccessible::ListItem) << node.path.toStdString();
        EXPECT_FALSE(node.name.isEmpty());
        EXPECT_TRUE(node.state.focusable);
        EXPECT_EQ(bool(node.state.selected), row->fields().isSelected) << node.path.toStdString();
        // Keyboard focus itself was given to the key view; the chosen row reports focused on top
        // of that, so this state follows isSelected just as the selected state does.
        EXPECT_EQ(bool(node.state.focused), row->fields().isSelected);
        EXPECT_TRUE(node.actions.contains(QAccessibleActionInterface::pressAction()));
    }
    // Ties the tree to the widgets: the loop looks just at rows it finds, so a visible row missing
    // from the tree would otherwise go unnoticed. The lower bound of 4 keeps two empty sets from
    // passing as equal.
    EXPECT_EQ(rows, visible<WindowTabRowView>(view.get()).size());
    EXPECT_GE(rows, 4);
}

}  // namespace
