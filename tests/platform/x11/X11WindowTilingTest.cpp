// The tiling manager against real windows: the X11 desktop on its own Xvfb with openbox, the
// test app's windows moved by snapping, placing, arranging and the automatic placer.

#include "TestWindowClient.h"
#include "X11LiveDesktopTest.h"

#include "platform/Defaults.h"
#include "platform/DesktopEntryReader.h"
#include "platform/KeyCodes.h"
#include "platform/x11/X11Hotkeys.h"
#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/windowlayout/GridTour.h"
#include "services/layoutmodel/TraceText.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/windowlayout/WindowAutoPlacer.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingHotkeys.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowTilingWorkspaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// Drives the shared tiling manager against real client windows. client() makes a window and waits
// until it is managed and shown, a test then gives the manager a command, and landsOn(),
// commandEnds() or await() poll for the outcome, because the window manager and the clients are
// other processes that answer in their own time. The app's log lines gather in logged_, where
// tests look for steps that leave no other trace.
class X11WindowTilingTest : public X11LiveDesktopTest {
protected:
    void SetUp() override {
        X11LiveDesktopTest::SetUp();
        // A skip or a failed assertion in the base SetUp returns from that function alone, so it
        // has to be checked here before desktop_ is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // control() dereferences this pointer unchecked. A fatal failure in SetUp keeps the test
        // body from running, so the bodies can rely on it.
        ASSERT_TRUE(desktop_->windowControl());
        // The tap holds `this`, so TearDown has to take it out again before the fixture is
        // destroyed.
        setLogTap([this](const QString& line) { logged_.append(line); });
        SpaceTracker::shared().startTracking();
    }
    // Acts on monitors_ as it stands when the session is prepared, so a fixture for two monitors
    // has to set the field before it calls SetUp.
    void prepareSession() override {
        if (monitors_ > 1) splitIntoTwoMonitors();
    }
    // The order matters: the clients were built on *session_ and go first, then the tap that
    // points at this fixture, and only then what the base class set up.
    void TearDown() override {
        clients_.clear();
        setLogTap({});
        X11LiveDesktopTest::TearDown();
    }

    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    platform::WindowControl& control() { return *desktop_->windowControl(); }

    // A window of the test app, managed by the window manager; its pid is `pid` when given.
    platform::WindowHandle client(const QRect& geometry, const QStringList& extra = {}, qint64 pid = 0) {
        // The client takes its geometry as one "x,y,width,height" argument: QRect(300, 200, 500,
        // 300) becomes "300,200,500,300".
        QStringList options{"--geometry", QStringLiteral("%1,%2,%3,%4")
                                              .arg(geometry.x())
                                              .arg(geometry.y())
                                              .arg(geometry.width())
                                              .arg(geometry.height())};
        // Zero leaves the option out, and the handle then carries the pid ClientApp reports. With
        // a number, several processes can pass for one app, as the tests with 4343 and with
        // here.pid need.
        if (pid) options << "--pid" << QString::number(pid);
        clients_.push_back(std::make_unique<ClientApp>(*session_, options + extra));
        const platform::WindowHandle h{pid ? pid : clients_.back()->pid(), clients_.back()->window()};
        EXPECT_NE(h.key, 0u);
        // A readable frame, an entry in the app's window list and being shown can come at
        // different moments, so one poll asks for all three. These are expectations, not
        // assertions, because ASSERT_* needs a function that returns void: after a failed wait the
        // handle is still returned.
        EXPECT_TRUE(waitUntil([&] {
            return control().frame(h).has_value() && control().windows(h.pid).contains(h) && shownWhereVisible(quint32(h.key));
        }));
        return h;
    }
    TileWindow tile(const platform::WindowHandle& h) {
        // The frame is a snapshot taken at this call, and an empty rectangle if it can't be read.
        // Build the tile right before it is used, or it describes a place the window has since
        // left.
        return TileWindow{quint32(h.key), h.pid, h, control().frame(h).value_or(QRectF()), "Test window", "TestApp"};
    }
    std::optional<QRectF> frameOf(const platform::WindowHandle& h) { return control().frame(h); }
    QSet<qint64> clientPids() const {
        QSet<qint64> pids;
        // Takes ClientApp::pid(), not a pid passed to client().
        for (const auto& c : clients_) pids.insert(c->pid());
        return pids;
    }
    // The windows of the given client processes the server lists, front to back: a window
    // manager may list small windows of its own too, as KWin does on a busy machine.
    QList<platform::ServerWindow> clientWindows(const QSet<qint64>& pids) {
        QList<platform::ServerWindow> out;
        // Filtering keeps the server's order, so value(0) of the result is the frontmost of the
        // test's own windows.
        for (const platform::ServerWindow& w : control().serverWindowList())
            if (pids.contains(w.pid)) out.append(w);
        return out;
    }
    // The windows the server lists, front to back, for a failure's message.
    std::string listed() {
        QStringList out;
        for (const platform::ServerWindow& w : control().serverWindowList())
            out << QStringLiteral("\"%1\" pid %2 at %3").arg(w.title).arg(w.pid).arg(TraceText::rect(w.bounds));
        return out.join(QStringLiteral(", ")).toStdString();
    }
    // A maximised window of the test app with the keyboard.
    platform::WindowHandle focusedMaximisedClient(const QStringList& extra = {}) {
        // The geometry is the size the window has when it is not maximised. The state goes in the
        // client's own options, so the window asks for it itself and the app under test has no
        // part in it.
        const platform::WindowHandle w =
            client(QRect(300, 200, 400, 300), QStringList{"--state", "MAXIMIZED_VERT,MAXIMIZED_HORZ"} + extra);
        EXPECT_TRUE(waitUntil([&] { return maximised(w); }));
        EXPECT_EQ(control().activate(w), platform::WindowStatus::Success);
        // A successful activate() says that the request was made, not that the focus has moved.
        // Commands that act on the front window need the workspace to name this app first. With no
        // frontmost app, the default RunningApp keeps the poll going.
        EXPECT_TRUE(waitUntil([&] { return desktop_->platform().workspace->frontmostApplication().value_or(
                                               platform::RunningApp{}).pid == w.pid; }));
        return w;
    }
    // EWMH has a separate state for each direction, and a window can be maximised in one alone.
    // Both are looked up in a single reading, so they belong to the same moment.
    bool maximised(const platform::WindowHandle& h) {
        const QList<quint32> now = states(h);
        return now.contains(ewmh()->_NET_WM_STATE_MAXIMIZED_VERT) && now.contains(ewmh()->_NET_WM_STATE_MAXIMIZED_HORZ);
    }
    // The window manager's _NET_WM_STATE of a window.
    QList<quint32> states(const platform::WindowHandle& h) {
        return desktop_->connection().cardinals(xcb_window_t(h.key), ewmh()->_NET_WM_STATE, XCB_ATOM_ATOM);
    }
    xcb_ewmh_connection_t* ewmh() { return desktop_->connection().ewmh(); }
    std::optional<quint32> desktopOf(const platform::WindowHandle& h) {
        return desktop_->connection().cardinal(xcb_window_t(h.key), ewmh()->_NET_WM_DESKTOP);
    }
    // The i-th display from the left.
    LayoutDisplay display(int i = 0) {
        const QList<LayoutDisplay> all = LayoutDisplay::currentDisplays();
        QList<qsizetype> order(all.size());
        std::iota(order.begin(), order.end(), 0);
        // Sorts indices, so the displays themselves stay in place. With displays at x = 640 and x
        // = 0 the order becomes {1, 0}, and display(0) is all[1], the left one.
        std::sort(order.begin(), order.end(),
                  [&](qsizetype a, qsizetype b) { return all[a].visibleFrame.x < all[b].visibleFrame.x; });
        // An index past the last display gives a default LayoutDisplay, so a missing second
        // monitor shows up as a wrong target and not as a read out of range.
        return i < order.size() ? all[order[i]] : LayoutDisplay{};
    }
    // `unit` is given in fractions of the display's visible frame: QRectF(0.5, 0, 0.5, 1) is the
    // right half. The gap is asked of the manager at each call, so expected frames follow the
    // setting a fixture has made.
    QRectF cell(const QRectF& unit, int screen = 0) {
        return gridCellFrame(unit, display(screen).visibleFrame.rect(), tiling().gap());
    }
    // Waits until the window's outer frame is exactly `target`.
    bool landsOn(const platform::WindowHandle& h, const QRectF& target) {
        // An empty optional is not equal to any rectangle, so a window whose frame can't be read
        // keeps the poll going until the limit and then counts as not landed.
        return waitUntil([&] { return frameOf(h) == target; }, 10000);
    }
    // Fits straight after a direct call such as snap() or arrange(). After a chord, wait for its
    // effect first: the key reaches the app through its event loop, and until then busy() can
    // still be false and this would return at once.
    bool commandEnds() {
        return waitUntil([&] { return !tiling().busy(); }, 30000);
    }
    // Turns an asynchronous result into a plain one by polling until the callback has stored it.
    // An empty optional means that no answer came within the limit, which is not the same as an
    // answer of false or an error, so callers check the optional before its value. The work is
    // consumed by start().
    template <typename T>
    std::optional<T> await(Async<T> work) {
        std::optional<T> result;
        std::move(work).start([&](T value) { result = std::move(value); });
        waitUntil([&] { return result.has_value(); }, 30000);
        return result;
    }

