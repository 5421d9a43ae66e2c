#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace wendlow::test {

// The environment of the built app started on display `display` with its own folders under
// `home` and the runtime folder `runtime`, as a user past the first-run window (the settings
// file says onboarding is done, so the switcher is allowed from the start). False when the
// settings file cannot be written. An existing settings file is kept.
inline bool prepareLaunchedApp(QProcessEnvironment& env, const QString& home, const QString& runtime) {
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_STATE_HOME", home + "/state");
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("WENDLOW_PLATFORM", "x11");
    env.insert("QT_QPA_PLATFORM", "xcb");
    // A restart keeps what the earlier run stored.
    const QString settingsPath = home + "/config/Wendlow/com.corvalen.wendlow.json";
    if (QFile::exists(settingsPath)) return true;
    QDir().mkpath(home + "/config/Wendlow");
    QFile settings(settingsPath);
    if (!settings.open(QIODevice::WriteOnly)) return false;
    settings.write(R"({"hasCompletedOnboarding": {"t": "bool", "v": true}})");
    return true;
}

}  // namespace wendlow::test

#include "X11GuiTest.h"

#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace wendlow::test {

// A test of the built app started as a child process on this X session, with `settings` (the
// settings file's JSON) in its own folders, driven with xdotool as a user would.
class X11AppTest : public X11GuiTest {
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
    void startApp(const QByteArray& settings) {
        QDir().mkpath(home_.path() + "/config/Wendlow");
        QFile file(home_.path() + "/config/Wendlow/com.corvalen.wendlow.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();
        QProcessEnvironment env = environment();
        ASSERT_TRUE(prepareLaunchedApp(env, home_.path(), runtime_.path()));
        app_.setProcessEnvironment(env);
        app_.setProgram(WENDLOW_APP_BINARY);
        app_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&app_, &QProcess::readyRead, [this] { output_ += app_.readAll(); });
        app_.start();
        ASSERT_TRUE(app_.waitForStarted());
    }
    // xdotool's output for `args`.
    QString xdotool(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("xdotool", args);
        p.waitForFinished(3000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
        return waitUntil([&] {
            settle();
            return condition();
        }, timeoutMs);
    }
    // The app's log so far (its lines go to the file, not to the output).
    QByteArray logFile() {
        QFile f(home_.path() + "/state/Wendlow/wendlow.log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The app's mapped windows outside the window manager (override-redirect).
    QList<quint32> unmanagedAppWindows() {
        QList<quint32> out;
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x().xcb(), xcb_query_tree(x().xcb(), x().root()), nullptr));
        if (!tree) return out;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const xcb_window_t w = children[i];
            if (x().cardinal(w, ewmh()->_NET_WM_PID) != quint32(app_.processId())) continue;
            XcbReply<xcb_get_window_attributes_reply_t> a(
                xcb_get_window_attributes_reply(x().xcb(), xcb_get_window_attributes(x().xcb(), w), nullptr));
            if (a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE) out << w;
        }
        return out;
    }
    quint32 currentDesktop() { return x().cardinal(x().root(), ewmh()->_NET_CURRENT_DESKTOP).value_or(99); }

    QProcess app_;
    QByteArray output_;
    QTemporaryDir runtime_;
};

}  // namespace wendlow::test
