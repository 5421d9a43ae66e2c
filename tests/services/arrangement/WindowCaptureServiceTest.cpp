/*
 * Drives WindowCaptureService against the simulated desktop and reads back the layout it captures.
 * A capture gives either a WindowLayout or a WindowLayoutError, and the fixture wraps both
 * outcomes. The tests cover the reasons for failure, which windows are kept, how apps and windows
 * are ordered, and how a listed window is matched with the state that window control reports for
 * it. Windows are opened back to front, so the order of the window() calls decides the stacking
 * positions expected later.
 */
#include "services/arrangement/WindowCaptureService.h"

#include "services/windowlayout/WindowRecords.h"
#include "support/TestEnvironment.h"

using wendlow::test::with;
using wendlow::LayoutApp;
using wendlow::WindowCaptureService;
using wendlow::WindowLayout;
using wendlow::WindowLayoutError;
using wendlow::platform::WindowSubrole;
using wendlow::platform::sim::SimWindow;
using wendlow::platform::sim::SimWindowTraits;

// Starts each test from an empty screen, so stacking positions and the "nothing to capture" case
// depend on the test's own calls alone.
class WindowCaptureServiceTest : public wendlow::test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        // Only the tests' own windows are on screen.
        for (const qint64 pid : {100, 200, 300, 400}) desktop().windowControl.terminateApp(pid);
    }
    void app(qint64 pid, const QString& bundleID, const QString& name) {
        desktop().windowControl.launchApp({pid, bundleID, name, QDateTime()});
    }
    // Opened in front of the earlier ones.
    void window(qint64 number, qint64 pid, const QRectF& bounds, const QString& title = "", int layer = 0,
                const SimWindowTraits& traits = {}) {
        // The SimWindow holds what the window list reports, and the traits hold where window
        // control differs from it, such as a skewed frame or another title. The matching tests
        // rely on setting the two apart.
        SimWindow w;
        w.number = number;
        w.pid = pid;
        w.layer = layer;
        w.bounds = bounds;
        w.title = title;
        desktop().windowControl.openWindow(w, traits);
    }
    WindowCaptureService::Result capture() { return WindowCaptureService(env().platform()).captureLayout(); }
    // A failed capture comes back as an empty list, so callers that index into the result first
    // assert its size.
    QList<LayoutApp> apps() {
        const auto result = capture();
        if (!std::holds_alternative<WindowLayout>(result)) return {};
        return std::get<WindowLayout>(result).apps;
    }
};

TEST_F(WindowCaptureServiceTest, FailuresSayWhy) {
    // Permission is checked before windows are looked for: the screen is empty here too, yet the
    // missing permission is the error reported.
    desktop().capabilities.edit([](auto& v) { v.canMoveOtherWindows = false; });
    EXPECT_EQ(std::get<WindowLayoutError>(capture()), WindowLayoutError::accessibilityPermissionMissing);
    desktop().capabilities.edit([](auto& v) { v.canMoveOtherWindows = true; });
    EXPECT_EQ(std::get<WindowLayoutError>(capture()), WindowLayoutError::captureFailed);
    const qint64 own = desktop().workspace.ownPid();
    // The window is large enough and on layer 0, so its owner is the one thing that keeps it out.
    window(7001, own, QRectF(0, 0, 500, 500));
    EXPECT_EQ(std::get<WindowLayoutError>(capture()), WindowLayoutError::captureFailed) << "only our own window";
    EXPECT_EQ(wendlow::description(WindowLayoutError::captureFailed), "No windows could be captured.");
}

TEST_F(WindowCaptureServiceTest, KeepsLargeEnoughLayerZeroWindowsOfOrdinaryApps) {
    app(700, "org.example.a", "Alpha");
    app(701, "com.apple.accessibility.helper", "Helper");
    app(702, "COM.APPLE.ACCESSIBILITY.other", "Other");
    app(703, "org.example.warn", "SecurityAuthWarner");
    // The size limits are exclusive: 80 points wide is dropped although it is 400 high, while 81
    // by 61 is kept.
    window(7001, 700, QRectF(0, 0, 80, 400));
    window(7002, 700, QRectF(0, 0, 81, 61));
    window(7003, 700, QRectF(0, 0, 400, 400), "", 25);
    window(7004, 701, QRectF(0, 0, 400, 400));
    window(7005, 702, QRectF(0, 0, 400, 400));
    window(7006, 703, QRectF(0, 0, 400, 400));
    QStringList taken;
    for (const LayoutApp& a : apps())
        for (const auto& w : a.windows) taken << a.bundleIdentifier + "/" + QString::number(w.frame.width);
    // The "com.apple.accessibility" identifiers are compared with case, so the lower-case helper
    // is dropped and the upper-case one stays. SecurityAuthWarner is dropped for its name, since
    // its identifier is an ordinary one.
    EXPECT_EQ(taken, (QStringList{"org.example.a/81", "COM.APPLE.ACCESSIBILITY.other/400"}));
}

