// The menu-bar item of the real app on this X session, docked in trayer (an XEmbed tray) and
// driven with xdotool: the icon docks and follows the desktop, a click opens the dropdown
// under it with the keyboard, Escape and clicks elsewhere close it.

#include "X11GuiTest.h"
#include "X11LaunchedApp.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <xcb/xcb.h>

namespace wendlow::test {
namespace {

class X11MenuBarTest : public X11GuiTest {
protected:
    void SetUp() override {
        X11GuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        tool("wmctrl", {"-s", "0"});
    }
    void TearDown() override {
        for (QProcess* p : {&app_, &tray_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
        }
        X11GuiTest::TearDown();
    }
    QProcessEnvironment environment() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", guiSession()->display());
        env.remove("WAYLAND_DISPLAY");
        env.remove("XDG_SESSION_TYPE");
        env.remove("DBUS_SESSION_BUS_ADDRESS");  // no StatusNotifierItem host: XEmbed
        return env;
    }
    bool startTray() {
        if (QStandardPaths::findExecutable("trayer").isEmpty()) return false;
        tray_.setProcessEnvironment(environment());
        tray_.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                               "--SetDockType", "true", "--expand", "true", "--transparent", "false"});
        return tray_.waitForStarted();
    }
    void startApp() {
        QProcessEnvironment env = environment();
        ASSERT_TRUE(prepareLaunchedApp(env, home_.path(), runtime_.path()));
        app_.setProcessEnvironment(env);
        app_.setProgram(WENDLOW_APP_BINARY);
        app_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&app_, &QProcess::readyRead, [this] { output_ += app_.readAll(); });
        app_.start();
        ASSERT_TRUE(app_.waitForStarted());
    }
    QByteArray logFile() {
        QFile f(home_.path() + "/state/Wendlow/wendlow.log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
        return waitUntil([&] {
            settle();
            return condition();
        }, timeoutMs);
    }
    // The app's visible windows with their frames on the root.
    QList<std::pair<quint32, QRect>> appWindows() {
        QProcess search;
        search.setProcessEnvironment(environment());
        search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(app_.processId())});
        search.waitForFinished(3000);
        QList<std::pair<quint32, QRect>> out;
        for (const QByteArray& line : search.readAllStandardOutput().split('\n'))
            if (const quint32 w = line.trimmed().toUInt()) out << std::pair(w, rootGeometry(w));
        return out;
    }
    // The docked icon: a small window of ours inside the tray at the top.
    std::optional<std::pair<quint32, QRect>> icon() {
        for (const auto& w : appWindows())
            if (w.second.width() <= 40 && w.second.height() <= 40 && w.second.top() < 30) return w;
        return std::nullopt;
    }
    std::optional<std::pair<quint32, QRect>> dropdown() {
        for (const auto& w : appWindows())
            if (w.second.width() == 220 && w.second.height() > 100) return w;
        return std::nullopt;
    }
    QByteArray pixels(quint32 window, QSize size) {
        XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            x().xcb(), xcb_get_image(x().xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, quint16(size.width()),
                                     quint16(size.height()), ~0u),
            nullptr));
        if (!image) return {};
        return QByteArray(reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
                          xcb_get_image_data_length(image.get()));
    }
    void clickAt(QPoint p) {
        tool("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    }
    quint32 currentDesktop() { return x().cardinal(x().root(), ewmh()->_NET_CURRENT_DESKTOP).value_or(99); }

    QProcess tray_;
    QProcess app_;
    QByteArray output_;
    QTemporaryDir runtime_;
};

TEST_F(X11MenuBarTest, TheIconDocksFollowsTheDesktopAndOpensTheDropdown) {
    if (!startTray()) GTEST_SKIP() << "trayer is not installed";
    waitFor([] { return false; }, 500);  // the tray takes its selection
    startApp();
    std::optional<std::pair<quint32, QRect>> docked;
    ASSERT_TRUE(waitFor([&] { return (docked = icon()).has_value(); })) << output_.toStdString();

    // The badge follows the desktop.
    waitFor([] { return false; }, 300);
    const QByteArray first = pixels(docked->first, docked->second.size());
    tool("wmctrl", {"-s", "1"});
    ASSERT_TRUE(waitFor([&] { return currentDesktop() == 1; }));
    EXPECT_TRUE(waitFor([&] { return pixels(docked->first, docked->second.size()) != first; }));

    // A click opens the dropdown under the icon, with the keyboard.
    clickAt(docked->second.center());
    std::optional<std::pair<quint32, QRect>> open;
    ASSERT_TRUE(waitFor([&] { return (open = dropdown()).has_value(); })) << logFile().toStdString();
    EXPECT_GE(open->second.top(), docked->second.bottom());
    EXPECT_TRUE(logFile().contains("[Menu] show: shown=true"));

    // Escape closes it.
    tool("xdotool", {"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !dropdown(); }));
    waitFor([] { return false; }, 500);

    // Two clicks on the icon: open, then closed, not opened again.
    clickAt(docked->second.center());
    ASSERT_TRUE(waitFor([&] { return dropdown().has_value(); })) << logFile().toStdString();
    waitFor([] { return false; }, 400);
    clickAt(docked->second.center());
    EXPECT_TRUE(waitFor([&] { return !dropdown(); }));
    waitFor([] { return false; }, 600);
    EXPECT_FALSE(dropdown());

    // A click on another client's window closes it.
    const quint32 other = activeOtherWindow();
    clickAt(docked->second.center());
    ASSERT_TRUE(waitFor([&] { return dropdown().has_value(); }));
    const QRect otherFrame = rootGeometry(other);
    clickAt(otherFrame.center());
    EXPECT_TRUE(waitFor([&] { return !dropdown(); }));
}

TEST_F(X11MenuBarTest, WithoutATrayTheAppSaysSoAndRuns) {
    startApp();
    EXPECT_TRUE(waitFor([&] { return logFile().contains("[Menu] No status area hosts the menu-bar item"); }))
        << logFile().toStdString();
    waitFor([] { return false; }, 500);
    EXPECT_EQ(app_.state(), QProcess::Running);
}

}  // namespace
}  // namespace wendlow::test
