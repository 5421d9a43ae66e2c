/*
 * Moves and swaps windows between simulated displays and changes the displays under placed
 * windows. A move runs as a window command on the focused window of the active app; `settle` then
 * steps the simulated clock until the shared manager is idle, and frames and the message are read
 * after that. The expected frames come from scaling a window's place within one display to the
 * other's work area.
 */
#include "services/windowlayout/WindowTilingManager.h"

#include "services/layoutmodel/GridGeometry.h"
#include "WindowRecords.h"
#include "support/TestEnvironment.h"

using namespace std::chrono_literals;
using namespace wendlow;
using platform::sim::SimWindow;
using platform::sim::SimWindowTraits;

namespace WENDLOW_UNIT {

constexpr qint64 kApp = 700, kOther = 701;

// The name is built from `uuid`; the expected text "Moved to Screen A." depends on it.
platform::ScreenInfo screen(quint32 number, const QString& uuid, const QRectF& frame, const QRectF& visible) {
    platform::ScreenInfo s;
    s.displayNumber = number;
    s.uuid = uuid;
    s.name = QStringLiteral("Screen ") + uuid;
    s.frame = frame;
    s.visibleFrame = visible;
    return s;
}

// The displays touch edge to edge and differ in size, so a move that kept the size or took the
// wrong origin shows up.
const QRectF kA(0, 0, 1000, 800), kB(1000, 0, 1600, 1000), kC(2600, 0, 800, 600);

class WindowSingleCommandsDisplaysTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        control().launchApp({kApp, "org.example.editor", "Editor", QDateTime(QDate(2026, 3, 2), QTime(8, 0))});
        control().launchApp({kOther, "org.example.viewer", "Viewer", QDateTime(QDate(2026, 3, 2), QTime(8, 0))});
        desktop().workspace.userActivates(kApp);
        // Only the windows a test opens.
        for (qint64 seeded : {5001, 5002, 5003, 5004}) control().closeWindow(seeded);
        setScreens({kA, kB, kC});
        tiling().start();
        tiling().setGap(0);
    }
    // Number and uuid follow the position in the list, so passing another rectangle first resizes
    // display A rather than replacing it. There are names for three displays at most.
    void setScreens(const QList<QRectF>& frames) {
        QList<platform::ScreenInfo> list;
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < frames.size(); ++i) list.append(screen(quint32(i + 1), names[i], frames[i], frames[i]));
        desktop().screens.setScreens(list);
    }
    platform::sim::SimWindowControl& control() { return desktop().windowControl; }
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    TileWindow open(qint64 number, qint64 pid, const QRectF& bounds, const SimWindowTraits& traits = {}) {
        SimWindow w;
        w.number = number;
        w.pid = pid;
        w.bounds = bounds;
        w.title = "Doc";
        const auto handle = control().openWindow(w, traits);
        return TileWindow{quint32(number), pid, handle, bounds, "Doc", {}};
    }
    QRectF frameOf(const TileWindow& w) { return control().frame(w.element).value_or(QRectF()); }
    // `done` is handed on as the move's completion, which keeps the command open until the move
    // has finished.
    void move(int direction, bool swap) {
        tiling().runWindowCommand([this, direction, swap](std::function<void()> done) {
            tiling().moveWindowToOtherDisplay(direction, swap).start(std::move(done));
        });
        settle();
    }
    // Queued work runs first, as a command that has not begun may not have set `busy` yet.
    void settle() {
        env().runPending();
        for (int i = 0; i < 20000 && tiling().busy(); ++i) env().clock().advance(1ms);
        EXPECT_FALSE(tiling().busy());
    }
    static QRectF leftHalf(const QRectF& area) { return {area.x(), area.y(), area.width() / 2, area.height()}; }
};

TEST_F(WindowSingleCommandsDisplaysTest, MovesWrapAroundAndKeepTheRelativePlace) {
    // The left half goes from 400 by 600 on C to 500 by 800 on A, at the origin.
    const TileWindow w = open(9001, kApp, leftHalf(kC));
    control().setFocusedWindow(kApp, 9001);
    move(+1, false);  // C's next is A
    EXPECT_TRUE(frameMatches(frameOf(w), leftHalf(kA)));
    EXPECT_EQ(tiling().message().toStdString(), "Moved to Screen A.");
    move(-1, false);  // A's previous is C
    EXPECT_TRUE(frameMatches(frameOf(w), leftHalf(kC)));
    move(-1, false);
    EXPECT_TRUE(frameMatches(frameOf(w), leftHalf(kB)));

    control().setPosition(w.element, QPointF(10, 10));
    setScreens({kA});
    env().runPending();
    move(+1, false);
    EXPECT_EQ(tiling().message().toStdString(), WindowSingleCommands::needAnotherDisplayMessage.toStdString());
}

