/*
 * Checks the life of the grid toolbar's guided tour: when it starts, how its steps move, which
 * toolbar hosts it and what happens to its overlay. Toolbars report the frames of their items, the
 * tour adopts one of them as host, and an overlay is then made for the host's screen through the
 * maker set in the fixture. A repeating tick also adopts hosts and follows their visibility and
 * position. The overlays write to a log owned by the fixture, so their fate can be read after they
 * are gone.
 */
#include "services/windowlayout/GridTour.h"

#include "ArrangeDesktop.h"
#include "services/layoutmodel/OnboardingWindowNumber.h"

#include <QSignalSpy>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// Records what became of each overlay the tour made.
struct OverlayLog {
    // Counts calls of the maker, so a replaced overlay raises it while a moved one does not.
    int made = 0;
    QList<bool> dismissals;  // true: faded out
    // Set on creation and on each move, so tests need no pointer to an overlay that may have been
    // deleted.
    QRectF lastFrame;
};

class FakeOverlay : public GridTourOverlaySurface {
public:
    FakeOverlay(OverlayLog* log, const QRectF& frame) : log_(log), frame_(frame) { log_->lastFrame = frame; }
    QRectF frame() const override { return frame_; }
    void setFrame(const QRectF& frame) override {
        frame_ = frame;
        log_->lastFrame = frame;
    }
    QWindow* nativeWindow() const override { return nullptr; }
    // The overlay deletes itself, so it must live on the heap and its caller must have given up
    // ownership, or it would be deleted twice. The log entry comes first because no member may be
    // touched after the delete.
    void dismiss(bool fade) override {
        log_->dismissals.append(fade);
        delete this;
    }

private:
    OverlayLog* log_;
    QRectF frame_;
};

// Two 1600 × 1000 screens side by side, a toolbar window on each (or fewer).
class GridTourTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        loadScreens(2);
        // The maker captures the fixture and hands out its log, so it is valid only as long as the
        // running test.
        tour().setOverlayMaker([this](const QRectF& frame) {
            ++log.made;
            return std::make_unique<FakeOverlay>(&log, frame);
        });
    }
    void TearDown() override {
        // Some cases set a number such as 77, which keeps the tour from starting. Left in place,
        // it could reach later tests.
        setOnboardingWindowNumber(0);
        ArrangeTest::TearDown();
    }
    GridTour& tour() { return GridTour::shared(); }
    // The window lies wholly on the given screen: for screen 1 it runs from x = 1900 to 2900. The
    // test owns it and the tour gets only a raw pointer.
    std::unique_ptr<QWindow> toolbar(int screen) {
        auto w = std::make_unique<QWindow>();
        w->setFlags(Qt::FramelessWindowHint);
        w->setGeometry(1600 * screen + 300, 622, 1000, 360);
        w->show();
        return w;
    }
    // Frames are relative to the toolbar window. They cover the targets of the first and the last
    // step.
    static TourFrames frames() { return {{"place", QRectF(20, 300, 60, 34)}, {"tips", QRectF(900, 320, 22, 22)}}; }
    // The point is above the toolbar, which begins at y = 622, so only the screen under the
    // pointer can matter.
    void pointerOn(int screen) { desktop().input.setMouseLocation(QPointF(1600 * screen + 400, 300)); }

    OverlayLog log;
};

TEST_F(GridTourTest, StartsOnlyWhenUnseenAndOnboardingIsNotShown) {
    struct Case {
        bool seen;
        qint64 onboardingWindow;
        bool starts;
    };
    const Case cases[] = {{false, 0, true}, {true, 0, false}, {false, 77, false}, {true, 77, false}};
    for (const Case& c : cases) {
        // Ends a tour started by the row before, which would otherwise still be active and hide a
        // refused start.
        tour().stop();
        env().defaults().setValue(GridTour::seenKey, c.seen);
        setOnboardingWindowNumber(c.onboardingWindow);
        tour().startIfUnseen();
        EXPECT_EQ(tour().active(), c.starts) << c.seen << " " << c.onboardingWindow;
    }
}

