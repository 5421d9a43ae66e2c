/*
 * Exercises WindowTilingEngine on a simulated desktop and a virtual clock: finding windows,
 * placing one, gliding several and repairing an interrupted placement. Two views of a window
 * matter throughout, the frame that window control reports and the one that the window server
 * lists, and traits make them differ, lag or refuse. The engine's work is asynchronous, so a test
 * starts it and then advances the clock. Results are judged by the frame afterwards, the recorded
 * calls and the trace log. Tests that count calls clear the record once their windows are open.
 */
#include "services/arrangement/WindowTilingEngine.h"

#include "services/layoutmodel/OnboardingWindowNumber.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowRecords.h"
#include "support/TestEnvironment.h"

#include <QWindow>

#include <cmath>

using wendlow::test::with;
using wendlow::test::tile;
using namespace std::chrono_literals;
using wendlow::Async;
using wendlow::CancelToken;
using wendlow::TileWindow;
using wendlow::WindowTilingEngine;
using wendlow::platform::WindowSubrole;
using wendlow::platform::sim::SimWindow;
using wendlow::platform::sim::SimWindowCall;
using wendlow::platform::sim::SimWindowTraits;
using Kind = SimWindowCall::Kind;

namespace WENDLOW_UNIT {

constexpr qint64 kApp = 700;  // a regular app of the tests' own
// Start and target differ in both origin and size, so a placement has to set both, and a refused
// half shows in the final frame.
const QRectF kStart(100, 100, 600, 400);
const QRectF kTarget(300, 200, 800, 500);

// Gives the tests two ordinary apps, windows with chosen misbehaviour, and helpers that run
// asynchronous work without real waiting.
class WindowTilingEngineTest : public wendlow::test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        control().launchApp({kApp, "org.example.editor", "Editor", QDateTime(QDate(2026, 3, 2), QTime(8, 0))});
        control().launchApp({kApp + 1, "org.example.viewer", "Viewer", QDateTime(QDate(2026, 3, 2), QTime(8, 0))});
    }
    void TearDown() override {
        // The number is set through a free function and not through the fixture's objects, so it
        // is put back to 0 here, or a later test could see an own window treated as the onboarding
        // window.
        wendlow::setOnboardingWindowNumber(0);
        WendlowTest::TearDown();
    }

    wendlow::platform::sim::SimWindowControl& control() { return desktop().windowControl; }
    // This is the shared manager's engine, so calls within a test work on the same adjustment
    // counts.
    WindowTilingEngine& engine() { return wendlow::WindowTilingManager::shared().engine(); }

    // A window on every Space, in front.
    TileWindow open(qint64 number, const QRectF& bounds = kStart, const SimWindowTraits& traits = {}, qint64 pid = kApp,
                    const QString& title = "Doc") {
        SimWindow w;
        w.number = number;
        w.pid = pid;
        w.bounds = bounds;
        w.title = title;
        const auto handle = control().openWindow(w, traits);
        // The frame stored here is the one at opening time. It does not follow later moves, which
        // is why tests ask frameOf for the current one.
        return TileWindow{quint32(number), pid, handle, bounds, title, "org.example.editor"};
    }

    // Runs the work on virtual time until it has finished (at most 10 s).
    template <typename T>
    T await(Async<T> work) {
        // Work that finishes inside start() skips the loop and takes no virtual time. On a timeout
        // the helper records a failure and returns a default value, so the test runs on.
        std::optional<T> result;
        std::move(work).start([&](T value) { result = std::move(value); });
        for (int i = 0; i < 10000 && !result; ++i) env().clock().advance(1ms);
        EXPECT_TRUE(result) << "the work did not finish";
        return result ? std::move(*result) : T{};
    }
    void awaitVoid(Async<void> work) {
        bool done = false;
        std::move(work).start([&] { done = true; });
        for (int i = 0; i < 10000 && !done; ++i) env().clock().advance(1ms);
        EXPECT_TRUE(done) << "the work did not finish";
    }
    QList<quint32> ids(const QList<TileWindow>& windows) {
        QList<quint32> list;
        for (const TileWindow& w : windows)
            if (w.id >= 7000) list << w.id;  // the tests' own windows, not the seeded ones
        return list;
    }
    // Keeps the order in which the calls were made, so a test can compare a whole sequence as well
    // as look for one kind.
    QList<Kind> kinds(qint64 number) {
        QList<Kind> list;
        for (const SimWindowCall& c : control().calls())
            if (qint64(c.window) == number) list << c.kind;
        return list;
    }
    QRectF frameOf(const TileWindow& w) { return control().frame(w.element).value_or(QRectF()); }
    // Trace lines appear in the log only with this setting on, so tests that read them call this
    // before the work starts.
    void verbose() { env().defaults().setValue("debug.verboseLogging", true); }
};

