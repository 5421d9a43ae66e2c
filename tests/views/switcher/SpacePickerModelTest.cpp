/*
 * Checks the switcher's model through its own methods: how typed text scores names, which rows a
 * tab lists, and what keys, hover and scrolling do to the selection. The fixture's open() returns
 * the model under check, and the links object records what the model asks for as strings in call
 * order. The rows are Spaces 4, 5 and 6 on display kA and 8 and 9 on kB, with 4 current unless a
 * test changes it. Settings, recent Spaces and the clock live outside the model, so they have to
 * be set before the step that reads them.
 */
#include "views/switcher/SpacePickerModel.h"

#include "SwitcherFixture.h"

using namespace wendlow;
using wendlow::test::SwitcherTest;

// The subsequence rows fit one sum: 250, plus 200 for each matched word start, minus the spread
// and the position of the first match. "dt3" gives 650 - 8 = 642 and "ds" gives 450 - 2 = 448.
// Whole name, prefix and inner matches score far higher, so in these cases a better kind of match
// outranks a worse one.
TEST(SpacePickerSearchScore, RanksExactPrefixInnerAndSubsequenceMatches) {
    // The z sits at index 250 and the q at 252, so the sum is 250 - 2 - 250 = -2; the q after the
    // hyphen earns no bonus as a word start.
    const QString longName = QString(250, QLatin1Char('a')) + QStringLiteral("z-q");
    const struct {
        const char* query;
        QString name;
        // No value means the name does not match, which is different from a low score: -2 is still
        // a match.
        std::optional<int> score;
    } cases[] = {
        {"work", "Work", 10000},                  // whole name, any case
        {"DESK", "Desktop 3", 5100},              // prefix
        {"top", "Desktop 3", 2096},               // inner substring: 2100 minus its start
        {"dt3", "Desktop 3", 642},                // subsequence: two word starts, spread 8, first at 0
        {"ds", "Design Studio", 448},             // greedy: the first "s", not the word start
        {"zq", longName, -2},                     // a late first match goes negative
        {"xyz", "Mail", std::nullopt},            // no match
        {"mail box", "Mail", std::nullopt},       // longer than the name
        {"", "Mail", std::nullopt},               // nothing typed
        {"🎨", "Art 🎨", 2096},                   // an emoji is one character
        {"🎨s", "🎨 Studio", 648},                // …also inside a subsequence
        {"👍🏽", "ok 👍🏽", 2097},                 // a skin-toned emoji is still one
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpacePickerModel::searchScore(QString::fromUtf8(c.query), c.name), c.score)
            << c.query << " / " << c.name.toStdString();
}

// Each case puts the settings in place, opens the model, picks the tab and types the search. For
// "o" the scores are 2099 for Work, where it is the second letter, and 2095 for both Desktop
// names, so 5 comes before 6 and 9.
TEST_F(SwitcherTest, RowsFollowTabSearchFilterAndDimming) {
    const struct {
        const char* label;
        PickerViewMode tab;
        const char* search;
        bool onlyThisDisplay;
        std::optional<QString> display;
        bool hideDimmed;
        // The IDs are in list order, so a wrong ranking fails as well as a wrong choice of rows.
        QList<qint64> rows;
    } cases[] = {
        {"tracker order", PickerViewMode::spaces, "", false, kA, false, {4, 5, 6, 8, 9}},
        {"ties keep list order", PickerViewMode::spaces, "desk", false, kA, false, {6, 9}},
        {"ranked across displays", PickerViewMode::spaces, "o", false, kA, false, {5, 6, 9}},
        {"panel's display only", PickerViewMode::spaces, "", true, kB, false, {8, 9}},
        {"no panel display: the tracker's", PickerViewMode::spaces, "", true, std::nullopt, false, {4, 5, 6}},
        {"dimmed current hidden", PickerViewMode::spaces, "", false, kA, true, {5, 6, 8, 9}},
        {"recent order, gone IDs skipped", PickerViewMode::recent, "", false, kA, false, {5, 4, 8}},
        {"recent searched", PickerViewMode::recent, "w", false, kA, false, {5}},
        {"recent dimmed", PickerViewMode::recent, "", false, kA, true, {5, 8}},
        {"no match", PickerViewMode::spaces, "zzz", false, kA, false, {}},
        {"windows tab", PickerViewMode::windows, "", false, kA, false, {}},
    };
    SettingsManager& settings = SettingsManager::shared();
    // Space 4 is both current and dimmed here, so hiding dimmed Spaces has to drop the current one
    // too.
    settings.setInactive(true, 4);
    // Recorded oldest first, so the recent order is 5, 4, 99, 8; this desktop has no Space 99,
    // which leaves 5, 4, 8.
    for (qint64 id : {8, 99, 4, 5}) UsageTracker::shared().recordRecentSpace(id);
    for (const auto& c : cases) {
        settings.setShowOnlyCurrentDisplaySpaces(c.onlyThisDisplay);
        settings.setHideDimmedSpaces(c.hideDimmed);
        open(c.display);
        // selectTab stores the tab it shows, so without this call a case could open on the tab
        // left by the one before.
        model->selectTab(c.tab);
        model->setSearchText(QString::fromUtf8(c.search));
        EXPECT_EQ(rowIDs(), c.rows) << c.label;
    }
}