    int monitors_ = 1;
    // Owning a ClientApp keeps its window open. Tests clear the list to close the windows, then
    // wait for them to disappear, since that happens in other processes.
    std::vector<std::unique_ptr<ClientApp>> clients_;
    // Grows through the whole test unless cleared, so a search can also hit a line from an earlier
    // step.
    QStringList logged_;
};

TEST_F(X11WindowTilingTest, SnappingPutsTheFrontWindowOnItsHalf) {
    const platform::WindowHandle w = client(QRect(300, 200, 500, 300));
    ASSERT_EQ(control().activate(w), platform::WindowStatus::Success);
    // The snap picks its window by what is in front, so the workspace must have caught up with the
    // activation; otherwise the command could find another window or none.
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
    // Two outcomes are told apart here: `placed` being empty would mean no answer at all, while an
    // answer of false is the refusal this test is after.
    const std::optional<bool> placed =
        await(tiling().place(tile(w), cell(QRectF(0, 0, 0.5, 1)), display(), false, false, true));
    ASSERT_TRUE(placed);
    EXPECT_FALSE(*placed);
    // The window may have been resized before the misfit showed, so the old frame is waited for
    // and not read once.
    EXPECT_TRUE(waitUntil([&] { return frameMatches(frameOf(w).value_or(QRectF()), before); }))
        << qPrintable(TraceText::rect(frameOf(w).value_or(QRectF())));
    EXPECT_TRUE(std::any_of(logged_.cbegin(), logged_.cend(),
                            [](const QString& l) { return l.contains("[WindowTiling] cellTooSmall id="); }));
}

TEST_F(X11WindowTilingTest, ArrangingFourWindowsPutsEachOnItsQuarter) {
    QList<platform::WindowHandle> windows;
    // Each window starts in the corner of the cell it should get, in the order of quarters.cells.
    // That is why window i can be checked against cell i below.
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
        // Has to come before the base SetUp, during which the session is prepared and the screen
        // split.
        monitors_ = 2;
        X11WindowTilingTest::SetUp();
    }
};

TEST_F(X11WindowTilingTwoMonitorsTest, NextDisplayMovesTheFrontWindowToTheSamePlaceThere) {
    // Lies on the left monitor, where the first snap must keep it: cell(..., 0) and cell(..., 1)
    // are the same half on the left and the right display.
    const platform::WindowHandle w = client(QRect(40, 100, 300, 300));
    tiling().start();
    tiling().snap(WindowTile::left, false);
    ASSERT_TRUE(commandEnds());
    ASSERT_TRUE(landsOn(w, cell(QRectF(0, 0, 0.5, 1), 0)));
    // Runs the action directly, without a key press, so this test does not depend on the chord
    // being bound.
    tiling().hotkeys().performHotkeyAction(TilingHotkeyAction::screenNextID);
    ASSERT_TRUE(commandEnds());
    EXPECT_TRUE(landsOn(w, cell(QRectF(0, 0, 0.5, 1), 1))) << qPrintable(tiling().message());
}

TEST_F(X11WindowTilingTwoMonitorsTest, ArrangingOneMonitorLeavesTheOtherAlone) {
    ASSERT_EQ(LayoutDisplay::currentDisplays().size(), 2);
    // The first two start on the left monitor and the third, at x = 800, on the right one. Only
    // the left display's uuid is passed to arrange(), so the third has to keep the frame read
    // before the command.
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
    // The key is the cell's index counted from 0, so TestApp belongs to cells[1], the right half,
    // where the second window is expected.
    layout.apps = {{1, {"TestApp"}}};
    ASSERT_TRUE(tiling().saveLayout(layout));
    tiling().setPreferredLayoutID(layout.id);
    // The app runs with one window before placement starts: that window stays.
    constexpr qint64 kPid = 4343;
    const platform::WindowHandle first = client(QRect(40, 40, 300, 300), {}, kPid);
    // Start comes after the first window is up, so that window counts as already there. The check
    // of observed() makes sure the app is being watched before the second window opens; otherwise
    // its arrival could be missed.
    WindowAutoPlacer::shared().start();
    ASSERT_TRUE(WindowAutoPlacer::shared().observed().contains(kPid));
    const platform::WindowHandle second = client(QRect(60, 60, 300, 300), {}, kPid);
    EXPECT_TRUE(landsOn(second, cell(layout.cells[1])));
    // Exactly one line is asked for: two would mean that the first window had been placed as well.
    // Its unchanged corner at 40,40 is the second sign.
    EXPECT_TRUE(waitUntil([&] {
        return std::count_if(logged_.cbegin(), logged_.cend(),
                             [](const QString& l) { return l.startsWith("[AutoPlace] TestApp window="); }) == 1;
    }));
    EXPECT_EQ(frameOf(first)->topLeft(), QPointF(40, 40));
}

