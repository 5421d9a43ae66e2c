#include "X11GuiTest.h"

#include "platform/KeyCodes.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::DragPhase;
using platform::GlobalInputEvent;
namespace InputKind = platform::InputKind;

class X11GlobalInputMonitorTest : public X11GuiTest {
protected:
    platform::x11::X11GlobalInputMonitor& monitor() { return desktop_->globalInput(); }
    int xdotool(const QStringList& args) { return tool("xdotool", args); }
};

TEST_F(X11GlobalInputMonitorTest, ADragOfARealWindowIsReportedAsThatWindowWithItsFrames) {
    ASSERT_TRUE(monitor().available());
    const quint32 editor = activeOtherWindow(QRect(200, 200, 400, 300));
    QList<quint32> extents;
    ASSERT_TRUE(waitUntil([&] {
        extents = x().cardinals(editor, ewmh()->_NET_FRAME_EXTENTS);
        return extents.size() == 4;
    }));
    // Placed where the test presses, and settled there.
    ASSERT_EQ(tool("wmctrl", {"-i", "-r", hex(editor), "-e", "0,200,200,400,300"}), 0);
    QPoint client;
    ASSERT_TRUE(waitUntil([&] {
        XcbReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            x().xcb(), xcb_translate_coordinates(x().xcb(), editor, x().root(), 0, 0), nullptr));
        if (at) client = QPoint(at->dst_x, at->dst_y);
        return client == QPoint(200 + int(extents[0]), 200 + int(extents[2]));
    })) << client.x() << "," << client.y();
    const QPoint frameBefore(200, 200);
    const QPoint grip(client.x() + 60, client.y() - int(extents[2]) / 2);  // on the title bar

    QList<GlobalInputEvent> seen;
    monitor().subscribe(InputKind::WindowDrag | InputKind::ButtonDown | InputKind::ButtonUp,
                        [&](const GlobalInputEvent& e) { seen << e; });
    // The button stays down, and the hand keeps moving, until the window manager has taken
    // up the move (it may fold quick motions into the one that starts it).
    ASSERT_EQ(xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y()), "mousedown", "1",
                       "mousemove", QString::number(grip.x() + 30), QString::number(grip.y() + 20)}),
              0);
    int steps = 0;
    const auto dragged = [&] {
        for (const GlobalInputEvent& e : seen)
            if (e.kind == InputKind::WindowDrag && e.phase == DragPhase::Moved) return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] {
        if (dragged() || ++steps > 60) return dragged();
        xdotool({"mousemove_relative", "--", "4", "3"});
        return false;
    })) << "the window manager never moved the window";
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    ASSERT_TRUE(waitUntil([&] {
        return !seen.isEmpty() && seen.last().kind == InputKind::WindowDrag && seen.last().phase == DragPhase::Ended;
    }));

    QList<GlobalInputEvent> drags;
    for (const GlobalInputEvent& e : seen)
        if (e.kind == InputKind::WindowDrag) drags << e;
    ASSERT_GE(drags.size(), 2);
    EXPECT_EQ(seen.first().kind, InputKind::ButtonDown);
    EXPECT_EQ(drags.first().phase, DragPhase::Began);
    for (const GlobalInputEvent& d : drags) EXPECT_EQ(d.window, editor);
    for (int i = 1; i < drags.size(); ++i) {
        EXPECT_GE(drags[i].frame.x(), drags[i - 1].frame.x());
        EXPECT_GE(drags[i].frame.y(), drags[i - 1].frame.y());
    }
    EXPECT_GT(drags.last().frame.x(), frameBefore.x());
    EXPECT_EQ(drags.last().frame.size().toSize(),
              QSize(400 + int(extents[0] + extents[1]), 300 + int(extents[2] + extents[3])));
}

