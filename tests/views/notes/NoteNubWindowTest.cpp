/*
 * Drives a nub at the right edge of a simulated screen through hover, press, drag and release,
 * then reads back its frame, view and callbacks. Hovering expands it at once, while leaving
 * collapses it only after a delay, so the tests advance the clock by hand. Press and drag take
 * screen points; release takes a point inside the view, whose height picks the row.
 */
#include "support/TestEnvironment.h"
#include "views/notes/NoteNubWindow.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

class NoteNubWindowTest : public WendlowTest {
protected:
    // The visible frame starts 25 points below the screen's top, so a stop at one can be told from
    // a stop at the other. Motion is reduced because the tests read the frame right after a hover,
    // without advancing the clock.
    void SetUp() override {
        WendlowTest::SetUp();
        platform::ScreenInfo screen;
        screen.displayNumber = 1;
        screen.frame = {0, 0, 1000, 800};
        screen.visibleFrame = {0, 25, 1000, 775};
        desktop().screens.setScreens({screen});
        desktop().appearance.setReduceMotion(true);
    }
    std::unique_ptr<NoteNubWindow> nub(const QList<NubRow>& rows) {
        auto n = std::make_unique<NoteNubWindow>(QUuid::createUuid(), 4, QColor(250, 220, 40), rows, env().platform());
        n->panel()->setGeometry(984, 300, 16, 54);
        return n;
    }
};

TEST_F(NoteNubWindowTest, ExpandsAroundItsCentreToFitItsRowsAndCollapsesLater) {
    auto n = nub({{"Groceries", "note.text"}, {"Todo", "checklist"}, {"Ideas", "note.text"}, {"Plans", "note.text"}});
    EXPECT_EQ(n->peekHeight, 26 * 4 + 16);
    n->hoverChanged(true);
    EXPECT_TRUE(n->view()->expanded);
    EXPECT_EQ(n->frame().right(), QRectF(984, 300, 16, 54).right());
    EXPECT_EQ(n->frame().height(), 120);
    // At rest the nub spans 300 to 354, centre 327; at 120 high it runs from 267 to 387.
    EXPECT_EQ(n->frame().center().y(), 327);
    desktop().input.setMouseLocation({0, 0});
    n->hoverChanged(false);
    env().advance(0.1);
    n->hoverChanged(true);  // back within 0.2 s: stays open
    // By now the first leave is 0.4 s old, so a collapse that coming back had not cancelled would
    // show.
    env().advance(0.3);
    EXPECT_TRUE(n->view()->expanded);
    n->hoverChanged(false);
    env().advance(0.25);
    EXPECT_FALSE(n->view()->expanded);
}

TEST_F(NoteNubWindowTest, ClicksReportRowsAndSmallWobblesAreNoDrag) {
    auto n = nub({{"One", "note.text"}, {"Two", "note.text"}, {"Three", "checklist"}});
    QList<int> clicks;
    int moves = 0;
    n->onClickTab = [&](int row) { clicks << row; };
    n->onMoved = [&](NoteNubWindow*) { ++moves; };
    n->view()->press({990, 320});
    n->view()->dragTo({992, 321});
    n->view()->release({5, 20});
    n->hoverChanged(true);
    n->view()->press({990, 320});
    n->view()->release({5, 8 + 26 + 5});  // the second row
    n->view()->press({990, 320});
    // Three rows end at 8 + 3 * 26 = 86, so 200 hits none of them and row 0 is reported.
    n->view()->release({5, 200});  // below the rows
    EXPECT_EQ(clicks, (QList<int>{0, 1, 0}));
    // A drag moves only along the edge and stops 4 points inside the visible frame.
    n->view()->press({990, 320});
    n->view()->dragTo({900, -500});
    n->view()->release({0, 0});
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(n->frame().top(), 25 + 4);
    EXPECT_EQ(n->frame().x() + n->frame().width(), 1000);
}

TEST_F(NoteNubWindowTest, TitlesContrastWithTheAccent) {
    NubView yellow(QColor(250, 220, 40), {});
    NubView navy(QColor(20, 30, 90), {});
    EXPECT_EQ(yellow.contrastingTextColor(), QColor(Qt::black));
    EXPECT_EQ(navy.contrastingTextColor(), QColor(Qt::white));
    // An empty list of rows still yields one row.
    EXPECT_EQ(yellow.rows().size(), 1);
}

}  // namespace
}  // namespace wendlow::test