// ---- discovery ----

TEST_F(WindowTilingEngineTest, VisibleWindowsKeepOnlyPlaceableWindowsFrontToBack) {
    // Four of the windows below qualify at first. The others each break a condition, so a lost
    // check lets an extra number into the list.
    open(7001, QRectF(0, 0, 81, 61));                       // listed: just large enough
    open(7002, QRectF(0, 0, 80, 400));                      // too narrow
    open(7003, QRectF(0, 0, 400, 60));                      // too low
    SimWindow menu{7004, kApp, 25, QRectF(0, 0, 400, 400), "Menu", "Editor", {}, true};
    control().openWindow(menu);                             // above layer 0
    open(7005, kStart, with([](SimWindowTraits& t) { t.minimized = true; }));
    open(7006, kStart, with([](SimWindowTraits& t) { t.fullScreen = true; }));
    open(7007, kStart, with([](SimWindowTraits& t) { t.subrole = WindowSubrole::Dialog; }));
    open(7008, kStart, with([](SimWindowTraits& t) { t.subrole = std::nullopt; }));          // kind unreadable
    open(7009, kStart, with([](SimWindowTraits& t) { t.positionSettable = false; }));
    // Window control's frame 2 pt off the window server's: still the same window; 2.5 pt: not.
    open(7010, QRectF(200, 200, 500, 500), with([](SimWindowTraits& t) { t.frameSkew = QRectF(2, 0, 0, -2); }));
    // The tolerance applies to each value by itself: 7010 is off by 2 in both x and height and
    // still counts.
    open(7011, QRectF(300, 300, 500, 500), with([](SimWindowTraits& t) { t.frameSkew = QRectF(0, 2.5, 0, 0); }));
    open(7012, kStart, {}, kApp + 1);                       // a second app, hidden below
    control().setAppHidden(kApp + 1, true);
    open(7013, kStart, with([](SimWindowTraits& t) { t.titleReadable = false; }));
    open(7014, kStart, with([](SimWindowTraits& t) { t.title = QString(""); }));
    // An app with an empty bundle identifier contributes no windows, even though this one is
    // otherwise an ordinary standard window.
    control().launchApp({kApp + 2, "", "No identifier", {}});
    open(7015, kStart, {}, kApp + 2);
    const qint64 own = desktop().workspace.ownPid();
    // The simulated process may not be registered as an app yet. Registering it means that 7016 is
    // left out for being our own window and not for having an unknown owner.
    if (!control().application(own)) desktop().workspace.addApp({own, "com.corvalen.wendlow", "Wendlow", QDateTime()});
    open(7016, kStart, {}, own);  // this app's own window

    const QList<TileWindow> windows = await(engine().visibleWindows());
    // Later windows open in front, so the numbers run downwards.
    EXPECT_EQ(ids(windows), (QList<quint32>{7014, 7013, 7010, 7001}));
    for (const TileWindow& w : windows) {
        if (w.id == 7013) {
            EXPECT_EQ(w.title, "Editor") << "an unreadable title gives the app's name";
        }
        if (w.id == 7014) {
            EXPECT_EQ(w.title, "") << "an empty title stays empty";
        }
    }

    // Nothing about the window changes but this number, and 7016 now leads the list because it was
    // opened last.
    wendlow::setOnboardingWindowNumber(7016);
    EXPECT_EQ(ids(await(engine().visibleWindows())), (QList<quint32>{7016, 7014, 7013, 7010, 7001}))
        << "the onboarding window counts as another app's";
}

TEST_F(WindowTilingEngineTest, TwoWindowsWithOneFrameGetTwoHandles) {
    const TileWindow a = open(7001);
    const TileWindow b = open(7002);
    const QList<TileWindow> windows = await(engine().visibleWindows());
    ASSERT_EQ(ids(windows), (QList<quint32>{7002, 7001}));
    // Both windows have the same app, frame and title, so those cannot tell them apart. A handle
    // used twice would make a placement move one window while the other stays put.
    EXPECT_NE(windows[0].element, windows[1].element);
    Q_UNUSED(a);
    Q_UNUSED(b);
}

