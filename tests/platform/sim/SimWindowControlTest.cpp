/*
 * Drives the simulated window control through listing, moving, resizing, closing and activating
 * other apps' windows. Two views of a window are compared: the app's own, read with frame and
 * windows, and the window server's, read with serverFrame, windowExists and serverWindowList,
 * which may lag behind or leave a window out. SimWindowTraits decide how a single window reacts,
 * while responsiveness and hiding apply to a whole app. The desktop already holds window 5001 of
 * process 200 when a test begins, so that window appears in an expected list.
 */
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTimeZone>
#include <QThread>

using wendlow::test::WendlowTest;
using namespace wendlow::platform;
using namespace wendlow::platform::sim;

namespace WENDLOW_UNIT {

class SimWindowControlTest : public WendlowTest {
protected:
    SimWindowControl& control() { return desktop().windowControl; }
    // The returned handle's key is also the window number, so tests pass it to editTraits and to
    // the server queries. A new window goes in front of the app's earlier ones.
    WindowHandle open(const QRectF& bounds, const SimWindowTraits& traits = {}, qint64 pid = 200) {
        SimWindow w;
        w.pid = pid;
        w.bounds = bounds;
        w.title = QStringLiteral("Doc");
        w.spaces = {4};
        return control().openWindow(w, traits);
    }
};

TEST_F(SimWindowControlTest, ReachableFromThePlatformAndListsAnAppsWindowsFrontToBack) {
    EXPECT_EQ(Platform::current().windowControl, &control());
    const WindowHandle back = open({0, 0, 400, 300});
    const WindowHandle front = open({10, 10, 400, 300});
    EXPECT_EQ(control().windows(200), (QList<WindowHandle>{front, back, SimWindowControl::handle(200, 5001)}));
    EXPECT_EQ(control().windows(200).first(), control().windows(200).first());  // equal for the same window
    EXPECT_EQ(control().windowNumber(front), quint32(front.key));
    EXPECT_EQ(control().title(front), "Doc");
    EXPECT_EQ(control().frame(front), QRectF(10, 10, 400, 300));
    EXPECT_EQ(control().subrole(front), WindowSubrole::Standard);
    EXPECT_TRUE(control().application(200)->launchDate.isValid());

    control().setWindowNumbersAvailable(false);
    EXPECT_EQ(control().windowNumber(front), std::nullopt);
    EXPECT_EQ(control().frame(front), QRectF(10, 10, 400, 300));
}

// The size an app keeps when asked for 500 x 400 at (100, 50).
TEST_F(SimWindowControlTest, SizeSetsFollowTheAppsConstraints) {
    // The status is that of setSize alone. The frame is read after both setPosition and setSize,
    // so a refused size still shows the new origin (100, 50) with the old 300 x 200.
    struct Case {
        const char* name;
        SimWindowTraits traits;
        WindowStatus status;
        QRectF frame;
    };
    auto traits = [](auto edit) {
        SimWindowTraits t;
        edit(t);
        return t;
    };
    const QRectF start(0, 0, 300, 200);
    // Increments count from the minimum size and round down: (500 - 20) / 7 gives 68 whole steps,
    // so the width is 20 + 68 * 7 = 496, and (400 - 10) / 9 gives 43, so the height is 10 + 43 * 9
    // = 397. A surplus is added to the size asked for: 500 + 10 = 510.
    const Case cases[] = {
        {"free", {}, WindowStatus::Success, {100, 50, 500, 400}},
        {"minimum", traits([](auto& t) { t.minimumSize = {600, 100}; }), WindowStatus::Success, {100, 50, 600, 400}},
        {"maximum", traits([](auto& t) { t.maximumSize = {450, 1000}; }), WindowStatus::Success, {100, 50, 450, 400}},
        {"increments", traits([](auto& t) { t.minimumSize = {20, 10}, t.sizeIncrement = {7, 9}; }),
         WindowStatus::Success, {100, 50, 496, 397}},
        {"surplus", traits([](auto& t) { t.sizeSurplus = {10, 0}; }), WindowStatus::Success, {100, 50, 510, 400}},
        {"fixed size", traits([](auto& t) { t.sizeSettable = false; }), WindowStatus::NotAllowed, {100, 50, 300, 200}},
        {"refused size", traits([](auto& t) { t.refuseSize = true; }), WindowStatus::Failure, {100, 50, 300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowHandle w = open(start, c.traits);
        EXPECT_EQ(control().setPosition(w, {100, 50}), WindowStatus::Success);
        EXPECT_EQ(control().setSize(w, {500, 400}), c.status);
        EXPECT_EQ(control().frame(w), c.frame);
    }
    const WindowHandle pinned = open(start, traits([](auto& t) { t.refusePosition = true; }));
    EXPECT_EQ(control().setPosition(pinned, {100, 50}), WindowStatus::Failure);
    EXPECT_EQ(control().frame(pinned), start);
}

TEST_F(SimWindowControlTest, TheServerFrameLagsBehindTheWindowsOwnFrame) {
    // With a lag of 2, two reads of serverFrame still give the frame from before the move and the
    // third gives the new one. The skew shows only in the app's own frame: its height is 200 + 1 =
    // 201, while the server reports 200.
    const WindowHandle w = open({0, 0, 300, 200}, [] {
        SimWindowTraits t;
        t.serverLag = 2;
        t.frameSkew = QRectF(0, 0, 0, 1);
        return t;
    }());
    const quint32 n = quint32(w.key);
    control().setPosition(w, {50, 60});
    EXPECT_EQ(control().frame(w), QRectF(50, 60, 300, 201));
    EXPECT_EQ(control().serverFrame(n, 200), QRectF(0, 0, 300, 200));
    EXPECT_EQ(control().serverFrame(n, 200), QRectF(0, 0, 300, 200));
    EXPECT_EQ(control().serverFrame(n, 200), QRectF(50, 60, 300, 200));
    EXPECT_EQ(control().serverFrameReads(), 3);
    EXPECT_EQ(control().serverFrame(n, 300), std::nullopt);  // another owner

    // With a lag of -1, reading alone does not bring the server up to date: five reads still give
    // (50, 60), and settleServer is what lets (70, 80) through.
    control().editTraits(qint64(n), [](SimWindowTraits& t) { t.serverLag = -1; });
    control().setPosition(w, {70, 80});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(control().serverFrame(n, 200), QRectF(50, 60, 300, 200));
    control().settleServer();
    EXPECT_EQ(control().serverFrame(n, 200), QRectF(70, 80, 300, 200));

    // An unlisted window is gone for the server queries while its app still answers for it, so a
    // missing server entry does not prove that the window was closed.
    control().editTraits(qint64(n), [](SimWindowTraits& t) { t.serverListed = false; });
    EXPECT_EQ(control().serverFrame(n, 200), std::nullopt);
    EXPECT_FALSE(control().windowExists(n, 200));
    EXPECT_TRUE(control().frame(w).has_value());
}

TEST_F(SimWindowControlTest, UnresponsiveAndUntrustedAppsAnswerNothing) {
    const WindowHandle w = open({0, 0, 300, 200});
    // Set first because an app without a value also reads as nullopt; this way the empty answer
    // below comes from the app being unresponsive.
    control().setAppEnhancedUserInterface(200, true);
    control().setAppResponsive(200, false);
    EXPECT_TRUE(control().windows(200).isEmpty());
    EXPECT_EQ(control().focusedWindow(200), std::nullopt);
    EXPECT_EQ(control().frame(w), std::nullopt);
    EXPECT_EQ(control().enhancedUserInterface(200), std::nullopt);
    EXPECT_EQ(control().setPosition(w, {1, 1}), WindowStatus::CannotComplete);
    // The window server still knows the window.
    EXPECT_TRUE(control().windowExists(quint32(w.key), 200));
    control().setAppResponsive(200, true);

    desktop().capabilities.edit([](CapabilityValues& v) {
        v.canMoveOtherWindows = false;
        v.needsPermissionPrompt = true;
    });
    EXPECT_FALSE(control().isTrusted());
    EXPECT_EQ(control().raise(w), WindowStatus::NotTrusted);
    EXPECT_TRUE(control().windows(200).isEmpty());
    // The first prompt is declined and the second accepted, yet both count, which makes
    // trustPrompts 2.
    control().setPromptGrantsTrust(false);
    control().requestTrust();
    EXPECT_FALSE(control().isTrusted());
    control().setPromptGrantsTrust(true);
    control().requestTrust();
    EXPECT_TRUE(control().isTrusted());
    EXPECT_EQ(control().trustPrompts(), 2);

    // Where no permission is needed, asking prompts nobody.
    desktop().capabilities.edit([](CapabilityValues& v) { v.needsPermissionPrompt = false; });
    control().requestTrust();
    EXPECT_EQ(control().trustPrompts(), 2);
}

TEST_F(SimWindowControlTest, EnhancedUserInterfaceIsSetOnlyWhereItCanBeRead) {
    EXPECT_EQ(control().enhancedUserInterface(200), std::nullopt);
    EXPECT_EQ(control().setEnhancedUserInterface(200, false), WindowStatus::Unsupported);
    control().setAppEnhancedUserInterface(200, true);
    EXPECT_EQ(control().setEnhancedUserInterface(200, false), WindowStatus::Success);
    EXPECT_EQ(control().enhancedUserInterface(200), false);
    const QList<SimWindowCall> calls = control().calls();
    // Both attempts to set the value are logged, the Unsupported one included, so the successful
    // one sits at index 1. The size is asserted first because indexing a shorter list would be out
    // of range.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].kind, SimWindowCall::Kind::SetEnhancedUI);
    EXPECT_FALSE(calls[1].on);
}

TEST_F(SimWindowControlTest, CloseMinimiseHideAndStackingChangeTheServersView) {
    const WindowHandle a = open({0, 0, 300, 200});
    const WindowHandle b = open({0, 0, 300, 200});
    const WindowHandle noButton = open({0, 0, 300, 200}, [] {
        SimWindowTraits t;
        t.closeEnabled = std::nullopt;
        return t;
    }());
    // The three windows cover the outcomes of close: a keeps the default trait and closes, b is
    // disabled here and gives NotAllowed, and noButton has no value at all and gives Unsupported.
    control().editTraits(qint64(b.key), [](SimWindowTraits& t) { t.closeEnabled = false; });
    auto listed = [&] {
        QList<quint32> numbers;
        for (const ServerWindow& s : control().serverWindowList()) numbers.append(s.number);
        return numbers;
    };

    EXPECT_EQ(control().raise(a), WindowStatus::Success);
    EXPECT_EQ(listed().first(), quint32(a.key));
    EXPECT_NE(desktop().workspace.frontmostApplication()->pid, 300);  // raising activates nobody

    EXPECT_EQ(control().close(b), WindowStatus::NotAllowed);
    EXPECT_EQ(control().close(noButton), WindowStatus::Unsupported);
    QSignalSpy destroyed(&control(), &WindowControl::windowDestroyed);
    EXPECT_EQ(control().close(a), WindowStatus::Success);
    EXPECT_EQ(destroyed.size(), 1);
    EXPECT_FALSE(control().windowExists(quint32(a.key), 200));
    EXPECT_EQ(control().raise(a), WindowStatus::InvalidWindow);

    EXPECT_EQ(control().minimize(b), WindowStatus::Success);
    EXPECT_EQ(control().isMinimized(b), true);
    EXPECT_FALSE(listed().contains(quint32(b.key)));
    EXPECT_TRUE(control().windowExists(quint32(b.key), 200));
    EXPECT_EQ(control().unminimize(b), WindowStatus::Success);
    EXPECT_TRUE(listed().contains(quint32(b.key)));

    EXPECT_EQ(control().hideApp(200), WindowStatus::Success);
    EXPECT_TRUE(control().isAppHidden(200));
    EXPECT_FALSE(listed().contains(quint32(b.key)));
    // One call undoes the hiding, puts b at the front, makes it the app's focused window and makes
    // its app the frontmost one.
    EXPECT_EQ(control().activate(b), WindowStatus::Success);
    EXPECT_FALSE(control().isAppHidden(200));
    EXPECT_EQ(listed().first(), quint32(b.key));
    EXPECT_EQ(control().focusedWindow(200), b);
    EXPECT_EQ(desktop().workspace.frontmostApplication()->pid, 200);
}

TEST_F(SimWindowControlTest, EventsFollowWindowsAppsAndFocus) {
    // The spies have to exist before launchApp, since a QSignalSpy records only what is emitted
    // after its creation.
    QSignalSpy created(&control(), &WindowControl::windowCreated);
    QSignalSpy launched(&control(), &WindowControl::appLaunched);
    QSignalSpy terminated(&control(), &WindowControl::appTerminated);
    QSignalSpy focus(&control(), &WindowControl::focusedWindowChanged);

    RunningApp app{700, QStringLiteral("org.example.editor"), QStringLiteral("Editor"),
                   QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)};
    SimWindow w;
    w.bounds = QRectF(0, 0, 500, 400);
    const QList<WindowHandle> windows = control().launchApp(app, {w, w});
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0][1].value<QList<WindowHandle>>(), windows);
    EXPECT_EQ(control().windows(700), windows);
    EXPECT_EQ(control().application(700)->launchDate, app.launchDate);
    EXPECT_EQ(control().focusedWindow(700), windows[0]);  // the front-most one by default

