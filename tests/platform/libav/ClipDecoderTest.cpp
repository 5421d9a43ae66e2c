#include "TestPaths.h"

// Only a build with FFmpeg's libraries has the clip decoder.
#ifdef WENDLOW_CLIP_DECODER_BINARY

#include "platform/libav/ClipDecoder.h"
#include "support/ChildProcesses.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

using wendlow::platform::libav::ClipDecoder;
namespace test = wendlow::test;

namespace WENDLOW_UNIT {

QString shippedClip() { return QStringLiteral(WENDLOW_TESTS_DIR "/../share/wendlow/OnboardingVideos/1-switch-spaces.mp4"); }

// The mean difference of two pictures of one size, per channel, 0–255.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

bool mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

TEST(ClipDecoderTest, AClipDecodesInAHelperOfItsOwnWhoseFramesOutliveIt) {
    std::unique_ptr<ClipDecoder> decoder = ClipDecoder::load();
    ASSERT_TRUE(decoder) << "the helper is built beside the modules";
    ASSERT_TRUE(decoder->open(shippedClip()));
    EXPECT_EQ(decoder->size(), QSize(960, 540));
    EXPECT_GT(decoder->duration(), 2.0);
    EXPECT_TRUE(decoder->image(QSize(320, 180)).isNull()) << "no frame before the first";
    ASSERT_TRUE(decoder->next());
    EXPECT_EQ(test::clipDecoderHelpers().size(), 1u);
    EXPECT_FALSE(mapped("libavcodec")) << "FFmpeg stays in the helper";

    // Sizes as asked, odd ones too, never larger than the clip; opaque, and the same picture
    // as the whole frame scaled (a row length or stride the two sides disagree on would shear
    // or shift it).
    const QImage whole = decoder->image(QSize());
    ASSERT_EQ(whole.size(), QSize(960, 540));
    QImage black(whole.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_GT(meanDifference(whole, black), 20.0) << "a picture, not black";
    for (const auto& [asked, expected] : {std::pair{QSize(320, 180), QSize(320, 180)},
                                          std::pair{QSize(321, 181), QSize(321, 181)},
                                          std::pair{QSize(1920, 1080), QSize(960, 540)}}) {
        const QImage frame = decoder->image(asked);
        ASSERT_EQ(frame.size(), expected) << asked.width() << "x" << asked.height();
        EXPECT_EQ(frame.format(), QImage::Format_RGB32);
        EXPECT_EQ(frame.pixelColor(expected.width() - 1, expected.height() - 1).alpha(), 255);
        EXPECT_LT(meanDifference(frame, whole.scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), 6.0)
            << asked.width() << "x" << asked.height();
    }

    // A frame still held is never drawn over by the ones after it.
    const QImage held = decoder->image(QSize(320, 180));
    const QImage heldPixels = held.copy();
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(decoder->next());
        EXPECT_FALSE(decoder->image(QSize(320, 180)).isNull());
    }
    EXPECT_EQ(held, heldPixels);

    ASSERT_TRUE(decoder->seek(1.0));
    EXPECT_NEAR(decoder->time(), 1.0, 0.05);

    // Gone with its decoder, waited for (no zombie); the frame it drew stays readable.
    decoder.reset();
    EXPECT_TRUE(test::clipDecoderHelpers().empty());
    EXPECT_EQ(held, heldPixels);
}

TEST(ClipDecoderTest, WhatCannotBeDecodedFailsTheCallsAndNothingMore) {
    const QTemporaryDir folder;
    QFile text(folder.filePath(QStringLiteral("notes.mp4")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a clip at all\n");
    text.close();
    const QString unreadable[] = {folder.filePath(QStringLiteral("missing.mp4")), text.fileName(), QString(),
                                  QString(5000, u'a')};
    for (const QString& path : unreadable) {
        std::unique_ptr<ClipDecoder> decoder = ClipDecoder::load();
        ASSERT_TRUE(decoder);
        EXPECT_FALSE(decoder->open(path)) << path.left(80).toStdString();
        EXPECT_FALSE(decoder->next());
        EXPECT_TRUE(decoder->image(QSize(320, 180)).isNull());
    }

    // A helper that dies mid-clip (a file that breaks FFmpeg): every later call fails, the app
    // goes on (no SIGPIPE) and the helper is still waited for.
    std::unique_ptr<ClipDecoder> decoder = ClipDecoder::load();
    ASSERT_TRUE(decoder && decoder->open(shippedClip()) && decoder->next());
    const QImage before = decoder->image(QSize(320, 180));
    ASSERT_EQ(test::clipDecoderHelpers().size(), 1u);
    ASSERT_EQ(kill(test::clipDecoderHelpers().front(), SIGKILL), 0);
    EXPECT_FALSE(decoder->next());
    EXPECT_FALSE(decoder->seek(0.5));
    EXPECT_TRUE(decoder->image(QSize(320, 180)).isNull());
    decoder->setPassesOverUnreferenced(true);
    decoder.reset();
    EXPECT_TRUE(test::clipDecoderHelpers().empty());
    EXPECT_EQ(before.size(), QSize(320, 180));
    EXPECT_EQ(before.pixelColor(0, 0).alpha(), 255);
}

// Frames made ahead come several in one exchange, in order and spaced at least the gap apart,
// start the clip again at its end (and say so), and are never drawn over while held: only the
// pictures nobody holds are drawn into.
TEST(ClipDecoderTest, FramesMadeAheadComeInOrderLoopAndAreNeverDrawnOverWhileHeld) {
    std::unique_ptr<ClipDecoder> decoder = ClipDecoder::load();
    ASSERT_TRUE(decoder && decoder->open(shippedClip()));
    const QSize size(320, 180);
    const double gap = 1.0 / 15 - 0.004;
    const int pictures = ClipDecoder::picturesFor(size);
    ASSERT_GE(pictures, 4);
    QList<ClipDecoder::Shown> first = decoder->ahead(size, 8, gap, std::nullopt);
    ASSERT_EQ(first.size(), std::min(8, pictures));
    std::vector<QImage> copies;
    for (int i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].image.size(), size);
        EXPECT_FALSE(first[i].looped);
        if (i > 0) {
            EXPECT_GE(first[i].time - first[i - 1].time, gap) << i;
        }
        copies.push_back(first[i].image.copy());
    }

    // All but the free pictures held: no more than those are made, after the last one held.
    QList<ClipDecoder::Shown> more = decoder->ahead(size, 8, gap, first.back().time);
    ASSERT_FALSE(more.isEmpty());
    EXPECT_LE(more.size(), std::max(1, pictures - int(first.size())));
    EXPECT_GE(more.front().time - first.back().time, gap);
    for (int i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].image, copies[size_t(i)]) << "held frame " << i;

    // Past the end the clip starts again, from the frame that says so on.
    first.clear();
    more.clear();
    ASSERT_TRUE(decoder->seek(decoder->duration() - 0.1));
    const double end = decoder->time();
    const QList<ClipDecoder::Shown> wrapped = decoder->ahead(size, 4, gap, end);
    const auto loop = std::find_if(wrapped.cbegin(), wrapped.cend(), [](const ClipDecoder::Shown& f) { return f.looped; });
    ASSERT_NE(loop, wrapped.cend());
    EXPECT_LT(loop->time, 0.2);
    for (auto f = wrapped.cbegin(); f != loop; ++f) EXPECT_GT(f->time, end);
}

}  // namespace WENDLOW_UNIT

#endif
