/*
 * Runs the side tray against a simulated desktop, from opening and capturing through placing and
 * closing windows to finishing and recovery. The fixture opens the grid and the tray through the
 * tiling manager, and RecordingSurfaces stands where the real panels would be and keeps what it is
 * told to show. Captures, moves and closes finish later, so tests start an action, advance virtual
 * time with runUntil() and then look at the tray's state, the surfaces, the window frames and the
 * log. The tray is a shared object, which is why the surfaces are attached and detached around
 * each test.
 */
#include "services/windowlayout/ArrangeDesktop.h"
#include "services/windowlayout/WindowRecords.h"

#include "services/sidetray/WindowSideTray.h"
#include "services/sidetray/WindowSideTrayRules.h"
#include "services/windowlayout/WindowTilingDragController.h"

using namespace std::chrono_literals;
using namespace wendlow;

namespace WENDLOW_UNIT {

// Records what the tray shows and answers the card under the pointer.
class RecordingSurfaces : public WindowSideTraySurfaces {
public:
    void showTrayPanel(const WindowSideTrayPanelLayout& layout) override {
        // Every call counts, also one that only refreshes an open panel, so a rise proves that the
        // tray was shown again.
        ++panels;
        panel = layout;
    }
    // Hiding empties the value, so whether it is set tells tests if the panel is up. Backdrop and
    // hover preview work the same way.
    void hideTrayPanel() override { panel.reset(); }
    double trayScrollOffsetFromTop() const override { return scroll; }
    // Ignores the point: a test puts the pointer over a card by setting `hovered`.
    std::optional<quint32> cardAt(const QPointF&) const override { return hovered; }
    void showBackdrop(const QRectF& frame, const QImage& image) override {
        backdrop = frame;
        // Only the size is kept. Tests that need the picture itself ask the tray for
        // backdropImage().
        backdropSize = image.size();
    }
    void setBackdropHoles(const QList<QRect>& h) override { holes = h; }
    void hideBackdrop() override { backdrop.reset(); }
    void showHoverPreview(const WindowSideTrayHoverContent& c) override { hover = c; }
    void hideHoverPreview() override { hover.reset(); }

    std::optional<WindowSideTrayPanelLayout> panel;
    int panels = 0;
    double scroll = 0;
    std::optional<quint32> hovered;
    std::optional<QRectF> backdrop;
    QSize backdropSize;
    QList<QRect> holes;
    std::optional<WindowSideTrayHoverContent> hover;
};

class WindowSideTrayTest : public test::ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        startTilingWithoutGaps();
        tray().setSurfaces(&surfaces);
    }
    void TearDown() override {
        // The shared tray outlives this fixture and would otherwise keep a pointer to a destroyed
        // member.
        tray().setSurfaces(nullptr);
        ArrangeTest::TearDown();
    }
    WindowSideTray& tray() { return WindowSideTray::shared(); }
    platform::sim::SimScreenCapture& capture() { return desktop().screenCapture; }
    platform::ScreenInfo screen() { return desktop().screens.screens().first(); }
    // Opens the grid and the tray, and lets the capture run.
    void openTray() {
        // The tray opens from an open grid, so the layout is applied and shown first.
        tiling().applySpaceGrid(std::nullopt);
        tiling().openGrid(tiling().currentLayout());
        tiling().openSideTray();
        env().runPending();
        // Preparing ends on success and on failure alike, so callers still have to check active().
        runUntil([&] { return !tray().preparing(); });
    }
    QRectF trayCell(const QRectF& unit) { return tray().trayCellFrame(screen(), unit); }
    // Passes the frame inside the tray's smaller grid area together with the cell as a fraction.
    // The fraction is what lets the window be expanded to the whole work area later.
    void placeInCell(quint32 id, const QRectF& unit) { tray().place(id, screen(), trayCell(unit), unit); }
    QStringList trayLog(const QString& what) { return logged(QStringLiteral("[WindowSideTray] ") + what); }
    // Steps virtual time until `done` holds (at most a minute).
    void runUntil(const std::function<bool()>& done) {
        // The condition is tested before each step, so nothing advances if it already holds.
        for (int i = 0; i < 12000 && !done(); ++i) env().clock().advance(5ms);
        EXPECT_TRUE(done()) << "did not happen";
    }
    void placementEnds() {
        runUntil([&] { return !tray().placing(); });
        settle();
    }

    RecordingSurfaces surfaces;
};