TEST_F(X11WindowTilingTest, ARunningAppIsAskedForAWindowThroughItsDesktopAction) {
    const QString data = home_.path() + "/xdg-data";
    ASSERT_TRUE(QDir().mkpath(data + "/applications"));
    // The space in the name is deliberate: it only arrives as one argument if the quotes in the
    // Exec line are honoured.
    const QString marker = home_.path() + "/new window marker";
    const QString script = home_.path() + "/leave-marker.sh";
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$1\" > \"$2\"\n");
        f.close();
        // The Exec line runs the script itself, not a shell with the script as argument, so it
        // needs the execute permission. It is closed first because Linux refuses to run a file
        // that is still open for writing.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        QFile entry(data + "/applications/org.wendlow.NewWindowTest.desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        // The main Exec is /bin/false, so the marker can only come from the action's own command.
        // %U stands for files to open and yields nothing here, which leaves the script with $1 =
        // --new-window and $2 = the marker's path; it writes the first into the second.
        entry.write("[Desktop Entry]\nType=Application\nName=New Window Test\nExec=/bin/false %U\n"
                    "Actions=new-window;\n\n[Desktop Action new-window]\nName=New Window\nExec=" +
                    script.toUtf8() + " --new-window \"" + marker.toUtf8() + "\" %U\n");
    }
    // Comes after the block above, whose end closes the entry file, so the lookup finds the
    // complete text on disk.
    setDataHome(data);
    EXPECT_TRUE(desktop_->workspace().opensNewWindows("org.wendlow.NewWindowTest"));
    EXPECT_FALSE(desktop_->workspace().opensNewWindows("org.wendlow.Missing"));
    EXPECT_TRUE(desktop_->workspace().openNewWindow("org.wendlow.NewWindowTest"));
    // The shell makes the file before it writes the line: wait for the line.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(marker).size() > 0; }));
    QFile written(marker);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().trimmed(), "--new-window");
}

TEST_F(X11WindowTilingTest, AChordBoundToASnapSnapsTheFrontWindowWhenPressed) {
    using namespace platform::Modifier;
    constexpr quint32 kK = 40;
    // Set before start() so that the chord is there to be registered. The assertion on
    // registeredActions() then separates a chord that was not taken from a snap that went wrong.
    tiling().setShortcuts({{TilingHotkeyAction::snapID(WindowTile::right), KeyboardShortcut{kK, Control | Option}}});
    tiling().start();
    ASSERT_EQ(tiling().hotkeys().registeredActions(), QStringList{TilingHotkeyAction::snapID(WindowTile::right)});
    const platform::WindowHandle w = client(QRect(100, 150, 400, 300));
    ASSERT_EQ(control().activate(w), platform::WindowStatus::Success);
    ASSERT_TRUE(waitUntil([&] { return desktop_->platform().workspace->frontmostApplication().value_or(
                                           platform::RunningApp{}).pid == w.pid; }));
    // A real key event through the X server, with Option being the Alt key. xdotool returns once
    // the key is sent, so the snap's result is waited for.
    ASSERT_EQ(session_->run("xdotool", {"key", "ctrl+alt+k"}), 0);
    EXPECT_TRUE(landsOn(w, cell(QRectF(0.5, 0, 0.5, 1)))) << qPrintable(tiling().message());
}

TEST_F(X11WindowTilingTest, ASavedWorkspacePutsMovedWindowsBack) {
    const platform::WindowHandle one = client(QRect(40, 60, 400, 300), {"--title", "One"});
    const platform::WindowHandle two = client(QRect(600, 300, 350, 250), {"--title", "Two"});
    const QRectF oneAt = *frameOf(one), twoAt = *frameOf(two);
    const auto saved = await(tiling().saveWorkspace("Work", "W"));
    ASSERT_TRUE(saved);
    // The streamed text is evaluated only when the assertion fails, which is when the variant
    // holds the error, so std::get does not throw on success.
    ASSERT_TRUE(std::holds_alternative<SavedWindowWorkspace>(*saved))
        << qPrintable(std::get<WindowCommandError>(*saved).message);
    const SavedWindowWorkspace work = std::get<SavedWindowWorkspace>(*saved);
    EXPECT_EQ(work.windowCount(), 2);

    ASSERT_EQ(control().setPosition(one, QPointF(300, 400)), platform::WindowStatus::Success);
    ASSERT_EQ(control().setPosition(two, QPointF(100, 100)), platform::WindowStatus::Success);
    ASSERT_TRUE(waitUntil([&] { return frameOf(two)->topLeft() == QPointF(100, 100); }));

    const auto restored = await(tiling().workspaceLibrary().restoreWorkspaceCommand(work.id));
    ASSERT_TRUE(restored);
    ASSERT_TRUE(std::holds_alternative<QString>(*restored));
    // The two counts are the windows put back and those not found: 2 and 0 here, 0 and 2 where
    // both windows have been closed.
    EXPECT_EQ(std::get<QString>(*restored), WindowTilingWorkspaces::restoredWorkspaceMessage(2, 0));
    EXPECT_TRUE(landsOn(one, oneAt));
    EXPECT_TRUE(landsOn(two, twoAt));
}

TEST_F(X11WindowTilingTest, ArrangingMovesTheVisibleWindowsMaximisedOnesToo) {
    // Two windows of one app with one frame, the second on another desktop; a third maximised.
    const QRect same(100, 120, 420, 300);
    const platform::WindowHandle here = client(same);
    // Same pid and same frame as `here`, so neither can tell the two apart. Desktops count from 0,
    // which makes this the second one, and an arrangement of the current desktop has to pass it
    // by.
    const platform::WindowHandle elsewhere = client(same, {"--desktop", "1"}, here.pid);
    const platform::WindowHandle maximised = client(QRect(300, 200, 400, 300), {"--state", "MAXIMIZED_VERT,MAXIMIZED_HORZ"});
    ASSERT_TRUE(waitUntil([&] { return states(maximised).contains(ewmh()->_NET_WM_STATE_MAXIMIZED_VERT); }));
    const QRectF elsewhereAt = *frameOf(elsewhere);

    const WindowGridLayout halves = WindowGridLayout::builtin(WindowArrangement::vertical, false);
    tiling().arrange(halves, std::nullopt, false, false, false);
    ASSERT_TRUE(commandEnds());
    EXPECT_EQ(tiling().message(), "");
    // Which of the two windows gets which half is left open. Both must be in some cell, and the
    // check that their frames differ then proves one in each.
    QList<QRectF> cells{cell(halves.cells[0]), cell(halves.cells[1])};
    ASSERT_TRUE(waitUntil([&] { return cells.contains(frameOf(here).value_or(QRectF())) &&
                                       cells.contains(frameOf(maximised).value_or(QRectF())); }, 10000))
        << qPrintable(TraceText::rect(frameOf(here).value_or(QRectF()))) << " "
        << qPrintable(TraceText::rect(frameOf(maximised).value_or(QRectF())));
    EXPECT_NE(frameOf(here), frameOf(maximised));
    // The frame alone is not enough: a window can have the cell's size and still carry the
    // maximised state.
    EXPECT_FALSE(states(maximised).contains(ewmh()->_NET_WM_STATE_MAXIMIZED_VERT));
    EXPECT_EQ(frameOf(elsewhere), elsewhereAt) << "the window on the other desktop moved";
}

