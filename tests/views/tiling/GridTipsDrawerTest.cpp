/*
 * Follows the tips drawer above the grid's toolbar as it opens and closes, and the question shown
 * over its tab. The fixture gives a GridTipsDrawer a width and the height it asks for, then sets a
 * first closed state that appears without animation. Later states go in through setState, which
 * takes effect at once while the drawing catches up; the tests step the animation and compare
 * rectangles and opacities on the way and at rest.
 */
#include "views/tiling/GridTipsDrawer.h"

#include "support/AnimationSteps.h"
#include "support/TestEnvironment.h"
#include "views/tiling/ToolbarControl.h"

namespace wendlow {
namespace WENDLOW_UNIT {

class GridTipsDrawerMotionTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        column = std::make_unique<GridTipsDrawer>();
        column->resize(700, column->heightFor(700));
        set(false);  // the toolbar's first state, shown as it is
    }
    // Leaving out the question passes none, so a plain set(false) also takes a standing question
    // away.
    void set(bool open, const std::optional<QString>& question = std::nullopt) {
        column->setState(GridTipsDrawer::Mode::Placing, open, question);
    }
    std::unique_ptr<GridTipsDrawer> column;
};

TEST_F(GridTipsDrawerMotionTest, TheDrawerRisesFromBehindTheBarAndLandsOpen) {
    const int bottom = column->height();
    EXPECT_EQ(column->tabRect().bottom(), bottom) << "closed, the tab stands on the column's bottom";
    EXPECT_TRUE(column->drawerRect().isEmpty());
    // Sliding and fading with a spring; under reduce motion a short fade in place.
    struct Case {
        bool reduce;
        int duration;
        bool slides;
    } cases[] = {
        {false, int(std::lround(Spring{0.32, 0.8}.settlingTime() * 1000)), true},
        {true, 100, false},
    };
    // Both cases use the same column, so each pass must close the drawer and let it come to rest
    // before the next one begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reduce ? "reduce motion" : "spring");
        desktop().appearance.setReduceMotion(c.reduce);
        set(true);
        EXPECT_TRUE(column->isOpen()) << "the state is new at once";
        EXPECT_EQ(test::animationTimeLeft(column.get()), c.duration);
        test::advanceAnimations(column.get(), 30);
        const double opacity = column->drawerOpacity();
        EXPECT_GT(opacity, 0);
        EXPECT_LT(opacity, 1);
        // Kept from partway through, to be compared with the landed place below.
        const QRectF rising = column->drawerRect();
        test::advanceAnimations(column.get(), 2000);
        const QRectF open = column->drawerRect();
        // y grows downwards, so a larger top means the drawer is still lower than where it lands.
        // Under reduce motion the two are equal.
        EXPECT_EQ(rising.top() > open.top(), c.slides);
        EXPECT_DOUBLE_EQ(column->drawerOpacity(), 1);
        EXPECT_DOUBLE_EQ(open.bottom(), bottom);
        EXPECT_DOUBLE_EQ(column->tabRect().bottom(), open.top() + 1) << "the tab's outline meets the drawer's";
        EXPECT_EQ(column->tab()->geometry(), column->tabRect().toAlignedRect());

        set(false);
        test::advanceAnimations(column.get(), 2000);
        EXPECT_FALSE(test::animating(column.get()));
        EXPECT_TRUE(column->drawerRect().isEmpty());
        EXPECT_EQ(column->tabRect().bottom(), bottom);
    }
}

TEST_F(GridTipsDrawerMotionTest, TheQuestionFadesInAndOutWhereItStands) {
    set(false, QStringLiteral("Delete \"A\"? · its grid and app assignments are removed"));
    EXPECT_EQ(test::animationTimeLeft(column.get()), 180);
    // Half of the 180 ms; the further 200 ms below then run past the end.
    test::advanceAnimations(column.get(), 90);
    EXPECT_GT(column->questionOpacity(), 0);
    EXPECT_LT(column->questionOpacity(), 1);
    test::advanceAnimations(column.get(), 200);
    const QRectF shown = column->questionRect();
    EXPECT_DOUBLE_EQ(shown.bottom(), column->tabRect().top() - 8);
    EXPECT_DOUBLE_EQ(column->questionOpacity(), 1);

    set(false);
    // The state drops the question at once, while the drawn one stays in place until its fade is
    // over.
    EXPECT_FALSE(column->question());
    test::advanceAnimations(column.get(), 90);
    EXPECT_EQ(column->questionRect(), shown) << "it fades where it was";
    test::advanceAnimations(column.get(), 200);
    EXPECT_TRUE(column->questionRect().isEmpty());
    EXPECT_FALSE(test::animating(column.get()));
}

TEST_F(GridTipsDrawerMotionTest, ANewColumnShowsItsStateWithoutMoving) {
    GridTipsDrawer fresh;
    fresh.resize(700, fresh.heightFor(700));
    // The first state this column gets, unlike the fixture's, is an open one, and it must still
    // appear at rest.
    fresh.setState(GridTipsDrawer::Mode::Editing, true, std::nullopt);
    EXPECT_FALSE(test::animating(&fresh));
    EXPECT_DOUBLE_EQ(fresh.drawerOpacity(), 1);
}

}  // namespace
}  // namespace wendlow