// Cells as fractions of the grid area, which keeps them valid for both the tray's area and the
// full one.
const QRectF kLeft(0, 0, 0.5, 1), kRight(0.5, 0, 0.5, 1), kFull(0, 0, 1, 1);

TEST_F(WindowSideTrayTest, ASessionCapturesTheScreensWindowsAndShowsThem) {
    open(9001, 1, QRectF(100, 100, 400, 300));
    open(9002, 2, QRectF(600, 200, 800, 500));
    open(9003, 3, QRectF(1500, 100, 600, 400));  // mostly off this screen
    openTray();

    ASSERT_TRUE(tray().active());
    EXPECT_FALSE(tray().preparing());
    ASSERT_EQ(tray().trayCards().size(), 2);
    EXPECT_EQ(tray().trayCards()[0].window.id, 9002u) << "front to back";
    // 800 by 500 scaled by 1024 / 800 = 1.28 gives 1024 by 640. The 400 by 300 window scales by
    // 2.56 and fills the full 1024 by 768.
    EXPECT_EQ(tray().trayCards()[0].picture.size(), QSize(1024, 640));
    EXPECT_EQ(tray().trayCards()[1].picture.size(), QSize(1024, 768));
    // The simulated capture gives each window a colour of its own, so one pixel shows that the
    // card has the right window's picture.
    EXPECT_EQ(tray().trayCards()[1].picture.pixel(500, 500), platform::sim::SimScreenCapture::colourOf(9001).rgb());
    EXPECT_EQ(surfaces.backdrop, std::optional<QRectF>(QRectF(0, 0, 1600, 1000)));
    EXPECT_EQ(surfaces.backdropSize, QSize(400, 250)) << "a quarter each way, drawn over the work area";
    EXPECT_EQ(tray().backdropMaskSignature(), QString()) << "the first update hands the empty holes over";
    ASSERT_TRUE(surfaces.panel);
    EXPECT_EQ(surfaces.panel->frame, QRectF(12, 18, 228, 964));
    EXPECT_TRUE(tiling().dropLayout()) << "the grid opens again over the tray";
    EXPECT_EQ(trayLog("started"), QStringList{"[WindowSideTray] started count=2"});

    // Refused while active.
    const QUuid session = tray().session();
    // A second begin() must not replace the running session, which an unchanged session ID shows.
    tray().begin();
    EXPECT_EQ(tray().session(), session);
}

// Cards go to the windows that take part in tiling: those of apps with an identity (a desktop
// entry, else a window class). A covered window whose contents nothing keeps gets a card
// without a picture, never the black its read would give.
TEST_F(WindowSideTrayTest, CardsForAppsWithAnIdentityWithoutPicturesWhereNoneCanBeHad) {
    constexpr int nameless = kApps + 1;
    desktop().workspace.addApp({100 + nameless, QString(), QStringLiteral("Nameless"), QDateTime()});
    open(9001, 1, QRectF(100, 100, 400, 300));
    // Lies over most of window 9001, which is marked below as having no picture to give.
    open(9002, 2, QRectF(150, 150, 400, 300));
    open(9003, nameless, QRectF(600, 200, 500, 400));
    capture().setPictureUnavailable(9001, true);
    openTray();

    ASSERT_TRUE(tray().active());
    ASSERT_EQ(tray().trayCards().size(), 2) << "no card for the app without an identity";
    EXPECT_EQ(tray().trayCards()[0].window.id, 9002u);
    EXPECT_EQ(tray().trayCards()[0].picture.pixel(500, 500), platform::sim::SimScreenCapture::colourOf(9002).rgb());
    EXPECT_EQ(tray().trayCards()[1].window.id, 9001u) << "the covered window keeps its card";
    EXPECT_TRUE(tray().trayCards()[1].picture.isNull()) << "and shows no picture rather than black";

    // Its hover preview has no sharper picture to show either, even where a compositor runs.
    desktop().capabilities.edit([&](platform::CapabilityValues& v) { v.hasCompositor = true; });
    // The optional tells an answer with an empty image apart from no answer yet.
    std::optional<QImage> detailed;
    tray().detailedHoverImage(tray().records().value(9001), [&](QImage image) { detailed = image; });
    runUntil([&] { return detailed.has_value(); });
    EXPECT_TRUE(detailed->isNull());
}

