// The built app driven end to end on a private X session, as a user would: its chords, drags
// and workspace commands given with xdotool and its command line, and each outcome read from
// the window manager itself (the frame window it put around the client, its EWMH state).
// The same tests run under each window manager the session can start.

#include "TestWindowClient.h"
#include "X11AppEnvironment.h"
#include "X11LiveDesktopTest.h"

#include "services/layoutmodel/GridGeometry.h"
#include "services/windowlayout/GridTour.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/windowlayout/TilingHotkeyAction.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "services/layoutmodel/WindowLayout.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace wendlow::test {
namespace WENDLOW_UNIT {

constexpr double kGap = 4;

// The chords the app is given ("tiling.shortcuts", key codes and modifiers as the shortcut
// settings keep them) and the same chords as xdotool presses them.
struct Chord {
    QString action;
    int keyCode;
    int modifiers;
    const char* keys;
};
// Built on first use: the action names live in the services library, whose constants need
// not be initialised yet while this file's own globals are.
const Chord& arrangeHalvesChord() {
    static const Chord chord{"arrange.vertical", 18, 6144, "ctrl+alt+1"};
    return chord;
}
// Not Super+Control Right: fluxbox takes that to carry a window to the next desktop.
const Chord& sendToCellChord() {
    static const Chord chord{TilingHotkeyAction::sendToCellID, 125, 4352, "super+ctrl+Down"};
    return chord;
}
const Chord& undoChord() {
    static const Chord chord{TilingHotkeyAction::undoID, 6, 6144, "ctrl+alt+z"};
    return chord;
}
// Not Control+Option N: the app keeps that for a new note.
const Chord& nextDisplayChord() {
    static const Chord chord{TilingHotkeyAction::screenNextID, 38, 6144, "ctrl+alt+j"};
    return chord;
}
const Chord& snapLeftChord() {
    static const Chord chord{TilingHotkeyAction::snapID(WindowTile::left), 4, 6144, "ctrl+alt+h"};
    return chord;
}

class X11AppWindowCommandsTest : public X11LiveDesktopTest {
protected:
    void SetUp() override {
        X11LiveDesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("wmctrl").isEmpty())
            GTEST_SKIP() << "xdotool or wmctrl is not installed";
        ASSERT_TRUE(appHome_.isValid() && runtime_.isValid());
        QObject::connect(&app_, &QProcess::readyRead, [this] { output_ += app_.readAll(); });
        // The app and the window manager are other processes, whose changes need not wake
        // this one: waits look again at least every 20 ms.
        tick_.start(20);
    }
    void prepareSession() override {
        if (monitors_ > 1) splitIntoTwoMonitors();
    }
    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            app_.terminate();
            if (!app_.waitForFinished(5000)) app_.kill(), app_.waitForFinished(5000);
        }
        clients_.clear();
        X11LiveDesktopTest::TearDown();
    }

    // Starts the app past its first run with the chords and the drag settings, and waits
    // until its hotkeys are registered.
    void startApp(const QString& dragActivation = "hold", const QString& dragDestination = "zones") {
        QJsonObject shortcuts;
        for (const Chord& c : {arrangeHalvesChord(), sendToCellChord(), undoChord(), nextDisplayChord(), snapLeftChord()})
            shortcuts[c.action] = QJsonObject{{"keyCode", c.keyCode}, {"modifiers", c.modifiers}};
        const QByteArray encoded = QJsonDocument(shortcuts).toJson(QJsonDocument::Compact).toBase64();
        const QJsonObject settings{
            {"hasCompletedOnboarding", QJsonObject{{"t", "bool"}, {"v", true}}},
            {"tiling.shortcuts", QJsonObject{{"t", "data"}, {"v", QString::fromLatin1(encoded)}}},
            {"tiling.gap", QJsonObject{{"t", "double"}, {"v", kGap}}},
            {"tiling.dragActivation", QJsonObject{{"t", "string"}, {"v", dragActivation}}},
            {"tiling.dragDestination", QJsonObject{{"t", "string"}, {"v", dragDestination}}},
            {GridTour::seenKey, QJsonObject{{"t", "bool"}, {"v", true}}},
        };
        const QString config = appHome_.path() + "/config/Wendlow";
        ASSERT_TRUE(QDir().mkpath(config));
        QFile file(config + "/com.corvalen.wendlow.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(settings).toJson());
        file.close();
        app_.setProcessEnvironment(environment());
        app_.setProcessChannelMode(QProcess::MergedChannels);
        app_.start(QStringLiteral(WENDLOW_APP_BINARY), QStringList{});
        ASSERT_TRUE(app_.waitForStarted());
        // The app's own chords are registered in the same turn as the tiling chords, just before.
        // An app that ended meanwhile fails at once, with what it printed.
        ASSERT_TRUE(waitUntil(
            [&] { return traced().contains("[Hotkey] Registered") || app_.state() == QProcess::NotRunning; },
            kAppStartBoundMs));
        ASSERT_TRUE(traced().contains("[Hotkey] Registered")) << output_.toStdString();
    }
    // What the app printed and its log file's trace lines.
    QByteArray traced() const {
        QFile log(appHome_.path() + "/state/Wendlow/wendlow.log");
        return output_ + (log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray());
    }
    QProcessEnvironment environment() const {
        return x11AppEnvironment(session_->display(), appHome_.path(), runtime_.path());
    }

    // A window of the test app at `geometry`, once the window manager has framed it.
    quint32 client(const QRect& geometry, const QStringList& extra = {}) {
        clients_.push_back(std::make_unique<ClientApp>(
            *session_, QStringList{"--geometry", QStringLiteral("%1,%2,%3,%4")
                                                     .arg(geometry.x())
                                                     .arg(geometry.y())
                                                     .arg(geometry.width())
                                                     .arg(geometry.height())} +
                           extra));
        const quint32 w = clients_.back()->window();
        EXPECT_NE(w, 0u);
        EXPECT_TRUE(waitUntil([&] { return managed(w); })) << "never framed";
        return w;
    }
    bool managed(quint32 w) {
        return x().cardinals(x().root(), x().ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW).contains(w) &&
               x().cardinals(w, x().ewmh()->_NET_FRAME_EXTENTS).size() == 4 && shownWhereVisible(w);
    }

    platform::x11::X11Connection& x() { return desktop_->connection(); }
    int run(const QString& program, const QStringList& args) { return session_->run(program, args); }
    static QString hex(quint32 w) { return "0x" + QString::number(w, 16); }
    void press(const Chord& chord) { ASSERT_EQ(run("xdotool", {"key", chord.keys}), 0) << chord.keys; }
    // The app takes no window command while one still runs, and a command goes on a little
    // after its window has landed (it reads the frame back): the next chord waits that out.
    void pressAfterTheLastCommand(const Chord& chord) {
        (void)waitUntil([] { return false; }, 600);
        press(chord);
    }
    void focus(quint32 w) {
        ASSERT_EQ(run("wmctrl", {"-i", "-a", hex(w)}), 0);
        ASSERT_TRUE(waitUntil([&] { return x().cardinal(x().root(), x().ewmh()->_NET_ACTIVE_WINDOW) == w; }));
    }
    void moveTo(quint32 w, const QRect& r) {
        ASSERT_EQ(run("wmctrl", {"-i", "-r", hex(w), "-e",
                                 QStringLiteral("0,%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())}),
                  0);
    }

    // The outer frame the window manager drew around `w`: its frame window, the child of the
    // root that holds the client.
    QRect outerFrame(quint32 w) {
        xcb_connection_t* c = x().xcb();
        for (xcb_window_t at = w;;) {
            XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr));
            if (!tree) return {};
            if (tree->parent == tree->root) {
                XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, at), nullptr));
                if (!g) return {};
                const int border = 2 * g->border_width;
                return QRect(g->x, g->y, g->width + border, g->height + border);
            }
            at = tree->parent;
        }
    }
    // Waits until each edge of the outer frame is on the target's, or short of it by less
    // than the window's resize increment along that edge.
    bool landsOn(quint32 w, const QRectF& target, QSize increments = QSize(1, 1)) {
        const QRect t = target.toRect();
        return waitUntil([&] {
            const QRect f = outerFrame(w);
            auto near = [](int a, int b, int step) { return std::abs(a - b) < step; };
            return f.x() == t.x() && f.y() == t.y() && near(f.right(), t.right(), increments.width()) &&
                   near(f.bottom(), t.bottom(), increments.height());
        }, 10000);
    }
    std::string framed(quint32 w) {
        const QRect f = outerFrame(w);
        return QStringLiteral("%1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).toStdString();
    }
    bool maximised(quint32 w) {
        const QList<quint32> state = x().cardinals(w, x().ewmh()->_NET_WM_STATE, XCB_ATOM_ATOM);
        return state.contains(x().ewmh()->_NET_WM_STATE_MAXIMIZED_VERT) ||
               state.contains(x().ewmh()->_NET_WM_STATE_MAXIMIZED_HORZ);
    }

    // The i-th display from the left, and a cell of the grid on it as the app computes it.
    LayoutDisplay display(int i = 0) {
        QList<LayoutDisplay> all = LayoutDisplay::currentDisplays();
        std::sort(all.begin(), all.end(),
                  [](const LayoutDisplay& a, const LayoutDisplay& b) { return a.visibleFrame.x < b.visibleFrame.x; });
        return i < all.size() ? all[i] : LayoutDisplay{};
    }
    QRectF cell(const QRectF& unit, int screen = 0) { return gridCellFrame(unit, display(screen).visibleFrame.rect(), kGap); }

    // `wendlow workspace …` against the running app; its exit code and what it printed.
    std::pair<int, QByteArray> workspace(const QStringList& arguments) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(WENDLOW_APP_BINARY), QStringList{"workspace"} + arguments);
        if (!p.waitForFinished(30000)) return {-1, {}};
        return {p.exitCode(), p.readAllStandardOutput() + p.readAllStandardError()};
    }

    int monitors_ = 1;
    QTemporaryDir appHome_;
    QTemporaryDir runtime_;
    QProcess app_;
    QByteArray output_;
    QTimer tick_;
    std::vector<std::unique_ptr<ClientApp>> clients_;
};

