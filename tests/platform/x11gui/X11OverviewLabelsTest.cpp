// The overview labels of the real app on this X session with the detection method "Force ON":
// each desktop gets its own label window, bound to that desktop, that clicks pass through.

#include "X11GuiTest.h"
#include "X11LaunchedApp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace wendlow::test {
namespace {

class X11OverviewLabelsTest : public X11GuiTest {
protected:
    void SetUp() override {
        X11GuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        tool("wmctrl", {"-s", "0"});
    }
    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            app_.terminate();
            if (!app_.waitForFinished(5000)) app_.kill();
        }
        X11GuiTest::TearDown();
    }
    QProcessEnvironment environment() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", guiSession()->display());
        env.remove("WAYLAND_DISPLAY");
        env.remove("XDG_SESSION_TYPE");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        return env;
    }
    void startApp() {
        QDir().mkpath(home_.path() + "/config/Wendlow");
        QFile settings(home_.path() + "/config/Wendlow/com.corvalen.wendlow.json");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"hasCompletedOnboarding": {"t": "bool", "v": true},
                           "mcLabelsDetectionMethod": {"t": "string", "v": "Force ON"}})");
        settings.close();
        QProcessEnvironment env = environment();
        ASSERT_TRUE(prepareLaunchedApp(env, home_.path(), runtime_.path()));
        app_.setProcessEnvironment(env);
        app_.setProgram(WENDLOW_APP_BINARY);
        app_.setProcessChannelMode(QProcess::MergedChannels);
        app_.start();
        ASSERT_TRUE(app_.waitForStarted());
    }
    QString run(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("xdotool", args);
        p.waitForFinished(3000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QList<quint32> labelWindows() {
        QList<quint32> out;
        for (const QString& line : run({"search", "--name", "Wendlow Space Label"}).split('\n'))
            if (const quint32 w = line.trimmed().toUInt()) out << w;
        return out;
    }
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
        return waitUntil([&] {
            settle();
            return condition();
        }, timeoutMs);
    }
    QProcess app_;
    QTemporaryDir runtime_;
};

TEST_F(X11OverviewLabelsTest, ForcedLabelsSitOnTheirOwnDesktopsAndLetClicksThrough) {
    const quint32 desktops = x().cardinal(x().root(), ewmh()->_NET_NUMBER_OF_DESKTOPS).value_or(0);
    ASSERT_GE(desktops, 2u);
    startApp();
    QSet<quint32> bound;
    ASSERT_TRUE(waitFor([&] {
        bound.clear();
        for (quint32 w : labelWindows())
            if (auto d = x().cardinal(w, ewmh()->_NET_WM_DESKTOP)) bound.insert(*d);
        return quint32(bound.size()) == desktops;
    })) << "bound to " << bound.size() << " of " << desktops << " desktops";
    EXPECT_FALSE(bound.contains(0xFFFFFFFFu));

    // The current desktop's label shows; the pointer over it finds what lies below.
    quint32 shown = 0;
    ASSERT_TRUE(waitFor([&] {
        for (quint32 w : labelWindows())
            if (x().cardinal(w, ewmh()->_NET_WM_DESKTOP) == 0u && viewable(w) && rootGeometry(w).left() >= 0) shown = w;
        return shown != 0;
    }));
    const QPoint centre = rootGeometry(shown).center();
    run({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    settle();
    const QString under = run({"getmouse", "--shell"});
    EXPECT_FALSE(under.contains(QStringLiteral("WINDOW=%1\n").arg(shown))) << under.toStdString();
}

}  // namespace
}  // namespace wendlow::test
