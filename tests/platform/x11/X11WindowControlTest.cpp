#include "TestWindowClient.h"
#include "X11LiveDesktopTest.h"

#include "platform/sim/SimCapabilities.h"
#include "platform/sim/SimWorkspace.h"
#include "services/arrangement/WindowTilingEngine.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::ServerWindow;
using platform::WindowHandle;
using platform::WindowStatus;
using platform::WindowSubrole;
using platform::x11::X11WindowControl;

class X11WindowControlTest : public X11LiveDesktopTest {
protected:
    void SetUp() override {
        X11LiveDesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(desktop_->windowControl());
        ASSERT_TRUE(waitUntil([&] { return control().isTrusted(); }));
        // The window manager is another process whose changes need not wake this one (fluxbox
        // restacks without a word on the root): waits look again at least every 20 ms.
        tick_.start(20);
    }
    X11WindowControl& control() { return *desktop_->windowControl(); }
    std::unique_ptr<ClientApp> launch(QStringList options) {
        auto app = std::make_unique<ClientApp>(*session_, options);
        EXPECT_NE(app->window(), 0u);
        // Managed once the window manager lists it and has framed it.
        EXPECT_TRUE(waitUntil([&] { return control().windows(app->pid()).contains(app->handle()); }));
        return app;
    }
    QTimer tick_;
    QList<quint32> listed() {
        QList<quint32> numbers;
        for (const ServerWindow& s : control().serverWindowList())
            if (s.layer == 0) numbers.append(s.number);
        return numbers;
    }
};

// Window control connects at its first use. When that fails (no server at the name), it is not
// trusted and every call fails at once, as on a desktop without a window manager.
TEST(X11WindowControlConnectionTest, WithoutAConnectionItIsNotTrustedAndEveryCallFails) {
    platform::sim::SimCapabilities capabilities;
    capabilities.edit([](platform::CapabilityValues& v) { v.canMoveOtherWindows = true; });
    platform::sim::SimScreens screens;
    const auto control = X11WindowControl::create(QStringLiteral(":65001"), &capabilities, &screens);
    EXPECT_FALSE(control->isTrusted());
    EXPECT_FALSE(control->connectNow());
    const WindowHandle w{4242, 0x400001};
    EXPECT_TRUE(control->windows(4242).isEmpty());
    EXPECT_EQ(control->application(4242), std::nullopt);
    EXPECT_EQ(control->frame(w), std::nullopt);
    EXPECT_EQ(control->setPosition(w, {10, 10}), WindowStatus::NotTrusted);
    EXPECT_EQ(control->activate(w), WindowStatus::NotTrusted);
    EXPECT_TRUE(control->serverWindowList().isEmpty());
    EXPECT_FALSE(control->windowExists(0x400001, 4242));
    EXPECT_EQ(control->pressedMouseButtons(), 0u);
    EXPECT_TRUE(control->readApps({4242}).value(4242).windows.isEmpty());
}

TEST_F(X11WindowControlTest, FramedAndClientDecoratedWindowsLandWithTheirOuterFrameOnTheTarget) {
    struct Case {
        const char* name;
        QStringList options;
    };
    const Case cases[] = {
        {"framed", {"--title", "Framed"}},
        {"client-decorated", {"--title", "Drawn", "--csd", "12,12,8,16"}},
    };
    const QRectF target(200, 120, 640, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = launch(c.options);
        const WindowHandle w = app->handle();
        EXPECT_EQ(control().subrole(w), WindowSubrole::Standard);
        EXPECT_TRUE(control().isPositionSettable(w));
        EXPECT_TRUE(control().isSizeSettable(w));
        EXPECT_EQ(control().setSize(w, target.size()), WindowStatus::Success);
        EXPECT_EQ(control().setPosition(w, target.topLeft()), WindowStatus::Success);
        EXPECT_TRUE(waitUntil([&] { return control().frame(w) == target; })) << c.name;
        EXPECT_EQ(control().serverFrame(app->window(), app->pid()), target);
        // Size and place in one request.
        const QRectF next(420, 260, 520, 330);
        EXPECT_EQ(control().setFrame(w, next), WindowStatus::Success);
        EXPECT_TRUE(waitUntil([&] { return control().frame(w) == next; })) << c.name;
        EXPECT_EQ(control().serverFrame(app->window(), app->pid()), next);
    }
    auto fixed = launch({"--min", "300,200", "--max", "300,200"});
    EXPECT_FALSE(control().isSizeSettable(fixed->handle()));
    EXPECT_EQ(control().setSize(fixed->handle(), {500, 500}), WindowStatus::NotAllowed);
    // A window of a fixed size still moves, at its own size.
    const std::optional<QRectF> before = control().frame(fixed->handle());
    ASSERT_TRUE(before);
    EXPECT_EQ(control().setFrame(fixed->handle(), QRectF(100, 90, 500, 500)), WindowStatus::NotAllowed);
    EXPECT_TRUE(waitUntil([&] { return control().frame(fixed->handle()) == QRectF(QPointF(100, 90), before->size()); }));
}

