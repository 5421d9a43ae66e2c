#pragma once

// The built app started as a child process on this X session, with its own folders, as a
// user past the first-run window, and driven with xdotool as a user would.

#include "X11AppEnvironment.h"
#include "X11GuiTest.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace wendlow::test {

class X11AppTest : public X11GuiTest {
protected:
    void SetUp() override {
        X11GuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        tool("wmctrl", {"-s", "0"});
        QObject::connect(&app_, &QProcess::readyRead, [this] { output_ += app_.readAll(); });
    }
    void TearDown() override {
        stopApp();
        for (const std::unique_ptr<QProcess>& program : programs_) {
            program->kill();
            program->waitForFinished(5000);
        }
        X11GuiTest::TearDown();
    }

    // Starts another program on the session (xlogo and the like), ended with the test; null
    // when it did not start.
    QProcess* startProgram(const QString& program, const QStringList& args = {}) {
        const std::unique_ptr<QProcess>& p = programs_.emplace_back(std::make_unique<QProcess>());
        p->setProcessEnvironment(environment());
        p->start(program, args);
        return p->waitForStarted() ? p.get() : nullptr;
    }

    // The environment of programs started on this session: no Wayland, and no session bus, so
    // no StatusNotifierItem host either (the menu-bar item docks through XEmbed).
    QProcessEnvironment environment() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", guiSession()->display());
        env.remove("WAYLAND_DISPLAY");
        env.remove("XDG_SESSION_TYPE");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        return env;
    }

    // Starts the app with `settings` (the settings file's JSON).
    void startApp(const QByteArray& settings) {
        ASSERT_TRUE(QDir().mkpath(configFolder()));
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();
        startApp();
    }
    // Starts the app, or starts it again: a restart keeps what the earlier run stored. The
    // first start gets settings that say onboarding is done, so the switcher is allowed at once.
    void startApp() {
        if (!QFile::exists(settingsPath())) {
            ASSERT_TRUE(QDir().mkpath(configFolder()));
            QFile settings(settingsPath());
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
            settings.write(R"({"hasCompletedOnboarding": {"t": "bool", "v": true}})");
        }
        output_.clear();
        // What an earlier run logged is not this one's.
        logStart_ = logFile().size();
        QProcessEnvironment env = x11AppEnvironment(guiSession()->display(), home_.path(), runtime_.path());
        for (auto it = appEnvironment_.cbegin(); it != appEnvironment_.cend(); ++it) env.insert(it.key(), it.value());
        app_.setProcessEnvironment(env);
        app_.setProgram(WENDLOW_APP_BINARY);
        app_.setProcessChannelMode(QProcess::MergedChannels);
        app_.start();
        ASSERT_TRUE(app_.waitForStarted());
    }
    // Starts the app and waits until it has registered its hotkeys.
    void startAppWithHotkeys() {
        startApp();
        ASSERT_FALSE(HasFatalFailure());
        waitForHotkeys();
    }
    // Waits until the started app has registered its hotkeys; an app that ended meanwhile fails
    // at once, with what it printed.
    void waitForHotkeys() {
        waitFor([&] { return printed("Registered hotkey") || app_.state() == QProcess::NotRunning; }, kAppStartBoundMs);
        ASSERT_TRUE(printed("Registered hotkey")) << output_.toStdString();
    }
    void stopApp() {
        if (app_.state() == QProcess::NotRunning) return;
        app_.terminate();
        if (!app_.waitForFinished(5000)) {
            app_.kill();
            app_.waitForFinished(5000);
        }
    }

    // Whether this run has traced `text` (the app's trace lines go to its log file).
    bool printed(const char* text) const { return printedCount(text) > 0; }
    qsizetype printedCount(const char* text) const { return output_.count(text) + logFile().mid(logStart_).count(text); }
    // The app's log so far (its lines go to the file, not to the output).
    QByteArray logFile() const {
        QFile f(home_.path() + "/state/Wendlow/wendlow.log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // xdotool's output for `args`.
    QString xdotool(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("xdotool", args);
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Waits, looking again at least every 20 ms: the app is another process, whose changes
    // need not wake this one.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
        QTimer tick;
        tick.start(20);
        return waitUntil(
            [&] {
                settle();
                return condition();
            },
            timeoutMs);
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

    QString settingsPath() const { return configFolder() + "/com.corvalen.wendlow.json"; }

    QProcess app_;
    QByteArray output_;
    qsizetype logStart_ = 0;
    QTemporaryDir runtime_;
    // Variables the next start adds to the app's environment.
    QMap<QString, QString> appEnvironment_;

private:
    std::vector<std::unique_ptr<QProcess>> programs_;
    QString configFolder() const { return home_.path() + "/config/Wendlow"; }
};

}  // namespace wendlow::test
