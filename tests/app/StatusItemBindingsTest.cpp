/*
 * Checks when the launched app calls its menu bar controller after settings, desktop and timer
 * changes. A fake controller records the calls, and the tests compare counts taken before and
 * after a change. Simulated time is stepped to just short of a delay and then just past it, which
 * pins the delay from both sides. Every count starts after a wait, so that calls from the launch
 * or an earlier step are not included. The last test compares signal names alone and launches
 * nothing.
 */
#include "LaunchedApp.h"

#include <QMetaMethod>
#include <QSet>

#include <algorithm>

using namespace wendlow;
using namespace wendlow::test;
using app::AppDelegate;
using app::HotkeyCoordinator;

namespace WENDLOW_UNIT {

class StatusItemBindingsTest : public LaunchedAppTest {};

TEST_F(StatusItemBindingsTest, SettingsBurstsRedrawTheStatusItemOnce) {
    // Each change starts the 100 ms wait again. Five changes at 0, 20, 40, 60 and 80 ms give
    // nothing at 179 ms and one redraw by 181 ms. Changes at 0, 150 and 300 ms outlast the wait
    // each time, so two redraws are in at 399 ms and the third by 401 ms.
    const struct {
        const char* name;
        double gap;
        int changes;
        int redraws;
    } cases[] = {
        {"five changes within 100 ms", 0.02, 5, 1},
        {"a change every 150 ms", 0.15, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a newly launched app. The framework's own SetUp and TearDown enclose the
        // whole loop, so these two calls keep the pairs balanced.
        TearDown();
        SetUp();
        launch();
        env().advance(2);
        const int before = statusItemRedraws();
        for (int i = 0; i < c.changes; ++i) {
            if (i > 0) env().advance(c.gap);
            // The value alternates, so each call after the first really changes the setting.
            settings().setShowMenuBarLabel(i % 2 == 0);
        }
        env().advance(0.099);
        EXPECT_EQ(statusItemRedraws() - before, c.redraws - 1);
        env().advance(0.002);
        EXPECT_EQ(statusItemRedraws() - before, c.redraws);
    }
}

TEST_F(StatusItemBindingsTest, StatusItemFollowsItsSources) {
    launch();
    env().advance(2);
    FakeMenuBarController& menuBar = this->menuBar();
    EXPECT_TRUE(menuBar.hasStatusItem());
    EXPECT_EQ(menuBar.calls.count("stopIconPulseAfterCycle"), 1) << "the running count delivered once";

    const struct {
        const char* name;
        std::function<void()> drive;
        QString call;
        double delay;  // < 0: at once, without a turn of the main queue
    } cases[] = {
        {"a Space switch: the index and the displays", [&] { desktop().windowServer.setCurrentSpace(5); },
         "updateStatusItem", 0},
        {"screens changed", [&] { desktop().screens.setScreens(desktop().screens.screens()); }, "updateStatusItem", 0},
        {"the app's appearance applied", [&] { settings().applyAppearance(); }, "updateStatusItem", 0},
        {"an app came to the front", [&] { desktop().workspace.userActivates(300); }, "updateStatusItem", 0.1},
        {"the system theme", [&] { desktop().appearance.setSystemDark(true); }, "preparePopoverContent:", 0.1},
        {"the pomodoro timer", [] { PomodoroManager::shared().onTimerUpdate(); }, "updateStatusItem", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The filter matches part of a recorded call, so "preparePopoverContent:" is found
        // whatever follows the colon.
        auto count = [&] { return int(menuBar.calls.filter(c.call).size()); };
        const int before = count();
        c.drive();
        // A negative delay skips this block: the call must already be there when drive() returns.
        // Zero means not during drive() but soon after. With 0.1 the count is unchanged at 99 ms
        // and higher by 101 ms.
        if (c.delay >= 0) {
            // Not before the delay has passed; at once when there is none.
            EXPECT_EQ(count(), before);
            if (c.delay > 0) {
                env().advance(c.delay - 0.001);
                EXPECT_EQ(count(), before);
            }
            env().advance(0.002);
        }
        // At least one, because a source may cause several calls: a Space switch reports both the
        // index and the displays.
        EXPECT_GE(count(), before + 1);
        // Late calls get a second to arrive, so they don't count towards the next case.
        env().advance(1);
    }

    // A publication that changes neither the index nor the display redraws once (for the
    // displays), not three times.
    int before = statusItemRedraws();
    desktop().windowServer.addSpace(1);
    env().advance(1);
    EXPECT_EQ(statusItemRedraws() - before, 1);
    before = statusItemRedraws();
    desktop().windowServer.setCurrentSpace(6);
    env().runPending();
    // One redraw for the index and one for the displays.
    EXPECT_EQ(statusItemRedraws() - before, 2);
}

TEST_F(StatusItemBindingsTest, DropdownClosesOnRequestWhenThereIsOne) {
    launch();
    FakeMenuBarController& menuBar = this->menuBar();
    ASSERT_NE(menuBar.popover(), nullptr);
    menuBar.popover()->show();
    // The request is acted on later: the popover is still visible right after the signal and hides
    // once pending work has run.
    emit menuBar.dropdownCloseRequested();
    EXPECT_TRUE(menuBar.popover()->isVisible());
    env().runPending();
    EXPECT_FALSE(menuBar.popover()->isVisible());
}

TEST_F(StatusItemBindingsTest, EveryPublishedSettingIsBoundByName) {
    QSet<QByteArray> bound;
    for (app::StatusItemBindings::SettingsSignal changed : app::StatusItemBindings::settingsSignals())
        bound.insert(QMetaMethod::fromSignal(changed).name());
    QSet<QByteArray> published;
    const QMetaObject& meta = SettingsManager::staticMetaObject;
    // Starting at methodOffset() leaves out inherited signals. QObject's objectNameChanged would
    // otherwise be taken for a setting.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("Changed")) published.insert(method.name());
    }
    // A QSet has no fixed order, so the names are sorted to keep the failure message the same from
    // run to run.
    auto names = [](const QSet<QByteArray>& set) {
        QList<QByteArray> list = set.values();
        std::sort(list.begin(), list.end());
        return list.join(' ').toStdString();
    };
    // subtract() changes the set in place, so the message lists just the signals left unbound.
    EXPECT_TRUE(published.subtract(bound).isEmpty()) << "not bound: " << names(published);
    // With both sets empty the check above would pass without comparing anything.
    EXPECT_FALSE(bound.isEmpty());
}

}  // namespace