// The mover on its own queue thread, with the real scheduler: each placement's outer frame
// ends exactly on the target, as both window control and the window server read it.
TEST_F(X11WindowControlTest, TheMoverPlacesFramedAndClientDecoratedWindowsExactlyOnTheTarget) {
    struct Case {
        const char* name;
        QStringList options;
        QRectF target;
    };
    const Case cases[] = {
        {"framed", {"--title", "Framed"}, QRectF(160, 90, 700, 450)},
        {"client-decorated", {"--title", "Drawn", "--csd", "12,12,8,16"}, QRectF(420, 240, 520, 380)},
    };
    WindowTilingEngine engine(desktop_->platform());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = launch(c.options);
        const TileWindow window{app->window(), app->pid(), app->handle(), control().frame(app->handle()).value_or(QRectF()),
                                c.name, "TestApp"};
        std::optional<bool> placed;
        engine.apply(window, c.target, false).start([&](bool v) { placed = v; });
        ASSERT_TRUE(waitUntil([&] { return placed.has_value(); }));
        EXPECT_TRUE(*placed);
        EXPECT_TRUE(waitUntil([&] { return control().frame(app->handle()) == c.target; }));
        EXPECT_EQ(control().serverFrame(app->window(), app->pid()), c.target);
    }
}

TEST_F(X11WindowControlTest, TheWindowListHoldsOnlyNormalWindowsOnTheCurrentDesktopFrontToBack) {
    auto back = launch({"--title", "Back", "--geometry", "50,50,300,200"});
    auto dialog = launch({"--title", "Dialog", "--type", "DIALOG"});
    auto other = launch({"--title", "Elsewhere", "--desktop", "2"});
    auto iconic = launch({"--title", "Iconic", "--iconic"});
    auto dock = launch({"--title", "Dock", "--type", "DOCK", "--geometry", "0,0,1280,30", "--strut", "0,0,30,0"});
    auto front = launch({"--title", "Front", "--geometry", "400,300,300,200"});

    EXPECT_EQ(control().subrole(dialog->handle()), WindowSubrole::Dialog);
    EXPECT_EQ(control().isMinimized(iconic->handle()), true);
    // Only this test's clients count: KWin lists small windows of its own on a busy machine.
    const QList<qint64> ours{back->pid(), dialog->pid(), other->pid(), iconic->pid(), dock->pid(), front->pid()};
    const auto normal = [&] {
        QList<quint32> numbers;
        for (const ServerWindow& s : control().serverWindowList())
            if (ours.contains(s.pid) && s.layer == 0 &&
                control().subrole(WindowHandle{s.pid, s.number}) == WindowSubrole::Standard)
                numbers.append(s.number);
        return numbers;
    };
    // metacity lists a window before it has mapped its frame, which it does when idle.
    const QList<quint32> expected{front->window(), back->window()};
    EXPECT_TRUE(waitUntil([&] { return normal() == expected; })) << normal().size();
    // Hidden and other desktops' windows still exist.
    EXPECT_TRUE(control().windowExists(other->window(), other->pid()));
    EXPECT_TRUE(control().windowExists(iconic->window(), iconic->pid()));
    EXPECT_FALSE(control().windowExists(front->window(), back->pid()));
}

