/*
 * Checks which desktop the app picks from its environment and how the simulated one describes
 * itself. decideBackend is tested as a plain function of a given environment and a build flag, so
 * no display is needed. The other tests go through chooseBackend, which reads the real process
 * environment, so they set WENDLOW_PLATFORM and put it back afterwards.
 */
#include "app/Backend.h"

#include "platform/KeyFormatter.h"

#include <gtest/gtest.h>

using wendlow::app::BackendPick;
using wendlow::app::decideBackend;

namespace WENDLOW_UNIT {

TEST(Backend, TheEnvironmentDecidesWhichDesktopToUse) {
    struct Case {
        const char* name;
        QList<QPair<QString, QString>> env;
        // Whether X11 support was compiled in. Without it even an explicit request for x11 ends in
        // the sim.
        bool x11Built;
        BackendPick pick;
        const char* reasonSays;
    };
    // Several rows set more than one variable to pin down which wins. An explicit
    // WENDLOW_PLATFORM=x11 beats a Wayland session, while a seed or either sign of Wayland beats
    // DISPLAY=:0. An unknown name falls back to the sim and does not go on to look at the display.
    const Case cases[] = {
        {"asked for the sim", {{"WENDLOW_PLATFORM", "sim"}, {"DISPLAY", ":0"}}, true, BackendPick::Sim, "WENDLOW_PLATFORM=sim"},
        {"asked for X11", {{"WENDLOW_PLATFORM", "x11"}}, true, BackendPick::X11, "WENDLOW_PLATFORM=x11"},
        {"X11 forced in a Wayland session",
         {{"WENDLOW_PLATFORM", "x11"}, {"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         true, BackendPick::X11, "WENDLOW_PLATFORM=x11"},
        {"an unknown name", {{"WENDLOW_PLATFORM", "quartz"}, {"DISPLAY", ":0"}}, true, BackendPick::Sim, "not a backend"},
        {"X11 not built", {{"WENDLOW_PLATFORM", "x11"}}, false, BackendPick::Sim, "not available in this build"},
        {"a seed", {{"WENDLOW_SIM_DESKTOP", "/s.json"}, {"DISPLAY", ":0"}}, true, BackendPick::Sim, "seed"},
        {"a Wayland session by its type", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}}, true, BackendPick::Sim,
         "XDG_SESSION_TYPE=wayland"},
        {"a Wayland session by its display", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, true,
         BackendPick::Sim, "WAYLAND_DISPLAY=wayland-0"},
        {"no display", {{"XDG_SESSION_TYPE", "tty"}}, true, BackendPick::Sim, "DISPLAY is not set"},
        {"an X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, true, BackendPick::X11IfReachable, ""},
    };
    for (const Case& c : cases) {
        // Starts empty, not as a copy of the system environment, so the variables of the machine
        // running the tests cannot change a row.
        QProcessEnvironment env;
        for (const auto& [name, value] : c.env) env.insert(name, value);
        const auto decision = decideBackend(env, c.x11Built);
        EXPECT_EQ(decision.pick, c.pick) << c.name;
        // Compares a fragment only, so the rest of the wording can change freely.
        EXPECT_TRUE(decision.reason.contains(QString::fromUtf8(c.reasonSays))) << c.name << ": " << qPrintable(decision.reason);
    }
}

// The simulated desktop, asked for or taken for want of a display, names keys as Linux does.
TEST(Backend, TheSimulatedDesktopNamesKeysInLinuxWords) {
    const QByteArray before = qgetenv("WENDLOW_PLATFORM");
    qputenv("WENDLOW_PLATFORM", "sim");
    QString reason, error;
    const std::unique_ptr<wendlow::app::Backend> backend = wendlow::app::chooseBackend(&reason, &error);
    // A null value means the variable was unset, which differs from set but empty. Restoring comes
    // before the assertions, because a failing ASSERT returns at once and would leave "sim" set
    // for later tests.
    if (before.isNull()) qunsetenv("WENDLOW_PLATFORM");
    else qputenv("WENDLOW_PLATFORM", before);
    ASSERT_TRUE(backend) << error.toStdString();
    const wendlow::platform::KeyFormatter* names = backend->platform().keyFormatter;
    ASSERT_TRUE(names);
    EXPECT_EQ(names->chord(0x100, QStringLiteral("0")), "Super+0");
    // text() rewrites a chord inside a whole sentence, whereas chord() builds one from a modifier
    // mask and a key name.
    EXPECT_EQ(names->text(QString::fromUtf8("Jump to any Space with ⌘0")), "Jump to any Space with Super+0");
    EXPECT_EQ(names->chord(0x1800, QStringLiteral("N")), "Ctrl+Alt+N");
}

}  // namespace

namespace WENDLOW_UNIT {

// The simulated desktop stands in for the desktop only: the log's first lines and the usage
// events name the system the app runs on.
TEST(Backend, TheSimulatedDesktopNamesTheSystemItRunsOn) {
    // Kept so that the variable can be put back, set or unset, before the first assertion can
    // return.
    const QByteArray saved = qgetenv("WENDLOW_PLATFORM");
    qputenv("WENDLOW_PLATFORM", "sim");
    QString reason;
    QString error;
    const std::unique_ptr<wendlow::app::Backend> backend = wendlow::app::chooseBackend(&reason, &error);
    if (saved.isNull()) qunsetenv("WENDLOW_PLATFORM");
    else qputenv("WENDLOW_PLATFORM", saved);
    ASSERT_TRUE(backend) << error.toStdString();
    const wendlow::platform::SystemInfo* system = backend->platform().system;
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->osName(), QStringLiteral("Linux"));
    // The simulation is marked only as a suffix of the version; the system name stays the plain
    // "Linux".
    EXPECT_TRUE(system->osVersionString().endsWith(QStringLiteral("(simulated desktop)")))
        << system->osVersionString().toStdString();
    EXPECT_FALSE(system->osVersionString().contains(QStringLiteral("15.0")));
}

}  // namespace
