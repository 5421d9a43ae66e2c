/*
 * Checks how windows are brought back when the screen they were on goes away. The first test gives
 * the placement rule plain rectangles and screens; the second lets the keeper follow the simulated
 * platform, unplugs a monitor and looks at real widgets. A frame keeps its size throughout and
 * only its position changes.
 */
#include "views/common/OnScreenKeeper.h"

#include "support/TestEnvironment.h"

#include <QWidget>

namespace wendlow {
namespace WENDLOW_UNIT {

using platform::ScreenInfo;

ScreenInfo screen(quint32 number, QRectF frame, QRectF visible) {
    ScreenInfo s;
    s.displayNumber = number;
    s.frame = frame;
    s.visibleFrame = visible;
    return s;
}

// A 1920 × 1080 monitor with a 24 pt top panel, and one to its right.
const ScreenInfo kLeft = screen(1, QRectF(0, 0, 1920, 1080), QRectF(0, 24, 1920, 1056));
// Its left edge meets the right edge of kLeft at x = 1920, and with no panel its visible frame is
// the whole frame.
const ScreenInfo kRight = screen(2, QRectF(1920, 0, 1280, 1024), QRectF(1920, 0, 1280, 1024));

class OnScreenKeeperTest : public test::WendlowTest {};

TEST_F(OnScreenKeeperTest, AFrameNotWholeOnAScreenGoesOntoTheNearestOne) {
    // For the frame at x = 1889, 1920 - 1889 = 31 pt still show, and it slides left to 1920 - 320
    // = 1600. The one at (2500, 900) is moved on both axes, to 1600 and to 1080 - 400 = 680. A
    // frame too large for the screen lines up with its top left corner and runs over the other
    // edges.
    const struct {
        const char* name;
        QList<ScreenInfo> screens;
        QRectF frame;
        QRectF expected;
    } cases[] = {
        {"whole on a screen, under its panel too: left as it is", {kLeft, kRight}, QRectF(100, 0, 320, 400),
         QRectF(100, 0, 320, 400)},
        {"on the right monitor: as it is", {kLeft, kRight}, QRectF(2500, 300, 320, 400), QRectF(2500, 300, 320, 400)},
        {"the right monitor gone, 31 pt showing: slid in", {kLeft}, QRectF(1889, 300, 320, 400),
         QRectF(1600, 300, 320, 400)},
        {"wholly where the right monitor was: onto the nearest", {kLeft}, QRectF(2500, 900, 320, 400),
         QRectF(1600, 680, 320, 400)},
        {"above the top: below the panel", {kLeft}, QRectF(500, -14, 320, 400), QRectF(500, 24, 320, 400)},
        {"across both, mostly on the right: onto the right one", {kLeft, kRight}, QRectF(1800, 100, 320, 400),
         QRectF(1920, 100, 320, 400)},
        {"larger than the screen: its top left inside", {kRight}, QRectF(1800, -50, 1400, 1200),
         QRectF(1920, 0, 1400, 1200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnScreenKeeper::keptOnScreen(c.frame, c.screens), c.expected);
    }
    EXPECT_EQ(OnScreenKeeper::keptOnScreen(QRectF(5000, 0, 10, 10), {}), QRectF(5000, 0, 10, 10)) << "no screens";
}

// A monitor unplugged: a window of ours left on it comes back; a pop-up menu or a window
// that takes no clicks is left to its owner.
TEST_F(OnScreenKeeperTest, WindowsLeftOnAnUnpluggedMonitorComeBack) {
    desktop().screens.setScreens({kLeft, kRight});
    // Following starts before the monitor goes, so that the keeper sees the change.
    OnScreenKeeper::follow(env().platform());
    OnScreenKeeper::follow(env().platform());  // once is enough
    QWidget window;
    window.setGeometry(2200, 200, 400, 300);
    window.show();
    QWidget menu(nullptr, Qt::Popup);
    menu.setGeometry(2300, 100, 200, 200);
    menu.show();
    QWidget overlay(nullptr, Qt::Tool | Qt::WindowTransparentForInput);
    overlay.setGeometry(2000, 0, 1000, 1000);
    overlay.show();
    QWidget hidden;
    hidden.setGeometry(2200, 200, 400, 300);

    const QRect before = window.frameGeometry();
    // The move waits for a later turn of the event loop: the frame is unchanged right after this
    // call and moves in runPending.
    desktop().screens.setScreens({kLeft});
    EXPECT_EQ(window.frameGeometry(), before) << "a turn later";
    env().runPending();
    EXPECT_TRUE(QRect(0, 24, 1920, 1056).contains(window.frameGeometry()));
    EXPECT_EQ(menu.geometry().topLeft(), QPoint(2300, 100));
    EXPECT_EQ(overlay.geometry().topLeft(), QPoint(2000, 0));
    EXPECT_EQ(hidden.geometry().topLeft(), QPoint(2200, 200)) << "placed when it shows";
    // One line covers both rules: only `window` was moved, and the second follow did not make the
    // move happen twice.
    EXPECT_EQ(env().logLines().filter("moved back on screen").size(), 1);
}

}  // namespace
}  // namespace wendlow