const WindowGridLayout& halves() {
    static const WindowGridLayout layout = WindowGridLayout::builtin(WindowArrangement::vertical, false);
    return layout;
}

TEST_F(X11AppWindowCommandsTest, SnapSendToCellAndRestoreMoveTheFocusedWindow) {
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    const quint32 other = client(QRect(700, 420, 300, 200), {"--title", "Other"});
    const quint32 w = client(QRect(390, 250, 500, 300), {"--title", "Focused"});
    const QRect home = outerFrame(w), otherHome = outerFrame(other);
    focus(w);

    press(snapLeftChord());
    EXPECT_TRUE(landsOn(w, cell(unitFrame(WindowTile::left, false)))) << framed(w);
    // The default grid is the quarters; from the left half the next cell is a quarter.
    pressAfterTheLastCommand(sendToCellChord());
    const WindowGridLayout quarters = WindowGridLayout::builtin(WindowArrangement::quarters, false);
    EXPECT_TRUE(waitUntil([&] {
        return std::any_of(quarters.cells.cbegin(), quarters.cells.cend(),
                           [&](const QRectF& c) { return outerFrame(w) == cell(c).toRect(); });
    })) << framed(w);
    pressAfterTheLastCommand(undoChord());
    EXPECT_TRUE(landsOn(w, home)) << framed(w);
    EXPECT_EQ(outerFrame(other), otherHome);
}

