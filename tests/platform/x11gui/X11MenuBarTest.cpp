// The menu-bar item of the real app on this X session, docked in trayer (an XEmbed tray) and
// driven with xdotool: the icon docks and follows the desktop, a click opens the dropdown
// under it with the keyboard, Escape and clicks elsewhere close it.

#include "X11LaunchedApp.h"

#include <xcb/xcb.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class X11MenuBarTest : public X11AppTest {
protected:
    void TearDown() override {
        X11AppTest::TearDown();
        if (tray_.state() == QProcess::NotRunning) return;
        tray_.terminate();
        if (!tray_.waitForFinished(5000)) tray_.kill();
    }
    bool startTray() {
        if (QStandardPaths::findExecutable("trayer").isEmpty()) return false;
        tray_.setProcessEnvironment(environment());
        tray_.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                               "--SetDockType", "true", "--expand", "true", "--transparent", "false"});
        return tray_.waitForStarted();
    }
    // The app's visible windows with their frames on the root.
    QList<std::pair<quint32, QRect>> appWindows() {
        QList<std::pair<quint32, QRect>> out;
        for (const QString& line : xdotool({"search", "--onlyvisible", "--pid", QString::number(app_.processId())}).split('\n'))
            if (const quint32 w = line.trimmed().toUInt()) out << std::pair(w, rootGeometry(w));
        return out;
    }
    // The docked icons: small windows of ours inside the tray at the top.
    QList<std::pair<quint32, QRect>> icons() {
        QList<std::pair<quint32, QRect>> out;
        for (const auto& w : appWindows())
            if (w.second.width() <= 40 && w.second.height() <= 40 && w.second.top() < 30) out << w;
        return out;
    }
    std::optional<std::pair<quint32, QRect>> icon() {
        const QList<std::pair<quint32, QRect>> all = icons();
        if (all.isEmpty()) return std::nullopt;
        return all.first();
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

    QProcess tray_;
};

TEST_F(X11MenuBarTest, TheIconDocksFollowsTheDesktopAndOpensTheDropdown) {
    if (!startTray()) GTEST_SKIP() << "trayer is not installed";
    waitFor([] { return false; }, 500);  // the tray takes its selection
    startApp();
    std::optional<std::pair<quint32, QRect>> docked;
    ASSERT_TRUE(waitFor([&] { return (docked = icon()).has_value(); })) << output_.toStdString();

    // One icon, the one docked before the desktop was opened, with the Space's badge drawn in
    // it: not one colour all over.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(icons().size(), 1);
    const QByteArray first = pixels(docked->first, docked->second.size());
    ASSERT_GE(first.size(), 8);
    bool drawn = false;
    for (qsizetype i = 4; i + 4 <= first.size() && !drawn; i += 4) drawn = first.mid(i, 3) != first.left(3);
    EXPECT_TRUE(drawn);

    // The badge follows the desktop.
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

// The switcher shows and the user clicks the icon: the switcher goes, as the user left it,
// and the dropdown stays open with the keyboard until the user closes it, also once the
// switcher's hand-back of the keyboard has come and gone.
TEST_F(X11MenuBarTest, TheDropdownOpenedWhileTheSwitcherShowsStaysOpen) {
    if (!startTray()) GTEST_SKIP() << "trayer is not installed";
    waitFor([] { return false; }, 500);  // the tray takes its selection
    const quint32 other = activeOtherWindow();
    // Past the switcher's tour, whose dim would lie over the screen.
    startApp(R"({"hasCompletedOnboarding": {"t": "bool", "v": true},
                 "switcher.tourSeen.v1": {"t": "bool", "v": true}})");
    waitForHotkeys();
    ASSERT_FALSE(HasFatalFailure());
    std::optional<std::pair<quint32, QRect>> docked;
    ASSERT_TRUE(waitFor([&] { return (docked = icon()).has_value(); })) << output_.toStdString();

    // The chord until the switcher has the keyboard: the app allows it once its first-run
    // check has run, a moment after start-up.
    const auto ours = [&](quint32 w) { return w && x().cardinal(w, ewmh()->_NET_WM_PID) == quint32(app_.processId()); };
    quint32 panel = 0;
    for (int attempt = 0; attempt < 6 && !panel; ++attempt) {
        tool("xdotool", {"key", "super+0"});
        if (!waitFor([&] { return ours(active()); }, 2000)) waitFor([] { return false; }, 500);
        if (ours(active())) panel = active();
    }
    ASSERT_TRUE(panel) << output_.toStdString();

    clickAt(docked->second.center());
    ASSERT_TRUE(waitFor([&] { return logFile().contains("[Menu] show: shown=true"); })) << logFile().toStdString();
    EXPECT_TRUE(waitFor([&] { return !viewable(panel); })) << "the switcher closes";
    // Past the switcher's hand-back and Qt's own pause before it tells of a lost focus.
    waitFor([] { return false; }, 1500);
    ASSERT_TRUE(dropdown().has_value()) << logFile().toStdString() << output_.toStdString();

    // The keyboard is the dropdown's: Escape closes it and gives the keyboard back to the
    // window the user was in before the switcher.
    tool("xdotool", {"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !dropdown(); })) << logFile().toStdString();
    EXPECT_TRUE(waitFor([&] { return active() == other; })) << active();
}

// The icon answers keys of its own, as an XEmbed host that walks its icons with the keyboard
// hands them on (sent to the icon's window): Return opens the dropdown with the keyboard, as
// a click does.
TEST_F(X11MenuBarTest, ReturnOnTheIconOpensTheDropdown) {
    if (!startTray()) GTEST_SKIP() << "trayer is not installed";
    startApp();
    std::optional<std::pair<quint32, QRect>> docked;
    ASSERT_TRUE(waitFor([&] { return (docked = icon()).has_value(); })) << output_.toStdString();
    ASSERT_TRUE(waitFor([&] { return logFile().contains("Application launch complete"); })) << logFile().toStdString();
    tool("xdotool", {"key", "--window", QString::number(docked->first), "Return"});
    ASSERT_TRUE(waitFor([&] { return dropdown().has_value(); })) << logFile().toStdString();
    EXPECT_TRUE(logFile().contains("[Menu] show: shown=true"));
    tool("xdotool", {"key", "Escape"});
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
