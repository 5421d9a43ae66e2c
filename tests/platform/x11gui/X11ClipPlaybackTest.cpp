#include "X11GuiSession.h"
#include "support/ChildProcesses.h"

#include "platform/SystemMedia.h"
#include "platform/QtScheduler.h"
#include "views/clips/WelcomeArea.h"

#include <QCoreApplication>
#include <QFile>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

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

// A player reads its file off the main thread; a file opened in its place before it told its
// length wins, whatever the first one still had to say.
TEST(X11ClipPlaybackTest, ThePlayerTellsTheLengthOfTheFileOpenedLast) {
    if (!guiSession()) GTEST_SKIP() << "no X session (Xvfb or the window manager is not installed)";
    const std::optional<QUrl> first = onboardingVideoURL(QStringLiteral("1-switch-spaces"));
    const std::optional<QUrl> last = onboardingVideoURL(QStringLiteral("7-notes"));
    ASSERT_TRUE(first && last);
    platform::QtScheduler scheduler;
    auto media = platform::makeSystemMedia(&scheduler);
    if (!media->isAvailable()) GTEST_SKIP() << "built without FFmpeg's libraries";
    const auto lengthOf = [&](const QUrl& file) {
        auto player = media->createPlayer();
        player->open(file);
        waitUntil([&] { return player->duration() > 0; }, 15000);
        return player->duration();
    };
    const double firstLength = lengthOf(*first);
    const double lastLength = lengthOf(*last);
    if (firstLength <= 0) GTEST_SKIP() << "this FFmpeg build reads no duration";
    ASSERT_GT(std::abs(firstLength - lastLength), 0.1) << "two clips of different lengths";

    auto player = media->createPlayer();
    std::vector<double> told;
    QObject::connect(player.get(), &platform::MediaPlayer::durationChanged, player.get(),
                     [&] { told.push_back(player->duration()); });
    player->open(*first);
    player->open(*last);
    ASSERT_TRUE(waitUntil([&] { return !told.empty(); }, 15000));
    EXPECT_DOUBLE_EQ(told.front(), lastLength);
    EXPECT_DOUBLE_EQ(player->duration(), lastLength);
}

// Frames asked for together come one after another from one decoder; a file that cannot be
// read (or ends the decoder) fails alone, and nothing of the decoder stays once all are made.
TEST(X11ClipPlaybackTest, FramesAskedForTogetherAllComeAndAFileThatFailsFailsAlone) {
    if (!guiSession()) GTEST_SKIP() << "no X session (Xvfb or the window manager is not installed)";
    platform::QtScheduler scheduler;
    auto media = platform::makeSystemMedia(&scheduler);
    if (!media->isAvailable()) GTEST_SKIP() << "built without FFmpeg's libraries";
    const QTemporaryDir folder;
    QFile broken(folder.filePath(QStringLiteral("broken.mp4")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    std::vector<QUrl> files;
    for (const char* clip : {"1-switch-spaces", "2-name-spaces"}) files.push_back(*onboardingVideoURL(QString::fromLatin1(clip)));
    files.push_back(QUrl::fromLocalFile(broken.fileName()));
    files.push_back(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.mp4"))));
    files.push_back(*onboardingVideoURL(QStringLiteral("7-notes")));

    std::vector<std::optional<QImage>> frames(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        media->frameAt(files[i], 0.5, QSize(320, 180), [&frames, i](QImage image) { frames[i] = image; });
    ASSERT_TRUE(waitUntil([&] { return std::all_of(frames.cbegin(), frames.cend(), [](const auto& f) { return f.has_value(); }); }, 60000));
    for (size_t i : {0u, 1u, 4u}) EXPECT_EQ(frames[i]->size(), QSize(320, 180)) << files[i].fileName().toStdString();
    for (size_t i : {2u, 3u}) EXPECT_TRUE(frames[i]->isNull()) << files[i].fileName().toStdString();
    EXPECT_NE(*frames[0], *frames[1]);
    EXPECT_NE(*frames[1], *frames[4]);
    // The decoder's helper goes once the last frame is made.
    EXPECT_TRUE(waitUntil([] { return clipDecoderHelpers().empty(); }, 15000));
}

}  // namespace
}  // namespace wendlow::test