TEST_F(WindowTilingEngineTest, ResolveWindowAcceptsOnlyStandardReadableWindows) {
    struct Case {
        const char* name;
        SimWindowTraits traits;
        QRectF bounds;
        bool includeMinimized;
        bool found;
    };
    // An unreadable kind is accepted here, while visibleWindows skips such a window. The minimised
    // flag lifts that one condition: a full-screen window stays excluded even with the flag set.
    const QList<Case> cases{
        {"standard", {}, kStart, false, true},
        {"unreadable kind", with([](SimWindowTraits& t) { t.subrole = std::nullopt; }), kStart, false, true},
        {"dialog", with([](SimWindowTraits& t) { t.subrole = WindowSubrole::Dialog; }), kStart, false, false},
        {"floating", with([](SimWindowTraits& t) { t.subrole = WindowSubrole::Floating; }), kStart, false, false},
        {"zero width", {}, QRectF(0, 0, 0, 300), false, false},
        {"minimised", with([](SimWindowTraits& t) { t.minimized = true; }), kStart, false, false},
        {"minimised allowed", with([](SimWindowTraits& t) { t.minimized = true; }), kStart, true, true},
        {"full screen", with([](SimWindowTraits& t) { t.fullScreen = true; }), kStart, true, false},
    };
    qint64 number = 7100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(++number, c.bounds, c.traits);
        const std::optional<TileWindow> w = await(engine().resolveWindow(quint32(number), kApp, c.includeMinimized));
        EXPECT_EQ(w.has_value(), c.found);
        if (w) {
            EXPECT_EQ(w->frame, c.bounds);
        }
    }
    // Window 7101 resolved in the first case and is still open, so the missing numbers alone make
    // this lookup fail.
    control().setWindowNumbersAvailable(false);
    EXPECT_FALSE(await(engine().resolveWindow(7101, kApp, false))) << "without window numbers nothing resolves";
}

TEST_F(WindowTilingEngineTest, OwnWindowsResolveOnlyAsTheOnboardingWindow) {
    const qint64 own = desktop().workspace.ownPid();
    if (!control().application(own)) desktop().workspace.addApp({own, "com.corvalen.wendlow", "Wendlow", QDateTime()});
    open(7201, kStart, {}, own);
    // The window exists and is a standard one; it is refused for belonging to this process until
    // the onboarding number names it.
    EXPECT_FALSE(await(engine().resolveDragWindow(7201, own)));
    wendlow::setOnboardingWindowNumber(7201);
    EXPECT_TRUE(await(engine().resolveDragWindow(7201, own)));
}

TEST_F(WindowTilingEngineTest, FocusedWindowFallsBackOnlyWhenTheFocusCannotBeRead) {
    const TileWindow a = open(7001);
    const TileWindow b = open(7002);
    const TileWindow other = open(7003, kStart, {}, kApp + 1);
    control().setFocusedWindow(kApp, 7001);
    EXPECT_EQ(await(engine().focusedWindow(kApp, {other, b, a}))->id, 7001u);
    // A focus that was read but is not in the list gives no window. Falling back to 7002 here
    // would act on a window the user is not in.
    EXPECT_FALSE(await(engine().focusedWindow(kApp, {other, b}))) << "the focused window is not among them";
    // An unresponsive app leaves its focus unreadable, and then the list order decides. The first
    // entry, 7003, belongs to the other app and is passed over for 7002.
    control().setAppResponsive(kApp, false);
    EXPECT_EQ(await(engine().focusedWindow(kApp, {other, b, a}))->id, 7002u) << "the app's first listed window";
}

TEST_F(WindowTilingEngineTest, CloseButtonAndRaise) {
    // A disabled close button and a missing value for it are separate cases, and both must give
    // false without sending a close.
    const TileWindow disabled = open(7001, kStart, with([](SimWindowTraits& t) { t.closeEnabled = false; }));
    const TileWindow none = open(7002, kStart, with([](SimWindowTraits& t) { t.closeEnabled = std::nullopt; }));
    const TileWindow normal = open(7003);
    EXPECT_FALSE(await(engine().pressCloseButton(disabled)));
    EXPECT_FALSE(await(engine().pressCloseButton(none)));
    EXPECT_FALSE(kinds(7001).contains(Kind::Close));
    EXPECT_TRUE(await(engine().pressCloseButton(normal)));
    EXPECT_FALSE(engine().windowStillExists(normal));
    EXPECT_TRUE(engine().windowStillExists(disabled));

    // The token is cancelled before the call, so the raise must not reach the window at all; the
    // same call without a token then does.
    CancelToken cancelled;
    cancelled.cancel();
    awaitVoid(engine().raise(disabled, cancelled));
    EXPECT_FALSE(kinds(7001).contains(Kind::Raise));
    awaitVoid(engine().raise(disabled));
    EXPECT_TRUE(kinds(7001).contains(Kind::Raise));
    // Process 200 belongs to the environment's own apps. It stays frontmost although a window of
    // another app was raised.
    EXPECT_EQ(desktop().workspace.frontmostApplication()->pid, 200) << "raising activates nothing";
}

