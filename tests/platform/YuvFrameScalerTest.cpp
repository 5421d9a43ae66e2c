/*
 * Feeds small hand-made video frames to the scaler and checks the colours, the averaging and the
 * reuse of the output picture. A frame keeps its chroma both as separate planes and interleaved,
 * so one set of colours can be read through either layout. The caller owns the output image and
 * passes it in again for each frame, which is what makes reuse possible.
 */
#include "platform/YuvFrameScaler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace wendlow::platform;

namespace WENDLOW_UNIT {

// A 4:2:0 frame of one colour per 2 × 2 block, planar or interleaved.
struct TestFrame {
    // Both must be even, or the chroma sizes and offsets below do not fit the luma.
    int width, height;
    // One luma byte per pixel, but one cb and one cr byte per block; uv holds the same chroma as u
    // and v, in pairs.
    std::vector<uchar> y, u, v, uv;

    TestFrame(int w, int h) : width(w), height(h), y(size_t(w * h)), u(size_t(w * h / 4)), v(size_t(w * h / 4)), uv(size_t(w * h / 2)) {}
    // Coordinates count blocks, not pixels. In a frame 4 wide, block (1, 0) sets y[2], y[3], y[6]
    // and y[7], then u[1], v[1], uv[2] and uv[3].
    void setBlock(int bx, int by, uchar luma, uchar cb, uchar cr) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) y[size_t((by * 2 + dy) * width + bx * 2 + dx)] = luma;
        const size_t c = size_t(by * (width / 2) + bx);
        u[c] = cb;
        v[c] = cr;
        uv[c * 2] = cb;
        uv[c * 2 + 1] = cr;
    }
    // The planes point into this frame's vectors, so the frame must outlive their use.
    YuvPlanes planar(bool bt709 = true) const {
        return {QSize(width, height), y.data(), width, u.data(), v.data(), width / 2, 1, bt709, false};
    }
    // Cr starts one byte after cb, and both step by 2 along rows of full width.
    YuvPlanes interleaved() const {
        return {QSize(width, height), y.data(), width, uv.data(), uv.data() + 1, width, 2, true, false};
    }
};

// Allows for rounding in the integer colours, 2 steps per channel.
void expectNear(QRgb actual, QRgb expected, const char* what) {
    EXPECT_NEAR(qRed(actual), qRed(expected), 2) << what;
    EXPECT_NEAR(qGreen(actual), qGreen(expected), 2) << what;
    EXPECT_NEAR(qBlue(actual), qBlue(expected), 2) << what;
}

TEST(YuvFrameScalerTest, ConvertsTheVideoRangeColoursOfBothMatricesAndLayouts) {
    struct Case {
        const char* what;
        uchar y, cb, cr;
        bool bt709;
        QRgb rgb;
    } cases[] = {
        {"black", 16, 128, 128, true, qRgb(0, 0, 0)},
        {"white", 235, 128, 128, true, qRgb(255, 255, 255)},
        {"red, BT.709", 63, 102, 240, true, qRgb(255, 0, 0)},
        {"blue, BT.709", 32, 240, 118, true, qRgb(0, 0, 255)},
        {"red, BT.601", 81, 90, 240, false, qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        TestFrame frame(4, 4);
        for (int by = 0; by < 2; ++by)
            for (int bx = 0; bx < 2; ++bx) frame.setBlock(bx, by, c.y, c.cb, c.cr);
        YuvFrameScaler scaler;
        QImage image;
        scaler.convert(frame.planar(c.bt709), QSize(4, 4), image);
        ASSERT_EQ(image.size(), QSize(4, 4)) << c.what;
        // The far corner also shows that the last row and column were filled.
        expectNear(image.pixel(3, 3), c.rgb, c.what);
        // The interleaved planes are fixed to BT.709, so the BT.601 case has no counterpart.
        if (c.bt709) {
            QImage fromInterleaved;
            YuvFrameScaler().convert(frame.interleaved(), QSize(4, 4), fromInterleaved);
            EXPECT_EQ(fromInterleaved, image) << c.what << ": NV12 reads as the planar frame";
        }
    }
}

TEST(YuvFrameScalerTest, ShrinksInTheSamePassAveragingTheSamplesUnderEachPixel) {
    // Four 2 × 2 blocks: black, white / white, black. Halved, each pixel is its block.
    TestFrame frame(4, 4);
    frame.setBlock(0, 0, 16, 128, 128);
    frame.setBlock(1, 0, 235, 128, 128);
    frame.setBlock(0, 1, 235, 128, 128);
    frame.setBlock(1, 1, 16, 128, 128);
    YuvFrameScaler scaler;
    QImage image;
    scaler.convert(frame.planar(), QSize(2, 2), image);
    ASSERT_EQ(image.size(), QSize(2, 2));
    expectNear(image.pixel(0, 0), qRgb(0, 0, 0), "top left");
    expectNear(image.pixel(1, 0), qRgb(255, 255, 255), "top right");
    expectNear(image.pixel(1, 1), qRgb(0, 0, 0), "bottom right");

    // Luma stripes one pixel wide average to mid grey rather than picking one stripe.
    TestFrame stripes(4, 4);
    // Each output pixel covers two columns of 16 and 235. Their mean of 125.5 is mid grey in video
    // range, where a single stripe would give 0 or 255.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) stripes.y[size_t(row * 4 + col)] = col % 2 ? 235 : 16;
    // The vectors start at zero, which is a strong tint; 128 is neutral.
    std::fill(stripes.u.begin(), stripes.u.end(), 128);
    std::fill(stripes.v.begin(), stripes.v.end(), 128);
    scaler.convert(stripes.planar(), QSize(2, 2), image);
    EXPECT_NEAR(qGray(image.pixel(0, 0)), 128, 3);
}

TEST(YuvFrameScalerTest, ReusesItsPictureUnlessSomeoneStillHoldsIt) {
    TestFrame frame(8, 8);
    YuvFrameScaler scaler;
    QImage image;
    scaler.convert(frame.planar(), QSize(4, 4), image);
    // A bare pointer does not count as a holder, so it leaves the picture free for reuse.
    const uchar* first = image.constBits();
    scaler.convert(frame.planar(), QSize(4, 4), image);
    EXPECT_EQ(image.constBits(), first) << "the next frame is written over the last";

    // The copy shares its pixels, so writing the next frame in place would change it too.
    const QImage held = image;  // a painter or a caller keeps the last frame
    scaler.convert(frame.planar(), QSize(4, 4), image);
    EXPECT_NE(image.constBits(), held.constBits());

    // A different size cannot reuse the old picture.
    scaler.convert(frame.planar(), QSize(6, 6), image);
    EXPECT_EQ(image.size(), QSize(6, 6));
    scaler.convert({}, QSize(6, 6), image);
    EXPECT_TRUE(image.isNull()) << "a frame without planes gives no picture";
}

}  // namespace WENDLOW_UNIT
