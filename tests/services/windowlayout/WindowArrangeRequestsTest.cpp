#include "ArrangeDesktop.h"
#include "WindowRecords.h"

#include "services/windowlayout/WindowTilingDragController.h"
#include "support/fakes/FakeWindowTilingDragController.h"

using namespace wendlow;
using test::with;

namespace WENDLOW_UNIT {

const QRectF kUpperLeft(0, 0, 0.5, 0.5), kUpperRight(0.5, 0, 0.5, 0.5), kLowerLeft(0, 0.5, 0.5, 0.5),
    kLowerRight(0.5, 0.5, 0.5, 0.5);

WindowGridLayout quarters() { return WindowGridLayout::builtin(WindowArrangement::quarters, false); }
WindowGridLayout halves() { return WindowGridLayout::builtin(WindowArrangement::vertical, false); }

class WindowArrangeRequestsTest : public test::ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        test::installTilingDoubles(calls_);
        tiling().setAnimateArrange(false);
    }
    // Six windows, front to back 1…6, each near a quarter so position decides.
    QList<TileWindow> sixWindows() {
        const QList<QRectF> near{QRectF(820, 520, 700, 400), QRectF(30, 520, 700, 400), QRectF(820, 20, 700, 400),
                                 QRectF(30, 20, 700, 400),   QRectF(300, 300, 700, 400), QRectF(600, 200, 700, 400)};
        QList<TileWindow> windows;
        for (int i = 5; i >= 0; --i) windows.prepend(open(9001 + i, 1 + i, near[i]));
        return windows;
    }
    bool inCell(const TileWindow& w, const QRectF& unit) { return frameMatches(frameOf(w), cellFrame(unit)); }
    bool untouched(const TileWindow& w) { return frameOf(w) == w.frame; }
    test::TilingCallLog calls_;
};

TEST_F(WindowArrangeRequestsTest, PlainArrangeUsesPositionAndSmartTakesTheFrontmost) {
    // Plain: the four windows nearest to the cells; the two in the middle stay.
    QList<TileWindow> w = sixWindows();
    arrange(quarters(), std::nullopt, false);
    EXPECT_TRUE(inCell(w[3], kUpperLeft));
    EXPECT_TRUE(inCell(w[2], kUpperRight));
    EXPECT_TRUE(inCell(w[1], kLowerLeft));
    EXPECT_TRUE(inCell(w[0], kLowerRight));
    EXPECT_TRUE(untouched(w[4]) && untouched(w[5]));
    EXPECT_TRUE(logged("[WindowTiling] smartArrange").isEmpty());
    EXPECT_FALSE(tiling().gridArrangementCycle());
    EXPECT_EQ(tiling().message(), "");
    EXPECT_EQ(tiling().previousGridCellCountBySpace().value(4), 4);
    // The mask covers a sequential arrange of several windows and is removed at the end.
    EXPECT_EQ(calls_.calls.count("drag.showArrangementMask"), 1);
    EXPECT_EQ(calls_.calls.count("drag.hidePlacementIndicator"), 1);
}

TEST_F(WindowArrangeRequestsTest, AWindowLeftOutOfAPlainArrangeNeverCoversTheArrangedOnes) {
    // A maximised window its window manager will not let anyone move (KWin's default), and
    // the two windows the plain arrange places. In front of them, it would hide them: they come
    // to the front in their former order. Behind them, nothing is raised.
    const QRectF whole(0, 0, 1600, 1000), left(30, 20, 700, 400), right(820, 20, 700, 400);
    platform::sim::SimWindowTraits kept;
    kept.positionSettable = kept.sizeSettable = false;
    for (const bool inFront : {true, false}) {
        SCOPED_TRACE(inFront ? "in front" : "behind");
        for (const platform::ServerWindow& w : control().serverWindowList()) control().closeWindow(w.number);
        if (!inFront) open(9003, 3, whole, kept);
        const TileWindow b = open(9002, 2, right), a = open(9001, 1, left);
        if (inFront) open(9003, 3, whole, kept);
        control().clearCalls();
        arrange(halves(), std::nullopt, false);
        ASSERT_TRUE(inCell(a, halves().cells[0]) && inCell(b, halves().cells[1]));
        QList<quint32> stacking;
        for (const platform::ServerWindow& w : control().serverWindowList()) stacking.append(w.number);
        EXPECT_EQ(stacking, (QList<quint32>{9001, 9002, 9003}));
        const auto raises = std::count_if(control().calls().cbegin(), control().calls().cend(), [](const auto& call) {
            return call.kind == platform::sim::SimWindowCall::Kind::Raise;
        });
        EXPECT_EQ(raises, inFront ? 2 : 0);
    }
}