TEST_F(X11AppWindowCommandsTest, ArrangingTakesInAMaximisedWindow) {
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    const quint32 left = client(QRect(60, 80, 300, 250), {"--state", "MAXIMIZED_VERT,MAXIMIZED_HORZ"});
    ASSERT_TRUE(waitUntil([&] { return maximised(left); }));
    const quint32 right = client(QRect(800, 300, 300, 250));
    focus(right);
    press(arrangeHalvesChord());
    const QList<QRect> cells{cell(halves().cells[0]).toRect(), cell(halves().cells[1]).toRect()};
    EXPECT_TRUE(waitUntil([&] {
        const QList<QRect> at{outerFrame(left), outerFrame(right)};
        return std::is_permutation(at.cbegin(), at.cend(), cells.cbegin());
    })) << framed(left) << " / " << framed(right);
    EXPECT_FALSE(maximised(left));
}

// Two windows of one app with the same frame, one of them on another desktop: the command
// moves the one in sight and leaves the other where it is.
TEST_F(X11AppWindowCommandsTest, ArrangingMovesTheVisibleOfTwoSameFrameWindows) {
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    const QStringList samePid{"--pid", "4343", "--class", "Twin"};
    const QRect place(100, 120, 420, 300);
    const quint32 hidden = client(place, samePid + QStringList{"--desktop", "2", "--title", "Twin"});
    const quint32 visible = client(place, samePid + QStringList{"--title", "Twin"});
    const quint32 second = client(QRect(700, 300, 300, 250));
    const QRect hiddenAt = outerFrame(hidden);
    focus(visible);
    press(arrangeHalvesChord());
    const QList<QRect> cells{cell(halves().cells[0]).toRect(), cell(halves().cells[1]).toRect()};
    EXPECT_TRUE(waitUntil([&] {
        const QList<QRect> at{outerFrame(visible), outerFrame(second)};
        return std::is_permutation(at.cbegin(), at.cend(), cells.cbegin());
    })) << framed(visible) << " / " << framed(second);
    EXPECT_EQ(outerFrame(hidden), hiddenAt);
    EXPECT_EQ(x().cardinal(hidden, x().ewmh()->_NET_WM_DESKTOP), 2u);
}

