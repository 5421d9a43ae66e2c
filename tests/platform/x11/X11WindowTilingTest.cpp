// The tiling manager against real windows: the X11 desktop on its own Xvfb with openbox, the
// test app's windows moved by snapping, placing, arranging and the automatic placer.

#include "TestWindowClient.h"
#include "TestXClient.h"
#include "TestXSession.h"

#include "platform/DesktopEntryReader.h"
#include "platform/KeyCodes.h"
#include "platform/x11/X11Desktop.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/windowlayout/GridGeometry.h"
#include "services/windowlayout/TraceText.h"
#include "services/windowlayout/LayoutDisplay.h"
#include "services/windowlayout/WindowAutoPlacer.h"
#include "services/windowlayout/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace wendlow::test {
namespace {

using platform::x11::X11Desktop;

class X11WindowTilingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestXSession::toolsInstalled()) GTEST_SKIP() << "Xvfb or openbox is not installed";
        QString error;
        session_ = TestXSession::start(&error);
        ASSERT_TRUE(session_) << error.toStdString();
        if (monitors_ > 1) {
            if (QStandardPaths::findExecutable("xrandr").isEmpty()) GTEST_SKIP() << "xrandr is not installed";
            ASSERT_EQ(session_->run("xrandr", {"--setmonitor", "left", "640/169x800/212+0+0", "screen"}), 0);
            ASSERT_EQ(session_->run("xrandr", {"--setmonitor", "right", "640/169x800/212+640+0", "none"}), 0);
        }
        ASSERT_TRUE(home_.isValid());
        desktop_ = X11Desktop::open(foldersIn(home_.path()), session_->display(), &error);
        ASSERT_TRUE(desktop_) << error.toStdString();
        ASSERT_TRUE(desktop_->windowControl());
        platform::Platform::setCurrent(&desktop_->platform());
        setLogTap([this](const QString& line) { logged_.append(line); });
        SpaceTracker::shared().startTracking();
    }
    void TearDown() override {
        clients_.clear();
        setLogTap({});
        SharedRegistry::resetAll();
        platform::Platform::setCurrent(nullptr);
    }

    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    platform::WindowControl& control() { return *desktop_->windowControl(); }

    // A window of the test app, managed by the window manager; its pid is `pid` when given.
    platform::WindowHandle client(const QRect& geometry, const QStringList& extra = {}, qint64 pid = 0) {
        QStringList options{"--geometry", QStringLiteral("%1,%2,%3,%4")
                                              .arg(geometry.x())
                                              .arg(geometry.y())
                                              .arg(geometry.width())
                                              .arg(geometry.height())};
        if (pid) options << "--pid" << QString::number(pid);
        clients_.push_back(std::make_unique<ClientApp>(*session_, options + extra));
        const platform::WindowHandle h{pid ? pid : clients_.back()->pid(), clients_.back()->window()};
        EXPECT_NE(h.key, 0u);
        EXPECT_TRUE(waitUntil([&] { return control().frame(h).has_value() && control().windows(h.pid).contains(h); }));
        return h;
    }
    TileWindow tile(const platform::WindowHandle& h) {
        return TileWindow{quint32(h.key), h.pid, h, control().frame(h).value_or(QRectF()), "Test window", "TestApp"};
    }
    std::optional<QRectF> frameOf(const platform::WindowHandle& h) { return control().frame(h); }
    LayoutDisplay display(int i = 0) {
        QList<LayoutDisplay> all = LayoutDisplay::currentDisplays();
        std::sort(all.begin(), all.end(), [](const LayoutDisplay& a, const LayoutDisplay& b) {
            return a.visibleFrame.x < b.visibleFrame.x;
        });
        return all.value(i);
    }
    QRectF cell(const QRectF& unit, int screen = 0) {
        return gridCellFrame(unit, display(screen).visibleFrame.rect(), tiling().gap());
    }
    // Waits until the window's outer frame is exactly `target`.
    bool landsOn(const platform::WindowHandle& h, const QRectF& target) {
        return waitUntil([&] { return frameOf(h) == target; }, 10000);
    }
    bool commandEnds() {
        return waitUntil([&] { return !tiling().busy(); }, 30000);
    }
    template <typename T>
    std::optional<T> await(Async<T> work) {
        std::optional<T> result;
        std::move(work).start([&](T value) { result = std::move(value); });
        waitUntil([&] { return result.has_value(); }, 30000);
        return result;
    }

    int monitors_ = 1;
    std::unique_ptr<TestXSession> session_;
    QTemporaryDir home_;
    std::unique_ptr<X11Desktop> desktop_;
    std::vector<std::unique_ptr<ClientApp>> clients_;
    QStringList logged_;
};