// displayIndex counts from 1, while firstIndex is the zero-based place of the group's first row in
// the whole list: three rows on kA put the group of kB at 3.
TEST_F(SwitcherTest, DisplaysGroupOnlyWithoutSearchAndNumberOnAcrossThem) {
    open();
    QList<SpacePickerModel::DisplayGroup> groups = model->displayGroups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].displayIndex, 1);
    EXPECT_EQ(groups[0].firstIndex, 0);
    EXPECT_EQ(groups[0].rows.size(), 3);
    EXPECT_EQ(groups[1].displayIndex, 2);
    EXPECT_EQ(groups[1].firstIndex, 3);  // badge 4 follows badge 3

    SettingsManager::shared().setHideDimmedSpaces(true);
    SettingsManager::shared().setInactive(true, 8);
    SettingsManager::shared().setInactive(true, 9);
    // The list held here is a copy, so the groups are fetched again after the settings change.
    groups = model->displayGroups();
    ASSERT_EQ(groups.size(), 2);  // an emptied display keeps its header
    EXPECT_TRUE(groups[1].rows.isEmpty());

    // A search ranks rows of both displays in one list, which leaves nothing to group by display.
    // Limiting the rows to one display has the same result without a search.
    model->setSearchText("m");
    EXPECT_TRUE(model->displayGroups().isEmpty());
    SettingsManager::shared().setShowOnlyCurrentDisplaySpaces(true);
    model->setSearchText("");
    EXPECT_TRUE(model->displayGroups().isEmpty());
}

// The first part checks the tab on opening, the second the row. A stored tab that cannot be shown
// falls back to Spaces: "windows" needs tiling and "recent" needs its tab switched on. An unknown
// name falls back as well.
TEST_F(SwitcherTest, OpensOnTheRememberedTabWithTheCurrentSpaceSelected) {
    SettingsManager& settings = SettingsManager::shared();
    const struct {
        const char* stored;
        bool tiling;
        bool recentTab;
        PickerViewMode tab;
    } cases[] = {
        {"all", true, true, PickerViewMode::spaces},
        {"spaces", true, true, PickerViewMode::spaces},
        {"windows", true, false, PickerViewMode::windows},
        {"windows", false, false, PickerViewMode::spaces},
        {"recent", true, true, PickerViewMode::recent},
        {"recent", true, false, PickerViewMode::spaces},
        {"bogus", true, true, PickerViewMode::spaces},
    };
    for (const auto& c : cases) {
        // The inputs are in place before open(), because the starting tab is worked out there.
        settings.setLastPickerViewMode(c.stored);
        settings.setShowRecentTab(c.recentTab);
        links->tiling = c.tiling;
        EXPECT_EQ(open().viewMode(), c.tab) << c.stored;
        // The stored name has to outlive a fallback, so that the tab can come back once tiling or
        // the recent tab is on again.
        EXPECT_EQ(settings.lastPickerViewMode(), c.stored) << "opening rewrote the tab";
    }

    settings.setLastPickerViewMode("spaces");
    // Space 5 is on kA although the panel opens on kB; in the unfiltered list 4, 5, 6, 8, 9 it has
    // index 1.
    desktop().windowServer.setCurrentSpace(5);
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    EXPECT_EQ(open(kB).selectedIndex(), 1) << "without a filter the tracker's current Space";
    desktop().windowServer.setCurrentSpace(9);
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    // With the filter the list is 8, 9, so index 1 now means Space 9 and not the 5 it meant above.
    settings.setShowOnlyCurrentDisplaySpaces(true);
    EXPECT_EQ(open(kB).selectedIndex(), 1) << "the current Space of the panel's display";
    settings.setShowOnlyCurrentDisplaySpaces(false);
    settings.setHideDimmedSpaces(true);
    // Both Spaces made current above are dimmed, so neither is among the remaining rows 4, 6, 8
    // and the selection falls to the first.
    settings.setInactive(true, 9);
    settings.setInactive(true, 5);
    EXPECT_EQ(open().selectedIndex(), 0) << "current Space not listed: row 0";
}