TEST_F(WindowCaptureServiceTest, OrdersWindowsAndMatchesTheirState) {
    app(700, "org.example.report", "beta");
    app(701, "org.example.alpha", "Alpha");
    app(702, "org.example.gamma", "gamma");
    // Stacking positions count from the front, so the last window opened is 0. The three gamma
    // windows opened after 7002 put it at 3; 7012, 7011 and 7010 follow at 4 to 6, which leaves
    // 7003 at 7.
    window(7101, 701, QRectF(0, 0, 300, 300));
    window(7102, 702, QRectF(0, 0, 300, 300));
    // The report app's windows: list positions 3 and 7 below.
    window(7003, 700, QRectF(500, 100, 400, 300), "", 0, with([](SimWindowTraits& t) { t.minimized = true; }));
    window(7010, 701, QRectF(10, 10, 300, 300));
    window(7011, 701, QRectF(10, 10, 300, 300));
    window(7012, 702, QRectF(10, 10, 300, 300));
    window(7002, 700, QRectF(100, 100, 400, 300), "Report", 0, with([](SimWindowTraits& t) { t.title = QString("REPORT"); t.frameSkew = QRectF(50, 50, 0, 0); }));
    window(7020, 702, QRectF(20, 20, 300, 300));
    window(7021, 702, QRectF(20, 20, 300, 300));
    window(7022, 702, QRectF(20, 20, 300, 300));
    const QList<LayoutApp> list = apps();
    ASSERT_EQ(list.size(), 3);
    // Apps come out by name. Launch order would put beta first, and front-to-back order would put
    // gamma first.
    EXPECT_EQ(list[0].displayName, "Alpha");
    EXPECT_EQ(list[1].displayName, "beta");
    EXPECT_EQ(list[2].displayName, "gamma");
    const auto& report = list[1].windows;
    ASSERT_EQ(report.size(), 2);
    EXPECT_EQ(report[0].stackingIndex, 3);
    EXPECT_EQ(report[1].stackingIndex, 7);
    // orderIndex counts within one app, while stackingIndex counts through the whole window list
    // and so may have gaps.
    EXPECT_EQ(report[0].orderIndex, 0);
    EXPECT_EQ(report[1].orderIndex, 1);
    EXPECT_TRUE(report[0].isMainCandidate);
    EXPECT_EQ(report[0].title, "Report");
    EXPECT_EQ(report[0].frame.x, 100) << "the window list's frame, not window control's";
    EXPECT_TRUE(report[1].isMinimized) << "matched with an empty list title";
    ASSERT_TRUE(report[0].display);
    EXPECT_EQ(report[0].display->localizedName, "Built-in");
    EXPECT_TRUE(report[0].normalizedFrame);
}

TEST_F(WindowCaptureServiceTest, MatchingNeedsEqualTitlesAndFramesLessThan120PointsApart) {
    struct Case {
        QString listTitle;
        QString ownTitle;
        QRectF skew;
        bool matched;
    };
    // The differences in x, y, width and height are added up: 40 + 40 + 39.9 = 119.9 matches, and
    // 40 + 40 + 40 = 120 does not. Titles are compared without regard to case, and a different
    // title rules out a match even when the frames are equal.
    const QList<Case> cases{
        {"Report", "REPORT", QRectF(50, 50, 0, 0), true},
        {"Report", "Notes", QRectF(0, 0, 0, 0), false},
        {"Report", "Report", QRectF(40, 40, 39.9, 0), true},
        {"Report", "Report", QRectF(40, 40, 40, 0), false},
    };
    qint64 number = 7200, pid = 800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skew.width());
        // Windows of earlier cases stay on screen, so a new process for each case lets the loop
        // below pick out the right app.
        ++pid;
        app(pid, "org.example." + QString::number(pid), "App" + QString::number(pid));
        window(++number, pid, QRectF(0, 0, 400, 300), c.listTitle, 0,
               with([&](SimWindowTraits& t) { t.minimized = true; t.title = c.ownTitle; t.frameSkew = c.skew; }));
        for (const LayoutApp& a : apps())
            if (a.bundleIdentifier.endsWith(QString::number(pid))) {
                // The window list knows nothing of minimising, so a true flag shows that the
                // window was matched with window control's entry.
                EXPECT_EQ(a.windows[0].isMinimized, c.matched);
            }
    }
}

TEST_F(WindowCaptureServiceTest, AWindowOffEveryDisplayHasNoDisplay) {
    app(700, "org.example.a", "A");
    // The window is still captured; it just lacks a display, and without one there is nothing to
    // normalise its frame against.
    window(7001, 700, QRectF(-5000, -5000, 300, 300));
    const QList<LayoutApp> list = apps();
    ASSERT_EQ(list.size(), 1);
    EXPECT_FALSE(list[0].windows[0].display);
    EXPECT_FALSE(list[0].windows[0].normalizedFrame);
}