TEST_F(X11WindowTilingTest, ArrangingMoreWindowsThanCellsLeavesNoWindowInFrontOfTheArranged) {
    const WindowGridLayout halves = WindowGridLayout::builtin(WindowArrangement::vertical, false);
    const QList<QRectF> cells{cell(halves.cells[0]), cell(halves.cells[1])};
    // In front, with the keyboard: a maximised window, or a dialog over most of the screen,
    // which no arrangement moves.
    const struct {
        const char* name;
        bool dialog;
    } cases[] = {{"maximised", false}, {"dialog", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pids are noted before the clients go, since afterwards nothing would name them.
        // Waiting until the server lists none of them keeps windows of the previous case out of
        // the count of filled cells.
        const QSet<qint64> before = clientPids();
        clients_.clear();
        ASSERT_TRUE(waitUntil([&] { return clientWindows(before).isEmpty(); })) << listed();
        client(QRect(40, 60, 300, 200));
        client(QRect(700, 80, 300, 200));
        if (c.dialog) {
            const platform::WindowHandle d = client(QRect(20, 20, 1100, 700), {"--type", "DIALOG"});
            ASSERT_EQ(control().activate(d), platform::WindowStatus::Success);
            // The dialog must really be on top before arranging, or the check for a covering
            // window would pass without the arrangement having done anything.
            ASSERT_TRUE(waitUntil([&] { return clientWindows(clientPids()).value(0).pid == d.pid; })) << listed();
        } else {
            focusedMaximisedClient();
        }
        ASSERT_FALSE(HasFatalFailure());
        tiling().arrange(halves, std::nullopt, false, false, false);
        ASSERT_TRUE(commandEnds());
        // Both cells are filled, and no window that takes no cell lies in front of one that does.
        QList<QRectF> filled;
        bool coveredSeen = false;
        // The stack can change between polls, so both results start afresh each time. Windows at j
        // < i lie in front of window i. With the stack {dialog, A, B} and A in a cell, i = 1 finds
        // the dialog at j = 0, in no cell and overlapping A, so the poll goes on; with {A, B,
        // dialog} nothing in front counts and it ends.
        ASSERT_TRUE(waitUntil([&] {
            filled.clear();
            coveredSeen = false;
            const QList<platform::ServerWindow> stack = clientWindows(clientPids());  // front to back
            for (qsizetype i = 0; i < stack.size(); ++i) {
                if (!cells.contains(stack[i].bounds)) continue;
                filled.append(stack[i].bounds);
                for (qsizetype j = 0; j < i; ++j)
                    if (!cells.contains(stack[j].bounds) && stack[j].bounds.intersects(stack[i].bounds))
                        coveredSeen = true;
            }
            return filled.size() == 2 && !coveredSeen;
        }, 10000)) << "cells filled " << filled.size() << ", covered " << coveredSeen << ": " << listed();
    }
}

// The maximised windows tried, by their client's extra arguments.
const QList<QStringList> kMaximisedKinds{{}, {"--inc", "7,13"}};

TEST_F(X11WindowTilingTest, AMaximisedWindowPutBackByUndoIsMaximisedAgain) {
    for (const QStringList& extra : kMaximisedKinds) {
        SCOPED_TRACE(qPrintable(extra.join(' ')));
        clients_.clear();
        const platform::WindowHandle w = focusedMaximisedClient(extra);
        ASSERT_FALSE(HasFatalFailure());
        const QRectF maximisedAt = *frameOf(w);
        tiling().snap(WindowTile::left, false);
        ASSERT_TRUE(commandEnds());
        // A window sized in steps fills its half up to a step.
        const QRectF half = cell(QRectF(0, 0, 0.5, 1));
        // The second kind resizes only in steps of 7 by 13, so the exact half may be out of its
        // reach. It has to stay within the half and miss less than one step: for a half 640 wide,
        // a width above 633 and at most 640.
        if (extra.isEmpty()) {
            ASSERT_TRUE(landsOn(w, half)) << qPrintable(tiling().message());
        } else {
            EXPECT_TRUE(waitUntil([&] {
                const QRectF at = frameOf(w).value_or(QRectF());
                return frameFitsWithin(at, half) && at.width() > half.width() - 7 && at.height() > half.height() - 13;
            })) << qPrintable(TraceText::rect(frameOf(w).value_or(QRectF())));
        }
        EXPECT_TRUE(waitUntil([&] {
            const QList<quint32> now = states(w);
            return !now.contains(ewmh()->_NET_WM_STATE_MAXIMIZED_HORZ) && !now.contains(ewmh()->_NET_WM_STATE_MAXIMIZED_VERT);
        })) << "still maximised after the snap";

        bool undone = false;
        // This work finishes without a value, so await(), which stores one, does not fit and a
        // flag takes its place.
        tiling().restoreOriginalFrame().start([&] { undone = true; });
        ASSERT_TRUE(waitUntil([&] { return undone; }, 30000));
        // State and frame are checked separately: a window given its old rectangle back without
        // the state would look right and yet not be maximised.
        EXPECT_TRUE(waitUntil([&] { return maximised(w); })) << "put back unmaximised";
        EXPECT_TRUE(landsOn(w, maximisedAt)) << qPrintable(TraceText::rect(frameOf(w).value_or(QRectF())));
    }
}

TEST_F(X11WindowTilingTest, MaximisingAMaximisedWindowLeavesItMaximised) {
    for (const QStringList& extra : kMaximisedKinds) {
        SCOPED_TRACE(qPrintable(extra.join(' ')));
        clients_.clear();
        const platform::WindowHandle w = focusedMaximisedClient(extra);
        ASSERT_FALSE(HasFatalFailure());
        const QRectF maximisedAt = *frameOf(w);
        // The second press matters as much as the first: a command that toggled would take the
        // window out of its maximised state. The target is the frame the window manager chose, not
        // the cell, because a window sized in steps may not fill the work area.
        for (int press = 0; press < 2; ++press) {
            tiling().snap(WindowTile::maximize, false);
            ASSERT_TRUE(commandEnds());
            EXPECT_TRUE(landsOn(w, maximisedAt)) << press << " " << qPrintable(TraceText::rect(*frameOf(w))) << " maximised at "
                                                 << qPrintable(TraceText::rect(maximisedAt));
            EXPECT_TRUE(maximised(w)) << press;
        }
    }
}

TEST_F(X11WindowTilingTest, AWindowWithoutAPidPropertyIsTheTargetWhenFocused) {
    // The previous app's window stays where it is; the focused older program moves.
    const platform::WindowHandle previous = client(QRect(600, 300, 400, 300));
    ASSERT_EQ(control().activate(previous), platform::WindowStatus::Success);
    // The window states no pid of its own, while the handle carries the one ClientApp knows. The
    // wait below thus passes only if the app finds the process by some way other than that
    // property.
    const platform::WindowHandle old = client(QRect(200, 150, 400, 300), {"--pid", "none", "--title", "xlogo"});
    ASSERT_EQ(control().activate(old), platform::WindowStatus::Success);
    ASSERT_TRUE(waitUntil([&] { return desktop_->platform().workspace->frontmostApplication().value_or(
                                           platform::RunningApp{}).pid == old.pid; }));
    const QRectF previousAt = *frameOf(previous);
    tiling().snap(WindowTile::left, false);
    ASSERT_TRUE(commandEnds());
    EXPECT_TRUE(landsOn(old, cell(QRectF(0, 0, 0.5, 1)))) << qPrintable(tiling().message());
    EXPECT_EQ(frameOf(previous), previousAt);
}

TEST_F(X11WindowTilingTest, WorkspacesBringBackWindowsNamedOnlyTheOlderWayAndARestoreOfNothingFails) {
    // xterm names its window in WM_NAME alone; the saved title and the one read back agree.
    const platform::WindowHandle latin = client(QRect(40, 60, 400, 300), {"--title", "Caf\u00e9 Docs", "--name-type", "STRING"});
    const platform::WindowHandle compound =
        client(QRect(600, 300, 350, 250), {"--title", "na\u00efve", "--name-type", "COMPOUND_TEXT"});
    // Each title has a letter outside ASCII, so a wrong decoding shows here before the restore,
    // which needs the saved title and the one read later to agree.
    EXPECT_EQ(control().title(latin), QStringLiteral("Caf\u00e9 Docs"));
    EXPECT_EQ(control().title(compound), QStringLiteral("na\u00efve"));
    const QRectF latinAt = *frameOf(latin), compoundAt = *frameOf(compound);
    const auto saved = await(tiling().saveWorkspace("Terminals", "T"));
    ASSERT_TRUE(saved && std::holds_alternative<SavedWindowWorkspace>(*saved));
    const SavedWindowWorkspace work = std::get<SavedWindowWorkspace>(*saved);

    ASSERT_EQ(control().setPosition(latin, QPointF(300, 400)), platform::WindowStatus::Success);
    ASSERT_EQ(control().setPosition(compound, QPointF(100, 100)), platform::WindowStatus::Success);
    ASSERT_TRUE(waitUntil([&] { return frameOf(compound)->topLeft() == QPointF(100, 100); }));
    const auto restored = await(tiling().workspaceLibrary().restoreWorkspaceCommand(work.id));
    ASSERT_TRUE(restored && std::holds_alternative<QString>(*restored));
    EXPECT_EQ(std::get<QString>(*restored), WindowTilingWorkspaces::restoredWorkspaceMessage(2, 0));
    EXPECT_TRUE(landsOn(latin, latinAt));
    EXPECT_TRUE(landsOn(compound, compoundAt));

    // Both closed: nothing can be put back, and the command fails with the summary.
    clients_.clear();
    // A window that still had a frame could be found and put back, and the restore would not come
    // out as empty.
    ASSERT_TRUE(waitUntil([&] { return !frameOf(latin) && !frameOf(compound); }));
    const auto nothing = await(tiling().workspaceLibrary().restoreWorkspaceCommand(work.id));
    ASSERT_TRUE(nothing && std::holds_alternative<WindowCommandError>(*nothing));
    EXPECT_EQ(std::get<WindowCommandError>(*nothing),
              WindowCommandError::nothingRestored(WindowTilingWorkspaces::restoredWorkspaceMessage(0, 2)));
}

TEST_F(X11WindowTilingTest, TitlesInOlderEncodingsReadBackInTheWindowListAndASavedWorkspace) {
    // Stored in WM_NAME as COMPOUND_TEXT by Xlib, as xterm -T stores them.
    const QStringList titles{QStringLiteral("\u65e5\u672c Term"), QStringLiteral("\u4e2d\u6587 Term"),
                             QStringLiteral("\ud55c\uad6d Term"),
                             QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 Term"),
                             QStringLiteral("\u039a\u03b1\u03bb\u03ae Term")};
    // The steps spread the five windows out, the last one at 280,220, so that no two share a
    // place.
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const platform::WindowHandle h =
            client(QRect(40 + 60 * int(i), 60 + 40 * int(i), 300, 200), {"--title", titles[i], "--name-type", "COMPOUND_TEXT"});
        EXPECT_EQ(control().title(h), titles[i]);
    }
    // What the switcher's window list is built from.
    QStringList listed;
    // With no answer the list is empty, and each missing title is then reported by itself.
    for (const TileWindow& w : await(tiling().engine().visibleWindows()).value_or(QList<TileWindow>{}))
        listed.append(w.title);
    for (const QString& title : titles) EXPECT_TRUE(listed.contains(title)) << qPrintable(title);

    const auto saved = await(tiling().saveWorkspace("Terms", "T"));
    ASSERT_TRUE(saved && std::holds_alternative<SavedWindowWorkspace>(*saved));
    QStringList stored;
    for (const LayoutApp& app : std::get<SavedWindowWorkspace>(*saved).layout.apps)
        for (const LayoutWindow& w : app.windows) stored.append(w.title);
    for (const QString& title : titles) EXPECT_TRUE(stored.contains(title)) << qPrintable(title);
}