// A change of tab stores its name, hands the space bar a filter and picks a row. The filter is
// empty for Windows and the search text for Recent.
TEST_F(SwitcherTest, TabChangesSelectRememberAndFilterTheSpaceBar) {
    SettingsManager& settings = SettingsManager::shared();
    settings.setShowRecentTab(true);
    for (qint64 id : {9, 4, 5}) UsageTracker::shared().recordRecentSpace(id);  // recent: 5, 4, 9
    open();
    model->setSearchText("m");
    // Emptied so that the list holds just the calls of the tab change that follows.
    links->calls.clear();

    model->selectTab(PickerViewMode::windows);
    EXPECT_EQ(settings.lastPickerViewMode(), "windows");
    EXPECT_EQ(links->calls, QStringList{"barFilter:"});
    model->selectTab(PickerViewMode::recent);
    EXPECT_EQ(model->selectedIndex(), 0) << "with a search the best match";
    EXPECT_EQ(links->calls.last(), "barFilter:m");

    model->setSearchText("");
    model->selectTab(PickerViewMode::spaces);
    // Row 3 is selected first, so the 1 found afterwards must come from the tab change: current
    // Space 4 is second in 5, 4, 9.
    model->setSelectedIndex(3);
    model->selectTab(PickerViewMode::recent);
    EXPECT_EQ(model->selectedIndex(), 1) << "the current Space's row";

    // This value belongs to no tab, so any storing by the next call would show.
    settings.setLastPickerViewMode("something else");
    model->selectTab(PickerViewMode::recent);  // already shown: nothing at all
    EXPECT_EQ(settings.lastPickerViewMode(), "something else");

    // Command-Left/Right move within the shown tabs and stop at the ends.
    links->tiling = false;
    // With tiling off the shown tabs are Spaces and Recent, so one step left from Recent reaches
    // Spaces.
    model->cycleTab(+1);
    EXPECT_EQ(model->viewMode(), PickerViewMode::recent);
    model->cycleTab(-1);
    EXPECT_EQ(model->viewMode(), PickerViewMode::spaces);
    model->cycleTab(-1);
    EXPECT_EQ(model->viewMode(), PickerViewMode::spaces);
    // Command-2 shows the Windows content even with its pill hidden; from there cycling finds
    // no position and does nothing.
    model->handleCmdNumber(2);
    EXPECT_EQ(model->viewMode(), PickerViewMode::windows);
    model->cycleTab(+1);
    EXPECT_EQ(model->viewMode(), PickerViewMode::windows);
    // No tab answers to 4, so the shown one stays.
    model->handleCmdNumber(4);
    EXPECT_EQ(model->viewMode(), PickerViewMode::windows);
}

