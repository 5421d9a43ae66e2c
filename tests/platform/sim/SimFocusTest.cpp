/*
 * Checks how the keyboard focus moves between another app's window and the test's own Qt windows.
 * userFocuses sets the starting window and its time, makeKey takes the focus while the other
 * window stays remembered, and handBack returns it. A refused request must leave the focused
 * window as it was.
 */
#include "platform/sim/SimFocus.h"

#include "support/TestEnvironment.h"

#include <QWindow>

using namespace wendlow;
using namespace wendlow::platform;

namespace WENDLOW_UNIT {

class SimFocusTest : public test::WendlowTest {
protected:
    sim::SimFocus& focus() { return desktop().focus; }
};

TEST_F(SimFocusTest, APanelTakesTheFocusWithTheUsersTimeAndHandsItBack) {
    QWindow panel, second;
    panel.show();
    second.show();
    focus().userFocuses(5001, 100);

    EXPECT_FALSE(focus().makeKey(&panel, 90)) << "older than the user's last focus change";
    EXPECT_EQ(focus().focusedWindowNumber(), 5001);
    EXPECT_TRUE(focus().makeKey(&panel, 150));
    EXPECT_EQ(focus().keyWindow(), &panel);
    // Moving between our own windows keeps the other app's window remembered.
    EXPECT_TRUE(focus().makeKey(&second, 0));
    EXPECT_EQ(focus().rememberedWindowNumber(), 5001);

    EXPECT_TRUE(focus().handBack(160));
    EXPECT_EQ(focus().focusedWindowNumber(), 5001);
    EXPECT_FALSE(focus().hasRemembered());
    EXPECT_FALSE(focus().handBack(170)) << "nothing left to hand back";
    // The refused request is logged too, and a time of 0 is logged as 150, the time of the last
    // accepted request: 90 refused, 150 accepted, 0 turned into 150, then 160 for the hand-back.
    // 170 is absent because nothing was remembered by then.
    EXPECT_EQ(focus().requestTimes(), (QList<quint32>{90, 150, 150, 160}));
}

TEST_F(SimFocusTest, RefusalsLeaveTheFocusWhereItWas) {
    QWindow hidden, noFocus;
    noFocus.setFlag(Qt::WindowDoesNotAcceptFocus);
    noFocus.show();
    focus().userFocuses(5002, 10);
    EXPECT_FALSE(focus().makeKey(nullptr, 20));
    EXPECT_FALSE(focus().makeKey(&hidden, 20));
    EXPECT_FALSE(focus().makeKey(&noFocus, 20));
    EXPECT_EQ(focus().focusedWindowNumber(), 5002);

    // The remembered window closed while our panel had the focus.
    QWindow panel;
    panel.show();
    ASSERT_TRUE(focus().makeKey(&panel, 30));
    desktop().windowServer.removeWindow(5002);
    EXPECT_FALSE(focus().handBack(40));
    EXPECT_EQ(focus().keyWindow(), &panel);
}

}  // namespace