TEST_F(GridTourTest, AnActiveTourRestartsAtTheFirstStepWithoutItsHost) {
    auto bar = toolbar(0);
    tour().start(bar.get());
    tour().advance();
    tour().advance();
    // The tour is at step 2 here, so step 0 and a null host show a real restart.
    tour().startIfUnseen();
    EXPECT_TRUE(tour().active());
    EXPECT_EQ(tour().step(), 0);
    EXPECT_EQ(tour().host(), nullptr);
}

TEST_F(GridTourTest, StepsBackNoFurtherThanTheFirstAndFinishesAfterTheLast) {
    tour().start();
    tour().back();
    EXPECT_EQ(tour().step(), 0);
    // Seven advances lead from step 0 to 7, the last of eight. Reaching it does not mark the tour
    // as seen; only the next advance does.
    for (int i = 0; i < 7; ++i) tour().advance();
    EXPECT_EQ(tour().step(), 7);
    EXPECT_EQ(tour().shownStep().target, "tips");
    EXPECT_FALSE(env().defaults().boolValue(GridTour::seenKey, false));
    tour().advance();
    EXPECT_FALSE(tour().active());
    EXPECT_TRUE(env().defaults().boolValue(GridTour::seenKey, false));
    EXPECT_EQ(tour().step(), 7);  // kept after stopping
    // Nothing moves a stopped tour.
    tour().back();
    EXPECT_EQ(tour().step(), 7);
}

TEST_F(GridTourTest, TheStepsPointAtTheToolbarItems) {
    QStringList targets;
    for (const GridTourStep& s : GridTour::steps()) targets.append(s.target);
    // Neighbouring steps may share a target, so a step cannot be identified by its target alone.
    EXPECT_EQ(targets, (QStringList{"place", "place", "edit", "layouts", "layouts", "arrange", "more", "tips"}));
    EXPECT_EQ(GridTour::steps().at(0).body.count(QStringLiteral("1–9")), 1);
}

TEST_F(GridTourTest, FollowsTheToolbarOnTheScreenUnderThePointer) {
    auto left = toolbar(0), right = toolbar(1);
    pointerOn(1);
    tour().start();
    // Well below 0.6 s, so the left toolbar can be refused only because the pointer is on the
    // other screen.
    env().advance(0.1);
    tour().reportFrames(frames(), left.get());
    EXPECT_EQ(tour().host(), nullptr);
    EXPECT_EQ(log.made, 0);
    tour().reportFrames(frames(), right.get());
    EXPECT_EQ(tour().host(), right.get());
    EXPECT_EQ(log.made, 1);
    EXPECT_EQ(tour().screenFrame(), QRectF(1600, 0, 1600, 1000));
    EXPECT_EQ(log.lastFrame, QRectF(1600, 0, 1600, 1000));
    // Targets in global coordinates: the toolbar's origin added.
    EXPECT_EQ(tour().targets().value("place"), QRectF(1600 + 300 + 20, 622 + 300, 60, 34));
}

TEST_F(GridTourTest, AnyToolbarReportingAfterSixTenthsOfASecondBecomesTheHost) {
    auto left = toolbar(0);
    pointerOn(1);  // no toolbar there
    tour().start();
    env().advance(0.6);
    tour().reportFrames(frames(), left.get());
    EXPECT_EQ(tour().host(), nullptr);  // not strictly more than 0.6 s yet
    // At 0.61 s no tick is due before 0.75 s, so it is the report itself that makes the toolbar
    // the host.
    env().advance(0.01);
    tour().reportFrames(frames(), left.get());
    EXPECT_EQ(tour().host(), left.get());
    EXPECT_EQ(log.made, 1);
}