    control().setFocusedWindow(700, qint64(windows[1].key));
    EXPECT_EQ(control().focusedWindow(700), windows[1]);
    control().setFocusedWindow(700, std::nullopt);
    EXPECT_EQ(control().focusedWindow(700), std::nullopt);
    // One signal for each setFocusedWindow call, clearing included; the default focus at launch is
    // not announced.
    EXPECT_EQ(focus.size(), 2);

    const WindowHandle extra = open({0, 0, 300, 200}, {}, 700);
    // Only extra is counted: the two windows of the launch came in appLaunched's list and not
    // through windowCreated.
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0][0].toLongLong(), 700);
    EXPECT_EQ(created[0][1].value<WindowHandle>(), extra);

    control().terminateApp(700);
    ASSERT_EQ(terminated.size(), 1);
    EXPECT_EQ(terminated[0][0].value<RunningApp>().pid, 700);
    EXPECT_FALSE(control().application(700).has_value());
    EXPECT_TRUE(control().windows(700).isEmpty());
}

TEST_F(SimWindowControlTest, CallsFromAnotherThreadAreSafe) {
    const WindowHandle w = open({0, 0, 300, 200});
    // Atomic because this thread writes it while the mover reads it. It ends the mover early, and
    // the limit of 2000 rounds ends the loop even without it.
    std::atomic<bool> stop = false;
    QThread* mover = QThread::create([&] {
        for (int i = 0; !stop && i < 2000; ++i) {
            control().setPosition(w, {double(i % 50), 0});
            control().serverFrame(quint32(w.key), 200);
            control().serverWindowList();
        }
    });
    mover->start();
    // Adds windows of another app and copies the window list while the mover changes w, so both
    // threads work on the same simulated desktop at once.
    for (int i = 0; i < 200; ++i) {
        SimWindow other;
        other.pid = 300;
        control().openWindow(other);
        desktop().windowServer.copyWindowList(WindowListOptions::OnScreenOnly);
    }
    stop = true;
    // The wait comes before the delete because destroying a running QThread aborts the program,
    // and because the mover's lambda refers to w and stop on this stack.
    mover->wait();
    delete mover;
    EXPECT_TRUE(control().frame(w).has_value());
}

}  // namespace
