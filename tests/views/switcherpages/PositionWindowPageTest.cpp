/*
 * Tests the page that picks a position for a window from a searchable list. Keys go to the page's
 * key view; the fixture counts how often it goes back and collects the tiles it applies. Typing
 * filters by title and moves the selection to the first row, and the keys for going back first use
 * up the query. A separate test covers the lookup of the focused window's title in the simulated
 * desktop, and the last one follows a choice through the switcher to the tiling manager on the
 * test clock.
 */
#include "views/switcherpages/PositionWindowPage.h"

#include "platform/sim/SimDesktop.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/SpacesOnDesktop.h"
#include "views/common/Panel.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "views/switcherpages/SwitcherPageHost.h"
#include "support/Printers.h"

namespace wendlow {
namespace WENDLOW_UNIT {

platform::KeyEventInfo key(quint16 code, const QString& chars = {}) { return {code, 0, chars, chars}; }
constexpr quint16 kReturn = 36, kSpace = 49, kBackspace = 51, kEscape = 53, kLeft = 123, kDown = 125, kUp = 126;

class PositionWindowPageTest : public test::WendlowTest {
protected:
    // Clears both records, so backs and applied describe the newest page alone. The callbacks
    // capture the fixture, which has to outlive the page.
    std::unique_ptr<PositionWindowPage> makePage(const QString& title = QStringLiteral("notes.txt")) {
        backs = 0;
        applied.clear();
        auto page = std::make_unique<PositionWindowPage>(
            QStringLiteral("Editor"), QIcon(), title, SwitcherTheme{false}, [this] { ++backs; },
            [this](WindowTile tile) { applied << tile; });
        page->resize(370, 560);
        return page;
    }
    void type(PositionWindowPage& page, const QString& text) {
        // A blank is sent with the Space key's own code, other characters with code 0, so typing
        // covers the page's handling of the Space key as well.
        for (QChar c : text) page.keyView()->handleKey(c == ' ' ? key(kSpace, " ") : key(0, QString(c)));
    }
    static QStringList titles(const PositionWindowPage& page) {
        QStringList out;
        for (const auto& p : page.filtered()) out << p.title;
        return out;
    }
    int backs = 0;
    QList<WindowTile> applied;
};

TEST_F(PositionWindowPageTest, TypingFiltersAndDigitsGoIntoTheQuery) {
    // The text is typed in small letters while the titles start with capitals, so a match has to
    // ignore case. "top l" also shows that a blank is part of the query: it keeps Top left and
    // drops Top half and Top right.
    struct Case {
        const char* typed;
        QStringList kept;
    } cases[] = {
        {"third", {"Left third", "Center third", "Right third"}},
        {"top", {"Top half", "Top left", "Top right"}},
        {"TOP L", {"Top left"}},
        {"zz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto page = makePage();
        // Moves the selection off row 0 first; otherwise finding it at 0 after typing would prove
        // nothing.
        page->keyView()->handleKey(key(kDown));
        type(*page, QString::fromLatin1(c.typed).toLower());
        EXPECT_EQ(titles(*page), c.kept);
        EXPECT_EQ(page->selected(), 0) << "a new query selects the first row";
        EXPECT_EQ(page->rows().size(), c.kept.size());
    }
    auto page = makePage();
    // Sends the 2 key with its character. No title contains a 2, so the list becomes empty, which
    // the Return below needs.
    page->keyView()->handleKey(key(19, QStringLiteral("2")));
    EXPECT_EQ(page->query(), QStringLiteral("2")) << "a digit never selects a row";
    EXPECT_TRUE(page->filtered().isEmpty());
    page->keyView()->handleKey(key(kReturn));
    EXPECT_TRUE(applied.isEmpty()) << "Return on an empty list does nothing";
}

TEST_F(PositionWindowPageTest, SelectionWrapsAndReturnAppliesTheSelectedTile) {
    auto page = makePage();
    ASSERT_EQ(page->rows().size(), 13);
    // Up from row 0 wraps to row 12, the last of 13, and Down wraps back. One more Down selects
    // row 1, which applies the right half.
    page->keyView()->handleKey(key(kUp));
    EXPECT_EQ(page->selected(), 12) << "up on Left half selects Center";
    EXPECT_TRUE(page->rows().at(12)->isSelected());
    page->keyView()->handleKey(key(kDown));
    EXPECT_EQ(page->selected(), 0);
    page->keyView()->handleKey(key(kDown));
    page->keyView()->handleKey(key(kReturn));
    EXPECT_EQ(applied, QList<WindowTile>{WindowTile::right});
    page->rows().at(9)->click();
    EXPECT_EQ(page->selected(), 9);
    EXPECT_EQ(applied.last(), WindowTile::middleThird) << "a click applies its row";
}

TEST_F(PositionWindowPageTest, EscapeAndBackspaceClearTheQueryBeforeGoingBack) {
    auto page = makePage();
    type(*page, QStringLiteral("to"));
    // A blank joins a query that already has text, but is ignored when the query is empty, as
    // checked further down.
    page->keyView()->handleKey(key(kSpace, " "));
    EXPECT_EQ(page->query(), QStringLiteral("to "));
    page->keyView()->handleKey(key(kBackspace));
    EXPECT_EQ(page->query(), QStringLiteral("to"));
    page->keyView()->handleKey(key(kEscape));
    EXPECT_EQ(page->query(), QString());
    EXPECT_EQ(backs, 0);
    page->keyView()->handleKey(key(kSpace, " "));
    EXPECT_EQ(page->query(), QString()) << "no space on an empty query";
    page->keyView()->handleKey(key(kEscape));
    EXPECT_EQ(backs, 1);
    // With nothing left to delete, Backspace goes back, and so does Left. Added to the Escape
    // before them, that makes three.
    page->keyView()->handleKey(key(kBackspace));
    page->keyView()->handleKey(key(kLeft));
    EXPECT_EQ(backs, 3);
}

TEST_F(PositionWindowPageTest, TheWindowLineLeavesOutAnEmptyTitle) {
    EXPECT_EQ(makePage()->windowLineAccessibleName(), QStringLiteral("Window: Editor notes.txt"));
    EXPECT_EQ(makePage(QString())->windowLineAccessibleName(), QStringLiteral("Window: Editor "));
}

// A title comes back only if there is an app, window control is allowed, a window has the focus
// and its title is not empty. The test takes away one of these at a time.
TEST_F(PositionWindowPageTest, TheFocusedWindowTitleComesFromWindowControl) {
    auto& control = desktop().windowControl;
    // Switched on first, since without this capability the lookup gives no title, as the last
    // check shows.
    desktop().capabilities.edit([](auto& v) { v.canMoveOtherWindows = true; });
    const platform::RunningApp app{4242, QStringLiteral("org.example.editor"), QStringLiteral("Editor"), {}};
    control.launchApp(app, {{9001, 4242, 0, QRectF(0, 0, 400, 300), QStringLiteral("draft.md"), QStringLiteral("Editor"), {}, true},
                            {9002, 4242, 0, QRectF(0, 0, 400, 300), QString(), QStringLiteral("Editor"), {}, true}});
    // Window 9001 has a title and 9002 has none. Both belong to process 4242, so only the focused
    // window changes between the checks.
    control.setFocusedWindow(4242, 9001);
    EXPECT_EQ(focusedWindowTitle(app), QStringLiteral("draft.md"));
    control.setFocusedWindow(4242, 9002);
    EXPECT_FALSE(focusedWindowTitle(app)) << "an empty title is none";
    control.setFocusedWindow(4242, std::nullopt);
    EXPECT_FALSE(focusedWindowTitle(app)) << "no focused window";
    EXPECT_FALSE(focusedWindowTitle(std::nullopt)) << "no app";
    // Gives the focus back to the titled window, so that the empty answer below can come only from
    // the missing capability.
    control.setFocusedWindow(4242, 9001);
    desktop().capabilities.edit([](auto& v) { v.canMoveOtherWindows = false; });
    EXPECT_FALSE(focusedWindowTitle(app)) << "window control not allowed";
}

// Choosing a position in the switcher closes it and snaps the front window 0.5 s later.
TEST_F(PositionWindowPageTest, ChoosingAPositionClosesTheSwitcherAndSnapsLater) {
    test::publishSpaces(env());
    WindowTilingManager& tiling = WindowTilingManager::shared();
    tiling.setTilingEnabled(false);  // the manager then says so, which shows it was asked
    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    // Must be set before show, so that the switcher opens on its windows tab.
    SettingsManager::shared().setLastPickerViewMode(QStringLiteral("windows"));
    picker.show(100);
    env().runPending();
    auto* view = qobject_cast<SpacePickerView*>(picker.hostingView());
    ASSERT_TRUE(view);
    view->model().openPage(SwitcherPage::positionWindow());
    auto* page = qobject_cast<PositionWindowPage*>(picker.pageHost()->pageView());
    ASSERT_TRUE(page);
    // The page gets the keyboard focus only after this delay, so the clock is moved before the
    // focus is checked.
    env().advance(0.05);
    EXPECT_EQ(picker.window()->focusWidget(), page->keyView()) << "the page takes the keys 0.05 s after it opens";
    page->keyView()->handleKey(key(kDown));
    page->keyView()->handleKey(key(kReturn));
    EXPECT_TRUE(picker.isClosing() || !picker.isVisible());
    // Counted from Return, 0.45 s is still short of the 0.5 s delay and 0.55 s is past it. The
    // manager's message marks the moment it is asked.
    env().advance(0.45);
    EXPECT_TRUE(tiling.message().isEmpty());
    env().advance(0.1);
    EXPECT_EQ(tiling.message(), WindowTilingManager::snapTilingOffMessage);
}

}  // namespace
}  // namespace wendlow
