/*
 * Tests the model between a media player and its control bar: it observes an attached player,
 * publishes time and duration, and turns drags into seeks. Simulated players run on a clock that
 * the tests advance by hand, so tick counts and positions can be foretold. The last tests cover
 * the static helpers that format times and turn a pointer position into a fraction.
 */
#include "views/clips/ClipPlayerModel.h"

#include "platform/sim/SimMedia.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <cmath>
#include <limits>

using wendlow::ClipPlayerModel;
using wendlow::platform::sim::SimMediaPlayer;

namespace WENDLOW_UNIT {

class ClipPlayerModelTest : public wendlow::test::WendlowTest {
protected:
    // A playing sim player of a `seconds` long file, its duration told.
    std::unique_ptr<SimMediaPlayer> playingPlayer(double seconds = 10.0) {
        // Each call uses this same path, so two players made in one test play the same file.
        const QString path = env().home() + QStringLiteral("/clip.mp4");
        QFile file(path);
        // Opening for writing creates the file, empty as it is; the length comes from setDuration
        // below.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        desktop().media.setDuration(path, seconds);
        auto player = std::make_unique<SimMediaPlayer>(&desktop().media, env().platform().scheduler);
        player->open(QUrl::fromLocalFile(path));
        player->play();
        return player;
    }
};

TEST_F(ClipPlayerModelTest, FollowsThePlayerAt30HzUntilDetachedAndASecondAttachKeepsOneObserver) {
    auto first = playingPlayer();
    auto second = playingPlayer();
    ClipPlayerModel model;
    int ticks = 0;
    QObject::connect(&model, &ClipPlayerModel::currentTimeChanged, [&] { ++ticks; });
    model.attach(first.get());
    // Attaching replaces the first player without a detach in between. An observer left behind on
    // the first would add its own ticks to the 30 counted below.
    model.attach(second.get());
    EXPECT_EQ(model.player(), second.get());
    env().advance(1.0);
    EXPECT_EQ(ticks, 30) << "one observer, 30 updates a second";
    EXPECT_DOUBLE_EQ(model.duration(), 10.0);
    EXPECT_NEAR(model.currentTime(), 0.99, 0.02);

    // The clip wraps at its end, and the model follows.
    env().advance(9.5);
    // 1.0 + 9.5 = 10.5 s of play on a 10 s clip, so the position has wrapped to 0.5.
    EXPECT_NEAR(model.currentTime(), 0.5, 0.05);

    model.detach();
    ticks = 0;
    env().advance(1.0);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(model.isObserving());
}

TEST_F(ClipPlayerModelTest, WithoutAPlayerOnlyTheScrubbingFlagChanges) {
    ClipPlayerModel model;
    // A new model reports itself as playing, and without a player the toggle leaves that as it is.
    model.togglePlayback();
    model.scrub(0.5);
    EXPECT_FALSE(model.isScrubbing());
    model.endScrub();
    EXPECT_TRUE(model.isPlaying());
    EXPECT_EQ(model.currentTime(), 0);
    EXPECT_EQ(model.duration(), 0);

    // A player that went away counts as none.
    auto player = playingPlayer();
    model.attach(player.get());
    // Destroys the player while the model is still attached, so the model must notice this by
    // itself, and the later detach() must cope with a player that no longer exists.
    player.reset();
    model.togglePlayback();
    EXPECT_TRUE(model.isPlaying());
    model.detach();
}

TEST_F(ClipPlayerModelTest, ScrubbingPausesAPlayingClipAndResumesItWhileAPausedOneStaysPaused) {
    auto player = playingPlayer(10.0);
    ClipPlayerModel model;
    model.attach(player.get());
    // Lets the model learn the length first; the fractions below are taken of it: 0.25 × 10 s =
    // 2.5 s and 0.5 × 10 s = 5 s.
    env().advance(0.1);

    model.scrub(0.25);
    EXPECT_TRUE(model.isScrubbing());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(model.isPlaying()) << "the button keeps showing the state from before the drag";
    model.scrub(0.5);
    EXPECT_DOUBLE_EQ(model.currentTime(), 5.0);
    env().advance(0.5);
    EXPECT_DOUBLE_EQ(model.currentTime(), 5.0) << "ticks leave the dragged time alone";
    model.endScrub();
    EXPECT_FALSE(model.isScrubbing());
    EXPECT_TRUE(player->isPlaying());
    // One seek for each scrub() call and none from endScrub().
    EXPECT_EQ(player->seeks(), (QList<double>{2.5, 5.0}));

    model.togglePlayback();
    EXPECT_FALSE(model.isPlaying());
    EXPECT_FALSE(player->isPlaying());
    // The clip was paused before this drag, so endScrub() has nothing to resume, yet the seek
    // still happens: 0.1 × 10 s = 1 s.
    model.scrub(0.1);
    model.endScrub();
    EXPECT_FALSE(model.isPlaying());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->position(), 1.0, 1e-9);
}