// A window without _NET_WM_PID, as older X programs map them, focused: the snap moves it and
// nothing else.
TEST_F(X11AppWindowCommandsTest, ASnapMovesAFocusedWindowWithoutAPid) {
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    const quint32 previous = client(QRect(600, 300, 400, 300), {"--title", "Previous"});
    focus(previous);
    const quint32 old = client(QRect(200, 150, 360, 280), {"--pid", "none", "--title", "xlogo", "--class", "XLogo"});
    const QRect previousAt = outerFrame(previous);
    focus(old);
    press(snapLeftChord());
    EXPECT_TRUE(landsOn(old, cell(unitFrame(WindowTile::left, false)))) << framed(old);
    EXPECT_EQ(outerFrame(previous), previousAt);
}

// Windows that name themselves through WM_NAME only, as xterm does, in each of its types.
TEST_F(X11AppWindowCommandsTest, AWorkspaceRestoresWindowsTitledTheOlderWay) {
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    struct Window {
        QStringList options;
        QRect at;
    };
    const Window windows[] = {
        {{"--title", "Café Docs", "--name-type", "STRING"}, QRect(40, 60, 400, 300)},
        {{"--title", "Shell ✓", "--name-type", "UTF8_STRING"}, QRect(600, 300, 350, 250)},
        {{"--title", "Plain"}, QRect(300, 420, 320, 220)},
    };
    QList<quint32> ids;
    QList<QRect> saved;
    for (const Window& w : windows) {
        ids << client(w.at, w.options);
        saved << outerFrame(ids.back());
    }
    const auto [saveCode, saveOut] = workspace({"save", "Work"});
    ASSERT_EQ(saveCode, 0) << saveOut.toStdString();
    const QString id = QJsonDocument::fromJson(saveOut).object().value("id").toString();
    ASSERT_FALSE(id.isEmpty()) << saveOut.toStdString();

    for (int i = 0; i < ids.size(); ++i) moveTo(ids[i], QRect(500 - 100 * i, 100 + 50 * i, 300, 200));
    ASSERT_TRUE(waitUntil([&] { return outerFrame(ids[0]) != saved[0]; }));

    const auto [restoreCode, restoreOut] = workspace({"restore", id});
    EXPECT_EQ(restoreCode, 0) << restoreOut.toStdString();
    for (int i = 0; i < ids.size(); ++i) EXPECT_TRUE(landsOn(ids[i], saved[i])) << i << ": " << framed(ids[i]);
}

class X11AppWindowCommandsTwoMonitorsTest : public X11AppWindowCommandsTest {
protected:
    void SetUp() override {
        monitors_ = 2;
        X11AppWindowCommandsTest::SetUp();
    }
};

TEST_F(X11AppWindowCommandsTwoMonitorsTest, NextDisplayMovesTheSnappedWindowToTheSameCellThere) {
    ASSERT_EQ(LayoutDisplay::currentDisplays().size(), 2);
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    const quint32 w = client(QRect(40, 100, 300, 300));
    focus(w);
    press(snapLeftChord());
    ASSERT_TRUE(landsOn(w, cell(unitFrame(WindowTile::left, false), 0))) << framed(w);
    pressAfterTheLastCommand(nextDisplayChord());
    EXPECT_TRUE(landsOn(w, cell(unitFrame(WindowTile::left, false), 1))) << framed(w);
}