TEST_F(WindowSideTrayTest, RefusalsLeaveTheGridAsItWas) {
    open(9001, 1, QRectF(100, 100, 400, 300));
    tiling().applySpaceGrid(std::nullopt);
    tiling().openGrid(tiling().currentLayout());

    capture().setAccessDenied(true);
    // Refused before any capture starts: preparing() is already false without time passing, and
    // access was requested just once.
    tiling().openSideTray();
    EXPECT_FALSE(tray().preparing());
    EXPECT_EQ(tiling().message(), WindowSideTray::noAccessMessage);
    EXPECT_EQ(capture().accessRequests(), 1);
    EXPECT_TRUE(tiling().dropLayout()) << "the grid stays open";
    capture().setAccessDenied(false);

    // A work area of exactly 800 points is too small, and says nothing.
    tiling().setMessage(QString());
    // Cleared so that the denied-access text from above can't hide a new message.
    platform::ScreenInfo small = screen();
    small.visibleFrame = QRectF(0, 0, 800, 1000);
    desktop().screens.setScreens({small});
    tiling().openSideTray();
    EXPECT_FALSE(tray().preparing());
    EXPECT_TRUE(tiling().message().isEmpty());
    EXPECT_TRUE(tiling().dropLayout());
}

// A listing or screen picture that fails is reported and logged as a failed capture. If only the
// window pictures fail, the tray treats it as having no windows to show, without a log line.
TEST_F(WindowSideTrayTest, EmptyAndFailedCaptures) {
    struct Case {
        const char* name;
        bool windows;
        bool listingFails;
        bool everyWindowFails;
        bool areaFails;
        QString message;
        bool loggedFailure;
    };
    const QList<Case> cases = {
        {"no windows", false, false, false, false, WindowSideTray::noWindowsMessage, false},
        {"every picture fails", true, false, true, false, WindowSideTray::noWindowsMessage, false},
        {"the list fails", true, true, false, false, WindowSideTray::captureFailedMessage, true},
        {"the screen picture fails", true, false, false, true, WindowSideTray::captureFailedMessage, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.windows) open(9001, 1, QRectF(100, 100, 400, 300));
        capture().setListingFails(c.listingFails);
        capture().setWindowFails(9001, c.everyWindowFails);
        capture().setAreaFails(c.areaFails);
        // The log runs on across the cases, so each one compares with the count before it.
        const int logLines = int(trayLog("capture failed").size());
        openTray();
        EXPECT_FALSE(tray().active());
        EXPECT_FALSE(tray().preparing());
        EXPECT_EQ(tiling().message(), c.message);
        // Unlike a refusal up front, these failures come after the grid has made way for the
        // capture.
        EXPECT_FALSE(tiling().dropLayout()) << "the grid stays closed";
        EXPECT_FALSE(surfaces.backdrop);
        EXPECT_EQ(trayLog("capture failed").size() > logLines, c.loggedFailure);
        // Faults, window and message are undone here, because all cases share one desktop and
        // reuse ID 9001.
        capture().setListingFails(false);
        capture().setWindowFails(9001, false);
        capture().setAreaFails(false);
        control().closeWindow(9001);
        tiling().setMessage(QString());
    }
}

TEST_F(WindowSideTrayTest, AFinishDuringTheCaptureDropsItsResult) {
    open(9001, 1, QRectF(100, 100, 400, 300));
    // No time is advanced after this call, so the capture is still under way when finish() comes.
    tiling().openSideTray();
    ASSERT_TRUE(tray().preparing());
    tray().finish(true);
    EXPECT_FALSE(tray().preparing());
    EXPECT_EQ(trayLog("finished"), QStringList{"[WindowSideTray] finished expand=true selected=0"});

    // A new session starts at once; nothing of the old capture shows up.
    tiling().openSideTray();
    ASSERT_TRUE(tray().preparing());
    runUntil([&] { return !tray().preparing(); });
    EXPECT_TRUE(tray().active());
    // One panel and one "started" line prove that the first capture's result was dropped and not
    // shown late.
    EXPECT_EQ(surfaces.panels, 1);
    EXPECT_EQ(trayLog("started").size(), 1);
}