TEST_F(WindowTilingEngineTest, MinimisedWindowsStillExist) {
    const TileWindow w = open(7001, kStart, with([](SimWindowTraits& t) { t.minimized = true; }));
    EXPECT_TRUE(engine().windowStillExists(w));
    // The same number under another process is not the same window, so the number alone is not
    // enough.
    EXPECT_FALSE(engine().windowStillExists(tile(7001, kApp + 1)));
}

// ---- placing one window ----

TEST_F(WindowTilingEngineTest, ApplyTable) {
    // A case gives the window's behaviour, whether a size of its own is acceptable, and the
    // outcome. A sizeSets of -1 leaves the number of size sets unchecked, for cases where settling
    // or trimming may add some.
    struct Case {
        const char* name;
        SimWindowTraits traits;
        bool allowConstrained;
        bool placed;
        QRectF expected;  // the frame afterwards
        int sizeSets;     // how many size sets were made
    };
    // A refused set ends the placement after one size set: a refused size leaves kStart, and a
    // refused position leaves the new size at the old origin. Accepting the app's own size does
    // not replace the window server's agreement, so the unlisted window fails although its frame
    // equals the target.
    const QList<Case> cases{
        {"follows at once", {}, false, true, kTarget, 2},
        {"refuses its size", with([](SimWindowTraits& t) { t.refuseSize = true; }), false, false, kStart, 1},
        {"refuses its size, own size accepted", with([](SimWindowTraits& t) { t.refuseSize = true; }), true, true,
         QRectF(400, 250, 600, 400), -1},  // centred: 100 pt right and 50 pt down
        {"refuses its position", with([](SimWindowTraits& t) { t.refusePosition = true; }), false, false, QRectF(100, 100, 800, 500), 1},
        {"keeps a larger minimum", with([](SimWindowTraits& t) { t.minimumSize = QSizeF(900, 600); }), true, true, QRectF(300, 200, 900, 600), -1},
        {"keeps a larger minimum, not accepted", with([](SimWindowTraits& t) { t.minimumSize = QSizeF(900, 600); }), false, false,
         QRectF(300, 200, 900, 600), -1},
        {"server lags", with([](SimWindowTraits& t) { t.serverLag = 3; }), false, true, kTarget, -1},
        {"server never lists it", with([](SimWindowTraits& t) { t.serverListed = false; }), true, false, kTarget, -1},
        {"rounds up by 10 pt", with([](SimWindowTraits& t) { t.sizeSurplus = QSizeF(10, 0); }), false, true, QRectF(300, 200, 800, 500), -1},
    };
    qint64 number = 7300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TileWindow w = open(++number, kStart, c.traits);
        // Opening the window may leave calls in the record, and the count below is for the
        // placement alone.
        control().clearCalls();
        EXPECT_EQ(await(engine().apply(w, kTarget, c.allowConstrained)), c.placed);
        EXPECT_EQ(frameOf(w), c.expected);
        if (c.sizeSets >= 0) {
            EXPECT_EQ(kinds(number).count(Kind::SetSize), c.sizeSets);
        }
    }
}

TEST_F(WindowTilingEngineTest, FirstAttemptSuccessTakesOnePauseAndThreeSets) {
    verbose();
    const TileWindow w = open(7001);
    control().clearCalls();
    std::optional<bool> placed;
    // Started by hand, because await would hide when the result arrives. It is still open at 4 ms
    // and there at 5 ms.
    engine().apply(w, kTarget, false).start([&](bool v) { placed = v; });
    env().clock().advance(4ms);
    EXPECT_FALSE(placed);
    env().clock().advance(1ms);
    EXPECT_EQ(placed, true);
    // The size is set on both sides of the move, and this order is part of what the test fixes.
    EXPECT_EQ(kinds(7001), (QList<Kind>{Kind::SetSize, Kind::SetPosition, Kind::SetSize}));
    EXPECT_TRUE(env().logContains("[WindowAXTrace] id=7001 pid=700 apply.begin target=(300.0, 200.0, 800.0, 500.0)"));
    EXPECT_TRUE(env().logContains("apply.matched"));
    EXPECT_TRUE(env().logContains("apply.end elapsedMs=5 cancelled=false"));
}