TEST_F(GridTourTest, TheTickAdoptsTheFirstVisibleToolbarOnceSixTenthsHavePassed) {
    auto hidden = toolbar(0), shown = toolbar(0);
    pointerOn(1);
    tour().start();
    // The toolbar that gets hidden reports first. Adopting the other one shows that hidden
    // toolbars are passed over, not just that the first report wins.
    tour().reportFrames(frames(), hidden.get());
    tour().reportFrames(frames(), shown.get());
    hidden->hide();
    env().advance(0.5);  // two ticks, too early
    EXPECT_EQ(tour().host(), nullptr);
    env().advance(0.25);  // the tick at 0.75 s
    EXPECT_EQ(tour().host(), shown.get());
    EXPECT_EQ(log.made, 1);
}

TEST_F(GridTourTest, AHiddenHostTakesTheOverlayAwayUntilItShowsAgain) {
    auto bar = toolbar(0);
    pointerOn(0);
    tour().start();
    tour().reportFrames(frames(), bar.get());
    ASSERT_TRUE(tour().overlayShown());
    bar->hide();
    env().advance(0.25);
    EXPECT_FALSE(tour().overlayShown());
    EXPECT_EQ(log.dismissals, QList<bool>{false});  // at once, no fade
    // Several ticks pass while the host stays hidden, and none makes an overlay.
    env().advance(1);
    EXPECT_EQ(log.made, 1);  // a hidden host is left alone
    bar->show();
    env().advance(0.25);
    // No new report was needed: the tour kept its host while that was hidden and the tick found it
    // visible again.
    EXPECT_TRUE(tour().overlayShown());
    EXPECT_EQ(log.made, 2);
    // The overlay follows the host to the other screen.
    bar->setGeometry(1600 + 300, 622, 1000, 360);
    env().advance(0.25);
    EXPECT_EQ(log.lastFrame, QRectF(1600, 0, 1600, 1000));
    // The existing overlay was given a new frame instead of being replaced.
    EXPECT_EQ(log.made, 2);
}

TEST_F(GridTourTest, ClosingTheGridStopsUnseenAndTheNextOpeningStartsAgain) {
    auto bar = toolbar(0);
    pointerOn(0);
    tour().startIfUnseen();
    tour().reportFrames(frames(), bar.get());
    // Moves off step 0, so that step 0 after the next start proves a fresh beginning.
    tour().advance();
    tour().forgetToolbars();
    EXPECT_FALSE(tour().active());
    EXPECT_EQ(tour().host(), nullptr);
    EXPECT_EQ(log.dismissals, QList<bool>{true});  // faded
    EXPECT_FALSE(env().defaults().boolValue(GridTour::seenKey, false));
    // No timer is left running.
    env().advance(2);
    EXPECT_EQ(log.made, 1);
    tour().startIfUnseen();
    EXPECT_TRUE(tour().active());
    EXPECT_EQ(tour().step(), 0);
    // The forgotten toolbar must report again before it hosts the tour.
    env().advance(1);
    // The toolbar is still visible and 1 s is past the 0.6 s limit, so a tick would have adopted
    // it had the tour still known it.
    EXPECT_EQ(tour().host(), nullptr);
}

TEST_F(GridTourTest, FinishingMarksSeenSoOpeningAgainShowsNoTour) {
    tour().startIfUnseen();
    // Finishing at the first step counts as seen too; the last step need not be reached.
    tour().finish();
    EXPECT_TRUE(env().defaults().boolValue(GridTour::seenKey, false));
    tour().startIfUnseen();
    EXPECT_FALSE(tour().active());
}

TEST_F(GridTourTest, AWindowlessReportIsIgnored) {
    tour().start();
    tour().reportFrames(frames(), nullptr);
    // Long enough for ticks past the 0.6 s limit, so a stored null window would have had its
    // chance to become host.
    env().advance(1);
    EXPECT_EQ(tour().host(), nullptr);
    EXPECT_EQ(log.made, 0);
}

}  // namespace
}  // namespace wendlow::test
