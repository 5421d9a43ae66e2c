#include "X11GuiSession.h"

#include "platform/SystemMedia.h"
#include "platform/QtScheduler.h"
#include "views/onboarding/WelcomeArea.h"

#include <QCoreApplication>

#include <gtest/gtest.h>


namespace wendlow::test {
namespace WENDLOW_UNIT {

// A shipped clip through the real media backend, on the program's X session.
TEST(X11ClipPlaybackTest, AShippedClipLoadsPlaysPastItsEndWrapsAndYieldsAThumbnail) {
    if (!guiSession()) GTEST_SKIP() << "no X session (Xvfb or the window manager is not installed)";
    const std::optional<QUrl> file = onboardingVideoURL(QStringLiteral("1-switch-spaces"));
    ASSERT_TRUE(file) << "the clip is copied into the build tree";
    platform::QtScheduler scheduler;
    auto media = platform::makeSystemMedia(&scheduler);
    if (!media->isAvailable()) GTEST_SKIP() << "built without Qt Multimedia (qt6-multimedia-dev), so no clip plays";
    auto player = media->createPlayer();
    player->open(*file);
    if (!waitUntil([&] { return player->duration() > 0; }, 8000))
        GTEST_SKIP() << "the media backend reads no duration: GStreamer's MP4 demuxer (gstreamer1.0-plugins-good) or H.264 "
                        "decoder (gstreamer1.0-libav) is missing";
    const double length = player->duration();
    EXPECT_GT(length, 2.0);
    EXPECT_LT(length, 20.0);

    player->seek(length - 0.6);
    player->play();
    ASSERT_TRUE(waitUntil([&] { return player->position() > length - 0.5; }, 8000));
    EXPECT_TRUE(waitUntil([&] { return player->isPlaying() && player->position() < 1.0; }, 8000))
        << "it starts again from the beginning";
    EXPECT_TRUE(waitUntil([&] { return !player->currentFrame().isNull(); }, 3000));
    EXPECT_EQ(player->currentFrame().size(), QSize(960, 540));

    QImage thumbnail;
    bool done = false;
    media->frameAt(*file, 0.5, QSize(640, 360), [&](QImage image) {
        thumbnail = image;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }, 15000));
    EXPECT_EQ(thumbnail.size(), QSize(640, 360));
}

}  // namespace
}  // namespace wendlow::test
