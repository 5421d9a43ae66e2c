/*
 * Checks the overlay that explains the grid step by step, with a light on one toolbar control and
 * a card beside it. A plain QWindow stands in as the toolbar's host; the shared GridTour is
 * started on it and told where the controls are, and the overlay is then built from the tour.
 * Frames have to be reported for a step's target before the overlay can light it.
 */
#include "views/tiling/GridTourOverlay.h"

#include "support/TestEnvironment.h"
#include "views/switcherpages/TourViews.h"

#include <QPushButton>
#include <QWindow>

namespace wendlow {
namespace WENDLOW_UNIT {

class GridTourOverlayTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        screen = desktop().platform().screens->screens().value(0).frame;
        host.setFlags(Qt::FramelessWindowHint);
        // The host begins 100 in from the left and 378 above the bottom of the screen; the
        // expected spotlight is built from these numbers.
        host.setGeometry(int(screen.left()) + 100, int(screen.bottom()) - 378, 1000, 360);
        host.show();
        desktop().input.setMouseLocation(screen.center());
    }
    GridTour& tour() { return GridTour::shared(); }
    QRectF screen;
    QWindow host;
};

TEST_F(GridTourOverlayTest, SpotlightsTheStepsTargetAndStandsTheCardAboveIt) {
    tour().start(&host);
    tour().reportFrames({{"place", QRectF(20, 300, 60, 34)}}, &host);
    GridTourOverlay overlay(tour());
    overlay.resize(screen.size().toSize());
    // The target's place in the host plus the host's place on the screen, widened by 6 all round:
    // 100 + 20 - 6 = 114 across, and 60 by 34 becomes 72 by 46.
    const QRectF expected = QRectF(100 + 20 - 6, screen.height() - 378 + 300 - 6, 72, 46);
    ASSERT_EQ(overlay.currentSpotlight(), expected);
    ASSERT_TRUE(overlay.card());
    const QRect box = overlay.card()->parentWidget()->geometry();
    // QRect::bottom() is the last row inside, hence the + 1; the card ends 4 above the spotlight.
    EXPECT_EQ(box.bottom() + 1, int(expected.top()) - 4);
    EXPECT_EQ(box.left(), 14);  // near the left edge: kept 14 inside
    // A step whose target the toolbar has not reported dims without a card.
    tour().advance();
    tour().advance();  // "edit"
    EXPECT_FALSE(overlay.currentSpotlight());
    // The overlay itself is never shown, so isVisible() would be false regardless; isVisibleTo
    // asks whether the card's box was hidden on its own.
    EXPECT_FALSE(overlay.card()->parentWidget()->isVisibleTo(&overlay));
}

TEST_F(GridTourOverlayTest, TheCardsControlsDriveTheTour) {
    tour().start(&host);
    tour().reportFrames({{"place", QRectF(400, 300, 60, 34)}}, &host);
    GridTourOverlay overlay(tour());
    overlay.resize(screen.size().toSize());
    QPushButton* next = overlay.card()->findChild<QPushButton*>("next");
    ASSERT_TRUE(next);
    next->click();
    EXPECT_EQ(tour().step(), 1);
    overlay.card()->onBack();
    EXPECT_EQ(tour().step(), 0);
    overlay.card()->onSkip();
    EXPECT_FALSE(tour().active());
    // Skipping ends the tour and also records it as seen.
    EXPECT_TRUE(env().defaults().boolValue(GridTour::seenKey, false));
}

}  // namespace
}  // namespace wendlow
