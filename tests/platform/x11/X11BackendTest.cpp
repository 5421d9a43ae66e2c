#include "TestXSession.h"
#include "X11AppEnvironment.h"

#include "app/Backend.h"
#include "platform/x11/X11Desktop.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// The start's environment for one test: a display, and nothing that would pick another desktop.
class StartEnvironment {
public:
    explicit StartEnvironment(const QString& display) {
        for (const char* name : {"DISPLAY", "WENDLOW_PLATFORM", "WENDLOW_SIM_DESKTOP", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY"}) {
            if (qEnvironmentVariableIsSet(name)) saved_.insert(name, qgetenv(name));
            qunsetenv(name);
        }
        qputenv("DISPLAY", display.toLocal8Bit());
    }
    ~StartEnvironment() {
        qunsetenv("DISPLAY");
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) qputenv(it.key().constData(), it.value());
    }

private:
    QHash<QByteArray, QByteArray> saved_;
};

// At login the app's autostart entry can win the race against the window manager: the start
// still takes the X11 desktop, takes up the desktops once a window manager announces them,
// and follows another that replaces it.
TEST(X11Backend, AStartBeforeTheWindowManagerTakesUpItsDesktopsAndFollowsTheOneReplacingIt) {
    if (!TestXSession::toolsInstalled() || TestXSession::windowManager() != QLatin1String("openbox"))
        GTEST_SKIP() << "Xvfb or openbox is not installed";
    QString error;
    const std::unique_ptr<TestXSession> session = TestXSession::start(&error, /*withWindowManager=*/false);
    ASSERT_TRUE(session) << error.toStdString();
    TestEnvironment env;
    const StartEnvironment start(session->display());

    QString reason;
    std::unique_ptr<app::Backend> backend = app::chooseBackend(&reason, &error);
    ASSERT_TRUE(backend) << error.toStdString();
    platform::Platform& p = backend->platform();
    ASSERT_EQ(p.backendName, QStringLiteral("x11")) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("no window manager runs"))) << reason.toStdString();
    platform::Platform::setCurrent(&p);
    {
        SpaceTracker tracker(p);
        tracker.startTracking();

        ASSERT_TRUE(session->startWindowManager(&error)) << error.toStdString();
        EXPECT_TRUE(waitUntil([&] { return tracker.allSpaces().size() == TestXSession::kDesktops; }))
            << "the desktops of the window manager that came: " << tracker.allSpaces().size();
        EXPECT_TRUE(waitUntil([&] { return env.logContains(QStringLiteral("window manager: Openbox announces EWMH desktops")); }));

        // Another openbox takes over; a switch lands under it, and the tracker follows it there.
        QProcess replacement;
        replacement.setProcessEnvironment(session->environment());
        replacement.setStandardOutputFile(QProcess::nullDevice());
        replacement.setStandardErrorFile(QProcess::nullDevice());
        replacement.start(QStringLiteral("openbox"), {"--replace", "--sm-disable"});
        const auto announcements = [&] {
            return env.logLines().filter(QStringLiteral("window manager: Openbox announces EWMH desktops")).size();
        };
        EXPECT_TRUE(waitUntil([&] { return announcements() == 2; }, 30000)) << "the replacement was not seen";
        EXPECT_TRUE(env.logContains(QStringLiteral("window manager: no window manager runs")));
        SpaceSwitcher switcher(p);
        switcher.setup(tracker.allSpaces());
        switcher.switchTo(tracker.allSpaces().value(2).id);
        EXPECT_TRUE(waitUntil([&] { return tracker.currentSpaceIndex() == 3; }))
            << "the switch under the replacement landed on " << tracker.currentSpaceIndex();
        tracker.stopTracking();
        replacement.terminate();
        replacement.waitForFinished(5000);
    }
    platform::Platform::setCurrent(nullptr);
}

// The first start given a switch (a script's `wendlow-open` with no app running, a login's
// start) switches once the desktops are known: the switch waits until each has the anchor it
// focuses.
TEST(X11Backend, TheFirstStartsSwitchLands) {
    if (!TestXSession::toolsInstalled()) GTEST_SKIP() << "Xvfb or the window manager is not installed";
    QString error;
    const std::unique_ptr<TestXSession> session = TestXSession::start(&error);
    ASSERT_TRUE(session) << error.toStdString();
    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(QDir().mkpath(home.filePath("config/Wendlow")));
    QFile settings(home.filePath("config/Wendlow/com.corvalen.wendlow.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"hasCompletedOnboarding": {"t": "bool", "v": true}})");
    settings.close();
    QProcess app;
    app.setProcessEnvironment(x11AppEnvironment(session->display(), home.path(), runtime.path()));
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(WENDLOW_APP_BINARY), {"wendlow://switch?space=3"});
    ASSERT_TRUE(app.waitForStarted());
    // The app and the window manager are other processes, whose changes do not wake this one:
    // the wait looks again every 20 ms.
    QTimer tick;
    tick.start(20);
    const auto onDesktop3 = [&] {
        QProcess p;
        p.setProcessEnvironment(session->environment());
        p.start("xprop", {"-root", "-notype", "_NET_CURRENT_DESKTOP"});
        p.waitForFinished(5000);
        return p.readAll().trimmed().endsWith("= 2");
    };
    EXPECT_TRUE(waitUntil([&] { return onDesktop3() || app.state() == QProcess::NotRunning; }, kAppStartBoundMs) &&
                onDesktop3())
        << app.readAll().toStdString();
    app.terminate();
    if (!app.waitForFinished(10000)) app.kill(), app.waitForFinished(5000);
}

}  // namespace
}  // namespace wendlow::test
