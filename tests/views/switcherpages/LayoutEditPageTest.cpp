/*
 * Exercises the page that renames a layout, chooses the Spaces that open with it, and deletes it.
 * The fixture publishes the test Spaces, names three of them and stores a two-column layout; tests
 * then act on the page and read the result back from the shared tiling manager, not from the page.
 * Ticks and the typed name stay on the page until it is left, when the differences are written and
 * the done callback runs. Deleting takes another path, which drops unsaved edits. The last test
 * goes through the real switcher.
 */
#include "views/switcherpages/LayoutEditPage.h"

#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/SpacesOnDesktop.h"
#include "views/common/Panel.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "views/switcherpages/SwitcherPageHost.h"
#include "support/Printers.h"

#include <QTest>

namespace wendlow {
namespace WENDLOW_UNIT {

using Focus = LayoutEditPage::Focus;
using SpaceInfo = SpaceTracker::SpaceInfo;

// Carries no modifier flags; the page's keys in these tests are plain ones.
platform::KeyEventInfo key(quint16 code, const QString& chars = {}) { return {code, 0, chars, chars}; }
constexpr quint16 kReturn = 36, kTab = 48, kSpace = 49, kEscape = 53, kLeft = 123, kRight = 124;

class LayoutEditPageTest : public test::WendlowTest {
protected:
    // The order matters: the Spaces must be published before eligibleSpaces can list them, and the
    // size check comes before spaces[2] is used. Saving mine last makes it a stored layout, which
    // the page treats as custom, with a name field and a delete question.
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
        spaces = LayoutEditPage::eligibleSpaces();
        ASSERT_GE(spaces.size(), 3);
        SettingsManager& s = SettingsManager::shared();
        s.setName("Mail", spaces[0].id);
        s.setName("Work", spaces[1].id);
        s.setName("Code", spaces[2].id);
        mine.id = WindowGridLayout::newID();
        mine.title = QStringLiteral("Desk");
        mine.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
        ASSERT_TRUE(tiling().saveLayout(mine));
    }
    static WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    // Sets done back to 0, so a count read later belongs to the newest page. The first callback is
    // ignored; the second is the one counted, and it captures the fixture, so the page must not
    // outlive the test.
    std::unique_ptr<LayoutEditPage> makePage(const WindowGridLayout& layout) {
        done = 0;
        auto page = std::make_unique<LayoutEditPage>(layout, SwitcherTheme{false}, [] {}, [this] { ++done; });
        page->resize(370, 500);
        return page;
    }
    // Reads the default saved for a Space, under a key worked out from that Space and the full
    // list of Spaces. A Space without a key and a key without an entry both give nullopt, so an
    // unticked Space can be told from one that holds another layout.
    std::optional<SpaceWindowDefaults> stored(const SpaceInfo& space) const {
        const auto key = WindowTilingManager::spaceKey(space, SpaceTracker::shared().allSpaces());
        const auto& all = tiling().spaceWindowDefaults();
        if (!key || !all.contains(*key)) return std::nullopt;
        return all.value(*key);
    }
    // Typed over the whole name, as the user does.
    static void typeName(LayoutEditPage& page, const QString& text) {
        // The old name is selected and deleted first, because keyClicks would otherwise add to it.
        // The events go straight to the field, past the page's key view.
        page.nameField()->selectAll();
        QTest::keyClick(page.nameField(), Qt::Key_Delete);
        QTest::keyClicks(page.nameField(), text);
    }
    static bool hasLayout(const QString& id) {
        for (const WindowGridLayout& l : tiling().layoutList())
            if (l.id == id) return true;
        return false;
    }

