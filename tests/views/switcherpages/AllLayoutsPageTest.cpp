/*
 * Drives the page that lists window layouts by sending key events to its key view, and checks the
 * outcome through its rows, selection, query and callbacks. The fixture's callbacks write a word
 * and the layout's title into one list, so a test can compare both what was asked for and in which
 * order. Two tests go further than the page alone: one opens it inside the switcher and steps the
 * test clock across the delays for focus and arranging, the other measures the footer under
 * several fonts.
 */
#include "views/switcherpages/AllLayoutsPage.h"

#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/AccessibilityWalk.h"
#include "support/DesktopFonts.h"
#include "support/SpacesOnDesktop.h"
#include "views/switcherpages/PageChrome.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Panel.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "views/switcherpages/SwitcherPageHost.h"
#include "support/Printers.h"

#include <QCoreApplication>

namespace wendlow {
namespace WENDLOW_UNIT {

namespace Flag = platform::KeyFlag;
// The same text fills both character fields, so a test cannot tell which of the two the page
// reads. Flags default to none.
platform::KeyEventInfo key(quint16 code, const QString& chars = {}, quint64 flags = 0) {
    return {code, flags, chars, chars};
}
constexpr quint16 kReturn = 36, kEscape = 53, kDown = 125, kUp = 126;
// Indexed by the digit itself, because the codes do not follow the digits: kDigit[5] is 23 while
// kDigit[6] is 22.
constexpr quint16 kDigit[] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};  // 0 … 9 on the number row

// Builds equal columns of full height in unit coordinates. With 4 cells the left edges are 0,
// 0.25, 0.5 and 0.75; the cast to double keeps i / cells from being an integer division. The id
// comes from the title, so "Two columns" becomes "two-columns", and two layouts with one title
// would share an id. Keys of apps are cell indexes and are not checked against the cell count.
WindowGridLayout layout(const QString& title, int cells, QMap<int, QStringList> apps = {}) {
    WindowGridLayout l;
    l.id = title.toLower().replace(' ', '-');
    l.title = title;
    for (int i = 0; i < cells; ++i) l.cells << QRectF(double(i) / cells, 0, 1.0 / cells, 1);
    l.apps = std::move(apps);
    return l;
}

class AllLayoutsPageTest : public test::WendlowTest {
protected:
    // The callbacks capture the fixture, so the page must not outlive the test body. Smart, manual
    // and edit requests differ only by their first word in calls, which is how a test tells which
    // one a key reached.
    std::unique_ptr<AllLayoutsPage> makePage(QList<WindowGridLayout> layouts) {
        auto page = std::make_unique<AllLayoutsPage>(
            std::move(layouts), SwitcherTheme{true}, [this] { calls << QStringLiteral("back"); },
            [this](const WindowGridLayout& l) { calls << "smart " + l.title; },
            [this](const WindowGridLayout& l) { calls << "manual " + l.title; },
            [this](const WindowGridLayout& l) { calls << "edit " + l.title; });
        page->resize(370, 500);
        return page;
    }
    // Sends one event per character with key code 0, so the text has to arrive through the
    // characters and not through the code.
    void type(AllLayoutsPage& page, const QString& text) {
        for (QChar c : text) page.keyView()->handleKey(key(0, QString(c)));
    }
    QList<WindowGridLayout> columns() {
        return {layout("Two columns", 2), layout("Halves", 2), layout("Three columns", 3), layout("Quarters", 4)};
    }
    QStringList calls;
};

// Mail names org.mail twice and an empty id, which leaves one distinct app. Ghost has apps only
// for cell 5 of a two-cell layout, so nothing counts and the row falls back to its cells. The
// singular forms "1 app" and "1 cell" are covered too.
TEST_F(AllLayoutsPageTest, RowsCountDistinctAppsElseCells) {
    const QList<WindowGridLayout> layouts{
        layout("Mail", 3, {{0, {"org.mail", "org.mail"}}, {1, {""}}}),  // one app twice, an empty id
        layout("Dev", 3, {{0, {"org.term"}}, {1, {"org.editor"}}, {2, {"org.web"}}}),
        layout("Grid", 4),
        layout("Solo", 1),
        layout("Ghost", 2, {{5, {"org.gone"}}}),  // apps only of a cell the layout lacks
    };
    auto page = makePage(layouts);
    QStringList trailing;
    // A row without trailing text adds an empty string, so the list keeps its length and the
    // comparison shows which row lacks it.
    for (PageListRow* row : page->rows()) trailing << row->trailing().value_or(QString());
    EXPECT_EQ(trailing, QStringList({"1 app", "3 apps", "4 cells", "1 cell", "2 cells"}));
}

TEST_F(AllLayoutsPageTest, ReturnShiftReturnAndCommandReturnActOnTheSelectedRow) {
    auto page = makePage(columns());
    page->keyView()->handleKey(key(kUp));
    EXPECT_EQ(page->selected(), 3) << "up on the first row wraps to the last";
    EXPECT_TRUE(page->rows().at(3)->isSelected());
    // From the last row the first Down wraps to row 0 and the second reaches row 1, Halves, which
    // the three Return variants then act on.
    page->keyView()->handleKey(key(kDown));
    page->keyView()->handleKey(key(kDown));
    page->keyView()->handleKey(key(kReturn));
    page->keyView()->handleKey(key(kReturn, {}, Flag::Shift));
    page->keyView()->handleKey(key(kReturn, {}, Flag::Command));
    EXPECT_EQ(calls, QStringList({"smart Halves", "manual Halves", "edit Halves"}));
    calls.clear();
    page->rows().at(2)->click();
    EXPECT_EQ(page->selected(), 2);
    EXPECT_EQ(calls, QStringList{"smart Three columns"}) << "a click selects and arranges at once";
}

TEST_F(AllLayoutsPageTest, RowsAreNamedFocusableItemsAndEachMoveIsReadOut) {
    installAccessibleControls();
    auto page = makePage(columns());
    // A Qt widget has the focus only while its window is active, so the page is activated before
    // its key view takes the focus. Otherwise the focused states checked below could not be relied
    // on.
    ASSERT_TRUE(test::activate(page.get()));
    page->keyView()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(test::muteControls(page.get()), "");
    test::AccessibleEventLog log;
    // The selection goes 0, 1, 2 and back to 1, so rows are both entered and left, in both
    // directions.
    for (int step : {+1, +1, -1}) {
        // Emptied before the key, so the counts below belong to this one move: one focus event for
        // the newly selected row and none for the others.
        log.clear();
        page->keyView()->handleKey(key(step > 0 ? kDown : kUp));
        const QList<PageListRow*> rows = page->rows();
        for (int i = 0; i < rows.size(); ++i) {
            QAccessibleInterface* row = QAccessible::queryAccessibleInterface(rows[i]);
            EXPECT_EQ(row->role(), QAccessible::ListItem);
            EXPECT_EQ(row->text(QAccessible::Name), rows[i]->title());
            EXPECT_TRUE(row->state().focusable);
            EXPECT_EQ(bool(row->state().selected), i == page->selected());
            EXPECT_EQ(bool(row->state().focused), i == page->selected()) << "the keys are on the list";
            EXPECT_EQ(log.of(rows[i], QAccessible::Focus).size(), i == page->selected() ? 1 : 0) << i;
        }
    }
}

TEST_F(AllLayoutsPageTest, DigitsPickFromTheFilteredListAndNeverType) {
    auto page = makePage(columns());
    type(*page, QStringLiteral("co"));
    QStringList kept;
    for (const WindowGridLayout& l : page->filtered()) kept << l.title;
    EXPECT_EQ(kept, QStringList({"Two columns", "Three columns"}));
    EXPECT_EQ(page->selected(), 0);
    // Two rows are left, so 3 is the first digit past the end and 9 the last. Their characters are
    // sent along, which would show in the query if digits were typed.
    for (int digit : {0, 3, 9}) page->keyView()->handleKey(key(kDigit[digit], QString::number(digit)));
    EXPECT_TRUE(calls.isEmpty()) << "0 and digits beyond the list do nothing";
    EXPECT_EQ(page->query(), QStringLiteral("co"));
    // The second row of the filtered list is Three columns; in the full list it would be Halves,
    // so the result shows which list the digit counts in.
    page->keyView()->handleKey(key(kDigit[2], QStringLiteral("2")));
    EXPECT_EQ(calls, QStringList{"smart Three columns"});

    calls.clear();
    type(*page, QStringLiteral("zz"));
    page->keyView()->handleKey(key(kReturn));
    page->keyView()->handleKey(key(kDown));
    EXPECT_TRUE(calls.isEmpty()) << "an empty list takes Return and arrows quietly";
    // The first Escape empties the query and brings back the four rows. Only with the query empty
    // does the next one go back.
    page->keyView()->handleKey(key(kEscape));
    EXPECT_EQ(page->query(), QString());
    EXPECT_EQ(page->rows().size(), 4);
    page->keyView()->handleKey(key(kEscape));
    EXPECT_EQ(calls, QStringList{"back"});
}

// From the switcher's Windows tab: the user's layouts before the built-ins, and a smart
// arrange closes the switcher and asks the tiling manager 0.15 s later.
TEST_F(AllLayoutsPageTest, TheSwitcherListsUserLayoutsFirstAndArrangesAfterClosing) {
    test::publishSpaces(env());
    WindowTilingManager& tiling = WindowTilingManager::shared();
    ASSERT_TRUE(tiling.saveLayout(layout("Mine", 2)));
    tiling.setTilingEnabled(false);  // the manager then says so, which shows it was asked
    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    // Set before the switcher is shown, so that it opens on the windows tab.
    SettingsManager::shared().setLastPickerViewMode(QStringLiteral("windows"));
    picker.show(100);
    env().runPending();
    auto* view = qobject_cast<SpacePickerView*>(picker.hostingView());
    ASSERT_TRUE(view);
    view->model().openPage(SwitcherPage::allLayouts());
    auto* page = qobject_cast<AllLayoutsPage*>(picker.pageHost()->pageView());
    ASSERT_TRUE(page);
    const QList<WindowGridLayout> listed = page->filtered();
    // Equal sizes show that no layout is dropped, and with Mine first the loop requires the rest
    // to be built-ins.
    ASSERT_EQ(listed.size(), tiling.layouts().size());
    EXPECT_EQ(listed.first().title, QStringLiteral("Mine"));
    for (int i = 1; i < listed.size(); ++i) EXPECT_TRUE(listed[i].id.startsWith("builtin.")) << listed[i].id.toStdString();
    env().advance(0.05);
    EXPECT_EQ(picker.window()->focusWidget(), page->keyView()) << "the page takes the keys 0.05 s after it opens";
    page->keyView()->handleKey(key(kReturn));
    EXPECT_TRUE(picker.isClosing() || !picker.isVisible());
    // Time runs from Return: at 0.1 s the manager has not been asked yet, and at 0.16 s the 0.15 s
    // delay is over.
    env().advance(0.1);
    EXPECT_TRUE(tiling.message().isEmpty());
    env().advance(0.06);
    EXPECT_EQ(tiling.message(), WindowArrangeRequests::arrangeTilingOffMessage);
}


// The key hints under the list stay on the page with each face desktops set as their font:
// hints that do not fit one line flow onto the next, and the footer grows to hold them.
TEST_F(AllLayoutsPageTest, TheFooterKeepsEveryHintOnThePageWithEachDesktopFont) {
    test::forEachDesktopFont([&](const test::DesktopFont&) {
        // A new page for each font, so that its footer is laid out with that font and not with
        // sizes left from the one before.
        auto page = makePage(columns());
        page->show();
        // Lets pending show and layout events run, since the sizes measured below are settled by
        // them.
        QCoreApplication::processEvents();
        auto* footer = page->findChild<PageFooter*>();
        ASSERT_TRUE(footer);
        EXPECT_LE(footer->mapTo(page.get(), QPoint(0, footer->height())).y(), page->height());
        EXPECT_GE(footer->height(), footer->heightForWidth(footer->width())) << "tall enough for every line";
        const QList<QRectF> hints = footer->hintRects();
        // A failed assertion here leaves only the lambda, so the remaining fonts can still be
        // tried. It also guards the meaning of the loop, which would pass on an empty list.
        ASSERT_EQ(hints.size(), 5);
        for (int i = 0; i < hints.size(); ++i) {
            EXPECT_GE(hints[i].left(), 0) << i;
            EXPECT_LE(hints[i].right(), footer->width()) << i;
            EXPECT_LE(hints[i].bottom(), footer->height()) << i;
            for (int j = i + 1; j < hints.size(); ++j) EXPECT_FALSE(hints[i].intersects(hints[j])) << i << " and " << j;
        }
    });
}

}  // namespace
}  // namespace wendlow
