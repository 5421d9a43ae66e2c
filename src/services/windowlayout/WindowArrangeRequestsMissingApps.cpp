// Opening the apps a layout names for its cells when they have no window on screen. An app
// that runs is asked for another window only through its desktop entry's new-window action:
// a keystroke could not be aimed at one app here, it would land in whatever window has focus.

#include "services/core/Log.h"
#include "services/arrangement/MissingAppWindows.h"
#include "services/layoutmodel/TraceText.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowArrangeRequests.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <chrono>
#include <coroutine>

namespace wendlow {

using namespace std::chrono_literals;

namespace {

// Pause after each new-window request, so that several requests to one app are spaced out.
constexpr auto kRequestPause = 300ms;
constexpr auto kAppWindowPoll = 400ms;
// Extra time after the wait ends, whether the windows appeared or the limit ran out.
constexpr auto kClosingPause = 500ms;
// Limit for one call of waitForAppWindows. openMissingApps may call it twice, and each call gets
// the full limit.
constexpr std::int64_t kWaitLimitMs = 10000;
constexpr double kSkippedLifetime = 8;

// Awaits the launch of a desktop entry; its result is not needed.
struct Launch {
    // The workspace is held by reference and must outlive the await; the path is the awaiter's own
    // copy.
    platform::Workspace& workspace;
    QString path;
    ResumeGuard guard{};
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        // Resumes whether or not the launch succeeded, because the callback's arguments are
        // ignored. A failed launch therefore shows up only as a window that never arrives during
        // the later wait.
        workspace.launchApplication(path, [resume = guard.resumer(h)](bool, const QString&) { resume(); });
    }
    void await_resume() const noexcept {}
};

std::optional<platform::RunningApp> runningApp(const platform::Workspace& workspace, const QString& bundleID) {
    for (const platform::RunningApp& app : workspace.runningApplications())
        if (app.bundleID == bundleID) return app;
    return std::nullopt;
}

}  // namespace

// Works in two rounds. Running apps are asked for windows and absent ones are launched, then the
// wait gives the launched apps time to show a first window before they are asked for the rest.
// `expected` holds the total windows each app should reach, `pending` the requests left for the
// second round.
Async<bool> WindowArrangeRequests::openMissingApps(const WindowGridLayout& layout, const QList<TileWindow>& visible) {
    QStringList visibleIDs;
    QHash<QString, int> visibleCounts;
    for (const TileWindow& w : visible) {
        visibleIDs.append(w.bundleID);
        ++visibleCounts[w.bundleID];
    }
    const QList<QPair<QString, int>> missing = missingAppWindows(layout.validApps(), int(layout.cells.size()), visibleIDs);
    if (missing.isEmpty()) co_return false;

    platform::Workspace& workspace = *platform_.workspace;
    platform::Scheduler& main = *platform_.scheduler;
    QHash<QString, int> expected, pending;
    QStringList skipped;
    for (const QPair<QString, int>& entry : missing) {
        const QString bundleID = entry.first;
        const int count = entry.second;
        if (const std::optional<platform::RunningApp> app = runningApp(workspace, bundleID)) {
            // An app that cannot open another window on request is only noted for the closing
            // message. It stays out of `expected`, so the wait is not held up by it.
            if (!workspace.opensNewWindows(bundleID)) {
                skipped.append(app->localizedName.isEmpty() ? bundleID : app->localizedName);
                continue;
            }
            for (int i = 0; i < count; ++i) {
                workspace.openNewWindow(bundleID);
                co_await pause(main, kRequestPause);
            }
            // The target is a total, not an increase: an app with 1 visible window that lacks 2
            // more is asked twice and expected to show 3.
            expected.insert(bundleID, visibleCounts.value(bundleID) + count);
            continue;
        }
        // Only installed entries are started, whatever an imported layout names.
        const std::optional<QString> path = workspace.applicationURL(bundleID);
        if (!path) continue;
        Launch launch{workspace, *path};
        co_await launch;
        // A launch is counted on to bring one window. For an app that lacks 3, `expected` starts
        // at 1 and `pending` holds 2, provided it can open new windows; after the second round
        // `expected` is 3.
        expected.insert(bundleID, 1);
        if (count > 1 && workspace.opensNewWindows(bundleID)) pending.insert(bundleID, count - 1);
    }

    QStringList missingText;
    for (const QPair<QString, int>& entry : missing)
        missingText.append(entry.first + QLatin1Char('x') + QString::number(entry.second));
    WLOG(QStringLiteral("[WindowTiling] open missing apps: %1 skipped=%2")
             .arg(missingText.join(QStringLiteral(", ")), TraceText::stringList(skipped)));

    co_await waitForAppWindows(expected);
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        // An app that did not start, or has quit since, gets no further requests and its target
        // stays at 1.
        if (!runningApp(workspace, it.key())) continue;
        for (int i = 0; i < it.value(); ++i) {
            workspace.openNewWindow(it.key());
            co_await pause(main, kRequestPause);
        }
        expected[it.key()] += it.value();
    }
    // The second wait is needed only when some launched app had more windows to open.
    if (!pending.isEmpty()) co_await waitForAppWindows(expected);

    if (!skipped.isEmpty()) {
        manager_.setNextMessageLifetime(kSkippedLifetime);
        manager_.setMessage(skipped.join(QStringLiteral(", ")) + (skipped.size() == 1 ? QStringLiteral(" has") : QStringLiteral(" have")) +
                   QStringLiteral(" no window on this Space, and Wendlow can’t open a new one there. Open it from "
                                  "your app launcher or move its window here."));
    }
    // Skipped apps and apps that are not installed do not count, so a layout that names only those
    // gives false.
    co_return !expected.isEmpty();
}

// Polls the visible windows and counts them per app until each target is reached. Reaching the
// limit is not reported as an error; the caller carries on with the windows that are there. With
// nothing expected it returns at once, without even the closing pause.
Async<void> WindowArrangeRequests::waitForAppWindows(QHash<QString, int> expected) {
    if (expected.isEmpty()) co_return;
    platform::Scheduler& main = *platform_.scheduler;
    const std::int64_t deadline = main.monotonicMs() + kWaitLimitMs;
    while (main.monotonicMs() < deadline) {
        QHash<QString, int> counts;
        for (const TileWindow& w : co_await manager_.engine().visibleWindows()) ++counts[w.bundleID];
        bool met = true;
        // More windows than expected also satisfy a target, and an app without any window counts
        // as 0. The loop stops at the first app that falls short.
        for (auto it = expected.cbegin(); it != expected.cend() && met; ++it) met = counts.value(it.key()) >= it.value();
        if (met) break;
        co_await pause(main, kAppWindowPoll);
    }
    co_await pause(main, kClosingPause);
}

}  // namespace wendlow
