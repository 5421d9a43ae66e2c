/*
 * Checks the pure geometry behind space labels with fixed rectangles and hand-worked results.
 * Label frames on a real screen come first, then the same label scaled into a thumbnail's picture,
 * then the badge text colour and the area left for large labels. The second test leans on the
 * first: its 594 by 385 label is the textless label of a screen 1000 high. Label frames count y
 * upwards from the bottom edge, so the top position has the larger y.
 */
#include "services/missioncontrol/SpaceLabelGeometry.h"

#include <gtest/gtest.h>

namespace wendlow {
namespace WENDLOW_UNIT {

using namespace SpaceLabelGeometry;

TEST(SpaceLabelGeometryTest, LabelFrames) {
    const QRectF screen(0, 0, 2000, 1000);
    // A row with an empty rect takes its geometry from the whole screen. Otherwise position,
    // height and width limits come from rect, while the font still follows the screen's height.
    struct Case {
        const char* name;
        double textWidth;
        MCLabelPosition position;
        bool fullScreen;
        std::optional<QRectF> rect;
        QRectF expected;
    };
    // Font size 1000 × 0.18 × 1.1 = 198; margins 3 × 198 = 594; height 385.
    const QList<Case> cases{
        {"top: 50 below the screen's top", 500, MCLabelPosition::top, false, {}, {1000 - 547, 1000 - 385 - 50, 1094, 385}},
        {"center", 500, MCLabelPosition::center, false, {}, {1000 - 547, 500 - 192.5, 1094, 385}},
        {"bottom", 500, MCLabelPosition::bottom, false, {}, {1000 - 547, 50, 1094, 385}},
        {"no text: the margins", 0, MCLabelPosition::bottom, false, {}, {1000 - 297, 50, 594, 385}},
        {"narrow screen part: 15 % wide", 0, MCLabelPosition::bottom, false, QRectF(0, 0, 5000, 1000), {2500 - 375, 50, 750, 385}},
        {"long text: 95 % wide", 5000, MCLabelPosition::bottom, false, {}, {50, 50, 1900, 385}},
        {"full screen", 500, MCLabelPosition::bottom, true, {}, screen},
        {"inside a rectangle, font from the screen, 95 % wins", 0, MCLabelPosition::bottom, false, QRectF(100, 100, 400, 200),
         {110, 110, 380, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the last row the 594 of margins exceeds 95 % of 400, so the width is 380. A font
        // taken from the rectangle would give 200 × 0.18 × 1.1 × 3 = 118.8 and miss that limit.
        const QRectF r = labelFrame(screen, c.rect, c.fullScreen, c.position, c.textWidth, 1.1);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9);
    }
    // Both calls pass a count of 2, so the flag alone decides whether the prefix appears.
    EXPECT_EQ(labelText("Mail", 2, true), "(2) Mail");
    EXPECT_EQ(labelText("Mail", 2, false), "Mail");
}

TEST(SpaceLabelGeometryTest, ThumbnailPictureAndOverlay) {
    // 245 wide: an inset of 16; the picture 213 wide at the screen's 16:10, capped by the height.
    const QRectF image = previewImageRect(QRectF(0, 0, 245, 160), QSizeF(1600, 1000));
    EXPECT_DOUBLE_EQ(image.x(), 16);
    EXPECT_DOUBLE_EQ(image.width(), 213);
    EXPECT_DOUBLE_EQ(image.height(), 213 * 1000.0 / 1600);
    EXPECT_DOUBLE_EQ(image.y() + image.height(), 160 - 16);
    // The height limit takes off one inset, not two: 40 - 16 = 24. At 160 high the limit is 144,
    // above the 133.125 that the aspect ratio asks for.
    EXPECT_DOUBLE_EQ(previewImageRect(QRectF(0, 0, 245, 40), QSizeF(1600, 1000)).height(), 24);

    // The union of both thumbnails is (100, 700, 500, 130). Growing it by 48 on each side gives a
    // height of 226, and the bounds cut that at 800, leaving 148.
    EXPECT_EQ(overlayFrame({QRectF(100, 700, 200, 130), QRectF(400, 700, 200, 130)}, QRectF(0, 0, 1000, 800)),
              QRectF(52, 652, 596, 148));
    EXPECT_TRUE(overlayFrame({QRectF(5000, 5000, 10, 10)}, QRectF(0, 0, 1000, 800)).isEmpty());
    EXPECT_TRUE(overlayFrame({}, QRectF(0, 0, 1000, 800)).isEmpty());

    // Fitting keeps the centre where it can and never leaves the bounds.
    EXPECT_EQ(fit(QRectF(0, 0, 100, 10), QRectF(10, 0, 50, 50)), QRectF(10, 0, 50, 10));
    EXPECT_EQ(fit(QRectF(20, 20, 10, 10), QRectF(0, 0, 100, 100)), QRectF(20, 20, 10, 10));

    // An overlay's label is the full-size label scaled into the picture and kept inside the border.
    OverlayLabelInput in;
    in.thumbnail = QRectF(0, 0, 245, 160);
    in.screenFrame = QRectF(0, 0, 1600, 1000);
    const QRectF label = overlayLabelRect(in);
    const QRectF pic = previewImageRect(in.thumbnail, in.screenFrame.size());
    const QRectF inner = pic.adjusted(8, 8, -8, -8);
    EXPECT_TRUE(inner.contains(label)) << label.x() << "," << label.y();
    EXPECT_NEAR(label.width(), 594 * pic.width() / 1600, 1e-9);
    EXPECT_NEAR(label.height(), 385 * pic.height() / 1000, 1e-9);
    // The same input is reused, so each flag has to be reset before the next case. This strip
    // fills the 10.875 between the thumbnail's y = 0 edge and the picture.
    in.coverDesktopNames = true;
    const QRectF strip = overlayLabelRect(in);
    EXPECT_DOUBLE_EQ(strip.y(), 0);
    EXPECT_DOUBLE_EQ(strip.height(), pic.y());
    in.coverDesktopNames = false;
    in.fillPreview = true;
    EXPECT_EQ(overlayLabelRect(in), inner);
    in.thumbnail = QRectF(0, 0, 0, 0);
    EXPECT_TRUE(overlayLabelRect(in).isEmpty());
}

TEST(SpaceLabelGeometryTest, BadgeColourAndLargeLabelArea) {
    EXPECT_FALSE(badgeTextIsBlack({0.72, 0.72, 0.72, 1}));
    EXPECT_TRUE(badgeTextIsBlack({0.73, 0.73, 0.73, 1}));
    // Yellow's plain mean is 0.67, below the grey of 0.72 that fails, so a simple average of the
    // channels would break this row.
    EXPECT_TRUE(badgeTextIsBlack({1, 1, 0, 1}));  // yellow
    EXPECT_FALSE(badgeTextIsBlack({0, 0, 1, 1}));
    const QRectF s(0, 0, 1000, 800);
    EXPECT_EQ(overviewArea(s, {}), QRectF(0, 0, 1000, 752));
    // The smallest y counts, whatever the list order: 580 - 8 = 572. With no rectangles 48 is
    // taken off the height, and a result below 1, such as 2 - 8, becomes 1.
    EXPECT_EQ(overviewArea(s, {QRectF(0, 600, 10, 10), QRectF(0, 580, 10, 10)}), QRectF(0, 0, 1000, 572));
    EXPECT_EQ(overviewArea(s, {QRectF(0, 2, 10, 10)}).height(), 1);
}

}  // namespace
}  // namespace wendlow