    QList<SpaceInfo> spaces;
    WindowGridLayout mine;
    int done = 0;
};

TEST_F(LayoutEditPageTest, ChipCursorStopsAtTheEndsAndSpaceTogglesTheChipUnderIt) {
    auto page = makePage(mine);
    ASSERT_TRUE(page->isCustom());
    EXPECT_EQ(page->focus(), Focus::name) << "a stored layout starts in its name";
    // Called directly, without key events, to show that the two methods themselves check the
    // focus.
    page->moveChipCursor(1);
    page->toggleChipAtCursor();
    EXPECT_EQ(page->chipCursor(), 0) << "the chips take no keys while the name has the focus";
    EXPECT_TRUE(page->selected().isEmpty());

    page->keyView()->handleKey(key(kTab));
    EXPECT_EQ(page->focus(), Focus::chips);
    page->keyView()->handleKey(key(kLeft));
    EXPECT_EQ(page->chipCursor(), 0) << "Left on the first chip stays";
    // Three presses more than there are chips. With 3 Spaces that is six Rights: two reach the
    // last chip and four must leave the cursor there, without wrapping.
    for (int i = 0; i < spaces.size() + 3; ++i) page->keyView()->handleKey(key(kRight));
    EXPECT_EQ(page->chipCursor(), spaces.size() - 1) << "Right on the last chip stays";

    // Ticked from the last to the first, the summary still follows Space order.
    page->keyView()->handleKey(key(kSpace, " "));
    while (page->chipCursor() > 0) page->keyView()->handleKey(key(kLeft));
    // The loop above ends because Left stops at 0, so this Space ticks the first chip, after the
    // last one.
    page->keyView()->handleKey(key(kSpace, " "));
    EXPECT_EQ(page->selected(), (QSet<qint64>{spaces.first().id, spaces.last().id}));
    // Looked up and not written out, since the last Space is one of the three named in SetUp only
    // when there are exactly three.
    const QString lastName = SettingsManager::shared().name(spaces.last().id, spaces.last().indexOnDisplay);
    EXPECT_EQ(page->summaryText(), QStringLiteral("The grid opens with this layout on Mail, ") + lastName + ".");
    EXPECT_EQ(page->chipTexts().first(), QStringLiteral("Mail ✓"));
    EXPECT_EQ(page->chipTexts().at(1), QStringLiteral("Work"));
    // The cursor still stands on the first chip, so Space unticks it; the tap then unticks the
    // last one.
    page->keyView()->handleKey(key(kSpace, " "));
    page->tapChip(spaces.size() - 1);
    EXPECT_TRUE(page->selected().isEmpty()) << "a click toggles its chip too";
    EXPECT_EQ(page->summaryText(), QStringLiteral("No Space opens the grid with this layout by default."));

    page->keyView()->handleKey(key(kTab));
    EXPECT_EQ(page->focus(), Focus::name) << "Tab goes back to the name";
    // With the name focused, a tap does three things at once: it moves the focus to the chips,
    // puts the cursor on its chip and toggles it.
    page->tapChip(1);
    EXPECT_EQ(page->focus(), Focus::chips) << "a click from the name field moves to the chips";
    EXPECT_EQ(page->chipCursor(), 1);
    EXPECT_EQ(page->selected(), QSet<qint64>{spaces[1].id});
    EXPECT_EQ(done, 0) << "nothing leaves the page";
}

TEST_F(LayoutEditPageTest, ABuiltInLayoutOffersOnlyItsSpaces) {
    WindowGridLayout builtin = WindowGridLayout::builtin(WindowArrangement::vertical, false);
    // A changed id, so that this layout is not among the stored ones and the default written below
    // can only come from this page.
    builtin.id = QStringLiteral("builtin.not-stored");
    auto page = makePage(builtin);
    EXPECT_FALSE(page->isCustom());
    EXPECT_FALSE(page->nameField());
    EXPECT_EQ(page->focus(), Focus::chips);
    page->keyView()->handleKey(key(kTab));
    EXPECT_EQ(page->focus(), Focus::chips) << "Tab does nothing without a name field";
    page->setConfirmingDelete(true);
    EXPECT_FALSE(page->confirmingDelete()) << "a built-in layout cannot be deleted";
    // The cursor starts on the first chip, so Space ticks spaces[0] and Return saves that and
    // leaves.
    page->keyView()->handleKey(key(kSpace, " "));
    page->keyView()->handleKey(key(kReturn));
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(stored(spaces[0]));
    EXPECT_EQ(stored(spaces[0])->layoutID, builtin.id);
}

// Leaving writes only what changed: a newly ticked Space keeps its stored mode (or takes the
// global one), an unticked Space loses its entry altogether, the others are left alone.
TEST_F(LayoutEditPageTest, SavingWritesTheDifferenceKeepingEachSpacesMode) {
    // Same cells as mine under a new id, so the two are told apart by id alone.
    WindowGridLayout other = mine;
    other.id = WindowGridLayout::newID();
    other.title = QStringLiteral("Other");
    ASSERT_TRUE(tiling().saveLayout(other));
    tiling().setSpaceWindowDefaults(mine.id, "arrange", spaces[0]);   // ticked, will be unticked
    tiling().setSpaceWindowDefaults(other.id, "arrange", spaces[1]);  // unticked, will be ticked
    // spaces[2] has nothing stored and will be ticked.
    tiling().setArrangementMode(QStringLiteral("drag"));
    // Guarded, because SetUp promises only three Spaces.
    if (spaces.size() > 3) tiling().setSpaceWindowDefaults(other.id, "arrange", spaces[3]);  // untouched

    // Built after the defaults are stored, since the page takes its initial selection from them
    // when it is created.
    auto page = makePage(mine);
    EXPECT_EQ(page->initiallySelected(), QSet<qint64>{spaces[0].id});
    // The taps turn the first chip off and the next two on. Only these three Spaces differ from
    // the initial selection, so only they may be written.
    page->tapChip(0);
    page->tapChip(1);
    page->tapChip(2);
    page->keyView()->handleKey(key(kReturn));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(stored(spaces[0])) << "the mode goes with the layout";
    EXPECT_EQ(stored(spaces[1]), (SpaceWindowDefaults{mine.id, "arrange"})) << "its own mode";
    EXPECT_EQ(stored(spaces[2]), (SpaceWindowDefaults{mine.id, "drag"})) << "the global mode";
    if (spaces.size() > 3) {
        EXPECT_EQ(stored(spaces[3]), (SpaceWindowDefaults{other.id, "arrange"}));
    }
    // Return has already left the page; a second way out must neither save again nor call done a
    // second time.
    page->keyView()->handleKey(key(kEscape));
    EXPECT_EQ(done, 1) << "the page leaves once";
}

// Surrounding blanks are cut, and a name of blanks alone keeps the old title. The limit lies
// between 80 characters, which are taken, and 81, which are refused. In each case the ticked Space
// is saved, so a refused name does not hold up the rest.
TEST_F(LayoutEditPageTest, ARenameIsTrimmedAndARefusedOneStillSavesTheSpaces) {
    struct Case {
        QString typed;
        QString title;
    } cases[] = {
        {QStringLiteral("  Focus  "), QStringLiteral("Focus")},
        {QStringLiteral("   "), QStringLiteral("Desk")},
        {QString(81, QLatin1Char('x')), QStringLiteral("Desk")},  // too long: refused
        {QString(80, QLatin1Char('y')), QString(80, QLatin1Char('y'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Puts the title back to Desk after a rename in the round before, since the id is the
        // same.
        ASSERT_TRUE(tiling().saveLayout(mine));
        // Clears the default left by the round before. Otherwise the first chip would start ticked
        // and the tap below would untick it.
        tiling().setSpaceWindowDefaults(std::nullopt, QString(), spaces[0]);
        auto page = makePage(mine);
        typeName(*page, c.typed);
        page->tapChip(0);
        // Escape leaves the page by saving, just as Return does; it does not discard the edits.
        page->handleEscape();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(tiling().layout(mine.id)->title, c.title);
        ASSERT_TRUE(stored(spaces[0]));
        EXPECT_EQ(stored(spaces[0])->layoutID, mine.id);
    }
}

TEST_F(LayoutEditPageTest, TheConfirmationHoldsEscapeAndReturn) {
    auto page = makePage(mine);
    page->setFocusPolicy(Qt::NoFocus);
    // Moves from the name to the chips, so the keys that follow are sent while the chips have the
    // focus.
    page->keyView()->handleKey(key(kTab));
    page->setConfirmingDelete(true);
    page->keyView()->handleKey(key(kReturn));
    EXPECT_EQ(done, 0) << "Return waits for the answer";
    page->keyView()->handleKey(key(kEscape));
    EXPECT_FALSE(page->confirmingDelete()) << "Escape only hides the question";
    EXPECT_EQ(done, 0);
    page->setConfirmingDelete(true);
    typeName(*page, QStringLiteral("Renamed"));
    // Unlike Return on the key view, this call does not wait for the question to be answered: it
    // saves the new name and closes.
    page->saveAndClose();  // Return in the name field
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tiling().layout(mine.id)->title, QStringLiteral("Renamed"));
}

// Deleting removes the layout and then the defaults of the Spaces that had it when the page
// opened (chips ticked since do not count); a refused delete changes nothing at all.
TEST_F(LayoutEditPageTest, DeletingClearsTheDefaultsOnlyWhenTheLayoutIsGone) {
    // The first Space has mine before the page opens and the second has other. Only the first is
    // therefore in the initial selection whose defaults a delete clears.
    tiling().setSpaceWindowDefaults(mine.id, "drag", spaces[0]);
    WindowGridLayout other = mine;
    other.id = WindowGridLayout::newID();
    ASSERT_TRUE(tiling().saveLayout(other));
    tiling().setSpaceWindowDefaults(other.id, "arrange", spaces[1]);

    auto page = makePage(mine);
    page->tapChip(1);  // ticked on the page, never saved
    // Deleting must not save first: neither this name nor the ticked chip may be written.
    typeName(*page, QStringLiteral("Unsaved"));
    page->setConfirmingDelete(true);
    page->deleteAndClose();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(hasLayout(mine.id));
    EXPECT_FALSE(stored(spaces[0]));
    EXPECT_EQ(stored(spaces[1]), (SpaceWindowDefaults{other.id, "arrange"})) << "the chip ticked since is ignored";

    // Only `other` is left now, and the last layout cannot be deleted.
    for (const WindowGridLayout& l : QList<WindowGridLayout>(tiling().layoutList())) {
        // The loop runs over a copy of the list, because deleteLayout takes entries out of the
        // manager's own.
        if (l.id == other.id) continue;
        ASSERT_TRUE(tiling().deleteLayout(l.id));
    }
    ASSERT_EQ(tiling().layoutList().size(), 1);
    // makePage sets done back to 0, so the 1 expected below comes from this page and not from the
    // delete above.
    auto last = makePage(other);
    EXPECT_EQ(last->initiallySelected(), QSet<qint64>{spaces[1].id});
    // The manager refuses to delete its last layout. The page must notice that before it clears
    // defaults, or spaces[1] would lose its entry while the layout lives on.
    last->deleteAndClose();
    EXPECT_EQ(done, 1) << "the page closes all the same";
    EXPECT_TRUE(hasLayout(other.id));
    EXPECT_EQ(stored(spaces[1]), (SpaceWindowDefaults{other.id, "arrange"})) << "a refused delete keeps the default";
}

// In the switcher the page fills the panel and leaving it returns to the list.
TEST_F(LayoutEditPageTest, TheSwitcherShowsThePageAndLeavingClosesIt) {
    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    SettingsManager::shared().setLastPickerViewMode(QStringLiteral("windows"));
    picker.show(100);
    env().runPending();
    auto* view = qobject_cast<SpacePickerView*>(picker.hostingView());
    ASSERT_TRUE(view);
    view->model().openPage(SwitcherPage::forLayout(mine));
    // The cast gives null when the host shows some other page, so the assertion also checks which
    // page was opened.
    auto* page = qobject_cast<LayoutEditPage*>(picker.pageHost()->pageView());
    ASSERT_TRUE(page);
    EXPECT_GE(picker.window()->height(), 500);
    page->tapChip(0);
    page->keyView()->handleKey(key(kReturn));
    // Leaving empties the model's page, which takes the switcher back to its list; the default is
    // already stored by then.
    EXPECT_FALSE(view->model().page());
    EXPECT_EQ(stored(spaces[0])->layoutID, mine.id);
}

}  // namespace
}  // namespace wendlow