// An edit of the search puts the selection on row 0. A Space handed to setSelectionAfterEdit
// overrides that for one edit and is then forgotten.
TEST_F(SwitcherTest, SearchEditsResetTheSelectionOrKeepTheEditedSpace) {
    open();
    model->setSelectedIndex(3);
    model->appendSearchCharacter("e");
    EXPECT_EQ(model->selectedIndex(), 0);
    model->setSearchText("");
    model->setSelectedIndex(2);
    // The argument is a Space ID and not a row: after "d" the rows are 6, 8, 9, so Space 8 is
    // found at index 1, where a plain edit would have given 0.
    model->setSelectionAfterEdit(8);
    model->setSearchText("d");
    EXPECT_EQ(rowIDs(), (QList<qint64>{6, 8, 9}));
    EXPECT_EQ(model->selectedIndex(), 1);
    EXPECT_FALSE(model->selectionAfterEdit());

    // Deleting a word takes trailing spaces, then the word, then a single space before it, so
    // "mail  work" with two spaces keeps one of them.
    const struct {
        const char* before;
        const char* after;
    } words[] = {
        {"mail work", "mail"}, {"mail work  ", "mail"}, {"mail  work", "mail "}, {"mail", ""}, {"", ""},
    };
    for (const auto& w : words) {
        model->setSearchText(w.before);
        model->deleteSearchWord();
        EXPECT_EQ(model->searchText(), w.after) << w.before;
    }
    // The thumb and its skin tone are two code points stored as four UTF-16 units, so removing one
    // unit would leave a broken character behind.
    model->setSearchText(QString::fromUtf8("ab👍🏽"));
    model->deleteSearchCharacter();
    EXPECT_EQ(model->searchText(), "ab") << "a whole character goes";
}

// The key and the row both rest on the recent list. It starts out empty, so the first half expects
// no calls and no row; the second half fills it.
TEST_F(SwitcherTest, PreviousSpaceRowAndTheZeroKey) {
    SettingsManager& settings = SettingsManager::shared();
    settings.setShowRecentTab(true);
    open();
    model->handleNumber(0);
    EXPECT_TRUE(links->calls.isEmpty()) << "fewer than two recent Spaces: nothing";
    model->selectTab(PickerViewMode::recent);
    EXPECT_EQ(model->emptyText(), "No recent spaces yet");
    model->selectTab(PickerViewMode::spaces);
    model->setSearchText("zzz");
    EXPECT_EQ(model->emptyText(), "No matching results");
    model->setSearchText("");
    links->calls.clear();
    EXPECT_FALSE(model->lastSpaceRowSpace());

    // Space 4 is current, so 9 is the previous one. Limited to kA, 9 falls away as a Space of kB
    // and 5 takes its place.
    for (qint64 id : {5, 9, 4}) UsageTracker::shared().recordRecentSpace(id);  // 4, 9, 5
    EXPECT_EQ(model->lastSpaceID(), 9);
    EXPECT_EQ(model->lastSpaceRowSpace()->id, 9);
    settings.setShowOnlyCurrentDisplaySpaces(true);
    EXPECT_EQ(open(kA).lastSpaceID(), 5) << "the most recent other Space of the panel's display";
    model->handleNumber(0);
    // The numbers in the track entry are positions on a Space's own display, not IDs: from 1 for
    // Space 4 to 2 for Space 5.
    EXPECT_EQ(links->calls, (QStringList{"track:1>2:quick_switcher", "switchingViaPicker", "switchTo:5", "dismiss"}));

    settings.setShowLastSpaceRow(false);
    EXPECT_FALSE(model->lastSpaceRowSpace());
    settings.setShowLastSpaceRow(true);
    // The setting is on again at this point, so it is the tab that removes the row.
    model->selectTab(PickerViewMode::windows);
    EXPECT_FALSE(model->lastSpaceRowSpace());
}

