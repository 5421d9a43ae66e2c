/*
 * Checks the grid view in two ways: its static helpers for label text, label box and opacity are
 * called directly, and a real view is painted into an image or stepped through its animations. A
 * view is built over a PlainState and two callbacks that read the fixture's members, so changing
 * those members changes what the next painting shows. PlainState forwards nothing to the view, so
 * a test sets the hover in the state first and then tells the view itself.
 */
#include "views/tiling/WindowLayoutGridView.h"

#include "services/windowlayout/GridBadgeRules.h"
#include "support/AnimationSteps.h"
#include "support/TestEnvironment.h"
#include "views/windowsettings/GridCellPainter.h"

#include <QImage>

namespace wendlow {
namespace WENDLOW_UNIT {

// The hover state a grid panel keeps, without a panel.
class PlainState final : public GridPanelSurface {
public:
    void place(const QRectF&) override {}
    void hide() override {}
    void setAcceptsMouse(bool) override {}
    void refreshStyle() override {}

protected:
    // These stay empty, so an update or hover set on the state reaches no view. The tests call the
    // view's own pointerMoved and fadeTargets for that.
    void layoutChanged() override {}
    void fadeTargets(bool, bool) override {}
    void redrawInk() override {}
    void redrawTargets() override {}
    void pointerMoved(std::optional<QPointF>, bool, bool) override {}
};

class WindowLayoutGridViewTest : public test::WendlowTest {
protected:
    static QImage render(QWidget& w) {
        QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background. Over the transparent fill, a
        // pixel's alpha is then just what the view painted there, which the tests compare with the
        // fill opacities.
        w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    static WindowGridLayout halves() {
        WindowGridLayout layout;
        layout.id = QStringLiteral("halves");
        layout.title = QStringLiteral("Halves");
        layout.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
        return layout;
    }
    // The view's callbacks capture the fixture and return these two, so a test can change them
    // after the view is built.
    GridStyle style;
    bool anywhere = false;
};

TEST_F(WindowLayoutGridViewTest, HintsNameTheKeyOfTheFirstTenCells) {
    for (int i = 0; i < 16; ++i) {
        // The index counts from 0 and the keys from 1: index 8 reads "press 9", index 9 takes the
        // 0 key, and 10 to 15 have no key left to name.
        const QString expected = i < 9    ? QStringLiteral("Drop or press %1").arg(i + 1)
                                 : i == 9 ? QStringLiteral("Drop or press 0")
                                          : QStringLiteral("Drop here");
        EXPECT_EQ(WindowLayoutGridView::cellLabelText(i, false, false), expected) << i;
    }
    // With both flags set, the swap text wins over the idle one.
    EXPECT_EQ(WindowLayoutGridView::cellLabelText(3, true, true), QStringLiteral("Drop to swap"));
    EXPECT_EQ(WindowLayoutGridView::cellLabelText(3, false, true), QStringLiteral("Click to pick or drag a window"));
}

TEST_F(WindowLayoutGridViewTest, HintBoxesNeedRoomAndSitBelowTheCentre) {
    struct Case {
        QSizeF inner;
        bool idlePick;
        std::optional<QSizeF> box;  // before the 4-pt inset
    };
    const Case cases[] = {
        {{111, 200}, false, std::nullopt},  // 111 − 12 < 100
        {{112, 200}, false, QSizeF(100, 23)},
        {{400, 200}, false, QSizeF(166, 23)},
        {{400, 89}, false, std::nullopt},
        {{400, 100}, true, std::nullopt},  // idle pick needs 120
        {{400, 120}, true, QSizeF(166, 36)},
    };
    for (const Case& c : cases) {
        // The offset origin catches a box computed from the size alone. For the 112 by 200 case
        // the centre is (66, 120), so the outer box must end at y = 169.
        const QRectF inner(QPointF(10, 20), c.inner);
        const std::optional<QRectF> box = WindowLayoutGridView::cellLabelBox(inner, c.idlePick);
        // Asserting that both are present or both absent makes it valid to read c.box after the
        // continue below.
        ASSERT_EQ(box.has_value(), c.box.has_value()) << c.inner.width() << "x" << c.inner.height();
        if (!box) continue;
        // Growing the result by 4 on each side undoes the inset: an outer size of 100 by 23 comes
        // back from the call as 92 by 15.
        const QRectF outer = box->adjusted(-4, -4, 4, 4);
        EXPECT_EQ(outer.size(), *c.box);
        EXPECT_DOUBLE_EQ(outer.center().x(), inner.center().x());
        // Its bottom lies 62 (idle pick) or 49 pt below the centre.
        EXPECT_DOUBLE_EQ(outer.bottom(), inner.center().y() + (c.idlePick ? 62 : 49));
    }
}

TEST_F(WindowLayoutGridViewTest, FillAndSpotAlphasRiseForHoveredAndAttachedCells) {
    style.fillOpacity = 0.4;
    style.highlightStrength = 2;
    // Hovering adds 0.155 times the strength: 0.4 + 2 × 0.155 = 0.71, which the cap brings down to
    // 0.7. The attached cell below gains 0.19 and stays under the cap.
    EXPECT_DOUBLE_EQ(GridCellPainter::fillAlpha(style, true, false), 0.7) << "capped, not 0.71";
    EXPECT_DOUBLE_EQ(GridCellPainter::fillAlpha(style, false, true), 0.59);
    EXPECT_DOUBLE_EQ(GridCellPainter::fillAlpha(style, false, false), 0.4);
    EXPECT_NEAR(WindowLayoutGridView::spotAlpha(style, false), 0.3692, 1e-4);
    // Hovering lifts the spot by 0.2 here, from 0.3692 to 0.5692.
    EXPECT_NEAR(WindowLayoutGridView::spotAlpha(style, true), 0.5692, 1e-4);
}

TEST_F(WindowLayoutGridViewTest, TheHoveredCellFillsStrongerAndTargetsShowOnlyWhenVisible) {
    // A fixed line colour, with halo and inner line off, leaves the cell fill as the thing
    // measured at the sample points.
    style.useAccent = false;
    style.lineColor = {1, 0, 0};
    style.halo = false;
    style.innerLine = false;
    PlainState state;
    state.update(halves(), false, 0);
    WindowLayoutGridView view(state, [this] { return style; }, [this] { return anywhere; });
    view.resize(800, 400);
    state.setHovered(0, QPointF(200, 200), true);
    // The last argument asks for reduced motion, so the hovered look is in place at once and can
    // be painted without stepping any animation.
    view.pointerMoved(QPointF(200, 200), true, true);
    QImage image = render(view);
    // Inside each cell, off the spot and the badge.
    const QPoint hoveredFill(30, 40), plainFill(430, 40);
    EXPECT_NEAR(image.pixelColor(hoveredFill).alphaF(), 0.065 + 0.155, 0.01);
    EXPECT_NEAR(image.pixelColor(plainFill).alphaF(), 0.065, 0.01);
    // Hidden targets: the badge square is only the cell's fill.
    const QRectF badge = view.badgeRect(1);
    EXPECT_EQ(badge.size(), QSizeF(48, 48));
    const QPoint badgeInside = (badge.topLeft() + QPointF(6, 6)).toPoint();
    EXPECT_NEAR(image.pixelColor(badgeInside).alphaF(), 0.065, 0.01);
    // No animation step follows, so the targets have to be fully shown in the very next painting.
    view.fadeTargets(true, true);
    image = render(view);
    EXPECT_GT(image.pixelColor(badgeInside).alphaF(), 0.9) << "the dark badge plate";
    EXPECT_LT(image.pixelColor(badgeInside).lightnessF(), 0.2);
    // With drop anywhere in cell no spot is drawn: the spot's edge area keeps the plain fill.
    const QPoint spotRing = (view.cellRect(1).center() + QPointF(0, 100)).toPoint();
    // Read before the flag changes, because image is overwritten by the next painting.
    const double withSpot = image.pixelColor(spotRing).alphaF();
    anywhere = true;
    image = render(view);
    EXPECT_LT(image.pixelColor(spotRing).alphaF(), withSpot);
}

TEST_F(WindowLayoutGridViewTest, BadgesGlideTowardsThePointerAndTheHoveredOneSprings) {
    PlainState state;
    state.update(halves(), false, 0);
    WindowLayoutGridView view(state, [this] { return style; }, [this] { return anywhere; });
    view.resize(800, 400);
    const QRectF home = view.badgeRect(0);
    const QPointF pointer = home.center() + QPointF(40, 30);
    const QPointF lean = GridBadgeRules::lean(pointer, home.center(), view.cellRect(0));
    // A zero lean would make the glide checks below meaningless, as start and end would coincide.
    ASSERT_NE(lean, QPointF());

    state.setHovered(0, pointer, true);
    view.pointerMoved(pointer, true, false);
    // The spring starts at 0.84 the moment the cell becomes hovered, before any time has passed.
    EXPECT_DOUBLE_EQ(view.badgeScale(0), 0.84);
    EXPECT_EQ(view.badgeRect(0).center(), home.center()) << "the glide starts where the badge is";
    test::advanceAnimations(&view, 50);
    EXPECT_GT(view.badgeRect(0).center().x(), home.center().x());
    EXPECT_LT(view.badgeRect(0).center().x(), home.center().x() + lean.x());
    // The spring overshoots full size before it settles; it is cut off after 0.5 s.
    double peak = 0;
    // The 45 steps of 10 ms add 450 ms to the 50 ms above, reaching 500 ms. The single step after
    // the loop goes past the cut-off, so nothing may still be running.
    for (int t = 50; t < 500; t += 10) {
        test::advanceAnimations(&view, 10);
        peak = std::max(peak, view.badgeScale(0));
    }
    EXPECT_GT(peak, 1.01);
    test::advanceAnimations(&view, 10);
    EXPECT_FALSE(test::animating(&view));
    EXPECT_DOUBLE_EQ(view.badgeScale(0), 1);
    EXPECT_NEAR(view.badgeRect(0).center().x(), home.center().x() + lean.x(), 1e-9);
    EXPECT_NEAR(view.badgeRect(0).center().y(), home.center().y() + lean.y(), 1e-9);

    // The pointer leaves: the badges glide home.
    view.pointerMoved(std::nullopt, false, false);
    // 100 ms have to be enough for the whole way home, since the next check allows no remainder.
    test::advanceAnimations(&view, 100);
    EXPECT_EQ(view.badgeRect(0), home);

    // Reduce motion: no lean and no spring, nothing left running.
    state.setHovered(1, pointer, true);
    view.pointerMoved(view.badgeRect(1).center() + QPointF(20, 20), true, true);
    EXPECT_FALSE(test::animating(&view));
    EXPECT_DOUBLE_EQ(view.badgeScale(1), 1);
    // Without a lean the badge must be exactly the square the rules give for the cell, although
    // the pointer is 20 pt off its centre on both axes.
    EXPECT_EQ(view.badgeRect(1), GridBadgeRules::badgeSquare(view.cellRect(1), style));
}

}  // namespace
}  // namespace wendlow