// The quick switcher on its chord (Super+0 unless set otherwise) over another app's focused
// window, as a user opens it again and again.
class X11AppSwitcherTest : public X11AppWindowCommandsTest {
protected:
    // The switcher's window while the window manager shows it (viewable), else 0.
    quint32 shownSwitcher() {
        xcb_connection_t* c = x().xcb();
        for (quint32 w : x().cardinals(x().root(), x().ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW)) {
            if (x().bytes(w, x().ewmh()->_NET_WM_NAME) != "Quick Switcher") continue;
            XcbReply<xcb_get_window_attributes_reply_t> a(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) return w;
        }
        return 0;
    }
    quint32 active() { return x().cardinal(x().root(), x().ewmh()->_NET_ACTIVE_WINDOW).value_or(0); }
    // The window's own rectangle on the root (inside any frame).
    QRect onRoot(quint32 w) {
        xcb_connection_t* c = x().xcb();
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
        XcbReply<xcb_translate_coordinates_reply_t> t(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, x().root(), 0, 0), nullptr));
        return g && t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
    }
};

// Each press opens it with the keyboard, centred on the work area, and the next press closes
// it and hands the keyboard back: ten times in a row, also under KWin with its compositor on a
// busy machine, where a panel slow to map was once left unshown or behind.
TEST_F(X11AppSwitcherTest, EveryPressOpensItCentredWithTheKeyboard) {
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    const quint32 w = client(QRect(60, 60, 500, 400));
    focus(w);
    ASSERT_FALSE(HasFatalFailure());
    const QPointF centre = display().visibleFrame.rect().center();
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        quint32 panel = 0;
        // A returning user's chord works from the start on; the app drops a press in the
        // moment after a close: a press it dropped is pressed again.
        for (int drops = 0;;) {
            ASSERT_LE(drops, 3) << "every press dropped";
            const qsizetype dropped = traced().count("show dropped");
            ASSERT_EQ(run("xdotool", {"key", "super+0"}), 0);
            ASSERT_TRUE(waitUntil([&] {
                return ((panel = shownSwitcher()) != 0 && active() == panel) ||
                       traced().contains("blocked during onboarding") || traced().count("show dropped") > dropped;
            }, 10000)) << "shown " << shownSwitcher() << ", active " << active() << "\n" << output_.toStdString();
            ASSERT_FALSE(traced().contains("blocked during onboarding")) << "turned away by the first-run check";
            if (panel != 0 && active() == panel) break;
            ++drops;
        }
        const QRect at = onRoot(panel);
        EXPECT_LE(std::abs(at.center().x() - centre.x()), 1.0) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        EXPECT_LE(std::abs(at.center().y() - centre.y()), 1.0) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        ASSERT_EQ(run("xdotool", {"key", "super+0"}), 0);
        ASSERT_TRUE(waitUntil([&] { return shownSwitcher() == 0 && active() == w; }, 10000))
            << "shown " << shownSwitcher() << ", active " << active();
    }
}

// The window manager gone (killed, or between one and its replacement): nobody answers a
// request to activate a window, yet the switcher takes the keyboard from the window that had
// it, Escape closes it, and that window has the keyboard again.
class X11AppWithoutWindowManagerTest : public X11AppSwitcherTest {
protected:
    // The top-level window named `name` while it shows (viewable), else 0.
    quint32 shownTopLevel(const QByteArray& name) {
        xcb_connection_t* c = x().xcb();
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x().root()), nullptr));
        if (!tree) return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (x().bytes(children[i], x().ewmh()->_NET_WM_NAME) != name) continue;
            XcbReply<xcb_get_window_attributes_reply_t> a(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) return children[i];
        }
        return 0;
    }
    quint32 inputFocus() {
        XcbReply<xcb_get_input_focus_reply_t> f(
            xcb_get_input_focus_reply(x().xcb(), xcb_get_input_focus(x().xcb()), nullptr));
        return f ? f->focus : 0;
    }
    bool exists(quint32 w) {
        XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(x().xcb(), xcb_get_window_attributes(x().xcb(), w), nullptr));
        return bool(a);
    }
};