TEST_F(WindowTilingEngineTest, InvalidTargetAndCancellationStopEarly) {
    verbose();
    const TileWindow w = open(7001);
    // With this mode on, a placement that gets going has to switch it off, which would show up as
    // a call. The empty record below therefore proves that an invalid target is rejected before
    // that step.
    control().setAppEnhancedUserInterface(kApp, true);
    control().clearCalls();
    EXPECT_FALSE(await(engine().apply(w, QRectF(0, 0, 0, 300), false)));
    EXPECT_TRUE(control().calls().isEmpty()) << "no set and no adjustment";
    EXPECT_TRUE(env().logContains("apply.invalidTarget"));

    CancelToken cancel;
    cancel.cancel();
    EXPECT_FALSE(await(engine().apply(w, kTarget, true, cancel)));
    // Looks at the window's calls alone, since by now the adjustment may have switched the app's
    // mode off and on again.
    EXPECT_TRUE(kinds(7001).isEmpty());
    EXPECT_TRUE(env().logContains("apply.cancelled"));
    EXPECT_EQ(engine().fastAdjustmentCount(kApp), 0) << "the adjustment it began is ended";
}

TEST_F(WindowTilingEngineTest, TrimmingCorrectsEachRequestByTheOvershoot) {
    // The app adds 10 points to whatever width it is asked for: 800 gives 810, the overshoot of 10
    // is taken off the next request, and 790 then gives 800.
    const TileWindow w = open(7001, kStart, with([](SimWindowTraits& t) { t.sizeSurplus = QSizeF(10, 0); }));
    control().clearCalls();
    EXPECT_TRUE(await(engine().apply(w, kTarget, false)));
    QList<double> widths;
    for (const SimWindowCall& c : control().calls())
        if (c.kind == Kind::SetSize) widths << c.size.width();
    // Three attempt sets of the target, then the trimming asks for 10 pt less once: the app
    // then lands exactly on the target.
    EXPECT_EQ(widths, (QList<double>{800, 800, 790}));
    EXPECT_EQ(frameOf(w).width(), 800);
}

TEST_F(WindowTilingEngineTest, AHeldButtonStopsTheRetries) {
    verbose();
    const TileWindow w = open(7001, kStart, with([](SimWindowTraits& t) { t.serverLag = -1; }));  // the server never follows
    // With a button held the user may be dragging the window, so a further attempt would pull it
    // out of their hand.
    desktop().input.setPressedMouseButtons(1);
    EXPECT_FALSE(await(engine().apply(w, kTarget, false)));
    EXPECT_FALSE(env().logContains("settle.retry")) << "the first wait already ends with the button down";

    desktop().input.setPressedMouseButtons(0);
    // Drops the log lines of the first half before the second placement begins.
    env().clearCaptured();
    const TileWindow lagging = open(7002, kStart, with([](SimWindowTraits& t) { t.serverLag = 6; }));
    std::optional<bool> placed;
    engine().apply(lagging, kTarget, false).start([&](bool v) { placed = v; });
    // Attempts end at 5 ms; the first wait for the server needs 4 reads of 60 ms.
    env().clock().advance(200ms);
    // The button goes down at 200 ms, in the middle of the first wait, which runs until about 5 +
    // 4 × 60 = 245 ms. A different button from the one above is used, so the check is not tied to
    // one of them.
    desktop().input.setPressedMouseButtons(2);
    for (int i = 0; i < 2000 && !placed; ++i) env().clock().advance(1ms);
    EXPECT_EQ(placed, false);
}

TEST_F(WindowTilingEngineTest, OverlappingPlacementsOfOneAppShareOneSwitchOff) {
    const TileWindow a = open(7001);
    const TileWindow b = open(7002, kStart, with([](SimWindowTraits& t) { t.serverLag = 3; }));
    // The mode starts switched on, so the engine has something to switch off and later to restore.
    control().setAppEnhancedUserInterface(kApp, true);
    control().clearCalls();
    int done = 0;
    engine().apply(a, kTarget, false).start([&](bool) { ++done; });
    engine().apply(b, kTarget, false).start([&](bool) { ++done; });
    env().clock().advance(1ms);
    // Both placements hold the app's adjustment at once. The count keeps the mode off until the
    // last of them ends.
    EXPECT_EQ(engine().fastAdjustmentCount(kApp), 2);
    EXPECT_EQ(control().enhancedUserInterface(kApp), false);
    // The clock is now at 6 ms, enough for the prompt window, which needs 5, but not for the
    // lagging one. Restoring the mode at this point would disturb the placement still running.
    env().clock().advance(5ms);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(engine().fastAdjustmentCount(kApp), 1) << "the lagging window still relies on it";
    for (int i = 0; i < 2000 && done < 2; ++i) env().clock().advance(1ms);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(engine().fastAdjustmentCount(kApp), 0);
    EXPECT_EQ(control().enhancedUserInterface(kApp), true);
    int switches = 0;
    // The comparison adds 1 for each switch of the mode. A count of 4 would mean that the two
    // placements had switched it separately.
    for (const SimWindowCall& c : control().calls()) switches += c.kind == Kind::SetEnhancedUI;
    EXPECT_EQ(switches, 2) << "off once, on once";

    // Without a known value there would be nothing to restore afterwards, so no adjustment is
    // begun.
    control().setAppEnhancedUserInterface(kApp + 1, std::nullopt);
    EXPECT_FALSE(await(engine().beginFastAdjustment(kApp + 1))) << "an unreadable mode is left alone";
}