TEST_F(WindowSingleCommandsDisplaysTest, SwapsAndTheirRollBack) {
    setScreens({kA, kB});
    const TileWindow w = open(9001, kApp, leftHalf(kA));
    control().setFocusedWindow(kApp, 9001);
    move(+1, true);
    EXPECT_EQ(tiling().message().toStdString(), WindowSingleCommands::noSwapPartnerMessage.toStdString());
    EXPECT_TRUE(frameMatches(frameOf(w), leftHalf(kA)));

    // On B this is x 0.5, y 0, half the width and half the height. Scaled to A's 1000 by 800 that
    // gives (500, 0, 500, 400).
    const QRectF partnerStart(1000 + 800, 0, 800, 500);  // the right half's top of B
    const TileWindow partner = open(9002, kOther, partnerStart);
    // Focus is set again after the second window opens, so the swap still starts from `w`.
    control().setFocusedWindow(kApp, 9001);
    desktop().workspace.userActivates(kApp);
    move(+1, true);
    EXPECT_EQ(tiling().message().toStdString(), WindowSingleCommands::displaysSwappedMessage.toStdString());
    EXPECT_TRUE(frameMatches(frameOf(w), leftHalf(kB)));
    EXPECT_TRUE(frameMatches(frameOf(partner), QRectF(500, 0, 500, 400)));

    // The partner cannot grow to its new size: both go back.
    control().editTraits(9002, [](SimWindowTraits& t) { t.maximumSize = QSizeF(600, 500); });
    // On B the partner would need a width of 800 and stops at 600, so the swap is undone for both
    // windows.
    move(-1, true);
    EXPECT_EQ(tiling().message().toStdString(), WindowSingleCommands::displaySwapRolledBackMessage.toStdString());
    EXPECT_TRUE(frameMatches(frameOf(w), leftHalf(kB)));
    EXPECT_TRUE(frameMatches(frameOf(partner), QRectF(500, 0, 500, 400)));
    EXPECT_FALSE(tiling().placements().intents().contains(9001));
    EXPECT_FALSE(tiling().placements().intents().contains(9002));

    // It also refuses every size: the rollback cannot put it back either.
    control().editTraits(9002, [](SimWindowTraits& t) { t.refuseSize = true; });
    move(-1, true);
    EXPECT_EQ(tiling().message().toStdString(), WindowSingleCommands::displaySwapRollbackRefusedMessage.toStdString());
}

TEST_F(WindowSingleCommandsDisplaysTest, PlacedWindowsFollowTheirDisplaysNewWorkArea) {
    setScreens({kA, kB});
    const TileWindow placed = open(9001, kApp, QRectF(10, 10, 300, 300));
    const TileWindow movedByUser = open(9002, kApp, QRectF(10, 10, 300, 300));
    const TileWindow onOtherDisplay = open(9003, kOther, QRectF(1010, 10, 300, 300));
    control().setFocusedWindow(kApp, 9001);
    auto placeAt = [&](const TileWindow& w, const QRectF& frame) {
        // The display is picked from the target frame, not from where the window is, and the frame
        // must lie on a display for the dereference below.
        const std::optional<LayoutDisplay> d = LayoutDisplay::bestDisplay(frame, LayoutDisplay::currentDisplays());
        tiling().runWindowCommand([=, this](std::function<void()> done) {
            tiling().place(w, frame, *d, false, false, false).start([done](bool) { done(); });
        });
        settle();
    };
    placeAt(placed, leftHalf(kA));
    placeAt(movedByUser, QRectF(500, 0, 500, 400));
    placeAt(onOtherDisplay, leftHalf(kB));
    // Off its placed frame by (20, 40), the window no longer counts as placed and must be left
    // alone.
    control().setPosition(movedByUser.element, QPointF(520, 40));

    const QRectF smallerA(0, 0, 800, 600);
    setScreens({smallerA, kB});
    settle();
    EXPECT_TRUE(frameMatches(frameOf(placed), leftHalf(smallerA)));
    EXPECT_EQ(frameOf(movedByUser).topLeft(), QPointF(520, 40));
    EXPECT_TRUE(frameMatches(frameOf(onOtherDisplay), leftHalf(kB)));
    // The intent now carries the 800 by 600 area in place of the old 1000 by 800.
    EXPECT_EQ(tiling().placements().intents().value(9001).visibleFrame, smallerA);

    // A change while a command runs starts nothing.
    std::function<void()> finish;
    // The command stays open until `finish` is called at the end. It is started before the screens
    // change so that `busy` is already held.
    tiling().runWindowCommand([&](std::function<void()> done) { finish = done; });
    env().runPending();
    setScreens({kA, kB});
    env().runPending();
    // These 500 ms give a delayed refit time to show itself.
    for (int i = 0; i < 500; ++i) env().clock().advance(1ms);
    EXPECT_TRUE(frameMatches(frameOf(placed), leftHalf(smallerA)));
    finish();
}

}  // namespace