TEST_F(X11WindowTilingTest, SnappingPutsTheFrontWindowOnItsHalf) {
    const platform::WindowHandle w = client(QRect(300, 200, 500, 300));
    ASSERT_EQ(control().activate(w), platform::WindowStatus::Success);
    ASSERT_TRUE(waitUntil([&] { return desktop_->platform().workspace->frontmostApplication().value_or(
                                           platform::RunningApp{}).pid == w.pid; }));
    tiling().snap(WindowTile::left, false);
    ASSERT_TRUE(commandEnds());
    EXPECT_TRUE(landsOn(w, cell(QRectF(0, 0, 0.5, 1)))) << qPrintable(tiling().message());
}

TEST_F(X11WindowTilingTest, APlacementThatDoesNotFitTheCellIsPutBack) {
    // The app keeps at least 900 pt of width; the left half is narrower.
    const platform::WindowHandle w = client(QRect(200, 150, 920, 300), {"--min", "900,100"});
    const QRectF before = *frameOf(w);
    const std::optional<bool> placed =
        await(tiling().place(tile(w), cell(QRectF(0, 0, 0.5, 1)), display(), false, false, true));
    ASSERT_TRUE(placed);
    EXPECT_FALSE(*placed);
    EXPECT_TRUE(waitUntil([&] { return frameMatches(frameOf(w).value_or(QRectF()), before); }))
        << qPrintable(TraceText::rect(frameOf(w).value_or(QRectF())));
    EXPECT_TRUE(std::any_of(logged_.cbegin(), logged_.cend(),
                            [](const QString& l) { return l.contains("[WindowTiling] cellTooSmall id="); }));
}

TEST_F(X11WindowTilingTest, ArrangingFourWindowsPutsEachOnItsQuarter) {
    QList<platform::WindowHandle> windows;
    const QList<QRect> near{QRect(20, 20, 300, 200), QRect(700, 30, 300, 200), QRect(30, 450, 300, 200),
                            QRect(700, 460, 300, 200)};
    for (const QRect& r : near) windows.append(client(r));
    const WindowGridLayout quarters = WindowGridLayout::builtin(WindowArrangement::quarters, false);
    tiling().arrange(quarters, std::nullopt, false, false, false);
    ASSERT_TRUE(commandEnds());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(landsOn(windows[i], cell(quarters.cells[i]))) << i;
    EXPECT_EQ(tiling().message(), "");
}

class X11WindowTilingTwoMonitorsTest : public X11WindowTilingTest {
protected:
    void SetUp() override {
        monitors_ = 2;
        X11WindowTilingTest::SetUp();
    }
};

TEST_F(X11WindowTilingTwoMonitorsTest, NextDisplayMovesTheFrontWindowToTheSamePlaceThere) {
    const platform::WindowHandle w = client(QRect(40, 100, 300, 300));
    tiling().start();
    tiling().snap(WindowTile::left, false);
    ASSERT_TRUE(commandEnds());
    ASSERT_TRUE(landsOn(w, cell(QRectF(0, 0, 0.5, 1), 0)));
    tiling().performHotkeyAction(TilingHotkeyAction::screenNextID);
    ASSERT_TRUE(commandEnds());
    EXPECT_TRUE(landsOn(w, cell(QRectF(0, 0, 0.5, 1), 1))) << qPrintable(tiling().message());
}

TEST_F(X11WindowTilingTwoMonitorsTest, ArrangingOneMonitorLeavesTheOtherAlone) {
    ASSERT_EQ(LayoutDisplay::currentDisplays().size(), 2);
    const platform::WindowHandle a = client(QRect(40, 40, 300, 300));
    const platform::WindowHandle b = client(QRect(300, 300, 300, 300));
    const platform::WindowHandle other = client(QRect(800, 100, 300, 300));
    const QRectF otherBefore = *frameOf(other);
    const WindowGridLayout halves = WindowGridLayout::builtin(WindowArrangement::vertical, false);
    tiling().arrange(halves, display(0).uuid, true, false, false);
    ASSERT_TRUE(commandEnds());
    EXPECT_TRUE(landsOn(a, cell(halves.cells[0])));
    EXPECT_TRUE(landsOn(b, cell(halves.cells[1])));
    EXPECT_EQ(frameOf(other), otherBefore);
    EXPECT_TRUE(std::any_of(logged_.cbegin(), logged_.cend(),
                            [](const QString& l) { return l.startsWith("[WindowTiling] smartArrange layout=builtin.vertical"); }));
}

