#include "X11GuiSession.h"

#include "platform/SystemMedia.h"
#include "platform/QtScheduler.h"
#include "views/clips/WelcomeArea.h"

#include <QCoreApplication>
#include <QFile>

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
    if (!media->isAvailable()) GTEST_SKIP() << "built without FFmpeg's libraries (libavformat-dev, libavcodec-dev, libswscale-dev), so no clip plays";
    auto player = media->createPlayer();
    player->open(*file);
    if (!waitUntil([&] { return player->duration() > 0; }, 8000))
        GTEST_SKIP() << "the media backend reads no duration: this FFmpeg build has no MP4 demuxer or H.264 decoder";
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
    // Frames come at the size they are drawn, from the next one on; never larger than the clip.
    for (const QSize& asked : {QSize(320, 180), QSize(1920, 1080)}) {
        player->setFrameSize(asked);
        const QSize expected = asked.boundedTo(QSize(960, 540));
        EXPECT_EQ(player->currentFrame().size(), expected);
        int frames = 0;
        QObject::connect(player.get(), &platform::MediaPlayer::frameChanged, player.get(), [&] { ++frames; });
        EXPECT_TRUE(waitUntil([&] { return frames >= 2; }, 3000));
        EXPECT_EQ(player->currentFrame().size(), expected);
        QObject::disconnect(player.get(), &platform::MediaPlayer::frameChanged, player.get(), nullptr);
    }

    QImage thumbnail;
    bool done = false;
    media->frameAt(*file, 0.5, QSize(640, 360), [&](QImage image) {
        thumbnail = image;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }, 15000));
    EXPECT_EQ(thumbnail.size(), QSize(640, 360));

    // FFmpeg's libraries never enter the app's process: each decoder is a helper process of
    // its own, gone with it; the frames it made outlive it.
    const auto mapped = [](const char* library) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
    };
    EXPECT_FALSE(mapped("libavcodec"));
    const QImage lastFrame = player->currentFrame();
    player.reset();
    media.reset();
    EXPECT_EQ(lastFrame.pixelColor(10, 10).alpha(), 255);
    EXPECT_EQ(thumbnail.copy(0, 0, 8, 8).size(), QSize(8, 8));
    thumbnail = QImage();
}

}  // namespace
}  // namespace wendlow::test
