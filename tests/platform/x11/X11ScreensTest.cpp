/*
 * Checks how space reserved by panels is taken off the usable area of two monitors. The first test
 * feeds strut numbers straight to the X11Screens functions and needs no X session. The others
 * start dock windows or raw xcb windows in a live session, then poll the visible frames of the
 * running desktop until its event handling has caught up. They cover a strut that appears, changes
 * and goes away, desktop switches, the event mask shared with the workspace, and a panel the
 * window manager does not list.
 */
#include "TestWindowClient.h"
#include "X11LiveDesktopTest.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::ScreenInfo;
using platform::x11::X11Screens;
using platform::x11::XcbReply;

// Two monitors side by side on a 1280×800 root.
const QSize kRoot(1280, 800);
// The halves meet at x = 640, so the left one ends at pixel 639, which is the inclusive end used
// in the strut ranges below.
const QRect kLeft(0, 0, 640, 800);
const QRect kRight(640, 0, 640, 800);

// The twelve partial values are the left, right, top and bottom widths, then a start and end for
// each edge in the same order. The plain form has the four widths alone. Widths count from the
// root's edges: a bottom strut of 24 over x 640 to 1279 leaves the right monitor 800 - 24 = 776
// high and the left one whole.
TEST(X11ScreensStrutTest, StrutsShrinkOnlyTheMonitorsTheyReach) {
    struct Case {
        const char* name;
        QList<quint32> partial, plain;
        QRect left, right;
    };
    const QList<Case> cases = {
        {"top panel over the left monitor", {0, 0, 30, 0, 0, 0, 0, 0, 0, 639, 0, 0}, {}, {0, 30, 640, 770}, kRight},
        {"bottom panel over the right monitor",
         {0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 640, 1279},
         {},
         kLeft,
         {640, 0, 640, 776}},
        {"left and right edges", {40, 50, 0, 0, 0, 799, 0, 799, 0, 0, 0, 0}, {}, {40, 0, 600, 800}, {640, 0, 590, 800}},
        {"a top panel across both", {0, 0, 20, 0, 0, 0, 0, 0, 0, 1279, 0, 0}, {}, {0, 20, 640, 780}, {640, 20, 640, 780}},
        {"the plain form spans the whole edge", {}, {0, 0, 0, 30}, {0, 0, 640, 770}, {640, 0, 640, 770}},
        {"a short partial form falls back to the plain one",
         {0, 0, 30, 0, 0, 0},
         {16, 0, 0, 0},
         {16, 0, 624, 800},
         kRight},
        {"a range that ends before it starts reads as missing", {0, 0, 30, 0, 0, 0, 0, 0, 600, 10, 0, 0}, {}, kLeft, kRight},
        {"a strut wider than the root reads as missing", {0, 0, 0, 0}, {2000, 0, 0, 0}, kLeft, kRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<X11Screens::Strut> struts;
        // A strut that reads as missing gives no value, so the list stays empty and both monitors
        // must come back whole. The 2000 wide strut on a 1280 wide root ends up here.
        if (auto s = X11Screens::strutOf(c.partial, c.plain, kRoot)) struts.append(*s);
        EXPECT_EQ(X11Screens::workAreaOf(kLeft, struts, kRoot), c.left);
        EXPECT_EQ(X11Screens::workAreaOf(kRight, struts, kRoot), c.right);
    }
}

class X11ScreensWorkAreaTest : public X11LiveDesktopTest {
protected:
    void prepareSession() override { splitIntoTwoMonitors(); }
    QList<QRect> visibleFrames() {
        QList<QRect> frames;
        for (const ScreenInfo& s : desktop_->screens().screens()) frames.append(s.visibleFrame.toRect());
        // Sorted from left to right, so the comparisons do not depend on the order in which the
        // screens are reported.
        std::sort(frames.begin(), frames.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
        return frames;
    }
};

TEST_F(X11ScreensWorkAreaTest, ADockStrutShrinksOnlyItsOwnMonitor) {
    struct Case {
        const char* name;
        QStringList options;
        QList<QRect> expected;
    };
    const QList<Case> cases = {
        {"top dock on the left monitor", {"--geometry", "0,0,640,30", "--strut", "0,0,30,0"}, {{0, 30, 640, 770}, kRight}},
        {"right dock on the right monitor",
         {"--geometry", "1240,0,40,800", "--strut", "0,40,0,0"},
         {kLeft, {640, 0, 600, 800}}},
    };
    // Both monitors must start out whole, or a shrunken frame later could not be put down to the
    // dock.
    ASSERT_EQ(visibleFrames(), QList<QRect>({kLeft, kRight}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends the dock's life before the wait that follows it, so the next
            // case starts from whole monitors again. For the right dock, 40 pixels off the root's
            // right edge leave 640 - 40 = 600.
            ClientApp dock(*session_, QStringList{"--type", "DOCK", "--title", "Panel"} + c.options);
            ASSERT_NE(dock.window(), 0u);
            EXPECT_TRUE(waitUntil([&] { return visibleFrames() == c.expected; })) << visibleFrames().size();
        }
        // Gone with its dock.
        EXPECT_TRUE(waitUntil([&] { return visibleFrames() == QList<QRect>({kLeft, kRight}); }));
    }
}


// A strut given as _NET_WM_STRUT_PARTIAL on `window`, or removed with its plain form.
void setTopStrut(OtherClient& other, xcb_window_t window, std::optional<quint32> top) {
    if (top) {
        // The top range 0 to 639 keeps this strut on the left monitor.
        const quint32 partial[12] = {0, 0, *top, 0, 0, 0, 0, 0, 0, 639, 0, 0};
        xcb_change_property(other.c(), XCB_PROP_MODE_REPLACE, window, other.atom("_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, 12, partial);
    } else {
        // Both forms have to go: with the partial one missing, a plain one left behind would still
        // count.
        xcb_delete_property(other.c(), window, other.atom("_NET_WM_STRUT_PARTIAL"));
        xcb_delete_property(other.c(), window, other.atom("_NET_WM_STRUT"));
    }
    // xcb queues requests on the client side, so without a flush the caller could wait for a
    // change the server has not been sent.
    xcb_flush(other.c());
}

TEST_F(X11ScreensWorkAreaTest, ADockFollowsItsStrutAcrossDesktopSwitches) {
    ClientApp dock(*session_, {"--type", "DOCK", "--title", "Panel", "--geometry", "0,0,640,30", "--strut", "0,0,30,0"});
    ASSERT_NE(dock.window(), 0u);
    ASSERT_TRUE(waitUntil([&] { return visibleFrames() == QList<QRect>({{0, 30, 640, 770}, kRight}); }));
    OtherClient other(session_->display());
    // The panel grows, is switched away from and back to, then gives its edge up.
    setTopStrut(other, dock.window(), 50);
    EXPECT_TRUE(waitUntil([&] { return visibleFrames() == QList<QRect>({{0, 50, 640, 750}, kRight}); }));
    for (const char* desktop : {"1", "0"}) {
        ASSERT_EQ(session_->run("wmctrl", {"-s", desktop}), 0);
        // The app has to have seen the switch first. The frames are then compared once, without
        // waiting, so the strut must still be counted at that moment, on the desktop left and on
        // the return.
        EXPECT_TRUE(waitUntil([&] { return desktop_->windowServer().currentDesktop() == QString(desktop).toUInt(); }));
        EXPECT_EQ(visibleFrames(), QList<QRect>({{0, 50, 640, 750}, kRight})) << desktop;
    }
    setTopStrut(other, dock.window(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return visibleFrames() == QList<QRect>({kLeft, kRight}); }));
}

TEST_F(X11ScreensWorkAreaTest, ADockReadAfterTheWorkspaceWatchedItKeepsItsDestructionWatched) {
    ClientApp dock(*session_, {"--type", "DOCK", "--title", "Panel", "--geometry", "0,0,640,30", "--strut", "0,0,30,0"});
    ASSERT_NE(dock.window(), 0u);
    ASSERT_TRUE(waitUntil([&] { return visibleFrames() == QList<QRect>({{0, 30, 640, 770}, kRight}); }));
    platform::x11::X11Connection& x = desktop_->connection();
    // The server reports the mask chosen by the asking connection, so this has to go through the
    // app's own connection and not through a second client. A failed request reads as 0.
    const auto selected = [&] {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(x.xcb(), xcb_get_window_attributes(x.xcb(), dock.window()), nullptr));
        return a ? a->your_event_mask : 0u;
    };
    // The workspace keeps the dock's owner, so it watches the window's destruction; screens
    // that come to read the dock only after that add their own wish and drop none.
    ASSERT_FALSE(desktop_->workspace().runningApplications().isEmpty());
    // Without this bit set beforehand, the final check would not show that it was kept.
    ASSERT_TRUE(selected() & XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    // Built on the same connection as the workspace. A client has one event mask per window and a
    // new selection replaces the old one, so the newcomer has to add its property bit to what is
    // already selected.
    X11Screens later(&x);
    EXPECT_EQ(selected() & (XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE),
              quint32(XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE));
}

TEST_F(X11ScreensWorkAreaTest, AnUnlistedPanelCountsWhileItIsMapped) {
    OtherClient other(session_->display());
    const xcb_window_t panel = xcb_generate_id(other.c());
    const quint32 overrideRedirect = 1;
    // Override-redirect keeps the window manager from managing the window, which is why it stays
    // out of the client list.
    xcb_create_window(other.c(), XCB_COPY_FROM_PARENT, panel, xcb_setup_roots_iterator(xcb_get_setup(other.c())).data->root,
                      0, 0, 640, 40, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    setTopStrut(other, panel, 40);
    xcb_map_window(other.c(), panel);
    xcb_flush(other.c());
    // The window manager does not list it: it is found when the list next changes.
    ClientApp window(*session_, {"--title", "Someone"});
    // Mapping this ordinary window is what changes the client list and leads to the panel being
    // found.
    ASSERT_NE(window.window(), 0u);
    const QList<QRect> shrunk{{0, 40, 640, 760}, kRight};
    EXPECT_TRUE(waitUntil([&] { return visibleFrames() == shrunk; }));
    // From here on no new window is opened, so the unmapping, mapping and destruction of the panel
    // must themselves update the frames. The strut property stays on the window while it is
    // unmapped, so being mapped is what decides.
    xcb_unmap_window(other.c(), panel);
    xcb_flush(other.c());
    EXPECT_TRUE(waitUntil([&] { return visibleFrames() == QList<QRect>({kLeft, kRight}); }));
    xcb_map_window(other.c(), panel);
    xcb_flush(other.c());
    EXPECT_TRUE(waitUntil([&] { return visibleFrames() == shrunk; }));
    xcb_destroy_window(other.c(), panel);
    xcb_flush(other.c());
    EXPECT_TRUE(waitUntil([&] { return visibleFrames() == QList<QRect>({kLeft, kRight}); }));
}

}  // namespace
}  // namespace wendlow::test
