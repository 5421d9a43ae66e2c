/*
 * Layouts that name an app per cell are handed to openMissingApps() with a snapshot of the visible
 * windows, and the simulated workspace records the launches and new-window requests that follow.
 * The call compares windows wanted per app with windows present, launches an app that is not
 * running, asks a running one for more windows and then waits on the test clock. Its result tells
 * whether something was launched or asked for, not whether a window appeared. The last test goes
 * through arrange() instead, where the layout's flag and the smart argument decide whether
 * launching happens.
 */
#include "ArrangeDesktop.h"

#include "support/fakes/FakeWindowTilingDragController.h"

using namespace wendlow;

namespace WENDLOW_UNIT {

const QString kTerminal = QStringLiteral("org.example.terminal");

class WindowArrangeRequestsMissingAppsTest : public test::ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        test::installTilingDoubles(calls_);
        tiling().setAnimateArrange(false);
        workspace().setInstalledApp(kTerminal, "Terminal");
        workspace().setOpensNewWindows(kTerminal, true);
        workspace().setOpensWindowAfter(kTerminal, 0.5);
    }
    platform::sim::SimWorkspace& workspace() { return desktop().workspace; }
    // Cell i becomes a full-height column of equal width and lists the apps in cells[i]. Three
    // entries give columns at x = 0, 1/3 and 2/3, each 1/3 wide. Naming one app in several entries
    // is how a test asks for several windows of it.
    static WindowGridLayout naming(const QList<QStringList>& cells) {
        WindowGridLayout layout;
        layout.id = "named";
        layout.title = "Named";
        for (int i = 0; i < cells.size(); ++i) {
            layout.cells.append(QRectF(double(i) / cells.size(), 0, 1.0 / cells.size(), 1));
            layout.apps.insert(i, cells[i]);
        }
        return layout;
    }
    QList<TileWindow> visible() { return await(tiling().engine().visibleWindows()); }
    // Takes a fresh snapshot on each call, so it also counts windows that opened after the one
    // passed to openMissingApps().
    int windowsOf(const QString& bundleID) {
        int n = 0;
        for (const TileWindow& w : visible()) n += w.bundleID == bundleID ? 1 : 0;
        return n;
    }
    test::TilingCallLog calls_;
};

TEST_F(WindowArrangeRequestsMissingAppsTest, ANotRunningAppIsLaunchedOnceThenAskedForTheRest) {
    // Three cells want the terminal and none of its windows is open, so three are missing. The
    // launch itself brings the first window and two requests bring the others: 1 + 2 = 3.
    EXPECT_TRUE(await(tiling().openMissingApps(naming({{kTerminal}, {kTerminal}, {kTerminal}}), visible())));
    EXPECT_EQ(workspace().launchedApplications(), QStringList{"/usr/share/applications/org.example.terminal.desktop"});
    EXPECT_EQ(workspace().newWindowRequests(), (QStringList{kTerminal, kTerminal}));
    EXPECT_EQ(windowsOf(kTerminal), 3);
    EXPECT_EQ(logged("[WindowTiling] open missing apps: "),
              QStringList{"[WindowTiling] open missing apps: org.example.terminalx3 skipped=[]"});
    // Nothing launched is brought forward.
    EXPECT_TRUE(workspace().activationLog().isEmpty());
}