TEST_F(WindowTilingEngineTest, MoveOriginSetsOnlyThePosition) {
    const TileWindow w = open(7001);
    control().clearCalls();
    // The result has three states: true when the window moved, false when it refused, and no value
    // when the window cannot be found.
    EXPECT_EQ(await(engine().moveOrigin(w, QPointF(40, 50))), std::optional(true));
    EXPECT_EQ(kinds(7001), QList<Kind>{Kind::SetPosition});
    EXPECT_EQ(frameOf(w), QRectF(40, 50, 600, 400));
    const TileWindow fixed = open(7002, kStart, with([](SimWindowTraits& t) { t.positionSettable = false; }));
    EXPECT_EQ(await(engine().moveOrigin(fixed, QPointF(40, 50))), std::optional(false));
    EXPECT_EQ(await(engine().moveOrigin(tile(99, desktop().workspace.ownPid()), QPointF(40, 50))), std::nullopt)
        << "no such window of this app";
}

TEST_F(WindowTilingEngineTest, OwnWindowsArePlacedOnTheMainThread) {
    // A real Qt window stands in here, because the engine handles this process's windows through
    // Qt and not through window control.
    QWindow window;
    window.setGeometry(10, 10, 300, 200);
    window.create();
    // The native window id serves as the window number, and together with our own process id it
    // leads the engine to the QWindow.
    const TileWindow own = tile(quint32(window.winId()), desktop().workspace.ownPid());
    EXPECT_TRUE(await(engine().apply(own, QRectF(100, 120, 400, 300), false)));
    EXPECT_EQ(window.frameGeometry().size(), QSize(400, 300)) << "the outer frame, decorations included";
    // Nothing went through window control, not even a switch of the app's mode.
    EXPECT_TRUE(control().calls().isEmpty());
}

// ---- animated moves and interrupted placements ----

TEST_F(WindowTilingEngineTest, AnimationStepsEaseToTheTargets) {
    // The three windows differ in what has to change: origin and size, origin alone, or nothing.
    // Calls that a window does not need must not be sent.
    const TileWindow a = open(7001);
    const TileWindow b = open(7002, kStart);
    const TileWindow there = open(7003, kTarget);
    control().clearCalls();
    awaitVoid(engine().animate({{a, kTarget}, {b, QRectF(500, 500, 600, 400)}, {there, kTarget}}, 0.1));
    EXPECT_EQ(frameOf(a), kTarget);
    EXPECT_EQ(frameOf(b), QRectF(500, 500, 600, 400));
    EXPECT_TRUE(kinds(7003).isEmpty()) << "already at its target";
    EXPECT_FALSE(kinds(7002).contains(Kind::SetSize)) << "only its origin changes";
    // At one step every 8 ms, 0.1 s has room for about 12.5 steps; the range leaves some play for
    // the first and last.
    const qsizetype steps = kinds(7001).count(Kind::SetPosition);
    EXPECT_GE(steps, 10);
    EXPECT_LE(steps, 14);  // one every 8 ms over 0.1 s
    for (const SimWindowCall& c : control().calls()) {
        if (c.window != 7001 || c.kind != Kind::SetPosition) continue;
        EXPECT_NE(c.position, kStart.topLeft()) << "a step that moves nothing is not sent";
    }

    // Window a stands at kTarget now, so going back to kStart changes size and origin again, and
    // one step needs one call of each.
    control().clearCalls();
    awaitVoid(engine().animate({{a, kStart}}, 0));
    EXPECT_EQ(kinds(7001), (QList<Kind>{Kind::SetSize, Kind::SetPosition})) << "a duration of 0 is one step";

    control().setAppEnhancedUserInterface(kApp, true);
    control().clearCalls();
    // Cancelling before the start must still leave the app's mode as it was, with no adjustment
    // left open.
    CancelToken cancel;
    cancel.cancel();
    awaitVoid(engine().animate({{a, kTarget}}, 0.3, cancel));
    EXPECT_EQ(kinds(7001), QList<Kind>{}) << "cancelled before the first step";
    EXPECT_EQ(engine().fastAdjustmentCount(kApp), 0);
    EXPECT_EQ(control().enhancedUserInterface(kApp), true);
}