TEST_F(X11WindowTilingTest, ANewWindowOfANamedAppMovesIntoItsCell) {
    WindowGridLayout layout;
    layout.id = "named";
    layout.title = "Named";
    layout.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
    layout.apps = {{1, {"TestApp"}}};
    ASSERT_TRUE(tiling().saveLayout(layout));
    tiling().setPreferredLayoutID(layout.id);
    // The app runs with one window before placement starts: that window stays.
    constexpr qint64 kPid = 4343;
    const platform::WindowHandle first = client(QRect(40, 40, 300, 300), {}, kPid);
    WindowAutoPlacer::shared().start();
    ASSERT_TRUE(WindowAutoPlacer::shared().observed().contains(kPid));
    const platform::WindowHandle second = client(QRect(60, 60, 300, 300), {}, kPid);
    EXPECT_TRUE(landsOn(second, cell(layout.cells[1])));
    EXPECT_TRUE(waitUntil([&] {
        return std::count_if(logged_.cbegin(), logged_.cend(),
                             [](const QString& l) { return l.startsWith("[AutoPlace] TestApp window="); }) == 1;
    }));
    EXPECT_EQ(frameOf(first)->topLeft(), QPointF(40, 40));
}

TEST_F(X11WindowTilingTest, ARunningAppIsAskedForAWindowThroughItsDesktopAction) {
    const QString data = home_.path() + "/xdg-data";
    ASSERT_TRUE(QDir().mkpath(data + "/applications"));
    const QString marker = home_.path() + "/new window marker";
    const QString script = home_.path() + "/leave-marker.sh";
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$1\" > \"$2\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        QFile entry(data + "/applications/org.wendlow.NewWindowTest.desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=New Window Test\nExec=/bin/false %U\n"
                    "Actions=new-window;\n\n[Desktop Action new-window]\nName=New Window\nExec=" +
                    script.toUtf8() + " --new-window \"" + marker.toUtf8() + "\" %U\n");
    }
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    desktop_->workspace().rescanEntries();
    EXPECT_TRUE(desktop_->workspace().opensNewWindows("org.wendlow.NewWindowTest"));
    EXPECT_FALSE(desktop_->workspace().opensNewWindows("org.wendlow.Missing"));
    EXPECT_TRUE(desktop_->workspace().openNewWindow("org.wendlow.NewWindowTest"));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(marker); }));
    QFile written(marker);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().trimmed(), "--new-window");
    qputenv("XDG_DATA_HOME", saved);
}

TEST_F(X11WindowTilingTest, AChordBoundToASnapSnapsTheFrontWindowWhenPressed) {
    using namespace platform::Modifier;
    constexpr quint32 kK = 40;
    tiling().setShortcuts({{TilingHotkeyAction::snapID(WindowTile::right), KeyboardShortcut{kK, Control | Option}}});
    tiling().start();
    ASSERT_EQ(tiling().registeredActions(), QStringList{TilingHotkeyAction::snapID(WindowTile::right)});
    const platform::WindowHandle w = client(QRect(100, 150, 400, 300));
    ASSERT_EQ(control().activate(w), platform::WindowStatus::Success);
    ASSERT_TRUE(waitUntil([&] { return desktop_->platform().workspace->frontmostApplication().value_or(
                                           platform::RunningApp{}).pid == w.pid; }));
    ASSERT_EQ(session_->run("xdotool", {"key", "ctrl+alt+k"}), 0);
    EXPECT_TRUE(landsOn(w, cell(QRectF(0.5, 0, 0.5, 1)))) << qPrintable(tiling().message());
}

TEST_F(X11WindowTilingTest, ASavedWorkspacePutsMovedWindowsBack) {
    const platform::WindowHandle one = client(QRect(40, 60, 400, 300), {"--title", "One"});
    const platform::WindowHandle two = client(QRect(600, 300, 350, 250), {"--title", "Two"});
    const QRectF oneAt = *frameOf(one), twoAt = *frameOf(two);
    const auto saved = await(tiling().saveWorkspace("Work", "W"));
    ASSERT_TRUE(saved);
    ASSERT_TRUE(std::holds_alternative<SavedWindowWorkspace>(*saved))
        << qPrintable(std::get<WindowCommandError>(*saved).message);
    const SavedWindowWorkspace work = std::get<SavedWindowWorkspace>(*saved);
    EXPECT_EQ(work.windowCount(), 2);

    ASSERT_EQ(control().setPosition(one, QPointF(300, 400)), platform::WindowStatus::Success);
    ASSERT_EQ(control().setPosition(two, QPointF(100, 100)), platform::WindowStatus::Success);
    ASSERT_TRUE(waitUntil([&] { return frameOf(two)->topLeft() == QPointF(100, 100); }));

    const auto restored = await(tiling().restoreWorkspaceCommand(work.id));
    ASSERT_TRUE(restored);
    ASSERT_TRUE(std::holds_alternative<QString>(*restored));
    EXPECT_EQ(std::get<QString>(*restored), WindowTilingManager::restoredWorkspaceMessage(2, 0));
    EXPECT_TRUE(landsOn(one, oneAt));
    EXPECT_TRUE(landsOn(two, twoAt));
}

}  // namespace
}  // namespace wendlow::test