// A window whose WM_CLASS holds only the instance part, titled by a terminal's escape
// sequences, is listed and saved under that part, with the title a user reads.
TEST_F(X11WindowTilingTest, AOnePartClassNamesTheAppAndTitlesLoseControlCharactersInTheListAndAWorkspace) {
    // The first sequence goes along with its payload "raw", the colour codes vanish and the tab
    // turns into a space, which leaves "build ok done". The literal is split after \x07 because a
    // hex escape takes in as many hex digits as follow, and the b of "build" is one.
    const QString title = QStringLiteral("\x1b]0;raw\x07" "build \x1b[1;32mok\x1b[0m\tdone");
    const QString shown = QStringLiteral("build ok done");
    const platform::WindowHandle h =
        client(QRect(60, 80, 360, 260), {"--class", "oldtool", "--class-parts", "1", "--title", title});
    EXPECT_EQ(control().title(h), shown);
    ASSERT_TRUE(control().application(h.pid));
    EXPECT_EQ(control().application(h.pid)->bundleID, QStringLiteral("oldtool"));

    const QList<TileWindow> visible = await(tiling().engine().visibleWindows()).value_or(QList<TileWindow>{});
    EXPECT_TRUE(std::any_of(visible.cbegin(), visible.cend(), [&](const TileWindow& w) {
        return w.id == h.key && w.title == shown && w.bundleID == QLatin1String("oldtool");
    }));
    const auto saved = await(tiling().saveWorkspace("Old", "O"));
    ASSERT_TRUE(saved && std::holds_alternative<SavedWindowWorkspace>(*saved));
    const QList<LayoutApp> apps = std::get<SavedWindowWorkspace>(*saved).layout.apps;
    const auto app = std::find_if(apps.cbegin(), apps.cend(),
                                  [](const LayoutApp& a) { return a.bundleIdentifier == QLatin1String("oldtool"); });
    ASSERT_NE(app, apps.cend());
    ASSERT_EQ(app->windows.size(), 1);
    EXPECT_EQ(app->windows.first().title, shown);
}

// The bindings as the shortcut settings keep them in "tiling.shortcuts", read when the
// tiling manager is made, and each chord pressed with xdotool as a user would.
class X11WindowTilingKeysTest : public X11WindowTilingTest {
protected:
    void SetUp() override {
        X11WindowTilingTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        // Nothing before this line may call tiling(), because the manager reads the bindings once,
        // when it is made. The base SetUp leaves it untouched.
        ASSERT_TRUE(desktop_->platform().defaults->standard().setValue("tiling.shortcuts", stored()));
        tiling().start();
        // Stops here if a chord was not registered; otherwise each test would fail later, waiting
        // for a key that does nothing. The virtual stored() and registered() have to be overridden
        // together.
        ASSERT_EQ(tiling().hotkeys().registeredActions(), registered());
    }
    // Control+Option 1, Control+Option 3, Command+Control Right arrow, Control+Option Z.
    virtual QByteArray stored() const {
        // The modifiers are sums: 6144 = 4096 + 2048 for Control and Option, 4352 = 4096 + 256 for
        // Control and Command.
        return R"({
            "arrange.vertical": {"keyCode": 18, "modifiers": 6144},
            "arrange.columns": {"keyCode": 20, "modifiers": 6144},
            "window.sendToCell": {"keyCode": 124, "modifiers": 4352},
            "undo": {"keyCode": 6, "modifiers": 6144}
        })";
    }
    virtual QStringList registered() const {
        // In the order registeredActions() reports, which differs from that of the JSON above; the
        // comparison is sensitive to it.
        return {"window.sendToCell", "arrange.vertical", "arrange.columns", "undo"};
    }
    // A failed assertion leaves only this helper, not the test that called it. Success means that
    // the key was sent, not that the app has acted on it.
    void press(const char* chord) { ASSERT_EQ(session_->run("xdotool", {"key", chord}), 0) << chord; }
    void bringToFront(const platform::WindowHandle& h) {
        ASSERT_EQ(control().activate(h), platform::WindowStatus::Success);
        ASSERT_TRUE(waitUntil([&] { return desktop_->platform().workspace->frontmostApplication().value_or(
                                               platform::RunningApp{}).pid == h.pid; }));
    }
    bool logged(const QString& line) {
        // Polls, since a line may be written after the window has already reached its place.
        return waitUntil([&] {
            return std::any_of(logged_.cbegin(), logged_.cend(), [&](const QString& l) { return l.contains(line); });
        }, 5000);
    }
    bool says(const QString& message) {
        return waitUntil([&] { return tiling().message() == message; }, 10000);
    }
};

