// The top-of-screen strips of the real app on this X session, tried as a user would with
// xdotool: nothing at the top at rest but an input-only zone on every desktop, the strip while
// the pointer rests there, and a window dragged by its title bar
// onto another desktop with the drag modifier.

#include "X11LaunchedApp.h"

#include "views/notch/SpaceStripCells.h"
#include "views/notch/SpaceStripModel.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

constexpr int kScreenWidth = 1280;  // the test session's screen

class X11SpaceStripsTest : public X11AppTest {
protected:
    void SetUp() override {
        X11AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tool("xdotool", {"mousemove", "640", "400"});
        startApp(R"({"hasCompletedOnboarding": {"t": "bool", "v": true},
                     "dragToSwitchTipShown": {"t": "bool", "v": true}})");
    }
    // The top bar's window (`inputOnly` false) or its zone: the app's override-redirect window
    // of that class touching the top edge.
    quint32 topWindow(bool inputOnly) {
        for (quint32 w : unmanagedAppWindows()) {
            XcbReply<xcb_get_window_attributes_reply_t> a(
                xcb_get_window_attributes_reply(x().xcb(), xcb_get_window_attributes(x().xcb(), w), nullptr));
            if (a && (a->_class == XCB_WINDOW_CLASS_INPUT_ONLY) == inputOnly && rootGeometry(w).top() == 0) return w;
        }
        return 0;
    }
    quint32 strip() { return topWindow(false); }
    quint32 hotZone() { return topWindow(true); }
    void moveTo(QPoint p) { tool("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y())}); }
    int desktops() { return int(x().cardinal(x().root(), ewmh()->_NET_NUMBER_OF_DESKTOPS).value_or(0)); }
};

TEST_F(X11SpaceStripsTest, AtRestOnlyAnInputOnlyZoneIsAtTheTopAndThePillComesWhenThePointerRestsThere) {
    quint32 zone = 0;
    ASSERT_TRUE(waitFor([&] { return (zone = hotZone()) != 0; })) << output_.toStdString();
    EXPECT_EQ(rootGeometry(zone), QRect(kScreenWidth / 2 - 100, 0, 200, 2));
    EXPECT_EQ(strip(), 0u) << "nothing of ours drawn over the top of the screen at rest";
    tool("wmctrl", {"-s", "2"});
    ASSERT_TRUE(waitFor([&] { return currentDesktop() == 2; }));
    EXPECT_TRUE(viewable(zone)) << "outside the window manager, so on every desktop";
    moveTo({kScreenWidth / 2, 0});
    quint32 pill = 0;
    ASSERT_TRUE(waitFor([&] { return (pill = strip()) != 0; })) << output_.toStdString();
    EXPECT_EQ(QRectF(rootGeometry(pill)).center().x(), kScreenWidth / 2);
    moveTo({kScreenWidth / 2, 400});
    EXPECT_TRUE(waitFor([&] { return strip() == 0; }, 4000)) << "gone again once the pointer leaves";
}

TEST_F(X11SpaceStripsTest, RestingOnThePillOpensTheStripAndAClickOnACellSwitchesDesktop) {
    ASSERT_TRUE(waitFor([&] { return hotZone() != 0; })) << output_.toStdString();
    const int count = desktops();
    ASSERT_GE(count, 2);
    ASSERT_EQ(currentDesktop(), 0u);
    moveTo({kScreenWidth / 2, 0});
    // After the hover delay the panel grows down to hold the card of cells.
    ASSERT_TRUE(waitFor([&] {
        const quint32 w = strip();
        return w && rootGeometry(w).height() > 20;
    }, 4000)) << output_.toStdString();
    // The card starts 6 below the top (no menu bar here), its cells 10 below that.
    const QRectF second = SpaceStripCells::cellRects(count, 6, kScreenWidth / 2.0, 6 + 10).at(1);
    const QPoint target(int(second.center().x()), int(second.top() + SpaceStripCells::tileHeight / 2));
    moveTo(target);
    EXPECT_TRUE(rootGeometry(strip()).contains(target));
    // The cells show a moment after the card opens; a click before that changes nothing, so
    // click until the desktop changes (a click on the then current cell does nothing either).
    bool switched = false;
    for (int attempt = 0; attempt < 10 && !switched; ++attempt) {
        tool("xdotool", {"click", "1"});
        switched = waitFor([&] { return currentDesktop() == 1; }, 1000);
    }
    EXPECT_TRUE(switched) << output_.toStdString();
    EXPECT_TRUE(viewable(strip())) << "the strip stays on the new desktop";
}

TEST_F(X11SpaceStripsTest, AWindowDraggedWithTheModifierEndsOnTheChosenDesktop) {
    ASSERT_TRUE(waitFor([&] { return hotZone() != 0; })) << output_.toStdString();
    const quint32 window = activeOtherWindow(QRect(300, 300, 400, 300));
    const QRect client = rootGeometry(window);
    // Pressed on the title bar and moved, so the window moves under the window manager.
    QPoint p(client.left() + 80, client.top() - 8);
    moveTo(p);
    tool("xdotool", {"mousedown", "1"});
    for (int i = 0; i < 6; ++i) {
        p += QPoint(8, -8);
        moveTo(p);
        waitFor([] { return false; }, 60);
    }
    ASSERT_TRUE(waitFor([&] { return rootGeometry(window).topLeft() != client.topLeft(); }, 3000))
        << "the window manager moves the window";
    // The modifier (Shift) pins the strip open; over the second desktop's cell, a second press
    // with the window still held confirms, and the window manager carries the window along.
    const auto pressShift = [this] {
        tool("xdotool", {"keydown", "shift"});
        waitFor([] { return false; }, 100);
        tool("xdotool", {"keyup", "shift"});
    };
    pressShift();
    ASSERT_TRUE(waitFor([&] { return logFile().contains("[DragDiag] isDragging=true"); }, 4000)) << logFile().toStdString();
    // During a drag the highlight follows the pointer's x across the whole screen.
    const QPoint cell(544, 30);
    ASSERT_EQ(stripHighlightIndex(cell.x(), 0, kScreenWidth, desktops()), 1);
    for (int i = 1; i <= 6; ++i) {
        moveTo(p + (cell - p) * i / 6);
        waitFor([] { return false; }, 60);
    }
    // The strip's 30 Hz tracking takes up the last move.
    waitFor([] { return false; }, 300);
    pressShift();
    EXPECT_TRUE(waitFor([&] { return currentDesktop() == 1; })) << logFile().toStdString();
    tool("xdotool", {"mouseup", "1"});
    EXPECT_TRUE(waitFor([&] { return x().cardinal(window, ewmh()->_NET_WM_DESKTOP) == 1u; }))
        << "the window held in the move goes along";
}

}  // namespace
}  // namespace wendlow::test