TEST_F(WindowSideTrayTest, PlacementMovesTheWindowIntoItsCellAndRefusesWhileItRuns) {
    const TileWindow a = open(9001, 1, QRectF(100, 100, 400, 300));
    const TileWindow b = open(9002, 2, QRectF(600, 200, 500, 300));
    openTray();
    ASSERT_TRUE(tray().active());

    placeInCell(a.id, kLeft);
    EXPECT_TRUE(tray().placing());
    EXPECT_TRUE(WindowTilingDragController::shared().placementIndicatorShown());
    // Comes before any time has passed, so the first move is still running.
    placeInCell(b.id, kRight);  // refused: one at a time
    EXPECT_FALSE(tray().placed().contains(b.id));
    EXPECT_TRUE(env().logContains("[WindowSideTray] not placed id=9002: another window is being placed"));
    placementEnds();
    EXPECT_FALSE(WindowTilingDragController::shared().placementIndicatorShown());
    // The grid area starts at x = 256 and is 1600 − 256 − 16 = 1328 wide, half of which is 664.
    // Its height is 1000 − 16 − 166 = 818.
    EXPECT_EQ(frameOf(a), QRectF(256, 16, 664, 818)) << "the left half of the tray's grid area";
    EXPECT_TRUE(tray().sharpWindowIDs().contains(a.id));
    // The backdrop starts at 0, 0 on this screen, so the hole equals the window's frame.
    EXPECT_EQ(surfaces.holes, QList<QRect>{QRect(256, 16, 664, 818)});

    // Refused while the tiling manager runs a command, and for windows the tray does not hold.
    const std::function<void()> release = test::holdWindowCommand(env(), tiling());
    // The command stays held until release() is called, so this refusal comes from the tiling
    // manager and not from another placement.
    placeInCell(b.id, kRight);
    EXPECT_FALSE(tray().placing());
    EXPECT_TRUE(env().logContains("[WindowSideTray] not placed id=9002: the grid is busy"));
    release();
    placeInCell(4242, kRight);
    EXPECT_FALSE(tray().placing());
    EXPECT_TRUE(env().logContains("[WindowSideTray] not placed id=4242: the window is no longer in the tray"));
}

TEST_F(WindowSideTrayTest, AFailedMoveBringsTheEarlierPlacementAndSharpnessBack) {
    const TileWindow a = open(9001, 1, QRectF(100, 100, 400, 300));
    openTray();
    placeInCell(a.id, kLeft);
    placementEnds();
    ASSERT_TRUE(tray().sharpWindowIDs().contains(a.id));

    // The new placement is recorded before the window has moved, so the tray has to remember the
    // old one to return to it.
    placeInCell(a.id, kRight);
    EXPECT_EQ(tray().placed().value(a.id).fraction, kRight) << "replaced at once";
    EXPECT_FALSE(tray().sharpWindowIDs().contains(a.id)) << "no hole while it moves";
    // Set after the placement began and before time advances, so the move is accepted first and
    // fails while it runs.
    control().editTraits(a.id, [](platform::sim::SimWindowTraits& t) { t.refusePosition = t.refuseSize = true; });
    placementEnds();
    EXPECT_EQ(tray().placed().value(a.id).fraction, kLeft);
    EXPECT_TRUE(tray().sharpWindowIDs().contains(a.id));
}

TEST_F(WindowSideTrayTest, FinishingWaitsForARunningPlacementThenExpands) {
    const TileWindow a = open(9001, 1, QRectF(100, 100, 400, 300));
    openTray();
    surfaces.hovered = a.id;
    // The index counts from zero, while the log line checked below counts slots from one.
    tray().placeHoveredWindow(0);  // the full-area cell of the default layout's first cell
    ASSERT_TRUE(tray().placing());
    // Copied now, because closing the grid takes its layout away.
    const QRectF firstCell = tiling().openGridLayout()->cells.first();

    // The session ends and the surfaces go at once, but restoring() stays true until the running
    // move and the expansion are done. A new session is refused until then.
    tiling().closeGrid(true);
    EXPECT_FALSE(tray().active());
    EXPECT_TRUE(tray().restoring());
    EXPECT_FALSE(surfaces.panel);
    EXPECT_FALSE(surfaces.backdrop);
    tray().begin();
    EXPECT_FALSE(tray().preparing()) << "refused while restoring";
    runUntil([&] { return !tray().restoring(); });
    // During the session the window was headed for the smaller area beside the tray. Expansion
    // puts it into the same cell of the full work area.
    EXPECT_EQ(frameOf(a), cellFrame(firstCell)) << "its cell of the whole work area";
    EXPECT_EQ(trayLog("finished"), QStringList{"[WindowSideTray] finished expand=true selected=1"});
    EXPECT_EQ(trayLog("keyboard"), QStringList{"[WindowSideTray] keyboard slot=1 id=9001"});
}