TEST_F(X11WindowTilingKeysTest, ArrangeChordsPutTwoAndThenThreeWindowsIntoTheCells) {
    const platform::WindowHandle left = client(QRect(60, 80, 300, 250));
    const platform::WindowHandle right = client(QRect(800, 300, 300, 250));
    press("ctrl+alt+1");
    const WindowGridLayout halves = WindowGridLayout::builtin(WindowArrangement::vertical, false);
    EXPECT_TRUE(landsOn(left, cell(halves.cells[0]))) << qPrintable(TraceText::rect(*frameOf(left)));
    EXPECT_TRUE(landsOn(right, cell(halves.cells[1]))) << qPrintable(TraceText::rect(*frameOf(right)));
    // The first arrangement must be finished before a third window appears and the next chord is
    // pressed, or two commands would overlap.
    ASSERT_TRUE(commandEnds());

    // Starts between the other two, so the expected order of the columns, left, middle, right, is
    // the windows' order across the screen.
    const platform::WindowHandle middle = client(QRect(520, 200, 240, 250));
    press("ctrl+alt+3");
    const WindowGridLayout columns = WindowGridLayout::builtin(WindowArrangement::columns, false);
    EXPECT_TRUE(landsOn(left, cell(columns.cells[0]))) << qPrintable(TraceText::rect(*frameOf(left)));
    EXPECT_TRUE(landsOn(middle, cell(columns.cells[1]))) << qPrintable(TraceText::rect(*frameOf(middle)));
    EXPECT_TRUE(landsOn(right, cell(columns.cells[2]))) << qPrintable(TraceText::rect(*frameOf(right)));
    ASSERT_TRUE(commandEnds());
    EXPECT_EQ(tiling().message(), "");
}

TEST_F(X11WindowTilingKeysTest, SendToCellPassesTheTakenCellWalksOnAndUndoPutsTheWindowBack) {
    const WindowGridLayout grid = tiling().arrangeLayout(display().uuid);
    ASSERT_EQ(grid.id, "builtin.quarters");  // the grid of a first start
    const platform::WindowHandle occupant = client(QRect(40, 40, 300, 200));
    // Compared as an optional: no answer fails just as a refusal does.
    ASSERT_EQ(await(tiling().place(tile(occupant), cell(grid.cells[0]), display(), false, false, true)), true);
    ASSERT_TRUE(landsOn(occupant, cell(grid.cells[0])));
    // Across the middle of the screen: in no cell.
    const platform::WindowHandle w = client(QRect(390, 250, 500, 300));
    const QRectF home = *frameOf(w);
    bringToFront(w);
    ASSERT_FALSE(HasFatalFailure());

    press("super+ctrl+Right");
    EXPECT_TRUE(landsOn(w, cell(grid.cells[1]))) << qPrintable(tiling().message());
    ASSERT_TRUE(commandEnds());
    // The dash says that the window came from no cell. Cell 0 is taken, so the first stop is cell
    // 1; the next press starts from 1, goes to 2 and is marked as a repeat.
    EXPECT_TRUE(logged(QStringLiteral("[SendToCell] window=%1 - -> 1 swap=false repeat=false").arg(w.key)));
    // Pressed again for the same window, it walks on to the next cell.
    press("super+ctrl+Right");
    EXPECT_TRUE(landsOn(w, cell(grid.cells[2]))) << qPrintable(tiling().message());
    ASSERT_TRUE(commandEnds());
    EXPECT_TRUE(logged(QStringLiteral("[SendToCell] window=%1 1 -> 2 swap=false repeat=true").arg(w.key)));
    EXPECT_EQ(frameOf(occupant), cell(grid.cells[0]));

    press("ctrl+alt+z");
    // Back to where it was before the first send, not to cell 1: the second send did not replace
    // the remembered original.
    EXPECT_TRUE(landsOn(w, home)) << qPrintable(TraceText::rect(*frameOf(w)));
    EXPECT_TRUE(says(WindowSingleCommands::originalRestoredMessage)) << qPrintable(tiling().message());
    ASSERT_TRUE(commandEnds());
    // The original is forgotten once restored.
    press("ctrl+alt+z");
    EXPECT_TRUE(says(WindowSingleCommands::noOriginalPositionMessage)) << qPrintable(tiling().message());
    EXPECT_EQ(frameOf(w), home);
}

}  // namespace
}  // namespace wendlow::test

