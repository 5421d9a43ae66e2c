/*
 * Checks the round button for swapping two windows, its picture and its clicks separately. The
 * static paint function is drawn into a small image, and the disc's left edge is measured there to
 * learn its size at a given presence and hover. Clicks are sent to a real view as press and
 * release pairs, and a counter shows whether its action ran.
 */
#include "views/tiling/GridSwapButtonView.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace wendlow {
namespace WENDLOW_UNIT {

QImage render(double presence, double hover, bool reduceMotion = false) {
    QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the edge search would trip over them.
    image.fill(Qt::transparent);
    QPainter p(&image);
    GridSwapButtonView::paint(p, QSizeF(44, 44), QStringLiteral("arrow.left.arrow.right"), presence, hover, reduceMotion);
    return image;
}

// The disc's radius along the middle row: where the dark fill starts from the left.
// The shadow around it stays below `threshold`.
int discLeftEdge(const QImage& image, int threshold = 128) {
    // Returns the first column of row 22 whose alpha is above the threshold, or -1 when there is
    // none.
    for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, 22)) > threshold) return x;
    return -1;
}

class GridSwapButtonViewTest : public test::WendlowTest {};

TEST_F(GridSwapButtonViewTest, ADarkDiscOfThirtyTwoPointsGrowsWhenShownAndUnderThePointer) {
    const QImage shown = render(1, 0);
    // (44 - 32) / 2 leaves a margin of 6.
    EXPECT_EQ(discLeftEdge(shown), 6) << "a 32-pt disc centred in 44";
    const QColor fill = shown.pixelColor(12, 12).toRgb();  // inside the disc, off the symbol
    EXPECT_NEAR(fill.redF(), 0.11, 0.06);
    EXPECT_GT(fill.alphaF(), 0.85);
    EXPECT_LT(discLeftEdge(render(1, 1)), 6) << "1.08 times under the pointer";
    // 0.8 of 32 is 25.6, which leaves a margin of 9.2, so column 9 is the first one mostly
    // covered. The half-faded fill is too faint for the usual threshold of 128, hence 80.
    EXPECT_EQ(discLeftEdge(render(0.5, 0), 80), 9) << "0.8 of its size halfway in";
    EXPECT_EQ(discLeftEdge(render(0.5, 0, true), 80), 6) << "reduce motion only fades";
    // With a threshold of 0 even the faintest pixel counts, shadow included.
    EXPECT_EQ(discLeftEdge(render(0, 0), 0), -1) << "nothing while hidden";
    // The white symbol in the middle.
    bool white = false;
    for (int x = 14; x < 30; ++x) white = white || shown.pixelColor(x, 22).lightnessF() > 0.8;
    EXPECT_TRUE(white);
}

TEST_F(GridSwapButtonViewTest, AClickRunsTheActionUnlessTheButtonIgnoresTheMouse) {
    GridSwapButtonView view;
    int runs = 0;
    view.action = [&] { ++runs; };
    EXPECT_EQ(view.toolTip(), "Swap these two windows");
    EXPECT_EQ(view.accessibleName(), "Swap these two windows");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(22, 22), QPointF(22, 22), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(22, 22), QPointF(22, 22), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&view, &press);
    QCoreApplication::sendEvent(&view, &release);
    EXPECT_EQ(runs, 1);
    // The same two events are sent again, so the flag is the only difference, and the count must
    // stay at 1.
    view.ignoresMouse = true;
    QCoreApplication::sendEvent(&view, &press);
    QCoreApplication::sendEvent(&view, &release);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace wendlow