// Desktops removed since they were visited: the key 0 and the row go where the previous-Space
// key goes, the most recent other Space that still exists, never to one that is gone.
TEST_F(SwitcherTest, TheZeroKeyAndTheRowPassOverSpacesThatAreGone) {
    const struct {
        const char* label;
        // In the third case the newest-first order is 9, 4, 6 and the answer is 6: the newest
        // entry is passed over as well as the current Space 4. In the fourth, 99 is gone and 8
        // lies on kB, which again leaves 6.
        QList<qint64> visited;  // oldest first; 4 is current
        bool onlyThisDisplay;
        std::optional<qint64> target;
        // This becomes the second number in the track entry; without a target the 0 is not read.
        int targetNumber;  // its position on its display
    } cases[] = {
        {"the previous one gone", {5, 99, 4}, false, 5, 2},
        {"several gone", {9, 98, 99, 4}, false, 9, 2},
        {"the current one listed again", {6, 4, 9}, false, 6, 3},
        {"gone, on the panel's display", {6, 8, 99, 4}, true, 6, 3},
        {"every other one gone", {98, 99, 4}, false, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts on a new fixture, so that recent Spaces recorded by one do not count in
        // the next.
        TearDown();
        SetUp();
        SettingsManager::shared().setShowOnlyCurrentDisplaySpaces(c.onlyThisDisplay);
        for (qint64 id : c.visited) UsageTracker::shared().recordRecentSpace(id);
        open(kA);
        EXPECT_EQ(model->lastSpaceID(), c.target);
        const std::optional<SpaceTracker::SpaceInfo> row = model->lastSpaceRowSpace();
        // The row is reduced to an optional ID, so that a missing row and a missing target compare
        // as equal.
        EXPECT_EQ(row ? std::optional<qint64>(row->id) : std::nullopt, c.target) << "the row";
        model->handleNumber(0);
        if (c.target)
            EXPECT_EQ(links->calls, (QStringList{QStringLiteral("track:1>%1:quick_switcher").arg(c.targetNumber),
                                                 "switchingViaPicker", QStringLiteral("switchTo:%1").arg(*c.target),
                                                 "dismiss"}));
        else
            EXPECT_TRUE(links->calls.isEmpty()) << links->calls.join(", ").toStdString();
    }
}

// Left and Right depend on the space bar: while it is hidden they switch Spaces, and while it is
// shown they move the selection. Plus and minus switch Spaces in both cases.
TEST_F(SwitcherTest, ArrowKeysMoveAndWrapOrSwitchSpaces) {
    open();
    model->moveSelection(-1);
    EXPECT_EQ(model->selectedIndex(), 4) << "Up on the first row selects the last";
    model->moveSelection(+1);
    EXPECT_EQ(model->selectedIndex(), 0);
    model->setSearchText("zzz");
    // The clock moves on by a second before the key, so a newly written time could not pass for
    // the old one.
    const QDateTime before = model->lastKeyNav();
    env().advance(1);
    model->moveSelection(+1);
    EXPECT_EQ(model->lastKeyNav(), before) << "no rows: nothing changes";
    model->setSearchText("");
    links->calls.clear();

    // Left on the first Space switches to the last, with the arrow's method, and closes 0.3 s later.
    model->handleHorizontalArrow(-1);
    EXPECT_EQ(links->calls, (QStringList{"track:1>2:quick_switcher_arrow", "arrowNav:1", "switchTo:9"}));
    // 0.29 s and 0.01 s together just reach the 0.3 s delay. The flag raised by arrowNav:1 is
    // lowered before the panel is dismissed.
    env().advance(0.29);
    EXPECT_EQ(links->calls.size(), 3);
    env().advance(0.01);
    EXPECT_EQ(links->calls.mid(3), (QStringList{"arrowNav:0", "dismiss"}));

    // Kept open: the panel is brought back 0.6 s later and the flag stays.
    SettingsManager::shared().setKeepPopupOpenOnArrowNav(true);
    links->calls.clear();
    // The switch to 9 was recorded but not carried out, so plus starts from Space 4 again and goes
    // to 5.
    model->handlePlusMinus(+1);
    env().advance(0.6);
    EXPECT_EQ(links->calls, (QStringList{"track:1>2:quick_switcher_arrow", "arrowNav:1", "switchTo:5", "refocusPanel"}));

    // With the space bar shown Left/Right move the selection and + switches among the rows.
    links->spaceBarVisible = true;
    links->calls.clear();
    model->setSearchText("d");  // rows 6, 8, 9; current 4 is not among them
    model->handleHorizontalArrow(+1);
    EXPECT_EQ(model->selectedIndex(), 1);
    EXPECT_EQ(links->calls.last(), "barHighlight:8");
    // Plus and minus step from the current Space and not from the selected row 8, which is why
    // they start at the ends of the list here.
    model->handlePlusMinus(+1);
    EXPECT_EQ(links->calls.last(), "switchTo:6") << "current not listed: + goes to the first";
    model->handlePlusMinus(-1);
    EXPECT_EQ(links->calls.last(), "switchTo:9") << "…and - to the last";

    model->selectTab(PickerViewMode::windows);
    // Cleared after the tab change, which records a filter call of its own.
    links->calls.clear();
    model->handlePlusMinus(+1);
    EXPECT_TRUE(links->calls.isEmpty()) << "+ does nothing on the Windows tab";
}

TEST_F(SwitcherTest, ReturnDigitsEscapeAndCommandKeysOnTheSpacesTab) {
    open();
    model->moveSelection(+1);
    model->activateSelection(true);  // Shift makes no difference
    EXPECT_EQ(links->calls, (QStringList{"track:1>2:quick_switcher", "switchingViaPicker", "switchTo:5", "dismiss"}));

    links->calls.clear();
    // Digits count from 1 through the whole list. The track entry reads 1>1 because 4 and 8 are
    // each first on their own display.
    model->handleNumber(4);  // row 3 is 8, first on display B
    EXPECT_EQ(links->calls, (QStringList{"track:1>1:quick_switcher", "switchingViaPicker", "switchTo:8", "dismiss"}));
    EXPECT_EQ(model->selectedIndex(), 1) << "a digit leaves the selection";
    links->calls.clear();
    // There are five rows, so 7 names none; it is not taken as search text either.
    model->handleNumber(7);
    EXPECT_TRUE(links->calls.isEmpty());
    EXPECT_TRUE(model->searchText().isEmpty());

    model->setSearchText("w");
    links->calls.clear();
    model->handleEscape();
    EXPECT_TRUE(model->searchText().isEmpty());
    EXPECT_EQ(links->calls, QStringList{"barFilter:"}) << "the first Escape only clears";
    model->handleEscape();
    // mid(1) leaves out the filter call of the first Escape. The request to restore focus has to
    // come before the panel is dismissed.
    EXPECT_EQ(links->calls.mid(1), (QStringList{"restoreFocusOnClose", "dismiss"}));

    // Command-D keeps the index; with dimmed Spaces hidden the row leaves the list.
    SettingsManager& settings = SettingsManager::shared();
    // Index 1 is Space 5 at first. Once 5 is dimmed and hidden, the same index stands on Space 6,
    // whose page is opened below.
    model->setSelectedIndex(1);
    model->toggleSelectedSpaceInactive();
    EXPECT_TRUE(settings.isInactive(5));
    model->toggleHideDimmedSpaces();
    EXPECT_TRUE(settings.hideDimmedSpaces());
    EXPECT_EQ(model->selectedIndex(), 1);
    EXPECT_EQ(rowIDs(), (QList<qint64>{4, 6, 8, 9}));

    // Command-Return opens the selected Space's page.
    model->openSelectionPage();
    ASSERT_TRUE(model->page());
    EXPECT_EQ(model->page()->space.id, 6);
}

// Home and End go to the first and the last row; while a search is on, a digit picks among
// the rows it left, by the numbers their badges show.
TEST_F(SwitcherTest, HomeEndAndDigitsWhileASearchIsOn) {
    open();
    // The callbacks are fetched once and used across several searches, so they have to read the
    // model's rows when called, not when handed out.
    KeyEventHandling keys = model->keyHandling();
    keys.onEnd();
    EXPECT_EQ(model->selectedIndex(), 4);
    keys.onHome();
    EXPECT_EQ(model->selectedIndex(), 0);
    model->setSearchText("d");  // rows 6, 8, 9
    keys.onEnd();
    EXPECT_EQ(model->selectedIndex(), 2);
    links->calls.clear();
    // The second of 6, 8, 9 is Space 8; without the search the digit 2 would pick Space 5.
    keys.onNumber(2);
    EXPECT_EQ(links->calls, (QStringList{"track:1>1:quick_switcher", "switchingViaPicker", "switchTo:8", "dismiss"}));
    links->calls.clear();
    keys.onNumber(4);
    EXPECT_TRUE(links->calls.isEmpty()) << "three rows left: 4 names none";
    model->setSearchText("zzz");
    const int before = model->selectedIndex();
    keys.onEnd();
    EXPECT_EQ(model->selectedIndex(), before) << "no rows: nothing changes";
}

// The order of the calls matters as much as their presence: the switcher is dismissed before a
// note opens. Current Space 4 has its notes shown if it has some; otherwise a text note is created
// for it.
TEST_F(SwitcherTest, NoteCommandsCloseFirst) {
    links->spacesWithNotes = {4};
    open();
    model->showOrCreateCurrentSpaceNotes();
    EXPECT_EQ(links->calls, (QStringList{"dismiss", "showNotes"}));
    links->calls.clear();
    links->spacesWithNotes.clear();
    model->showOrCreateCurrentSpaceNotes();
    EXPECT_EQ(links->calls, (QStringList{"dismiss", "createTextNote:4"}));
    links->calls.clear();
    model->openCurrentSpaceTextNote();
    EXPECT_EQ(links->calls, (QStringList{"dismiss", "openTextNote:4"}));
    links->calls.clear();
    model->keyHandling().onCmdH();
    EXPECT_EQ(links->calls, QStringList{"toggleNotes"}) << "Command-H leaves the switcher open";
}

// Hovering is ignored for a time after opening and after a key move, so a pointer resting over the
// list does not take the selection away from the keys.
TEST_F(SwitcherTest, HoverWaitsAfterOpeningAndKeyMovesAndIgnoresJitter) {
    open();
    model->selectFromHover(2, {10, 10});
    EXPECT_EQ(model->selectedIndex(), 0) << "within 0.6 s of opening";
    env().advance(0.61);
    // The same point was refused a moment ago and is accepted now, so a hover during the wait does
    // not count as the last position.
    model->selectFromHover(2, {10, 10});
    EXPECT_EQ(model->selectedIndex(), 2);
    EXPECT_FALSE(model->scrollForSelection(2)) << "a hovered row is not scrolled to";
    // Half a point each way is about 0.71 pt of travel, under the 1 pt needed.
    model->selectFromHover(3, {10.5, 10.5});
    EXPECT_EQ(model->selectedIndex(), 2) << "moved less than 1 pt";
    model->moveSelection(+1);
    // This point is far from the last one, so it is the wait after the key move that refuses it.
    model->selectFromHover(1, {40, 40});
    EXPECT_EQ(model->selectedIndex(), 3) << "within 0.4 s of a key move";
    env().advance(0.41);
    model->selectFromHover(1, {40, 40});
    EXPECT_EQ(model->selectedIndex(), 1);
}

// The selection stays on row 0 throughout, so the direction comes from the row asked for before: 1
// after 4 counts as going up. The order of these calls is therefore part of the check.
TEST_F(SwitcherTest, ScrollingCentresAtFirstThenKeepsTwoRowsAhead) {
    open();
    using Scroll = SpacePickerModel::ScrollRequest;
    // Soon after opening, the row asked for is itself the target.
    EXPECT_EQ(model->scrollForSelection(1), (Scroll{1, true, false}));
    env().advance(0.31);
    // Going down, the target lies two rows past the selection: 2 gives 4, while 3 would give 5 and
    // is held at 4, the last of five rows.
    EXPECT_EQ(model->scrollForSelection(2), (Scroll{4, false, true}));
    EXPECT_EQ(model->scrollForSelection(3), (Scroll{4, false, true})) << "the end of the list";
    EXPECT_EQ(model->scrollForSelection(4), (Scroll{4, false, true}));
    EXPECT_EQ(model->scrollForSelection(1), (Scroll{0, false, true})) << "upwards: one row left above";
}