// A frame moved without a word to the window inside it (metacity moves some windows so when
// another program asks, as xdotool does for xlogo; jwm once this test moves the frame itself): the frame read next is where it is.
TEST_F(X11WindowControlTest, AFrameMovedWithoutANoticeToItsWindowIsReadWhereItIs) {
    auto app = launch({"--title", "Moved", "--geometry", "100,120,300,200"});
    const auto listedAt = [&]() -> std::optional<QRectF> {
        for (const ServerWindow& s : control().serverWindowList())
            if (s.number == app->window()) return s.bounds;
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return listedAt() && control().frame(app->handle()) == listedAt(); }));
    const QRectF before = *listedAt();
    // The child of the root that holds the window: its frame, or the window itself.
    xcb_connection_t* c = desktop_->connection().xcb();
    xcb_window_t top = app->window();
    for (;;) {
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
        ASSERT_TRUE(tree);
        if (tree->parent == tree->root) break;
        top = tree->parent;
    }
    const quint32 to[] = {500, 400};
    xcb_configure_window(c, top, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, to);
    xcb_flush(c);
    if (!waitUntil([&] { return listedAt() && listedAt()->topLeft() != before.topLeft(); }))
        GTEST_SKIP() << "the window manager keeps its frame where it put it";
    EXPECT_TRUE(waitUntil([&] { return control().frame(app->handle()) == listedAt(); }))
        << control().frame(app->handle()).value_or(QRectF()).x() << " listed at " << listedAt()->x();
    EXPECT_EQ(control().readApps({app->pid()}).value(app->pid()).windows.value(0).frame, listedAt());
}

// The read of many apps in one pass gives what the single reads give, window by window, for
// every kind of window discovery meets, whether or not their frames were read before.
TEST_F(X11WindowControlTest, ReadingAppsInOnePassMatchesTheSingleReads) {
    std::vector<std::unique_ptr<ClientApp>> apps;
    apps.push_back(launch({"--title", "Framed", "--geometry", "60,80,420,300"}));
    apps.push_back(launch({"--title", "Drawn", "--csd", "12,12,8,16", "--geometry", "300,200,500,350"}));
    apps.push_back(launch({"--title", "Dialog", "--type", "DIALOG"}));
    apps.push_back(launch({"--title", "Fixed", "--min", "300,200", "--max", "300,200"}));
    apps.push_back(launch({"--title", "Iconic", "--iconic"}));
    apps.push_back(launch({"--title", "Elsewhere", "--desktop", "2"}));
    apps.push_back(launch({"--title", "Latin", "--name-type", "STRING"}));
    QList<qint64> pids;
    for (const auto& app : apps) pids.append(app->pid());
    const qint64 none = 0x7ffffff0;  // no such process
    pids.append(none);
    pids.append(apps.front()->pid());  // asked twice, read once

    const auto single = [&](qint64 pid) {
        platform::AppReading reading{control().application(pid), control().isAppHidden(pid), {}};
        for (const WindowHandle& w : control().windows(pid))
            reading.windows.append({w, control().subrole(w), control().title(w), control().frame(w), control().isMinimized(w),
                                    control().isFullScreen(w), control().isPositionSettable(w), control().isSizeSettable(w)});
        return reading;
    };
    // First with no frame read yet, then with every frame known.
    for (const char* round : {"fresh", "known frames"}) {
        SCOPED_TRACE(round);
        const QHash<qint64, platform::AppReading> read = control().readApps(pids);
        EXPECT_EQ(read.size(), apps.size() + 1);
        for (const auto& app : apps) {
            SCOPED_TRACE(control().title(app->handle()).value_or("?").toStdString());
            const platform::AppReading expected = single(app->pid());
            ASSERT_EQ(expected.windows.size(), 1);
            EXPECT_TRUE(expected.windows.first().frame.has_value());
            EXPECT_EQ(read.value(app->pid()), expected);
        }
        EXPECT_EQ(read.value(none), platform::AppReading{});
        EXPECT_TRUE(read.contains(none));
    }
    // The kinds differ where they should, so the comparison above covers each value.
    const QHash<qint64, platform::AppReading> read = control().readApps(pids);
    EXPECT_EQ(read.value(apps[2]->pid()).windows.value(0).subrole, WindowSubrole::Dialog);
    EXPECT_FALSE(read.value(apps[3]->pid()).windows.value(0).sizeSettable);
    EXPECT_EQ(read.value(apps[4]->pid()).windows.value(0).minimized, true);
    EXPECT_TRUE(read.value(apps[4]->pid()).hidden);
    EXPECT_EQ(read.value(apps[6]->pid()).windows.value(0).title, QStringLiteral("Latin"));
}