TEST_F(WindowArrangeRequestsMissingAppsTest, RunningAppsAreAskedOnlyThroughTheirNewWindowAction) {
    // App 1 has one window for two cells and a new-window action: one request, two expected.
    open(9001, 1, QRectF(100, 100, 600, 600));
    workspace().setOpensNewWindows(bundle(1), true);
    workspace().setOpensWindowAfter(bundle(1), 0.2);
    std::int64_t started = env().clock().monotonicMs();
    EXPECT_TRUE(await(tiling().openMissingApps(naming({{bundle(1)}, {bundle(1)}}), visible())));
    EXPECT_EQ(workspace().newWindowRequests(), QStringList{bundle(1)});
    EXPECT_EQ(windowsOf(bundle(1)), 2);
    // The window shows long before the 10 s deadline, so staying under 3 s proves that the wait
    // ends on its arrival.
    EXPECT_LT(env().clock().monotonicMs() - started, 3000);
    EXPECT_EQ(tiling().message(), "");

    // Apps 2 and 3 run without the action: nothing is sent, both are named.
    env().clearCaptured();
    // False because neither app could be launched or asked: both already run, and neither has a
    // new-window action.
    EXPECT_FALSE(await(tiling().openMissingApps(naming({{bundle(2)}, {bundle(3)}}), visible())));
    // The one entry is still the request from the first half; clearCaptured() does not empty this
    // list.
    EXPECT_EQ(workspace().newWindowRequests(), QStringList{bundle(1)});
    EXPECT_EQ(tiling().message(), "App 2, App 3 have no window on this Space, and Wendlow can’t open a new one "
                                  "there. Open it from your app launcher or move its window here.");
    EXPECT_EQ(logged("[WindowTiling] open missing apps: ").value(0),
              "[WindowTiling] open missing apps: org.example.app2x1, org.example.app3x1 skipped=[\"App 2\", \"App 3\"]");
    // With a single app the sentence changes from "have" to "has".
    EXPECT_FALSE(await(tiling().openMissingApps(naming({{bundle(2)}}), visible())));
    EXPECT_TRUE(tiling().message().startsWith("App 2 has no window"));

    // An app that is not installed: no launch, no message; a layout fully present: not even a log line.
    tiling().setMessage("");
    env().clearCaptured();
    EXPECT_FALSE(await(tiling().openMissingApps(naming({{"org.example.absent"}}), visible())));
    // Launches are counted over the whole test, so this also shows that running apps 1, 2 and 3
    // were not launched again.
    EXPECT_TRUE(workspace().launchedApplications().isEmpty());
    EXPECT_EQ(tiling().message(), "");
    EXPECT_FALSE(await(tiling().openMissingApps(naming({{bundle(1)}}), visible())));
    // Two calls were made since the log was cleared, and the one line belongs to the absent app.
    EXPECT_TRUE(logged("[WindowTiling] open missing apps: ").size() == 1);
}

TEST_F(WindowArrangeRequestsMissingAppsTest, WaitsEndWhenTheWindowsShowOrAfterTenSeconds) {
    // A launched app that never opens a window: one wait to its 10 s deadline and 0.5 s more.
    workspace().setOpensWindowAfter(kTerminal, std::nullopt);
    const std::int64_t started = env().clock().monotonicMs();
    // True although no window ever appears, because the launch was made.
    EXPECT_TRUE(await(tiling().openMissingApps(naming({{kTerminal}}), visible())));
    const std::int64_t took = env().clock().monotonicMs() - started;
    // 10 000 ms of waiting plus 500 ms gives the lower bound. The upper one leaves 700 ms of room,
    // far too little for a second wait.
    EXPECT_GE(took, 10500);
    EXPECT_LT(took, 11200);
    // A launch that fails is passed over the same way.
    workspace().setLaunchFailure("org.example.broken", "no such program");
    workspace().setInstalledApp("org.example.broken", "Broken");
    EXPECT_TRUE(await(tiling().openMissingApps(naming({{"org.example.broken"}}), visible())));
}

TEST_F(WindowArrangeRequestsMissingAppsTest, OnlyASmartArrangeOpensMissingApps) {
    const struct {
        const char* name;
        std::optional<bool> opens;
        bool smart;
        bool launched;
    } cases[] = {
        {"absent counts as true", std::nullopt, true, true},
        {"true", true, true, true},
        {"false", false, true, false},
        {"plain", true, false, false},
    };
    open(9001, 1, QRectF(100, 100, 600, 600));
    // The rows share one workspace. The terminal is ended before each row, since a terminal left
    // running by an earlier row would no longer need a launch, and the launch list keeps growing,
    // so a row compares its length before and after.
    for (const auto& c : cases) {
        for (const platform::RunningApp& app : workspace().runningApplications())
            if (app.bundleID == kTerminal) control().terminateApp(app.pid);
        const int before = int(workspace().launchedApplications().size());
        WindowGridLayout layout = naming({{bundle(1)}, {kTerminal}});
        layout.opensMissingApps = c.opens;
        arrange(layout, std::nullopt, c.smart);
        EXPECT_EQ(workspace().launchedApplications().size() > before, c.launched) << c.name;
    }
}

}  // namespace