TEST_F(WindowArrangeRequestsTest, AWindowOnAnotherSpaceWithTheSameFrameIsNeverTakenForTheVisibleOne) {
    // One app, two windows with one frame; the one in front of it in the app's list is on
    // another Space. The window number, not the frame, tells them apart.
    const QRectF frame(200, 150, 600, 400);
    const TileWindow visible = open(9002, 1, frame);
    platform::sim::SimWindow elsewhere;
    elsewhere.number = 9001;
    elsewhere.pid = visible.pid;
    elsewhere.bounds = frame;
    elsewhere.title = QStringLiteral("Window 9001");
    elsewhere.spaces = {99};
    const platform::WindowHandle hidden = control().openWindow(elsewhere, {});
    ASSERT_EQ(control().windows(visible.pid).first(), hidden);

    arrange(halves(), std::nullopt, false);
    EXPECT_FALSE(untouched(visible));
    EXPECT_EQ(control().frame(hidden), frame);
    EXPECT_EQ(tiling().message(), "");
}

TEST_F(WindowArrangeRequestsTest, SmartArrangeTakesTheFrontmostPinsNamedAppsAndLogs) {
    QList<TileWindow> w = sixWindows();
    // App 6's only window is the back-most; the layout names it for the third cell.
    WindowGridLayout layout = quarters();
    layout.apps = {{2, {test::ArrangeTest::bundle(6)}}};
    layout.opensMissingApps = false;
    arrange(layout, QStringLiteral("D1"), true);
    EXPECT_TRUE(inCell(w[5], kLowerLeft));
    // The three frontmost unpinned windows take the other cells; the fourth is pushed out.
    int arranged = 0;
    for (int i = 0; i < 3; ++i) arranged += untouched(w[i]) ? 0 : 1;
    EXPECT_EQ(arranged, 3);
    EXPECT_TRUE(untouched(w[3]) && untouched(w[4]));
    const QStringList lines = logged("[WindowTiling] smartArrange layout=builtin.quarters assignment=[9006->2,");
    ASSERT_EQ(lines.size(), 1) << env().logLines().join('\n').toStdString();
    EXPECT_TRUE(lines[0].endsWith("] fromApps=[3=org.example.app6] correctionPass=false failures=0 overlapping=0"));
    // The cycle remembers every window of the display as candidates.
    ASSERT_TRUE(tiling().gridArrangementCycle());
    EXPECT_EQ(tiling().gridArrangementCycle()->candidateIDs.size(), 6);
    EXPECT_EQ(tiling().gridArrangementCycle()->nextIndex, 1);
}

TEST_F(WindowArrangeRequestsTest, AfterTheGlideOnlyTheWindowsItLeftOutsideTheirCellsArePlaced) {
    tiling().setAnimateArrange(true);
    // Four windows near the quarters; the one in front rounds every size it is given up.
    const TileWindow rounding = open(9001, 1, QRectF(820, 520, 700, 400), with([](platform::sim::SimWindowTraits& t) {
        t.sizeSurplus = QSizeF(40, 40);
    }));
    const QList<TileWindow> landing{open(9002, 2, QRectF(30, 520, 700, 400)), open(9003, 3, QRectF(820, 20, 700, 400)),
                                    open(9004, 4, QRectF(30, 20, 700, 400))};
    control().clearCalls();
    arrange(quarters(), QStringLiteral("D1"), true);
    using Kind = platform::sim::SimWindowCall::Kind;
    auto count = [this](const TileWindow& w, Kind kind) {
        int n = 0;
        for (const platform::sim::SimWindowCall& c : control().calls()) n += c.window == w.id && c.kind == kind ? 1 : 0;
        return n;
    };
    for (const TileWindow& w : landing) {
        SCOPED_TRACE(w.id);
        EXPECT_TRUE(frameMatches(frameOf(w), cellFrame(w.id == 9002 ? kLowerLeft : w.id == 9003 ? kUpperRight : kUpperLeft)));
        EXPECT_GT(count(w, Kind::SetPosition), 1) << "it glided";
        EXPECT_EQ(count(w, Kind::SetSize), count(w, Kind::SetPosition)) << "one size and one position a step, nothing after";
    }
    EXPECT_GT(count(rounding, Kind::SetSize), count(rounding, Kind::SetPosition)) << "the placement pass took it on";
    // At the size it keeps, pushed back onto the screen by what it is too large.
    EXPECT_EQ(frameOf(rounding), QRectF(cellFrame(kLowerRight).topLeft() - QPointF(40, 40), cellFrame(kLowerRight).size() + QSizeF(40, 40)));
}