TEST_F(X11GlobalInputMonitorTest, KeysArriveOnlyWhileSubscribedAndNothingAfterTheLastSubscriberLeaves) {
    ASSERT_TRUE(monitor().available());
    QList<GlobalInputEvent> keys, clicks;
    const auto c = monitor().subscribe(InputKind::ButtonDown, [&](const GlobalInputEvent& e) { clicks << e; });
    EXPECT_FALSE(monitor().watchingKeys());
    ASSERT_EQ(xdotool({"key", "a"}), 0);
    settle();
    EXPECT_TRUE(keys.isEmpty());

    const auto k = monitor().subscribe(InputKind::Keys, [&](const GlobalInputEvent& e) { keys << e; });
    EXPECT_TRUE(monitor().watchingKeys());
    ASSERT_EQ(xdotool({"key", "a"}), 0);
    ASSERT_TRUE(waitUntil([&] { return keys.size() >= 2; }));
    EXPECT_EQ(keys[0].kind, InputKind::KeyDown);
    EXPECT_EQ(keys[0].keyCode, 0);  // the "A" key's position
    EXPECT_FALSE(keys[0].isRepeat);
    EXPECT_EQ(keys[1].kind, InputKind::KeyUp);
    EXPECT_LT(desktop_->input().secondsSinceLastKeyDown(), 60.0);

    // A modifier key is a modifier change only: Super held and let go around "a" gives the
    // change, the key of "a", and the change back, with no key event of its own.
    QList<GlobalInputEvent> withModifiers;
    const auto m = monitor().subscribe(InputKind::Keys | InputKind::ModifiersChanged,
                                       [&](const GlobalInputEvent& e) { withModifiers << e; });
    ASSERT_EQ(xdotool({"keydown", "Super_L", "key", "a", "keyup", "Super_L"}), 0);
    ASSERT_TRUE(waitUntil([&] {
        return !withModifiers.isEmpty() && withModifiers.last().kind == InputKind::ModifiersChanged &&
               withModifiers.last().modifiers == 0;
    }));
    QList<quint32> kinds;
    for (const GlobalInputEvent& e : withModifiers) {
        kinds << e.kind;
        if (e.kind & InputKind::Keys) {
            EXPECT_EQ(e.keyCode, 0) << "a key event for the modifier key itself";
        }
    }
    EXPECT_EQ(kinds, (QList<quint32>{InputKind::ModifiersChanged, InputKind::KeyDown, InputKind::KeyUp,
                                     InputKind::ModifiersChanged}));
    EXPECT_EQ(withModifiers.first().modifiers, platform::Modifier::Command);
    monitor().unsubscribe(m);
    const qsizetype keysSeen = keys.size();

    monitor().unsubscribe(k);
    EXPECT_FALSE(monitor().watchingKeys());
    ASSERT_EQ(xdotool({"mousemove", "700", "500", "click", "1", "key", "a"}), 0);
    ASSERT_TRUE(waitUntil([&] { return clicks.size() == 1; }));
    EXPECT_EQ(clicks[0].location, QPointF(700, 500));

    monitor().unsubscribe(c);
    EXPECT_EQ(monitor().activeKinds(), 0u);
    ASSERT_EQ(xdotool({"click", "1", "key", "a"}), 0);
    settle();
    EXPECT_EQ(keys.size(), keysSeen);
    EXPECT_EQ(clicks.size(), 1);
}

// Modifier changes carry their own state: handling one asks the server nothing, so a hotkey
// pressed with it (Super+0) is not held back by a round trip. Nor is the keymap the server
// sends when a keyboard types for the first time read then.
TEST_F(X11GlobalInputMonitorTest, AModifierChangeIsHandledWithoutAskingTheServer) {
    ASSERT_TRUE(monitor().available());
    QList<GlobalInputEvent> seen;
    monitor().subscribe(InputKind::ModifiersChanged, [&](const GlobalInputEvent& e) { seen << e; });
    // Requests made on the connection so far, this count's own included.
    const auto requests = [&] { return xcb_no_operation(x().xcb()).sequence; };
    for (const char* step : {"keydown", "keyup"}) {
        const qsizetype before = seen.size();
        const unsigned int sent = requests();
        ASSERT_EQ(xdotool({step, "Super_L"}), 0);
        // Only our connection's own events are handled here, not Qt's timers.
        QDeadlineTimer deadline(5000);
        while (seen.size() == before && !deadline.hasExpired()) x().dispatchPending();
        ASSERT_EQ(seen.size(), before + 1) << step;
        EXPECT_EQ(requests() - sent, 1u) << step;
    }
    EXPECT_EQ(seen[0].modifiers, platform::Modifier::Command);
    EXPECT_EQ(seen[1].modifiers, 0u);
}

TEST_F(X11GlobalInputMonitorTest, AClickOnOurWindowNamesItAndKeyStateIsRead) {
    auto p = panel(platform::SurfaceSpec{}, QRect(500, 400, 200, 100));
    QList<GlobalInputEvent> seen;
    monitor().subscribe(InputKind::ButtonDown, [&](const GlobalInputEvent& e) { seen << e; });
    ASSERT_EQ(xdotool({"mousemove", "550", "450", "click", "1"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].ownWindow, p->windowHandle());

    ASSERT_EQ(xdotool({"keydown", "Escape"}), 0);
    EXPECT_TRUE(desktop_->input().isKeyDown(53));
    ASSERT_EQ(xdotool({"keyup", "Escape"}), 0);
    EXPECT_FALSE(desktop_->input().isKeyDown(53));
}

}  // namespace
}  // namespace wendlow::test