TEST_F(X11AppWithoutWindowManagerTest, EscapeClosesTheSwitcherAndTheKeyboardGoesBack) {
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    const quint32 w = client(QRect(60, 60, 500, 400));
    const quint32 check = x().cardinal(x().root(), x().ewmh()->_NET_SUPPORTING_WM_CHECK).value_or(0);
    ASSERT_NE(check, 0u);
    ASSERT_TRUE(session_->killWindowManager());
    // Once the server has destroyed its check window, the app has been told before any key.
    ASSERT_TRUE(waitUntil([&] { return !exists(check); }));
    // Away from where the switcher opens: with no window manager the keyboard would otherwise
    // follow the pointer into it.
    ASSERT_EQ(run("xdotool", {"mousemove", "5", "5"}), 0);
    ASSERT_EQ(run("xdotool", {"windowfocus", QString::number(w)}), 0);
    ASSERT_TRUE(waitUntil([&] { return inputFocus() == w; }));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        quint32 panel = 0;
        ASSERT_EQ(run("xdotool", {"key", "super+0"}), 0);
        ASSERT_TRUE(waitUntil([&] {
            return (panel = shownTopLevel("Quick Switcher")) != 0 && inputFocus() == panel;
        }, 30000)) << "shown " << shownTopLevel("Quick Switcher") << ", focus " << inputFocus() << "\n"
                   << output_.toStdString();
        ASSERT_EQ(run("xdotool", {"key", "Escape"}), 0);
        EXPECT_TRUE(waitUntil([&] { return shownTopLevel("Quick Switcher") == 0; }, 10000)) << output_.toStdString();
        EXPECT_TRUE(waitUntil([&] { return inputFocus() == w; }, 10000)) << "focus " << inputFocus() << "\n" << output_.toStdString();
    }
}

// The keyboard where the app's windows come and go on a desktop with no other window.
class X11AppKeyboardTest : public X11AppSwitcherTest {
protected:
    // Our managed window whose title begins with `prefix` while it shows, else 0.
    quint32 shownTitled(const QByteArray& prefix) {
        xcb_connection_t* c = x().xcb();
        for (quint32 w : x().cardinals(x().root(), x().ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW)) {
            if (!x().bytes(w, x().ewmh()->_NET_WM_NAME).startsWith(prefix)) continue;
            XcbReply<xcb_get_window_attributes_reply_t> a(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) return w;
        }
        return 0;
    }
    quint32 inputFocus() {
        XcbReply<xcb_get_input_focus_reply_t> f(
            xcb_get_input_focus_reply(x().xcb(), xcb_get_input_focus(x().xcb()), nullptr));
        return f ? f->focus : 0;
    }
};

// A note that had the keyboard hidden where no other app's window shows, only a tray's dock:
// jwm, taking the note's frame away, leaves the keyboard with nobody, yet the app's chords
// still reach it.
TEST_F(X11AppKeyboardTest, ANoteHiddenWithNoOtherWindowLeavesTheKeyboardWhereChordsWork) {
    if (QStandardPaths::findExecutable("trayer").isEmpty()) GTEST_SKIP() << "trayer is not installed";
    QProcess tray;
    tray.setProcessEnvironment(session_->environment());
    tray.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                          "--SetDockType", "true", "--transparent", "false"});
    ASSERT_TRUE(tray.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return shownTitled("panel") != 0; }, 10000)) << "the tray did not show";
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    quint32 note = 0;
    ASSERT_EQ(run("xdotool", {"key", "ctrl+alt+n"}), 0);
    ASSERT_TRUE(waitUntil([&] { return (note = shownTitled("Note")) != 0 && inputFocus() == note; }, 10000))
        << "focus " << inputFocus() << "\n" << output_.toStdString();
    ASSERT_EQ(run("xdotool", {"key", "ctrl+alt+n"}), 0);
    ASSERT_TRUE(waitUntil([&] { return shownTitled("Note") == 0; }, 10000)) << output_.toStdString();
    EXPECT_TRUE(waitUntil([&] { return inputFocus() != XCB_NONE; }, 5000)) << "the keyboard is with nobody";
    ASSERT_EQ(run("xdotool", {"key", "super+0"}), 0);
    EXPECT_TRUE(waitUntil([&] { return shownSwitcher() != 0; }, 10000)) << "focus " << inputFocus() << "\n"
                                                                         << output_.toStdString();
}