TEST_F(WindowArrangeRequestsTest, RepeatPressStepsThroughTheVariants) {
    const TileWindow a = open(9002, 2, QRectF(900, 100, 600, 600));
    const TileWindow b = open(9001, 1, QRectF(50, 100, 600, 600));
    arrange(halves(), std::nullopt, true);
    EXPECT_TRUE(inCell(b, QRectF(0, 0, 0.5, 1)));
    EXPECT_TRUE(inCell(a, QRectF(0.5, 0, 0.5, 1)));
    // Pressed again with nothing changed: the second variant, the two windows swapped.
    arrange(halves(), std::nullopt, true);
    EXPECT_EQ(logged("[WindowTiling] smart arrange repeat: ").value(0),
              "[WindowTiling] smart arrange repeat: index=1 fallbackRotation=false changes=true");
    EXPECT_TRUE(inCell(a, QRectF(0, 0, 0.5, 1)));
    EXPECT_TRUE(inCell(b, QRectF(0.5, 0, 0.5, 1)));
    // A new window on the display starts a fresh arrangement and cycle.
    env().clearCaptured();
    open(9003, 3, QRectF(400, 400, 300, 300));
    arrange(halves(), std::nullopt, true);
    EXPECT_TRUE(logged("[WindowTiling] smart arrange repeat: ").isEmpty());
    EXPECT_EQ(tiling().gridArrangementCycle()->candidateIDs, (QSet<quint32>{9001, 9002, 9003}));
}

TEST_F(WindowArrangeRequestsTest, OnlyIfNeededLeavesArrangedWindowsAlone) {
    const TileWindow a = open(9001, 1, cellFrame(QRectF(0, 0, 0.5, 1)).adjusted(5, 5, -5, -5));
    const TileWindow b = open(9002, 2, cellFrame(QRectF(0.5, 0, 0.5, 1)));
    tiling().arrangeRequests().setGridArrangementCycle(GridArrangementCycle{4, "D1", {}, {}, {}, 0});
    arrange(halves(), std::nullopt, true, false, true);
    EXPECT_EQ(logged("[WindowTiling] automation arrange: ").value(0),
              "[WindowTiling] automation arrange: already arranged (2 windows, layout=builtin.vertical)");
    EXPECT_TRUE(untouched(a) && untouched(b));
    EXPECT_TRUE(tiling().gridArrangementCycle());
    EXPECT_TRUE(logged("[WindowTiling] smartArrange").size() == 0);

    // One window 40 pt off: the arrangement is applied, the window within 12 pt stays put.
    control().clearCalls();
    control().setPosition(b.element, b.frame.topLeft() + QPointF(0, 40));
    control().clearCalls();
    arrange(halves(), std::nullopt, true, false, true);
    EXPECT_FALSE(tiling().gridArrangementCycle());
    EXPECT_TRUE(untouched(a));
    EXPECT_TRUE(inCell(b, QRectF(0.5, 0, 0.5, 1)));
}