TEST_F(WindowSideTrayTest, ANumberKeyWithoutAHoveredCardOrForAMissingCellDoesNothing) {
    const TileWindow a = open(9001, 1, QRectF(100, 100, 400, 300));
    openTray();
    tray().placeHoveredWindow(0);
    EXPECT_FALSE(tray().placing());
    surfaces.hovered = a.id;
    // The number of cells is one past the last valid index.
    tray().placeHoveredWindow(int(tiling().openGridLayout()->cells.size()));
    EXPECT_FALSE(tray().placing());
}

TEST_F(WindowSideTrayTest, ClosingWindowsFromTheirCards) {
    const TileWindow a = open(9001, 1, QRectF(100, 100, 400, 300));
    const TileWindow b = open(9002, 2, QRectF(600, 200, 500, 300));
    const TileWindow c = open(9003, 3, QRectF(300, 500, 500, 300));
    openTray();
    // Each closeWindow() call must complete exactly once, whatever its outcome, so this count goes
    // up by one per call through the test.
    int completions = 0;
    const auto done = [&] { ++completions; };

    // A failed press says so and keeps the tray.
    control().editTraits(a.id, [](platform::sim::SimWindowTraits& t) { t.closeEnabled = false; });
    tray().closeWindow(a.id, done);
    tray().closeWindow(a.id, done);  // a second click while it runs only completes
    // Only the second click has completed by now. The first completes once its press has failed.
    EXPECT_EQ(completions, 1);
    runUntil([&] { return completions == 2; });
    EXPECT_EQ(tiling().message(), WindowSideTray::closeFailedMessage);
    EXPECT_TRUE(tray().active());

    // A closed window leaves the tray, which is shown again.
    const int panels = surfaces.panels;
    // Two cards remain after this, so the session goes on. Closing the last one would end it.
    tray().closeWindow(b.id, done);
    runUntil([&] { return completions == 3; });
    EXPECT_FALSE(tray().records().contains(b.id));
    EXPECT_EQ(tray().trayCards().size(), 2);
    EXPECT_GT(surfaces.panels, panels);
    EXPECT_EQ(trayLog("closed"), QStringList{"[WindowSideTray] closed id=9002"});

    // A window still there after 0.7 s (its app asks first) closes tray and grid.
    tray().closeWindow(c.id, done);
    // Waits until the window is really gone, while the tray still has its records.
    runUntil([&] { return !tray().records().isEmpty() && !control().frame(c.element); });
    // Well inside the 0.7 s, so the window is back under the same ID when the tray looks again.
    env().advance(0.3);
    open(9003, 3, QRectF(300, 500, 500, 300));  // the app kept it
    runUntil([&] { return completions == 4; });
    EXPECT_FALSE(tray().active());
    EXPECT_FALSE(tiling().dropLayout());
    EXPECT_EQ(tiling().message(), WindowSideTray::finishClosingMessage);
    // Ends without expansion, unlike closing the last card, since the app may be waiting for an
    // answer from the user.
    EXPECT_EQ(trayLog("finished").last(), "[WindowSideTray] finished expand=false selected=0");
}

TEST_F(WindowSideTrayTest, FinishingLetsThePicturesGo) {
    open(9001, 1, QRectF(100, 100, 400, 300));
    openTray();
    ASSERT_EQ(tray().trayCards().size(), 1);
    // The last panel layout holds entries of its own, so it has to be emptied along with the
    // cards.
    ASSERT_EQ(tray().lastPanel().entries.size(), 1);
    tray().finish(false);
    EXPECT_TRUE(tray().trayCards().isEmpty());
    EXPECT_TRUE(tray().lastPanel().entries.isEmpty());
    EXPECT_TRUE(tray().backdropImage().isNull());
    // The next session takes them again.
    openTray();
    EXPECT_EQ(tray().trayCards().size(), 1);
    ASSERT_TRUE(surfaces.panel);
}