// Title-bar drags with the Super key, tapped or held, carrying a window whose size moves in
// steps: its frame ends on the target as closely as its steps allow.
class X11AppWindowDragsTest : public X11AppWindowCommandsTest {
protected:
    static constexpr QSize kSteps{7, 13};
    static QString n(double v) { return QString::number(qRound(v)); }
    quint32 steppedClient() {
        return client(QRect(500, 250, 400, 300), {"--inc", QStringLiteral("%1,%2").arg(kSteps.width()).arg(kSteps.height())});
    }
    // Presses on the title bar and walks a little, so the window manager takes up the move.
    void grabTitleBar(quint32 w) {
        const QRect f = outerFrame(w);
        const int top = int(x().cardinals(w, x().ewmh()->_NET_FRAME_EXTENTS).value(2));
        pointer_ = QPointF(f.x() + 80, f.y() + top / 2);
        ASSERT_EQ(run("xdotool", {"mousemove", n(pointer_.x()), n(pointer_.y()), "mousedown", "1"}), 0);
        walkTo(pointer_ + QPointF(40, 30), 10);
    }
    // Walks to `to` in small steps, each seen before the next.
    void walkTo(QPointF to, int steps = 12) {
        const QPointF from = pointer_;
        for (int i = 1; i <= steps; ++i) {
            pointer_ = from + (to - from) * i / double(steps);
            ASSERT_EQ(run("xdotool", {"mousemove", n(pointer_.x()), n(pointer_.y())}), 0);
        }
    }
    // Starts the app with the drag settings, and grabs a new window's title bar until the
    // window manager moves the window with the pointer.
    quint32 draggedWindow(const QString& activation, const QString& destination) {
        startApp(activation, destination);
        if (HasFatalFailure()) return 0;
        const quint32 w = steppedClient();
        const QRect before = outerFrame(w);
        grabTitleBar(w);
        EXPECT_TRUE(waitUntil([&] { return outerFrame(w).topLeft() != before.topLeft(); }, 5000)) << "not moved";
        return w;
    }
    QPointF pointer_;
};

TEST_F(X11AppWindowDragsTest, HoldingSuperWhileDraggingDropsTheWindowIntoAZone) {
    const quint32 w = draggedWindow("hold", "zones");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(run("xdotool", {"keydown", "super"}), 0);
    const QRectF work = display().visibleFrame.rect();
    walkTo(QPointF(work.x() + 0.2 * work.width(), work.center().y()));
    ASSERT_EQ(run("xdotool", {"mouseup", "1"}), 0);
    EXPECT_TRUE(landsOn(w, cell(unitFrame(WindowTile::left, false)), kSteps)) << framed(w);
    ASSERT_EQ(run("xdotool", {"keyup", "super"}), 0);
}

TEST_F(X11AppWindowDragsTest, TappingSuperWhileDraggingDropsTheWindowIntoAZone) {
    const quint32 w = draggedWindow("tap", "zones");
    ASSERT_FALSE(HasFailure());
    // Mid drag means once the app has seen the window follow the pointer, which it takes up
    // late on a busy machine; a tap before that is rightly ignored.
    for (int i = 0; i < 100 && !traced().contains("nativeMovement.confirmed"); ++i) {
        walkTo(pointer_ + QPointF(2, 0), 1);
        waitUntil([] { return false; }, 50);
    }
    ASSERT_TRUE(traced().contains("nativeMovement.confirmed"));
    ASSERT_EQ(run("xdotool", {"key", "super"}), 0);
    const QRectF work = display().visibleFrame.rect();
    walkTo(QPointF(work.x() + 0.2 * work.width(), work.center().y()));
    ASSERT_EQ(run("xdotool", {"mouseup", "1"}), 0);
    EXPECT_TRUE(landsOn(w, cell(unitFrame(WindowTile::left, false)), kSteps)) << framed(w);
}

// With the grid as the destination, the window dropped over a cell of the shown grid (the
// quarters of a first start) takes that cell.
TEST_F(X11AppWindowDragsTest, HoldingSuperWhileDraggingDropsTheWindowOntoAGridCell) {
    const quint32 w = draggedWindow("hold", "grid");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(run("xdotool", {"keydown", "super"}), 0);
    const WindowGridLayout quarters = WindowGridLayout::builtin(WindowArrangement::quarters, false);
    const QRectF target = cell(quarters.cells[3]);
    walkTo(target.center());
    ASSERT_EQ(run("xdotool", {"mouseup", "1"}), 0);
    EXPECT_TRUE(landsOn(w, target, kSteps)) << framed(w);
    ASSERT_EQ(run("xdotool", {"keyup", "super"}), 0);
}

}  // namespace
}  // namespace wendlow::test