// The glide of 0.35 s on a machine that runs a timer late now and then, or on a desktop slow
// to take each move: each step puts the window where the curve is at that moment, a late step
// is one step (the missed ones are not made up for), and the last one lands when the glide's
// time is up (started as early as a step takes), or at once when that passed meanwhile.
TEST_F(WindowTilingEngineTest, AGlideFollowsTheClockAndEndsOnTime) {
    struct Case {
        const char* what;
        int stallAt;   // ms after the first step; -1: never
        int stallFor;  // ms the timers wait meanwhile
        int moveCost;  // ms each move takes
        int gap;       // ms between steps: a step's moves, then a pause of 8 ms
        int lastAt;    // when the target is asked for, ms after the first step
    };
    // On time, steps fall at 0, 8, … 336 and the last at 350 - 8 = 342. A stall from 100 to 137
    // moves the grid to 137, 145, … 337, and the end stays at 342. A stall until 365 is past the
    // end, so the last step comes at once. With slow moves the step at 308 is busy until 328, and
    // the last follows directly.
    const QList<Case> cases{
        {"on time", -1, 0, 0, 8, 342},
        {"late in the middle", 100, 37, 0, 8, 342},
        {"late past the end", 335, 30, 0, 8, 365},
        {"slow moves", -1, 0, 20, 28, 328},
    };
    // The target has the same size as the start, so a glide sends nothing but position sets, as
    // the hook checks.
    const QRectF target = kStart.translated(800, 400);
    qint64 number = 7001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TileWindow a = open(number++);
        struct Step {
            std::int64_t at;
            QPointF position;
        };
        QList<Step> steps;
        // Notes the time before stalling the clock, so a step's time is when its move was asked
        // for and not when it was finished.
        control().setCallHook([&](const SimWindowCall& call) {
            EXPECT_EQ(call.kind, Kind::SetPosition);
            steps.append({env().clock().monotonicMs(), call.position});
            env().clock().stall(std::chrono::milliseconds(c.moveCost));
        });
        bool done = false;
        engine().animate({{a, target}}, 0.35).start([&] { done = true; });
        // Runs what is already due without moving the clock, which shows that the first step does
        // not wait for a timer.
        env().clock().runPending();
        ASSERT_FALSE(steps.isEmpty()) << "the first step comes at once";
        const std::int64_t first = steps.first().at;
        for (int i = 0; i < 2000 && !done; ++i) {
            // Once the chosen moment is reached, time jumps ahead while the timers stand still;
            // runPending then fires the overdue one at the late time.
            if (env().clock().monotonicMs() - first == c.stallAt) {
                env().clock().stall(std::chrono::milliseconds(c.stallFor));
                env().clock().runPending();
            }
            env().clock().advance(1ms);
        }
        // The hook refers to this round's locals, so it has to go before they do.
        control().setCallHook({});
        for (Step& step : steps) step.at -= first;
        ASSERT_TRUE(done);
        ASSERT_GE(steps.size(), 2);
        EXPECT_EQ(steps.last().at, c.lastAt);
        EXPECT_EQ(steps.last().position, target.topLeft());
        // Without a stall this is -1 + 0 = -1, which matches no step, so those cases go through
        // the ordinary gap checks.
        const std::int64_t lateStep = c.stallAt + c.stallFor;
        for (qsizetype i = 1; i < steps.size(); ++i) {
            const std::int64_t at = steps[i].at, gap = at - steps[i - 1].at;
            if (at == lateStep) {
                // The step before the late one came ahead of the stall: at 96 for a stall at 100.
                // One made during the stall or squeezed in afterwards would break this.
                EXPECT_LT(steps[i - 1].at, c.stallAt) << "one late step, not the ones it missed";
            } else if (i + 1 == steps.size()) {
                EXPECT_GT(gap, 0);
                EXPECT_LE(gap, c.gap);
            } else {
                EXPECT_EQ(gap, c.gap) << "at " << at;
            }
            // The last step is placed on the target itself, which was checked above, and not on
            // the curve.
            if (i + 1 == steps.size()) continue;
            // A step aims for where the curve will be 8 ms later. At 8 ms that is 1 - (1 -
            // 16/350)³ ≈ 0.131, so of the 800 by 400 points the window has covered about 105 by
            // 52.
            const double e = 1 - std::pow(1 - double(at + 8) / 350, 3);
            EXPECT_EQ(steps[i].position, kStart.topLeft() + (target.topLeft() - kStart.topLeft()) * e) << "at " << at;
        }
    }
}