TEST_F(X11WindowControlTest, RaiseRestacksWithoutActivatingCloseRemovesAndNewClientsAreAnnounced) {
    QSignalSpy created(&control(), &platform::WindowControl::windowCreated);
    QSignalSpy launched(&control(), &platform::WindowControl::appLaunched);
    auto first = launch({"--title", "First"});
    auto second = launch({"--title", "Second"});
    // Only this test's clients count: KWin announces small windows of its own.
    const auto ours = [&](const QSignalSpy& spy) {
        QList<QList<QVariant>> list;
        for (const QList<QVariant>& args : spy) {
            const qint64 pid = args[0].canConvert<platform::RunningApp>() ? args[0].value<platform::RunningApp>().pid
                                                                          : args[0].toLongLong();
            if (pid == first->pid() || pid == second->pid()) list.append(args);
        }
        return list;
    };
    ASSERT_TRUE(waitUntil([&] { return ours(created).size() >= 2; }));
    EXPECT_EQ(ours(created)[0][0].toLongLong(), first->pid());
    EXPECT_EQ(ours(created)[0][1].value<WindowHandle>(), first->handle());
    EXPECT_EQ(ours(launched).size(), 2);
    EXPECT_TRUE(control().application(first->pid())->launchDate.isValid());
    // The workspace's app carries the same date: window usage keys its records by it.
    bool seen = false;
    for (const platform::RunningApp& app : desktop_->workspace().runningApplications()) {
        if (app.pid != first->pid()) continue;
        seen = true;
        EXPECT_EQ(app.launchDate, control().application(first->pid())->launchDate);
    }
    EXPECT_TRUE(seen);

    ASSERT_EQ(control().activate(second->handle()), WindowStatus::Success);
    ASSERT_TRUE(waitUntil([&] { return control().focusedWindow(second->pid()) == second->handle(); }));
    ASSERT_EQ(control().raise(first->handle()), WindowStatus::Success);
    EXPECT_TRUE(waitUntil([&] { return listed().value(0) == first->window(); }));
    EXPECT_EQ(control().focusedWindow(second->pid()), second->handle());

    QSignalSpy destroyed(&control(), &platform::WindowControl::windowDestroyed);
    QSignalSpy terminated(&control(), &platform::WindowControl::appTerminated);
    EXPECT_EQ(control().close(first->handle()), WindowStatus::Success);
    EXPECT_TRUE(waitUntil([&] { return !destroyed.isEmpty() && !terminated.isEmpty(); }));
    EXPECT_FALSE(control().windowExists(first->window(), first->pid()));
    EXPECT_EQ(control().frame(first->handle()), std::nullopt);
    EXPECT_EQ(control().raise(first->handle()), WindowStatus::InvalidWindow);
}

TEST_F(X11WindowControlTest, ProcessStartDatesComeFromTheProcessTable) {
    const QDateTime own = X11WindowControl::processStartDate(QCoreApplication::applicationPid());
    ASSERT_TRUE(own.isValid());
    EXPECT_LE(own, QDateTime::currentDateTimeUtc().addSecs(1));
    EXPECT_GT(own, QDateTime::currentDateTimeUtc().addDays(-30));
    EXPECT_FALSE(X11WindowControl::processStartDate(0).isValid());
    // The own date is kept from the first ask and stays the process table's.
    EXPECT_EQ(X11WindowControl::launchDate(QCoreApplication::applicationPid(), {}), own);
    EXPECT_EQ(X11WindowControl::launchDate(QCoreApplication::applicationPid(), {}), own);
}

}  // namespace
}  // namespace wendlow::test
