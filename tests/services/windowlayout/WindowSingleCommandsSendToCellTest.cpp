/*
 * Checks how a grid cell is chosen for the front window, first as a plain function over a table
 * and then through full sends on a simulated desktop. A send takes the focused window of the
 * active app, looks up which cells are taken, and moves or swaps. The fixture selects a layout of
 * four quarters without a gap, so the cells are exact fractions of the work area. Putting a window
 * back where it was before its placement is tested last.
 */
#include "services/windowlayout/WindowTilingManager.h"

#include "services/layoutmodel/GridGeometry.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "WindowRecords.h"
#include "support/TestEnvironment.h"

using namespace std::chrono_literals;
using namespace wendlow;
using platform::sim::SimWindow;
using platform::sim::SimWindowTraits;
using Choice = WindowSingleCommands::CellChoice;

namespace WENDLOW_UNIT {

TEST(SendToCellTargetIndexTest, ChoosesTheCell) {
    const QString app = QStringLiteral("org.example.app");
    // Without a repeat, the first free cell wins; with all taken, it is the one after the current,
    // so 3 of 5 gives 4 and the last wraps to 0. A repeat takes the next cell, taken or not. Cells
    // assigned to the window's app go ahead of others: with 1 and 3 assigned and 1 taken, 3 wins.
    const struct {
        const char* name;
        int cells;
        // The lists go by cell index and may be fewer than the cells; a cell beyond them has no
        // app.
        QList<QStringList> apps;
        // The window's own cell is left out: in cell 3 of 5 with all taken, the set is {0, 1, 2,
        // 4}.
        QSet<int> occupied;
        QString bundleID;
        int current;
        // When set, `current` carries no meaning and a repeat counts as a first send.
        bool unknown;
        bool repeat;
        std::optional<Choice> expected;
    } cases[] = {
        {"no cells", 0, {}, {}, "", 0, true, false, std::nullopt},
        {"the only cell holds the window", 1, {}, {}, "", 0, false, false, std::nullopt},
        {"in cell 2, all free: the first free", 4, {}, {}, "", 2, false, false, Choice{0, false}},
        {"a repeat walks on", 4, {}, {}, "", 2, false, true, Choice{3, false}},
        {"a repeat wraps and swaps", 4, {}, {0}, "", 3, false, true, Choice{0, true}},
        {"not in a cell: the first free", 3, {}, {0, 1}, "", 0, true, false, Choice{2, false}},
        {"not in a cell, all taken: the first", 3, {}, {0, 1, 2}, "", 0, true, false, Choice{0, true}},
        {"in cell 3 of 5, all taken: the next", 5, {}, {0, 1, 2, 4}, "", 3, false, false, Choice{4, true}},
        {"in the last cell, all taken: the first", 3, {}, {0, 1}, "", 2, false, false, Choice{0, true}},
        {"the app's free cell", 4, {{}, {app}, {}, {app}}, {1}, app, 0, true, false, Choice{3, false}},
        {"the app's cells all taken: its first", 4, {{}, {app}, {}, {app}}, {1, 3}, app, 0, true, false, Choice{1, true}},
        {"another app's cells do not count", 3, {{"x"}, {}, {}}, {}, app, 0, true, false, Choice{0, false}},
        {"fewer app lists than cells", 3, {{}}, {0}, app, 0, true, false, Choice{1, false}},
        {"a repeat without a known cell is not one", 3, {}, {}, "", 0, true, true, Choice{0, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowSingleCommands::sendToCellTargetIndex(c.cells, c.apps, c.occupied, c.bundleID, c.current,
                                                             c.unknown, c.repeat),
                  c.expected)
            << c.name;
}

constexpr qint64 kApp = 700, kOther = 701;

class WindowSingleCommandsSendToCellTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        control().launchApp({kApp, "org.example.editor", "Editor", QDateTime(QDate(2026, 3, 2), QTime(8, 0))});
        control().launchApp({kOther, "org.example.viewer", "Viewer", QDateTime(QDate(2026, 3, 2), QTime(8, 0))});
        desktop().workspace.userActivates(kApp);
        // Only the windows a test opens.
        for (qint64 seeded : {5001, 5002, 5003, 5004}) control().closeWindow(seeded);
        tiling().start();
        // Four quarters, no gap: the cells are easy to name.
        tiling().setGap(0);
        // A send takes no layout argument; its cells come from the one selected here. The built-in
        // layout must exist, as the result is dereferenced.
        const WindowGridLayout quarters = *tiling().layout("builtin.quarters");
        tiling().selectLayout(quarters, std::nullopt);
    }
    platform::sim::SimWindowControl& control() { return desktop().windowControl; }
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    QRectF visible() { return LayoutDisplay::currentDisplays().first().visibleFrame.rect(); }
    QRectF cell(int i) { return gridCellFrame(tiling().layout("builtin.quarters")->cells[i], visible(), 0); }
    TileWindow open(qint64 number, qint64 pid, const QRectF& bounds, const SimWindowTraits& traits = {}) {
        SimWindow w;
        w.number = number;
        w.pid = pid;
        w.bounds = bounds;
        w.title = "Doc";
        const auto handle = control().openWindow(w, traits);
        return TileWindow{quint32(number), pid, handle, bounds, "Doc", pid == kApp ? "org.example.editor" : "org.example.viewer"};
    }
    QRectF frameOf(const TileWindow& w) { return control().frame(w.element).value_or(QRectF()); }
    void settle() {
        env().runPending();
        for (int i = 0; i < 20000 && tiling().busy(); ++i) env().clock().advance(1ms);
        // A send looks its windows up before it takes `busy`, so the loop above can end early. The
        // extra 200 ms let it go on, and the manager must be idle after them.
        for (int i = 0; i < 200; ++i) env().clock().advance(1ms);
        EXPECT_FALSE(tiling().busy());
    }
    int cellOf(const TileWindow& w) {
        for (int i = 0; i < 4; ++i)
            if (frameMatches(frameOf(w), cell(i))) return i;
        return -1;
    }
};

TEST_F(WindowSingleCommandsSendToCellTest, RepeatedSendsWalkTheCellsAndSwap) {
    const TileWindow front = open(8001, kApp, cell(2));
    const TileWindow other = open(8002, kOther, cell(3));
    control().setFocusedWindow(kApp, 8001);
    // From cell 2, the first free cell is 0. The repeats then walk to 1, 2 and 3, and 3 is taken
    // by the other window.
    const int expected[] = {0, 1, 2, 3};
    for (int step = 0; step < 4; ++step) {
        tiling().sendFrontWindowToCell();
        settle();
        EXPECT_EQ(cellOf(front), expected[step]) << step;
    }
    // The last send went into cell 3 and swapped: the other window took the front one's cell.
    EXPECT_EQ(cellOf(other), 2);
    EXPECT_TRUE(env().logContains("[SendToCell] window=8001 2 -> 3 swap=true repeat=true"));

    // Moved by hand into another cell, the window starts over.
    control().setPosition(front.element, cell(1).topLeft());
    // The window keeps its quarter size, so it fills cell 1. A repeat from there would go on to 2;
    // the new start picks 0, the first free one.
    tiling().sendFrontWindowToCell();
    settle();
    EXPECT_EQ(cellOf(front), 0);
    EXPECT_TRUE(env().logContains("[SendToCell] window=8001 1 -> 0 swap=false repeat=false"));
}

TEST_F(WindowSingleCommandsSendToCellTest, TheUnknownCellSwapStopsWhenAnotherCommandTookTheFlag) {
    // This frame matches no cell and all four are taken, so the send has to choose cell 0 and
    // swap.
    const QRectF floating(200, 150, 300, 200);
    const TileWindow front = open(8001, kApp, floating);
    TileWindow occupants[4];
    for (int i = 0; i < 4; ++i) occupants[i] = open(8010 + i, kOther, cell(i));
    control().setFocusedWindow(kApp, 8001);

    // A command takes `busy` while the send looks its windows up.
    std::function<void()> finish;
    tiling().sendFrontWindowToCell();
    tiling().runWindowCommand([&](std::function<void()> done) { finish = done; });
    env().runPending();
    for (int i = 0; i < 500; ++i) env().clock().advance(1ms);
    ASSERT_TRUE(finish);
    EXPECT_TRUE(tiling().busy());
    EXPECT_TRUE(frameMatches(frameOf(front), floating)) << "the send stopped quietly";
    finish();
    EXPECT_FALSE(tiling().busy()) << "the running command's flag is its own to clear";

    // Unhindered, it swaps with the first cell's window.
    tiling().sendFrontWindowToCell();
    settle();
    EXPECT_EQ(cellOf(front), 0);
    // There was no cell to give in exchange, so the occupant takes the floating frame.
    EXPECT_TRUE(frameMatches(frameOf(occupants[0]), floating));
}

TEST_F(WindowSingleCommandsSendToCellTest, RestoreTexts) {
    const QRectF start(120, 130, 500, 300);
    const TileWindow w = open(8001, kApp, start);
    control().setFocusedWindow(kApp, 8001);
    auto restore = [&] {
        tiling().runWindowCommand([this](std::function<void()> done) { tiling().restoreOriginalFrame().start(std::move(done)); });
        settle();
        return tiling().message();
    };
    // Nothing has placed the window yet, so no original frame is on record.
    EXPECT_EQ(restore(), WindowSingleCommands::noOriginalPositionMessage);
    tiling().snap(WindowTile::right, false);
    settle();
    EXPECT_EQ(restore(), WindowSingleCommands::originalRestoredMessage);
    EXPECT_TRUE(frameMatches(frameOf(w), start));
    // A restore uses the original up and drops the intent, so a second one finds nothing.
    EXPECT_FALSE(tiling().placements().intents().contains(w.id));
    EXPECT_EQ(restore(), WindowSingleCommands::noOriginalPositionMessage);

    tiling().snap(WindowTile::left, false);
    settle();
    // The refusal is set after the snap, which itself has to move the window.
    control().editTraits(8001, [](SimWindowTraits& t) { t.refusePosition = true; });
    EXPECT_EQ(restore(), WindowSingleCommands::originalRestoreFailedMessage);
    EXPECT_TRUE(tiling().placements().originals().contains(w.id)) << "kept for a later try";
}

}  // namespace