TEST_F(WindowTilingEngineTest, ReconcilingRepairsOnlyAnUntouchedDisagreeingWindow) {
    verbose();
    struct Case {
        const char* name;
        SimWindowTraits traits;
        std::function<void()> meanwhile;  // after the reconciling began
        quint32 id;
        bool placed;
    };
    // The same skew of 40 points is repaired in one case and left alone in three others, where the
    // number is missing, the window is not listed, or it moved in the meantime. A repair therefore
    // needs more than a disagreement between the two frames.
    const QList<Case> cases{
        {"frames agree", {}, {}, 7401, false},
        {"frames disagree", with([](SimWindowTraits& t) { t.frameSkew = QRectF(40, 0, 0, 0); }), {}, 7402, true},
        {"no number", with([](SimWindowTraits& t) { t.frameSkew = QRectF(40, 0, 0, 0); }), {}, 0, false},
        {"not listed", with([](SimWindowTraits& t) { t.frameSkew = QRectF(40, 0, 0, 0); t.serverListed = false; }), {}, 7404, false},
        {"dragged 25 pt away", with([](SimWindowTraits& t) { t.frameSkew = QRectF(40, 0, 0, 0); }),
         [this] { desktop().windowServer.window(7405)->bounds.translate(25, 0); },
         7405, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window without a number is opened as 7403 so that its calls can be found; the
        // TileWindow passed to the engine then carries 0.
        const qint64 number = c.id ? c.id : 7403;
        TileWindow w = open(number, kStart, c.traits);
        w.id = c.id;
        control().clearCalls();
        bool done = false;
        engine().reconcileInterruptedPlacement(w, kTarget).start([&] { done = true; });
        // Lets the reconciling take its first look before the case interferes. The 25 points are
        // then a move made during the wait, which counts as the user's and must not be undone.
        env().clock().advance(1ms);
        if (c.meanwhile) c.meanwhile();
        for (int i = 0; i < 3000 && !done; ++i) env().clock().advance(1ms);
        EXPECT_TRUE(done);
        EXPECT_EQ(kinds(number).contains(Kind::SetPosition), c.placed);
    }
    // The two frames differ by the skew: window control says x = 140 where the window server says
    // 100.
    EXPECT_TRUE(env().logContains("[WindowAXTrace] id=7402 interruptedPlacement.reconcile ax=(140.0, 100.0, 600.0, 400.0) cg=(100.0, 100.0, 600.0, 400.0)"));
    EXPECT_TRUE(env().logContains("[WindowAXTrace] id=7402 interruptedPlacement.recovered="));
}

TEST_F(WindowTilingEngineTest, ReconcilingGivesUpWhileTheButtonStaysDown) {
    // This skew is repaired in the table above, so the held button is what prevents it here.
    const TileWindow w = open(7001, kStart, with([](SimWindowTraits& t) { t.frameSkew = QRectF(40, 0, 0, 0); }));
    desktop().input.setPressedMouseButtons(1);
    control().clearCalls();
    bool done = false;
    engine().reconcileInterruptedPlacement(w, kTarget).start([&] { done = true; });
    // 40 × 50 ms is 2000 ms: one millisecond earlier the work is still polling, and shortly after
    // it ends without touching the window.
    env().clock().advance(1999ms);
    EXPECT_FALSE(done);
    env().clock().advance(2ms);
    EXPECT_TRUE(done) << "after 40 polls of 50 ms";
    EXPECT_TRUE(kinds(7001).isEmpty());
}

TEST_F(WindowTilingEngineTest, NoTraceLinesWithoutVerboseLogging) {
    // The lag sends the placement through its waiting for the server, so the steps beyond the
    // first attempt are covered as well as the plain ones.
    const TileWindow w = open(7001, kStart, with([](SimWindowTraits& t) { t.serverLag = 3; }));
    await(engine().apply(w, kTarget, false));
    await(engine().resolveDragWindow(7001, kApp));
    for (const QString& line : env().logLines()) EXPECT_FALSE(line.contains("[WindowAXTrace]")) << line.toStdString();
}

}  // namespace