TEST_F(WindowSideTrayTest, ClosingTheLastCardFinishesWithExpansion) {
    const TileWindow a = open(9001, 1, QRectF(100, 100, 400, 300));
    openTray();
    bool done = false;
    tray().closeWindow(a.id, [&] { done = true; });
    runUntil([&] { return done; });
    EXPECT_FALSE(tray().active());
    // With no cards left there is nothing to place, so the tray finishes by itself.
    EXPECT_EQ(trayLog("finished"), QStringList{"[WindowSideTray] finished expand=true selected=0"});
}

TEST_F(WindowSideTrayTest, TheJournalIsReadOnceAndKeepsWhatIsStillPending) {
    const TileWindow minimised = open(9001, 1, QRectF(100, 100, 400, 300),
                                      test::with([](platform::sim::SimWindowTraits& t) { t.minimized = true; }));
    // The journal stores the launch time in seconds, with milliseconds as the fraction. Process
    // IDs are reused, so an entry counts only if both the ID and the launch time match.
    const double launch = double(desktop().workspace.runningApplications().first().launchDate.toMSecsSinceEpoch()) / 1000;
    const qint64 pid = desktop().workspace.runningApplications().first().pid;
    ASSERT_EQ(pid, minimised.pid);
    const QVariantMap restored{{"id", 9001}, {"pid", pid}, {"launch", launch}};
    const QVariantMap missing{{"id", 9555}, {"pid", pid}, {"launch", launch}};
    // Same process ID but launched five seconds later: another run of the app, whose window must
    // not be touched.
    const QVariantMap relaunched{{"id", 9001}, {"pid", pid}, {"launch", launch + 5}};
    const QVariantMap badID{{"id", -1}, {"pid", pid}, {"launch", launch}};
    const QVariantMap noLaunch{{"id", 9001}, {"pid", pid}};
    struct Case {
        const char* name;
        QVariant journal;
        QVariant after;
    };
    // An entry stays only if its app still runs and the window is not there yet. Restored,
    // outdated and malformed ones are dropped. A journal of the wrong shape is left exactly as it
    // was, including its valid entries.
    const QList<Case> cases = {
        {"restored, missing, relaunched, malformed", QVariantList{restored, missing, relaunched, badID, noLaunch},
         QVariantList{missing}},
        {"not an array", QVariant(QStringLiteral("x")), QVariant(QStringLiteral("x"))},
        {"one element not a dictionary", QVariantList{missing, 5}, QVariantList{missing, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop().platform().defaults->standard().setValue(WindowSideTray::journalKey, c.journal);
        tray().recoverFromJournal();
        // Restoring runs over virtual time, and the journal is compared once it has ended.
        runUntil([&] { return !tray().restoring(); });
        EXPECT_EQ(desktop().platform().defaults->standard().value(WindowSideTray::journalKey), c.after);
    }
    // Restored by the first case, the only one whose journal names this window.
    EXPECT_EQ(control().isMinimized(minimised.element), std::optional<bool>(false));
}

TEST_F(WindowSideTrayTest, TheSharperHoverPictureOnlyWhereTheScreenIsComposited) {
    const TileWindow a = open(9001, 1, QRectF(100, 100, 400, 300));
    openTray();
    // The same session serves both rounds, so the capability is read at each request and not once
    // at the start.
    for (const bool composited : {true, false}) {
        SCOPED_TRACE(composited);
        desktop().capabilities.edit([&](platform::CapabilityValues& v) { v.hasCompositor = composited; });
        std::optional<QImage> picture;
        tray().detailedHoverImage(tray().records().value(a.id), [&](QImage image) { picture = image; });
        runUntil([&] { return picture.has_value(); });
        // Without a compositor the window lies under the backdrop, where the server keeps no
        // picture of it: the card's own picture stands in.
        EXPECT_EQ(picture->isNull(), !composited);
        if (composited) {
            // The window's own size, not the 1024 by 768 of the card's picture.
            EXPECT_EQ(picture->size(), QSize(400, 300));
        }
    }
}

}  // namespace