namespace wendlow::test {
namespace WENDLOW_UNIT {

// Window drags by the title bar, which the window manager moves while the button is held;
// the hold key (Command, the Super key here) is pressed once the move has begun.
class X11WindowTilingDragTest : public X11WindowTilingTest {
protected:
    void SetUp() override {
        X11WindowTilingTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Without a gap neighbouring cells touch. cell() reads the same setting, so the expected
        // frames match.
        tiling().setGap(0);
        tiling().setDragActivation(QStringLiteral("hold"));
        tiling().setDragDestination(QStringLiteral("zones"));
        tiling().start();
    }
    int xdotool(const QStringList& args) { return session_->run("xdotool", args); }
    // xdotool gets whole pixels, while pointer_ keeps its fractions, so rounding does not add up
    // over many small steps.
    static QString n(double v) { return QString::number(qRound(v)); }
    // Presses on the title bar and starts moving, so that the window manager takes up the move.
    void grabTitleBar(const platform::WindowHandle& h) {
        const QRectF f = *frameOf(h);
        // A point 80 to the right and 8 below the outer frame's corner: for a frame at 500,250
        // that is 580,258, in the title bar. The frame is read anew, as the window manager may not
        // have used the geometry asked for.
        pointer_ = QPointF(f.x() + 80, f.y() + 8);
        ASSERT_EQ(xdotool({"mousemove", n(pointer_.x()), n(pointer_.y()), "mousedown", "1"}), 0);
        for (int i = 0; i < 10; ++i) {
            walk(QPointF(4, 3));
            // A predicate that stays false makes waitUntil a plain pause, in which the app can
            // handle the motion so far. The ten steps of 4,3 move the pointer by 40,30 in all.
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
            // Each step is worked out from the fixed start and turned into the distance still
            // missing, so the twelfth ends on `to` itself. From x = 620 to 260 the steps are 30
            // each: 590, 560 and so on.
            walk(from + (to - from) * i / 12.0 - pointer_);
            waitUntil([] { return false; }, 15);
        }
    }
    // The drag's log lines, for a failure's message.
    std::string dragLog() const { return "\n" + logged_.filter(QStringLiteral("Drag")).join('\n').toStdString(); }
    bool loggedLine(const QString& fragment) {
        // Looks once and does not wait; wrap it in waitUntil where the line may still be on its
        // way.
        return std::any_of(logged_.cbegin(), logged_.cend(), [&](const QString& l) { return l.contains(fragment); });
    }
    // Grabs a new window's title bar, presses the hold key and carries the window over the
    // left-half zone (a fifth of the width in, halfway down) until its preview shows.
    platform::WindowHandle dragIntoLeftZone() {
        const platform::WindowHandle w = client(QRect(500, 250, 400, 300));
        // The grab comes before the key, as the hold key is meant to be pressed in a running move.
        // The function returns with button and key still down, and the caller has to release both.
        grabTitleBar(w);
        EXPECT_EQ(xdotool({"keydown", "super"}), 0);
        const QRectF work = display().visibleFrame.rect();
        walkTo(QPointF(work.x() + 0.2 * work.width(), work.center().y()));
        EXPECT_TRUE(waitUntil([&] { return loggedLine("[WindowTilingDrag] preview tile=left"); }, 5000));
        return w;
    }
    // The position last sent, not one read back from the server. It holds only while nothing else
    // moves the pointer.
    QPointF pointer_;
};

TEST_F(X11WindowTilingDragTest, ATitleBarDragWithTheHoldKeySnapsTheWindowIntoAZone) {
    const platform::WindowHandle w = dragIntoLeftZone();
    // The helper reports through EXPECT_*, which is not fatal, so HasFailure() is asked here and
    // not HasFatalFailure().
    ASSERT_FALSE(HasFailure());
    // The button goes up first, with the hold key still down.
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    EXPECT_TRUE(landsOn(w, cell(unitFrame(WindowTile::left, false)))) << qPrintable(TraceText::rect(*frameOf(w)));
    ASSERT_EQ(xdotool({"keyup", "super"}), 0);
    EXPECT_TRUE(loggedLine(QStringLiteral("[WindowTilingDrag] drop window=%1 tile=left").arg(w.key)));
}

// Which window is under the pointer comes from the server's stacking: JWM lists
// _NET_CLIENT_LIST_STACKING top first, the other way round from the rest.
TEST_F(X11WindowTilingDragTest, ADragOfTheTopOfTwoOverlappingWindowsMovesThatOne) {
    // The two overlap, and the press at about 580,258 falls inside both frames. Position alone
    // can't decide which one is dragged; the stacking order has to.
    const platform::WindowHandle below = client(QRect(420, 220, 400, 300));
    const platform::WindowHandle top = client(QRect(500, 250, 400, 300));
    ASSERT_EQ(control().activate(top), platform::WindowStatus::Success);
    ASSERT_TRUE(waitUntil([&] { return clientWindows(clientPids()).value(0).number == top.key; })) << listed();
    const std::optional<QRectF> belowFrame = frameOf(below);
    grabTitleBar(top);
    ASSERT_EQ(xdotool({"keydown", "super"}), 0);
    const QRectF work = display().visibleFrame.rect();
    walkTo(QPointF(work.x() + 0.2 * work.width(), work.center().y()));
    ASSERT_TRUE(waitUntil([&] { return loggedLine("[WindowTilingDrag] preview tile=left"); }, 5000)) << dragLog();
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    EXPECT_TRUE(landsOn(top, cell(unitFrame(WindowTile::left, false)))) << qPrintable(TraceText::rect(*frameOf(top)));
    ASSERT_EQ(xdotool({"keyup", "super"}), 0);
    EXPECT_EQ(frameOf(below), belowFrame);
}

TEST_F(X11WindowTilingDragTest, ATapOfTheSuperKeyMidDragArmsTheZones) {
    // The key itself reaches the app as a modifier change only, so the tap is not undone.
    tiling().setDragActivation(QStringLiteral("tap"));
    const platform::WindowHandle w = client(QRect(500, 250, 400, 300));
    grabTitleBar(w);
    // Mid drag means once the app has seen the window follow the pointer, which a window
    // manager on a busy machine takes up late; a tap before that is rightly ignored.
    for (int i = 0; i < 100 && !loggedLine("nativeMovement.confirmed"); ++i) {
        walk(QPointF(2, 0));
        waitUntil([] { return false; }, 50);
    }
    ASSERT_TRUE(loggedLine("nativeMovement.confirmed"));
    ASSERT_EQ(xdotool({"key", "super"}), 0);
    const QRectF work = display().visibleFrame.rect();
    walkTo(QPointF(work.x() + 0.2 * work.width(), work.center().y()));
    EXPECT_TRUE(waitUntil([&] { return loggedLine("[WindowTilingDrag] preview tile=left"); }, 5000));
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    EXPECT_TRUE(landsOn(w, cell(unitFrame(WindowTile::left, false)))) << qPrintable(TraceText::rect(*frameOf(w)));
}

TEST_F(X11WindowTilingDragTest, ADropAtEachScreenEdgeAndCornerLandsInThePreviewedZone) {
    // Window managers tile or maximise a window dropped at an edge themselves (KWin, xfwm4);
    // while our zones are armed, the zone the preview showed wins.
    const QRectF screen = display().visibleFrame.rect();
    // Two pixels inside the work area, so each point lies on the screen and close enough to the
    // edge to count as one.
    const qreal l = screen.left() + 2, r = screen.right() - 2, t = screen.top() + 2, b = screen.bottom() - 2;
    const qreal cx = screen.center().x(), cy = screen.center().y();
    const struct {
        const char* name;
        QPointF at;
    } cases[] = {{"left", {l, cy}},        {"right", {r, cy}},        {"top", {cx, t}},
                 {"bottom", {cx, b}},      {"top left", {l, t}},      {"top right", {r, t}},
                 {"bottom left", {l, b}},  {"bottom right", {r, b}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clients_.clear();
        // Without this, "placement.finished" from the case before would end the wait below at
        // once.
        logged_.clear();
        const platform::WindowHandle w = client(QRect(500, 250, 400, 300));
        grabTitleBar(w);
        ASSERT_EQ(xdotool({"keydown", "super"}), 0);
        walkTo(c.at);
        // The preview shows the zone under the release point.
        WindowTilingDragController& drag = WindowTilingDragController::shared();
        // The expected frame comes from the controller's own answer for the release point, so the
        // test compares what the preview promised with where the window ends up.
        const std::optional<DropTarget> target = drag.dropTarget(c.at);
        ASSERT_TRUE(target);
        // Waits until the app has handled the last motion; a release before that could drop into a
        // zone passed on the way.
        ASSERT_TRUE(waitUntil([&] { return drag.lastTile == target->key; }, 5000)) << qPrintable(target->key) << dragLog();
        ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
        ASSERT_TRUE(waitUntil([&] { return loggedLine("placement.finished"); }, 10000)) << dragLog();
        ASSERT_EQ(xdotool({"keyup", "super"}), 0);
        EXPECT_TRUE(landsOn(w, target->frame))
            << qPrintable(target->key + " " + TraceText::rect(frameOf(w).value_or(QRectF())));
        // On the desktop the drag began on (fluxbox carries a window pushed past a side to the next).
        EXPECT_EQ(desktopOf(w), 0u);
        EXPECT_EQ(desktop_->connection().cardinal(desktop_->connection().root(), ewmh()->_NET_CURRENT_DESKTOP), 0u);
    }
}

TEST_F(X11WindowTilingDragTest, EscapeMidDragDisarmsAndTheReleasePlacesNothing) {
    const platform::WindowHandle w = dragIntoLeftZone();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil([&] { return loggedLine("drag.disarmed"); }, 5000));
    // The hold key is still down, so this move shows that motion after Escape does not arm the
    // zones again.
    walk(QPointF(3, 3));
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    // Something that should not happen can't be waited for, so a fixed pause gives a mistaken drop
    // the time to show.
    waitUntil([] { return false; }, 600);
    ASSERT_EQ(xdotool({"keyup", "super"}), 0);
    EXPECT_FALSE(loggedLine("[WindowTilingDrag] drop window="));
    EXPECT_NE(frameOf(w), cell(unitFrame(WindowTile::left, false)));
}

}  // namespace
}  // namespace wendlow::test