TEST_F(ClipPlayerModelTest, ADurationIsTakenOnlyWhenKnownPositiveAndFinite) {
    const QString path = env().home() + QStringLiteral("/clip.mp4");
    QFile(path).open(QIODevice::WriteOnly);
    desktop().media.setDuration(path, 14.6);
    SimMediaPlayer player(&desktop().media, env().platform().scheduler);
    player.open(QUrl::fromLocalFile(path));
    ClipPlayerModel model;
    // The player is declared before the model and so outlives it, as the model is not detached by
    // hand here.
    model.attach(&player);
    int changes = 0;
    QObject::connect(&model, &ClipPlayerModel::durationChanged, [&] { ++changes; });
    model.refreshDuration();
    EXPECT_EQ(model.duration(), 0) << "not told before the file is read";
    env().advance(0.5);
    EXPECT_DOUBLE_EQ(model.duration(), 14.6);
    // Half a second holds about 15 ticks at 30 Hz, but the signal fires just for the step from 0
    // to 14.6.
    EXPECT_EQ(changes, 1) << "an unchanged duration is not published again";

    // A later open of a file that cannot play keeps the known duration.
    player.open(QUrl::fromLocalFile(env().home() + QStringLiteral("/missing.mp4")));
    env().advance(0.5);
    EXPECT_DOUBLE_EQ(model.duration(), 14.6);
}

TEST(ClipTimeTextTest, FormatsPositionAndLength) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Positions are cut to whole seconds and lengths are rounded: 3.2 gives 0:03, 14.6 gives 0:15.
    // A position past the end is held to the length, so 20 of 14.4 reads 0:14 / 0:14. When the
    // length is zero, negative, NaN or infinite, both sides read 0:00, whatever the position.
    struct Case {
        double current, duration;
        const char* text;
    } cases[] = {
        {3.2, 14.6, "0:03 / 0:15"},   {0, 0, "0:00 / 0:00"},      {5, 0, "0:00 / 0:00"},
        {nan, 10, "0:00 / 0:10"},     {3, nan, "0:00 / 0:00"},    {3, inf, "0:00 / 0:00"},
        {-2, 10, "0:00 / 0:10"},      {59.9, 59.5, "0:59 / 1:00"}, {75.9, 600, "1:15 / 10:00"},
        {12, -1, "0:00 / 0:00"},      {20, 14.4, "0:14 / 0:14"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipPlayerModel::clipTimeText(c.current, c.duration), QString::fromUtf8(c.text))
            << c.current << " / " << c.duration;
    EXPECT_EQ(ClipPlayerModel::formatClipTime(-5), QStringLiteral("0:00"));
    EXPECT_EQ(ClipPlayerModel::formatClipTime(inf), QStringLiteral("0:00"));
    // Cut, not rounded; rounding would carry this into 60 minutes.
    EXPECT_EQ(ClipPlayerModel::formatClipTime(3599.99), QStringLiteral("59:59"));
}

TEST(ClipTimeTextTest, DragFractionIsHeldToTheBar) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 50 of 200 is 0.25, and positions outside the bar end at 0 or 1. A width of zero or less
    // gives 0 instead of a division by it, and a NaN position gives 0 too.
    struct Case {
        double x, width, fraction;
    } cases[] = {{50, 200, 0.25}, {-10, 200, 0}, {250, 200, 1}, {nan, 200, 0}, {50, 0, 0}, {50, -5, 0}, {200, 200, 1}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ClipPlayerModel::dragFraction(c.x, c.width), c.fraction) << c.x;
}

}  // namespace
