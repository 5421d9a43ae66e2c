/*
 * Tests the switcher's Windows tab: which rows it lists, how search regroups them, what their
 * subtitles say, and what choosing one does. Each test sets up the fake `links`, opens a model and
 * compares its rows as short strings, or compares the ordered list of calls the fake received.
 * Actions that follow the panel's closing run on a delay, so those tests move simulated time
 * forward with env().advance() before looking at the calls.
 */
#include "views/switcher/SpacePickerModel.h"

#include "SwitcherFixture.h"

using namespace wendlow;
using wendlow::test::SwitcherTest;

namespace WENDLOW_UNIT {

// Builds a grid of equal full-height columns in fractions of the screen: 2 cells give x 0 and 0.5,
// each 0.5 wide. `apps` is keyed by cell index and is not checked against `cells`, which the
// subtitle test uses to name a cell that isn't there.
WindowGridLayout layout(const QString& id, const QString& title, int cells = 2, QMap<int, QStringList> apps = {}) {
    WindowGridLayout l;
    l.id = id;
    l.title = title;
    for (int i = 0; i < cells; ++i) l.cells << QRectF(double(i) / cells, 0, 1.0 / cells, 1);
    l.apps = apps;
    return l;
}

class WindowTabTest : public SwitcherTest {
protected:
    void SetUp() override {
        SwitcherTest::SetUp();
        // The base SetUp creates `links`, so it has to run first. These five layouts are the 5 in
        // the "all(5)" rows expected below.
        links->layoutList = {layout("builtin.halves", "Halves"), layout("U1", "Coding"), layout("U2", "Writing"),
                             layout("U3", "Review"), layout("builtin.thirds", "Thirds", 3)};
        // Has to be set before open(), because a model takes its starting tab from this setting.
        SettingsManager::shared().setLastPickerViewMode("windows");
    }

