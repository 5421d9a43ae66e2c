// The settings window of the built app and its per-Space sheets, on a desktop without a
// compositor in dark mode: the sheet is painted where it shows and stacked above its window.
// The controls are found where the window laid them out, read from its accessibility tree, so
// the test holds with any font.

#include "AccessibilityBus.h"
#include "X11LaunchedApp.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

class X11SettingsSheetsTest : public X11AppTest {
protected:
    // Our managed client titled `title`, 0 when there is none.
    quint32 clientTitled(const QByteArray& title) {
        for (quint32 w : x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW))
            if (x().bytes(w, ewmh()->_NET_WM_NAME) == title) return w;
        return 0;
    }
    void key(const char* name) { tool("xdotool", {"key", name}); }
    // Where `window` lies in the window manager's stacking order.
    int stackingIndex(quint32 window) {
        const QList<quint32> order = x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW);
        return int(order.indexOf(window));
    }
};

TEST_F(X11SettingsSheetsTest, TheSheetsOfASpaceArePaintedAboveTheirWindowInDarkMode) {
    if (!AccessibilityBus::installed()) GTEST_SKIP() << "no accessibility bus launcher, dbus-monitor or session bus";
    AccessibilityBus bus;
    QString error;
    ASSERT_TRUE(bus.start(&error)) << error.toStdString();
    // The app's bridge finds that bus through the program's session bus (no tray host listens
    // there), forced on as a screen reader's settings would turn it on.
    appEnvironment_.insert("DBUS_SESSION_BUS_ADDRESS", qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    appEnvironment_.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    startApp(R"({"hasCompletedOnboarding": {"t": "bool", "v": true},
                 "appearanceMode": {"t": "string", "v": "Dark"}})");
    ASSERT_FALSE(HasFatalFailure());
    waitForHotkeys();
    ASSERT_FALSE(HasFatalFailure());
    // A second start hands over and opens the settings window.
    QProcess again;
    again.setProcessEnvironment(app_.processEnvironment());
    again.start(WENDLOW_APP_BINARY, {});
    ASSERT_TRUE(again.waitForFinished(kAppStartBoundMs));
    quint32 window = 0;
    ASSERT_TRUE(waitFor([&] { return (window = clientTitled("Wendlow Settings")) != 0 && viewable(window); }));
    std::optional<AccessibilityBus::Object> app;
    ASSERT_TRUE(waitFor([&] { return (app = bus.application("Wendlow")).has_value(); })) << "the app's tree is not on the bus";
    waitFor([] { return false; }, 1000);

    // The first Space's row, first on the Spaces page, opens both sheets: its gear the Space's
    // settings, its automation count the Space's automations.
    struct Case {
        const char* title;
        const char* control;  // its accessible name
    };
    for (const Case& c : {Case{"Space settings", "Space settings"}, Case{"Automations", "Configure automations"}}) {
        SCOPED_TRACE(c.title);
        const std::optional<AccessibilityBus::Object> control = bus.find(*app, c.control);
        ASSERT_TRUE(control) << "no control named " << c.control;
        const QPoint at = bus.extents(*control).center();
        ASSERT_TRUE(rootGeometry(window).contains(at)) << "the control lies in the window";
        tool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        quint32 sheet = 0;
        ASSERT_TRUE(waitFor([&] { return (sheet = clientTitled(c.title)) != 0 && viewable(sheet); }))
            << "a click on the control opens the sheet";
        waitFor([] { return false; }, 1500);
        EXPECT_GT(stackingIndex(sheet), stackingIndex(window)) << "the sheet lies above its window";
        const QImage seen = rootArea(rootGeometry(sheet).adjusted(8, 8, -8, -8));
        ASSERT_FALSE(seen.isNull());
        const Samples drawn = samples(seen);
        EXPECT_LT(drawn.blackShare(), 0.1) << "a black block";
        EXPECT_GT(drawn.light, 50) << "its texts are drawn";
        key("Escape");
        ASSERT_TRUE(waitFor([&] { return !viewable(sheet); })) << "Escape closes the sheet";
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