TEST_F(WindowArrangeRequestsTest, MessagesAndTheRotationState) {
    const QSizeF tooWide(1100, 0);
    const struct {
        const char* name;
        QList<QSizeF> minimums;  // per window, front to back
        bool keepGridOpen;
        QString message;
        bool rotationState;
    } cases[] = {
        {"all fit, from the open grid", {{}, {}}, true, "", true},
        {"all fit, not from the grid", {{}, {}}, false, "", false},
        {"one cannot shrink", {tooWide, {}}, true, "1 window could not shrink to fit the grid and overlap nearby cells.",
         false},
        {"two cannot shrink", {tooWide, tooWide}, true,
         "2 windows could not shrink to fit the grid and overlap nearby cells.", false},
    };
    qint64 number = 9100;
    for (const auto& c : cases) {
        for (const platform::sim::SimWindow& w : QList<platform::sim::SimWindow>(desktop().windowServer.windows()))
            control().closeWindow(w.number);
        tiling().setGridRotationState(std::nullopt);
        tiling().arrangeRequests().setGridArrangementCycle(std::nullopt);
        for (int i = int(c.minimums.size()) - 1; i >= 0; --i)
            open(number++, 1 + i, QRectF(100 + 500 * i, 100, 400, 400),
                 with([&](platform::sim::SimWindowTraits& t) { t.minimumSize = c.minimums[i]; }));
        arrange(halves(), QStringLiteral("D1"), true, c.keepGridOpen);
        EXPECT_EQ(tiling().message(), c.message) << c.name;
        EXPECT_EQ(tiling().gridRotationState().has_value(), c.rotationState) << c.name;
        if (c.rotationState) {
            EXPECT_EQ(tiling().gridRotationState()->spaceID, 4);
            EXPECT_EQ(tiling().gridRotationState()->displayUUID, "D1");
            EXPECT_EQ(tiling().gridRotationState()->assignments.size(), 2);
        }
    }
    // A failed placement without overlap: "Arranged k windows; f kept their previous size."
    for (const platform::sim::SimWindow& w : QList<platform::sim::SimWindow>(desktop().windowServer.windows()))
        control().closeWindow(w.number);
    open(9201, 3, QRectF(1000, 500, 400, 300));
    open(9202, 2, QRectF(1000, 50, 400, 300), with([](platform::sim::SimWindowTraits& t) { t.refusePosition = true; }));
    open(9203, 1, QRectF(50, 50, 400, 300));
    WindowGridLayout three = WindowGridLayout::builtin(WindowArrangement::columns, false);
    arrange(three, std::nullopt, false);
    EXPECT_EQ(tiling().message(), "Arranged 2 windows; 1 kept their previous size.");
}

TEST_F(WindowArrangeRequestsTest, DisplayChoiceAndEarlyEnds) {
    loadScreens(2);
    const TileWindow left = open(9001, 1, QRectF(100, 100, 500, 500));
    const TileWindow right = open(9002, 2, QRectF(1700, 100, 500, 500));
    // Named display: only its windows move.
    arrange(halves(), QStringLiteral("D2"), false);
    EXPECT_TRUE(untouched(left));
    EXPECT_FALSE(untouched(right));
    // "main" is the first display; an unknown one says so and moves nothing.
    arrange(halves(), QStringLiteral("main"), false);
    EXPECT_FALSE(untouched(left));
    const QRectF before = frameOf(left);
    arrange(halves(), QStringLiteral("gone"), false);
    EXPECT_EQ(tiling().message(), WindowArrangeRequests::displayUnavailableMessage);
    EXPECT_EQ(frameOf(left), before);
    // No window on the display under the mouse.
    desktop().input.setMouseLocation(QPointF(2000, 500));
    control().closeWindow(9002);
    arrange(halves(), std::nullopt, false);
    EXPECT_EQ(tiling().message(), WindowArrangeRequests::noWindowsToArrangeMessage);
    // No display at all.
    desktop().screens.setScreens({});
    arrange(halves(), std::nullopt, false);
    EXPECT_EQ(tiling().message(), WindowArrangeRequests::noDisplayMessage);
}

TEST_F(WindowArrangeRequestsTest, ScreensWithoutUUIDsKeepTheirWindowsApart) {
    // Both screens lack a UUID: the other screen's window and a window on no screen stay.
    loadScreens(2, false);
    const TileWindow here = open(9001, 1, QRectF(100, 100, 500, 500));
    const TileWindow there = open(9002, 2, QRectF(1700, 100, 500, 500));
    const TileWindow nowhere = open(9003, 3, QRectF(5000, 3000, 500, 500));
    desktop().input.setMouseLocation(QPointF(400, 300));
    arrange(halves(), std::nullopt, false);
    EXPECT_FALSE(untouched(here));
    EXPECT_TRUE(untouched(there));
    EXPECT_TRUE(untouched(nowhere));
}

}  // namespace