    // Rows as short names: layout ids, "all(n)", "window", "save", "manage".
    QStringList rows() const {
        QStringList out;
        for (const WindowTabRow& r : model->windowRows()) {
            switch (r.kind) {
            case WindowTabRow::Kind::layout: out << r.layout->id; break;
            case WindowTabRow::Kind::allLayouts: out << QStringLiteral("all(%1)").arg(r.layoutCount); break;
            case WindowTabRow::Kind::thisWindow: out << "window"; break;
            case WindowTabRow::Kind::saveLayout: out << "save"; break;
            case WindowTabRow::Kind::manageLayouts: out << "manage"; break;
            }
        }
        return out;
    }
    QStringList sections() const {
        QStringList out;
        // A row without a section shows as "-", which keeps this list aligned with rows().
        for (const WindowTabRow& r : model->windowRows()) out << model->windowRowSection(r).value_or("-");
        return out;
    }
};

TEST_F(WindowTabTest, OwnAndRecentLayoutsMakeTheRowsAndTheInitialSelection) {
    // The Space's own layouts lead, then at most two recent ones, leaving out own and deleted
    // layouts. The overall list steps in only when the Space's list yields nothing: {"gone", "U2"}
    // still yields U2, so it stays unused. Without a key, neither own layouts nor the Space's
    // recents count. The selection starts on the current grid's row; a known grid that isn't
    // listed selects the "all" row (builtin.thirds gives 3), and an unknown or absent grid gives
    // 0.
    const struct {
        const char* label;
        bool ownU1;
        std::optional<QString> key;
        QStringList spaceRecent;
        QStringList overallRecent;
        std::optional<QString> grid;
        QStringList rows;
        int selected;
    } cases[] = {
        {"own, then two of the Space's recent", true, "k", {"U2", "U3", "builtin.thirds"}, {"builtin.halves"}, "U3",
         {"U1", "U2", "U3", "all(5)", "window", "save", "manage"}, 2},
        {"Space's recent only own and deleted: overall supplies", true, "k", {"U1", "gone"}, {"U3", "builtin.halves", "U2"},
         "builtin.thirds", {"U1", "U3", "builtin.halves", "all(5)", "window", "save", "manage"}, 3},
        {"one valid Space recent: overall unused", false, "k", {"gone", "U2"}, {"U3", "U1"}, "nope",
         {"U2", "all(5)", "window", "save", "manage"}, 0},
        {"no Space key: overall only", true, std::nullopt, {"U2"}, {"U3", "U2", "U1"}, std::nullopt,
         {"U3", "U2", "all(5)", "window", "save", "manage"}, 0},
        {"nothing recent", false, "k", {}, {}, "U1", {"all(5)", "window", "save", "manage"}, 0},
    };
    for (const auto& c : cases) {
        links->key = c.key;
        links->keysUsingLayout.clear();
        if (c.ownU1) links->keysUsingLayout["U1"] = {"k"};
        links->spaceRecent = c.spaceRecent;
        links->overallRecent = c.overallRecent;
        links->grid.reset();
        for (const WindowGridLayout& l : links->layoutList)
            if (c.grid && l.id == *c.grid) links->grid = l;
        // An id outside the list still becomes the current grid, which covers a grid the model
        // cannot match to a known layout.
        if (c.grid && !links->grid) links->grid = layout(*c.grid, "Unknown");
        open();
        ASSERT_EQ(model->viewMode(), PickerViewMode::windows);
        EXPECT_EQ(rows(), c.rows) << c.label;
        EXPECT_EQ(model->selectedIndex(), c.selected) << c.label;
        EXPECT_EQ(model->emptyText(), "") << c.label;
        EXPECT_FALSE(model->lastSpaceRowSpace()) << c.label;
    }
    // Without a search, no row has a section; these are the last case's four rows.
    EXPECT_EQ(sections(), (QStringList{"-", "-", "-", "-"}));
}

TEST_F(WindowTabTest, SearchGroupsLayoutsAndRanksTheActions) {
    links->keysUsingLayout["U3"] = {"space-key"};
    links->appName = "Safari";
    links->windowTitle = "Film";
    open();
    // Moves the selection off the top so that the check below proves a new search puts it back to
    // 0.
    model->setSelectedIndex(2);
    model->setSearchText("w");
    EXPECT_EQ(model->selectedIndex(), 0);
    // Review (used here) first, then the user's; the actions by score: "windows" at 13 beats
    // "window" at 16; "Edit or create layouts…" has no w.
    EXPECT_EQ(rows(), (QStringList{"U3", "U2", "save", "window"}));
    EXPECT_EQ(sections(), (QStringList{"THIS SPACE", "YOUR LAYOUTS", "-", "-"}));
    model->setSearchText("thirds");
    EXPECT_EQ(rows(), QStringList{"builtin.thirds"});
    EXPECT_EQ(sections(), QStringList{"BUILT-IN"});
    model->setSearchText("qqq");
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(model->emptyText(), "No matching window actions");

    // Built by hand because the search has just emptied the list; the subtitle does not need the
    // row to be listed.
    const WindowTabRow window = WindowTabRow::action(WindowTabRow::Kind::thisWindow);
    EXPECT_EQ(model->windowRowSubtitle(window), "Safari · Film");
    links->appName.clear();
    links->windowTitle.clear();
    // Opened anew because the window's title is kept for the whole of a showing.
    EXPECT_EQ(open().windowRowSubtitle(window), "No app selected");
    EXPECT_EQ(model->windowRowSubtitle(WindowTabRow::allLayoutsRow(1)), "1 layout");
    EXPECT_EQ(model->windowRowSubtitle(WindowTabRow::allLayoutsRow(0)), "0 layouts");
}

TEST_F(WindowTabTest, ThePreviousWindowsTitleIsReadOncePerShowingAndOnlyWhereItShows) {
    links->appName = "Safari";
    links->windowTitle = "Film";
    const WindowTabRow window = WindowTabRow::action(WindowTabRow::Kind::thisWindow);

    // On the Spaces tab nothing shows it: opening asks the desktop nothing.
    SettingsManager::shared().setLastPickerViewMode("spaces");
    open();
    (void)model->spaceRows();
    EXPECT_EQ(links->windowTitleReads, 0);

    // Once it is shown it is read, once for the showing.
    model->selectTab(PickerViewMode::windows);
    EXPECT_EQ(model->windowRowSubtitle(window), "Safari · Film");
    // Asked twice on purpose: the count below must still be 1, so the second answer comes from
    // what was kept.
    EXPECT_EQ(model->windowRowSubtitle(window), "Safari · Film");
    EXPECT_EQ(links->windowTitleReads, 1);

    // A new showing reads it again, and not before its first frame.
    links->windowTitle = "Notes";
    // The same model is reused, so the kept "Film" must be dropped. Until firstShown() the title
    // is empty and asking for it costs no read, which the final count of 2 confirms.
    model->reopen(SpacePickerModel::Setup{600, true, kA});
    EXPECT_EQ(model->previousWindowTitle(), QString());
    model->firstShown();
    EXPECT_EQ(model->windowRowSubtitle(window), "Safari · Notes");
    EXPECT_EQ(links->windowTitleReads, 2);
}

// An app in two cells counts once. Cell 7 of a 4-cell layout and an empty app name count for
// nothing, and with no apps left the subtitle falls back to the number of cells.
TEST_F(WindowTabTest, LayoutSubtitlesCountDistinctAppsOfRealCells) {
    EXPECT_EQ(SpacePickerModel::layoutSubtitle(layout("a", "A", 2, {{0, {"x"}}, {1, {"x"}}})), "1 app");
    EXPECT_EQ(SpacePickerModel::layoutSubtitle(layout("a", "A", 2, {{0, {"x"}}, {1, {"y", "z"}}})), "3 apps");
    EXPECT_EQ(SpacePickerModel::layoutSubtitle(layout("a", "A", 4, {{7, {"x"}}, {1, {""}}})), "4 cells");
    EXPECT_EQ(SpacePickerModel::layoutSubtitle(layout("a", "A", 1)), "1 cell");
}

TEST_F(WindowTabTest, DigitsAndReturnRunRowsWithTheirDelays) {
    links->spaceRecent = {"U2"};
    open(kB);  // rows: U2, all(5), window, save, manage
    model->handleNumber(3);
    EXPECT_TRUE(links->calls.isEmpty()) << "a digit on an action row does nothing";
    EXPECT_EQ(model->selectedIndex(), 0);
    model->handleNumber(2);
    EXPECT_EQ(model->selectedIndex(), 1);
    ASSERT_TRUE(model->page());
    EXPECT_EQ(model->page()->kind, SwitcherPage::Kind::allLayouts);
    model->closePage();

    model->handleNumber(1);
    EXPECT_EQ(model->selectedIndex(), 0);
    EXPECT_EQ(links->calls, (QStringList{"restoreFocusOnClose", "dismiss"})) << "the keyboard goes back after";
    // The arrangement is due 0.15 s after the choice: nothing new at 0.14, then it runs at 0.15.
    env().advance(0.14);
    EXPECT_EQ(links->calls.size(), 2);
    env().advance(0.01);
    EXPECT_EQ(links->calls.last(), "smartArrange:U2:" + kB) << "the display captured when chosen";

    links->calls.clear();
    model->activateSelection(true);  // Shift-Return on a layout: manual, after the focus is back
    EXPECT_EQ(links->calls, (QStringList{"restoreFocusOnClose", "dismiss"}));
    env().advance(0.5);
    EXPECT_EQ(links->calls.last(), "manualArrange:U2:" + kB);

    links->calls.clear();
    // Unlike arranging, opening the editor does not ask for the focus to be restored, and the
    // settings row at the end behaves the same way.
    model->openSelectionPage();  // Command-Return on a layout: its editor
    env().advance(0.45);
    EXPECT_EQ(links->calls, (QStringList{"dismiss", "openEditor:U2"}));
    EXPECT_FALSE(links->lastRequest->autofill);
    EXPECT_EQ(links->lastRequest->displayUUID, kB);

    links->calls.clear();
    // Index 2 is the "window" row, the one that digit 3 left alone above; Return does open its
    // page.
    model->setSelectedIndex(2);
    model->activateSelection(true);  // on other rows Shift-Return is Return
    EXPECT_EQ(model->page()->kind, SwitcherPage::Kind::positionWindow);
    EXPECT_TRUE(links->calls.isEmpty()) << "the switcher stays open";
    model->closePage();
    // Placing acts on the previous window, so it asks for the focus back before dismissing, as
    // arranging does.
    model->placeCurrentWindowAfterClosing(WindowTile::left);
    env().advance(0.5);
    EXPECT_EQ(links->calls, (QStringList{"restoreFocusOnClose", "dismiss", "place:" + rawValue(WindowTile::left)}));

    links->calls.clear();
    model->setSelectedIndex(4);
    model->activateSelection(false);
    env().advance(0.45);
    EXPECT_EQ(links->calls, (QStringList{"dismiss", "openLayoutsSettings"}));
}

TEST_F(WindowTabTest, SavingTakesTheWindowsOnThePanelsDisplayButNotOurs) {
    // Display A spans x 0 to 1512. Nautilus runs from 1400 to 1900, with only 112 of its 500
    // points on A, and is still kept: any overlap is enough. The last window lies wholly on A and
    // is dropped for its bundle ID.
    links->windows = {{QRectF(10, 10, 500, 400), "org.gnome.Terminal"},
                      {QRectF(1600, 10, 500, 400), "org.mozilla.firefox"},  // on the other display
                      {QRectF(1400, 10, 500, 400), "org.gnome.Nautilus"},   // overlaps the edge
                      {QRectF(50, 50, 370, 300), "com.corvalen.wendlow"}};
    open(kA);
    model->saveCurrentWindowsAsLayout();
    EXPECT_EQ(links->calls, QStringList{"dismiss"});
    env().advance(0.45);
    ASSERT_TRUE(links->lastRequest);
    const WindowLayoutRequest& r = *links->lastRequest;
    EXPECT_TRUE(r.autofill);
    // No layout ID, as this is a new layout and not an edit; Space 4 is the current one on A.
    EXPECT_FALSE(r.layoutID);
    EXPECT_EQ(r.spaceID, 4);
    ASSERT_TRUE(r.snapshot);
    ASSERT_EQ(r.snapshot->size(), 2);
    EXPECT_EQ(r.snapshot->at(0).bundleID, "org.gnome.Terminal");
    EXPECT_EQ(r.snapshot->at(1).bundleID, "org.gnome.Nautilus");

    // The request is still sent for an unknown display, only without a snapshot; the earlier
    // request had one, so this check cannot pass on a leftover.
    open(QStringLiteral("not-a-display"));
    model->saveCurrentWindowsAsLayout();
    env().advance(0.45);
    EXPECT_FALSE(links->lastRequest->snapshot) << "a display that is gone: no snapshot";
}

}  // namespace
