// The quick switcher of the real app, started as a child process on this X session, driven
// with xdotool as a user would: the chord, Escape, arrows and Return.

#include "X11LaunchedApp.h"

#include <xcb/xcb.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class X11QuickSwitcherTest : public X11AppTest {
protected:
    void SetUp() override {
        X11AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (QStandardPaths::findExecutable("xlogo").isEmpty()) GTEST_SKIP() << "xlogo is not installed";
        tool("xdotool", {"mousemove", "200", "150"});
        const QList<quint32> before = x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW);
        ASSERT_TRUE(startProgram("xlogo"));
        // xlogo names no process id on its window: it is the client that was not there before.
        ASSERT_TRUE(waitFor([&] {
            for (quint32 w : x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW))
                if (!before.contains(w)) logoWindow_ = w;
            return logoWindow_ != 0;
        })) << "xlogo maps a window";
        ASSERT_EQ(tool("wmctrl", {"-i", "-a", hex(logoWindow_)}), 0);
        ASSERT_TRUE(waitFor([&] { return active() == logoWindow_; }));
        startAppWithHotkeys();
    }

    // The app's window that is active, 0 when another has the keyboard.
    quint32 activePanel() {
        const quint32 w = active();
        return w && x().cardinal(w, ewmh()->_NET_WM_PID) == quint32(app_.processId()) ? w : 0;
    }
    void chord() { tool("xdotool", {"key", "super+0"}); }
    // The chord until the switcher opens: the app allows it once its first-run check has run,
    // half a second after start-up.
    quint32 openSwitcher() {
        for (int attempt = 0; attempt < 6; ++attempt) {
            chord();
            quint32 panel = 0;
            if (waitFor([&] { return (panel = activePanel()) != 0 || printed("blocked during onboarding"); }, 2000) &&
                panel)
                return panel;
            output_.replace("blocked during onboarding", "");
            waitFor([] { return false; }, 500);
        }
        return 0;
    }
    void key(const char* name) { tool("xdotool", {"key", name}); }

    quint32 logoWindow_ = 0;
};

TEST_F(X11QuickSwitcherTest, TheChordOpensACentredKeyPanelAndEscapeGivesTheKeyboardBack) {
    quint32 panel = openSwitcher();
    ASSERT_TRUE(panel) << output_.toStdString();
    const QRect frame = rootGeometry(panel);
    EXPECT_EQ(frame.width(), 370);
    EXPECT_LE((frame.center() - workArea().center()).manhattanLength(), 2)
        << "panel " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();

    key("Escape");
    EXPECT_TRUE(waitFor([&] { return active() == logoWindow_; })) << "xlogo has the keyboard again";
    EXPECT_FALSE(viewable(panel));

    // The chord twice: opens (a press inside the 0.05 s after a close is dropped, so it may
    // take a second one), then closes.
    panel = openSwitcher();
    ASSERT_TRUE(panel);
    chord();
    EXPECT_TRUE(waitFor([&] { return !viewable(panel); }));
    EXPECT_TRUE(waitFor([&] { return activePanel() == 0; }));
}

TEST_F(X11QuickSwitcherTest, ReturnOnASpaceOfAnotherDesktopMovesThereAndThePanelGoes) {
    ASSERT_EQ(currentDesktop(), 0u);
    const quint32 panel = openSwitcher();
    ASSERT_TRUE(panel) << output_.toStdString();
    key("Down");  // from the current desktop's row to the next desktop's
    key("Return");
    EXPECT_TRUE(waitFor([&] { return currentDesktop() == 1; })) << output_.toStdString();
    EXPECT_TRUE(waitFor([&] { return !viewable(panel); }));
    EXPECT_TRUE(printed("[SpacePicker] close called"));
}

// Without a compositor, in light and dark: where the panel shows, the screen holds its
// drawing (a pale or dark fill with text), never a black block, also a while after it opened.
TEST_F(X11QuickSwitcherTest, ThePanelIsPaintedWhereItShowsInLightAndDark) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Past the switcher's tour, whose dim would lie over the panel on purpose.
        stopApp();
        QFile settings(settingsPath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"hasCompletedOnboarding": {"t": "bool", "v": true},
                           "switcher.tourSeen.v1": {"t": "bool", "v": true},
                           "appearanceMode": {"t": "string", "v": ")" +
                       QByteArray(dark ? "Dark" : "Light") + R"("}})");
        settings.close();
        startAppWithHotkeys();
        ASSERT_FALSE(HasFatalFailure());
        const quint32 panel = openSwitcher();
        ASSERT_TRUE(panel) << output_.toStdString();
        waitFor([] { return false; }, 1500);
        const QRect frame = rootGeometry(panel);
        const QImage seen = rootArea(frame.adjusted(16, 16, -16, -16));
        ASSERT_FALSE(seen.isNull());
        const Samples drawn = samples(seen);
        EXPECT_LT(drawn.blackShare(), 0.1) << "a black block";
        EXPECT_GT(drawn.light, 20) << "no text or pale fill drawn";
        // The fill follows the mode: dark grey in dark mode, pale in light.
        const QColor fill = seen.pixelColor(seen.width() / 2, seen.height() * 2 / 3);
        if (dark)
            EXPECT_LT(fill.lightness(), 90) << fill.name().toStdString();
        else
            EXPECT_GT(fill.lightness(), 160) << fill.name().toStdString();
        key("Escape");
        EXPECT_TRUE(waitFor([&] { return !viewable(panel); }));
    }
}

}  // namespace
}  // namespace wendlow::test