namespace wendlow::test {
namespace WENDLOW_UNIT {

// The open grid, toggled by its chord (Control+Option G, as the shortcut settings keep it in
// "tiling.shortcuts") pressed with xdotool.
class X11WindowTilingGridTest : public X11WindowTilingKeysTest {
protected:
    void SetUp() override {
        // The grid tour, which takes the first grid's keys, is not what these tests are about.
        X11WindowTilingKeysTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Written before a test opens its first grid.
        ASSERT_TRUE(desktop_->platform().defaults->standard().setValue(GridTour::seenKey, true));
    }
    QByteArray stored() const override { return R"({"layout.picker": {"keyCode": 5, "modifiers": 6144}})"; }
    QStringList registered() const override { return {TilingHotkeyAction::layoutPickerID}; }
    WindowTilingDragController& drag() { return WindowTilingDragController::shared(); }
    bool gridShown(bool shown) {
        // Both signs must agree. For shown = true, empty() has to be false, and false != true
        // holds; for shown = false, empty() has to be true, and true != false holds.
        return waitUntil([&] { return tilingGridIsOpen() == shown && drag().gridPanels().empty() != shown; }, 5000);
    }
};

class X11WindowTilingGridTwoMonitorsTest : public X11WindowTilingGridTest {
protected:
    void SetUp() override {
        monitors_ = 2;
        X11WindowTilingGridTest::SetUp();
    }
};

TEST_F(X11WindowTilingGridTwoMonitorsTest, TheGridChordShowsTheGridOnBothMonitorsItsArrowsStepAndEscapeClosesIt) {
    ASSERT_EQ(LayoutDisplay::currentDisplays().size(), 2);
    press("ctrl+alt+g");
    ASSERT_TRUE(gridShown(true));
    QList<QRectF> panels;
    for (const WindowTilingDragController::GridPanel& p : drag().gridPanels()) panels.append(p.frame);
    // The order of the panels is not relied on: sorted by x they line up with display(0) and
    // display(1), which also count from the left.
    std::sort(panels.begin(), panels.end(), [](const QRectF& a, const QRectF& b) { return a.x() < b.x(); });
    EXPECT_EQ(panels, (QList<QRectF>{display(0).visibleFrame.rect(), display(1).visibleFrame.rect()}));
    EXPECT_EQ(drag().carouselPanelCount(), 2);
    // The arrows step along the toolbar's row (the next layout, or the new grid's tile after
    // the last one) on both monitors, and back.
    auto shown = [&] {
        // Gives the toolbar's position one comparable name: "+" on the new grid's tile, otherwise
        // the open layout's id, or an empty id with no layout open.
        return drag().plusTileActive() ? QStringLiteral("+") : tiling().openGridLayout().value_or(WindowGridLayout{}).id;
    };
    const QString first = shown();
    press("Right");
    EXPECT_TRUE(waitUntil([&] { return shown() != first; }, 5000));
    EXPECT_EQ(drag().gridPanels().size(), 2u);
    press("Left");
    EXPECT_TRUE(waitUntil([&] { return shown() == first; }, 5000)) << qPrintable(shown());

    press("Escape");
    EXPECT_TRUE(gridShown(false));
    EXPECT_EQ(drag().carouselPanelCount(), 0);
    // The same chord opens it again and closes it.
    press("ctrl+alt+g");
    ASSERT_TRUE(gridShown(true));
    press("ctrl+alt+g");
    EXPECT_TRUE(gridShown(false));
}

// Command-Return belongs to the grid only while it is open: before and after, the focused
// window of another client gets it.
TEST_F(X11WindowTilingGridTest, CommandReturnIsTheGridsOnlyWhileItIsOpen) {
    const auto commandReturn = platform::x11::X11Hotkeys::xChord(36, platform::Modifier::Command);
    ASSERT_TRUE(commandReturn);
    const xcb_keycode_t xReturn = commandReturn->first;
    const platform::WindowHandle w = client(QRect(300, 200, 500, 300));
    // A separate connection to the X server that notes the keys it receives, so it stands for
    // another program's window.
    OtherClient other(session_->display());
    const xcb_window_t editor = other.mapWindow(4242, "Editor", "_NET_WM_WINDOW_TYPE_NORMAL", {100, 100, 300, 200});
    ASSERT_TRUE(waitUntil([&] { return other.isShown(editor); }));
    ASSERT_EQ(session_->run("xdotool", {"windowfocus", "--sync", QString::number(editor)}), 0);
    auto editorGot = [&](int returns) {
        // The count runs through the whole test and must match exactly: 1 after the first press,
        // still 1 while the grid is open, 2 after it has closed.
        return waitUntil([&] { return other.keysPressed.count(xReturn) == returns; }, 5000);
    };

    press("super+Return");
    ASSERT_TRUE(editorGot(1)) << "the grid is closed";

    press("ctrl+alt+g");
    ASSERT_TRUE(gridShown(true));
    // The focus goes back to the editor on purpose: the chord must reach the grid even though
    // another client's window has the keyboard.
    ASSERT_EQ(session_->run("xdotool", {"windowfocus", "--sync", QString::number(editor)}), 0);
    press("super+Return");
    const WindowGridLayout grid = tiling().openGridLayout().value_or(tiling().currentLayout());
    EXPECT_TRUE(waitUntil([&] {
        const QRectF at = frameOf(w).value_or(QRectF());
        return std::any_of(grid.cells.cbegin(), grid.cells.cend(), [&](const QRectF& c) { return at == cell(c); });
    }, 10000)) << qPrintable(TraceText::rect(frameOf(w).value_or(QRectF())));
    ASSERT_TRUE(commandEnds());
    // Read without waiting, but only after the arrangement has ended, so the key has by then been
    // dealt with.
    EXPECT_EQ(other.keysPressed.count(xReturn), 1) << "the grid took it";

    EXPECT_TRUE(tilingGridIsOpen()) << "arranging leaves the grid open";
    press("Escape");
    ASSERT_TRUE(gridShown(false));
    ASSERT_EQ(session_->run("xdotool", {"windowfocus", "--sync", QString::number(editor)}), 0);
    press("super+Return");
    EXPECT_TRUE(editorGot(2)) << "released with the grid";
}

}  // namespace
}  // namespace wendlow::test