namespace wendlow::test {
namespace {

// Window drags by the title bar, which the window manager moves while the button is held;
// the hold key (Command, the Super key here) is pressed once the move has begun.
class X11WindowTilingDragTest : public X11WindowTilingTest {
protected:
    void SetUp() override {
        X11WindowTilingTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        tiling().setGap(0);
        tiling().setDragActivation(QStringLiteral("hold"));
        tiling().setDragDestination(QStringLiteral("zones"));
        tiling().start();
    }
    int xdotool(const QStringList& args) { return session_->run("xdotool", args); }
    static QString n(double v) { return QString::number(qRound(v)); }
    // Presses on the title bar and starts moving, so that the window manager takes up the move.
    void grabTitleBar(const platform::WindowHandle& h) {
        const QRectF f = *frameOf(h);
        pointer_ = QPointF(f.x() + 80, f.y() + 8);
        ASSERT_EQ(xdotool({"mousemove", n(pointer_.x()), n(pointer_.y()), "mousedown", "1"}), 0);
        for (int i = 0; i < 10; ++i) {
            walk(QPointF(4, 3));
            waitUntil([] { return false; }, 20);
        }
    }
    void walk(QPointF by) {
        pointer_ += by;
        xdotool({"mousemove", n(pointer_.x()), n(pointer_.y())});
    }
    // Walks to `to` in small steps, letting the app see each move.
    void walkTo(QPointF to) {
        const QPointF from = pointer_;
        for (int i = 1; i <= 12; ++i) {
            walk(from + (to - from) * i / 12.0 - pointer_);
            waitUntil([] { return false; }, 15);
        }
    }
    bool loggedLine(const QString& fragment) {
        return std::any_of(logged_.cbegin(), logged_.cend(), [&](const QString& l) { return l.contains(fragment); });
    }
    // Grabs a new window's title bar, presses the hold key and carries the window over the
    // left-half zone (a fifth of the width in, halfway down) until its preview shows.
    platform::WindowHandle dragIntoLeftZone() {
        const platform::WindowHandle w = client(QRect(500, 250, 400, 300));
        grabTitleBar(w);
        EXPECT_EQ(xdotool({"keydown", "super"}), 0);
        const QRectF work = display().visibleFrame.rect();
        walkTo(QPointF(work.x() + 0.2 * work.width(), work.center().y()));
        EXPECT_TRUE(waitUntil([&] { return loggedLine("[WindowTilingDrag] preview tile=left"); }, 5000));
        return w;
    }
    QPointF pointer_;
};

TEST_F(X11WindowTilingDragTest, ATitleBarDragWithTheHoldKeySnapsTheWindowIntoAZone) {
    const platform::WindowHandle w = dragIntoLeftZone();
    ASSERT_FALSE(HasFailure());
    // The button goes up first, with the hold key still down.
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    EXPECT_TRUE(landsOn(w, cell(unitFrame(WindowTile::left, false)))) << qPrintable(TraceText::rect(*frameOf(w)));
    ASSERT_EQ(xdotool({"keyup", "super"}), 0);
    EXPECT_TRUE(loggedLine(QStringLiteral("[WindowTilingDrag] drop window=%1 tile=left").arg(w.key)));
}

TEST_F(X11WindowTilingDragTest, EscapeMidDragDisarmsAndTheReleasePlacesNothing) {
    const platform::WindowHandle w = dragIntoLeftZone();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil([&] { return loggedLine("drag.disarmed"); }, 5000));
    walk(QPointF(3, 3));
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    waitUntil([] { return false; }, 600);
    ASSERT_EQ(xdotool({"keyup", "super"}), 0);
    EXPECT_FALSE(loggedLine("[WindowTilingDrag] drop window="));
    EXPECT_NE(frameOf(w), cell(unitFrame(WindowTile::left, false)));
}

}  // namespace
}  // namespace wendlow::test
