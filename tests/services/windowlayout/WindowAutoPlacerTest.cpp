/*
 * New windows of apps named in the preferred layout are moved into a cell of that layout after a
 * settling time. The first test checks the choice of cell alone, as a pure function of the layout
 * and the occupied frames. The others run the shared placer on a simulated desktop: a window is
 * opened, the test clock is advanced, and the frame, the log and the list of handled windows are
 * compared. Claims on cells and the handled list outlast a single window, so the order of openings
 * and clock steps matters.
 */
#include "services/windowlayout/WindowAutoPlacer.h"

#include "ArrangeDesktop.h"
#include "WindowRecords.h"

using namespace wendlow;
using namespace std::chrono_literals;

namespace WENDLOW_UNIT {

TEST(WindowAutoPlacerChooseCellTest, TheFirstFreeCellOfTheAppThenTheLeastOccupied) {
    const QList<QRectF> cells{QRectF(0, 0, 500, 500), QRectF(500, 0, 500, 500), QRectF(0, 500, 500, 500),
                              QRectF(500, 500, 500, 500)};
    // App "a" is named for cells 0 and 2, and also for index 7, which lies beyond the four cells
    // and must not be chosen.
    const QMap<int, QStringList> apps{{0, {"a"}}, {2, {"a", "b"}}, {3, {"c"}}, {7, {"a"}}};
    const QRectF fillsFirst(0, 0, 500, 500), fillsThird(0, 500, 500, 500);
    // A window occupies the cell that holds its centre, whatever its size. The 50 by 50 window at
    // (200, 200) has its centre at (225, 225) and takes cell 0, so "a" goes to cell 2. The 1000 by
    // 700 one covers cell 0 but is centred at (500, 350), so cell 0 still counts as free. With
    // both cells taken, only every-window mode still answers: two windows in cell 0 against one in
    // cell 2 gives 2.
    const struct {
        const char* name;
        QString bundleID;
        bool enabled, everyWindow;
        QList<QRectF> occupied;
        std::optional<int> cell;
    } cases[] = {
        {"first free", "a", true, false, {}, 0},
        {"first taken, third free", "a", true, false, {fillsFirst}, 2},
        {"both taken, not every window", "a", true, false, {fillsFirst, fillsThird}, std::nullopt},
        {"both taken, every window: fewer windows, lower index on ties", "a", true, true, {fillsFirst, fillsThird}, 0},
        {"both taken, the third less", "a", true, true, {fillsFirst, fillsFirst, fillsThird}, 2},
        {"a small window whose centre is in the cell", "a", true, false, {QRectF(200, 200, 50, 50)}, 2},
        {"a large window covering the cell but centred elsewhere", "a", true, false, {QRectF(0, 0, 1000, 700)}, 0},
        {"a large window centred in the cell", "a", true, false, {QRectF(0, 0, 700, 700)}, 2},
        {"an app named nowhere", "z", true, true, {}, std::nullopt},
        {"no bundle ID", "", true, true, {}, std::nullopt},
        {"placement off", "a", false, true, {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowAutoPlacer::chooseCell(c.bundleID, c.enabled, c.everyWindow, apps, cells, c.occupied), c.cell)
            << c.name;
}

class WindowAutoPlacerTest : public test::ArrangeTest {
protected:
    // The layout is saved and made the preferred one before start(). App 1 is named for cells 1
    // and 2 and cell 0 names no app, so a placed window has to skip the first cell. If saving
    // fails, the assertion ends SetUp and the test body does not run.
    void SetUp() override {
        ArrangeTest::SetUp();
        layout_.id = "named";
        layout_.title = "Named";
        layout_.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)};
        layout_.apps = {{1, {bundle(1)}}, {2, {bundle(1)}}};
        ASSERT_TRUE(tiling().saveLayout(layout_));
        tiling().setPreferredLayoutID(layout_.id);
        tiling().start();
    }
    WindowAutoPlacer& placer() { return WindowAutoPlacer::shared(); }
    // Settling times and the expiry of claims are measured on this clock, so the tests step
    // through them without real waiting.
    void advance(std::chrono::milliseconds ms) { env().clock().advance(ms); }
    WindowGridLayout layout_;
};

TEST_F(WindowAutoPlacerTest, ANewWindowOfANamedAppMovesIntoItsCellOnce) {
    // Process 101 is app 1, watched since start() and before it has opened a window.
    EXPECT_TRUE(placer().observed().contains(101));
    const TileWindow w = open(9001, 1, QRectF(100, 100, 600, 400));
    // A window of a running app settles for 400 ms before it moves.
    advance(350ms);
    EXPECT_EQ(frameOf(w), w.frame);
    advance(2000ms);
    EXPECT_TRUE(frameMatches(frameOf(w), cellFrame(layout_.cells[1])));
    // The log counts cells from 1, so index 1 of the layout reads as cell 2.
    EXPECT_EQ(logged("[AutoPlace] "), QStringList{"[AutoPlace] org.example.app1 window=9001 -> cell 2 of Named"});
    EXPECT_EQ(placer().handled(), QList<quint32>{9001});
    // Reported again: taken up once only.
    emit control().windowCreated(w.pid, w.element);
    advance(2000ms);
    EXPECT_EQ(logged("[AutoPlace] ").size(), 1);
}

TEST_F(WindowAutoPlacerTest, ClaimsKeepWindowsPlacedTogetherApart) {
    const struct {
        const char* name;
        bool everyWindow;
        bool thirdPlaced;
    } cases[] = {{"every window off", false, false}, {"every window on", true, true}};
    // Numbers continue across the cases because a window number already handled is not taken up a
    // second time.
    qint64 number = 9100;
    for (const auto& c : cases) {
        for (const auto& w : QList<platform::sim::SimWindow>(desktop().windowServer.windows()))
            control().closeWindow(w.number);
        tiling().setAutoPlaceEveryWindow(c.everyWindow);
        env().clearCaptured();
        advance(4000ms);  // earlier claims expire
        // The three windows open with no clock step between them, so they settle together and none
        // has moved when the next one picks a cell.
        const TileWindow a = open(number++, 1, QRectF(100, 100, 600, 400));
        const TileWindow b = open(number++, 1, QRectF(120, 120, 600, 400));
        const TileWindow d = open(number++, 1, QRectF(140, 140, 600, 400));
        advance(2000ms);
        // The first two take the two cells, seeing each other's claims before either moved.
        EXPECT_TRUE(frameMatches(frameOf(a), cellFrame(layout_.cells[1]))) << c.name;
        EXPECT_TRUE(frameMatches(frameOf(b), cellFrame(layout_.cells[2]))) << c.name;
        // Both named cells are claimed by now. With every window off the third one stays where it
        // opened; with it on, it shares a cell.
        EXPECT_EQ(frameOf(d) != d.frame, c.thirdPlaced) << c.name;
        EXPECT_EQ(logged("[AutoPlace] ").size(), c.thirdPlaced ? 3 : 2) << c.name;
    }
}

TEST_F(WindowAutoPlacerTest, LaunchingAppsSettleLongerAndTheGatesHold) {
    // A launching app's window waits for two unchanged reads.
    const QList<platform::WindowHandle> handles = control().launchApp(
        {150, bundle(1), "App 1b", QDateTime(QDate(2026, 3, 2), QTime(8, 0))},
        {platform::sim::SimWindow{9201, 150, 0, QRectF(100, 100, 600, 400), "New", "App 1b", {}, true}});
    // 450 ms is past the 400 ms that a running app's window needs, so a window still in place
    // shows the longer settling. Process 150 shares its bundle ID with app 1, which is what the
    // layout names.
    advance(450ms);
    EXPECT_EQ(control().frame(handles.first()), QRectF(100, 100, 600, 400));
    advance(2000ms);
    EXPECT_TRUE(frameMatches(*control().frame(handles.first()), cellFrame(layout_.cells[1])));

    // Windows already open when placement is switched on stay; apps not named stay.
    tiling().setAutoPlaceEnabled(false);
    // Switching placement off also stops the watching of processes.
    EXPECT_TRUE(placer().observed().isEmpty());
    const TileWindow off = open(9202, 1, QRectF(100, 100, 600, 400));
    advance(2000ms);
    EXPECT_EQ(frameOf(off), off.frame);
    tiling().setAutoPlaceEnabled(true);
    // The window opened while placement was off already exists at this refresh, which must not
    // treat it as new.
    placer().refresh();
    advance(2000ms);
    EXPECT_EQ(frameOf(off), off.frame);
    const TileWindow other = open(9203, 2, QRectF(100, 100, 600, 400));
    advance(2000ms);
    EXPECT_EQ(frameOf(other), other.frame);
    // Tiling off: nothing, also for a window reported meanwhile.
    tiling().setTilingEnabled(false);
    const TileWindow late = open(9204, 1, QRectF(100, 100, 600, 400));
    advance(2000ms);
    EXPECT_EQ(frameOf(late), late.frame);
}

TEST_F(WindowAutoPlacerTest, HandledKeepsItsNewestEntries) {
    // 201 windows taken up leave the newest 101.
    tiling().setAutoPlaceEveryWindow(true);
    for (int i = 0; i < 201; ++i) {
        const TileWindow w = open(10000 + i, 1, QRectF(100, 100, 600, 400));
        // Longer than the 400 ms settling time, so each window is taken up before it is closed.
        advance(600ms);
        control().closeWindow(w.id);
    }
    advance(2000ms);
    // Closed windows stay in the list. The numbers run from 10000 to 10200, and the newest 101 of
    // them start at 10100. The assertion stops the test before first() and last() could run on an
    // empty list.
    ASSERT_EQ(placer().handled().size(), 101);
    EXPECT_EQ(placer().handled().first(), 10100u);
    EXPECT_EQ(placer().handled().last(), 10200u);
}

}  // namespace
