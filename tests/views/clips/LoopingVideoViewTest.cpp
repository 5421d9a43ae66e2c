/*
 * Tests when a looping clip plays, at what size it asks for frames and how a frame reaches the
 * screen. Playback hangs on the view being visible: the tests cover, hide, move and scroll it and
 * look at the simulated player each time. The drawing tests lay the view over a card of a known
 * colour, seek to bring in a new frame, and then check who repainted and which pixels came out.
 */
#include "views/clips/LoopingVideoView.h"

#include "platform/sim/SimMedia.h"
#include "platform/sim/SimSurfaceHints.h"
#include "support/AccessibilityWalk.h"
#include "support/ClipFolder.h"
#include "support/PaintCounter.h"
#include "support/TestEnvironment.h"
#include "views/clips/ClipPlayerModel.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace wendlow;

namespace WENDLOW_UNIT {

class LoopingVideoViewTest : public test::WendlowTest {
protected:
    QUrl clip() {
        // Made on first use, because the environment's home directory is needed for it; later
        // calls add the same clip to the same folder.
        if (!clips_) clips_ = std::make_unique<test::ClipFolder>(env().home());
        return QUrl::fromLocalFile(clips_->add(QStringLiteral("t-loop")));
    }
    static platform::sim::SimMediaPlayer* sim(const LoopingVideoView& view) {
        // An unchecked cast, which holds as long as the view's player comes from the simulated
        // platform.
        return static_cast<platform::sim::SimMediaPlayer*>(view.player());
    }
    // A card in a colour of its own, under a filling clip with rounded corners.
    struct Card : QWidget {
        Card() { resize(240, 160); }
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(200, 30, 40)); }
    };
    LoopingVideoView* clipOn(Card& card) {
        // A child of the card and deleted with it, so tests keep the card on the stack and do not
        // delete the view.
        auto* view = new LoopingVideoView(clip(), true, 0, nullptr, &card);
        // The same size as the 160 × 90 clip, so a point in the view is the same point in its
        // frame.
        view->setGeometry(20, 30, 160, 90);
        view->setCornerRadius(10);
        return view;
    }

private:
    std::unique_ptr<test::ClipFolder> clips_;
};

TEST_F(LoopingVideoViewTest, PlaysOnlyWhileItCanBeSeen) {
    QWidget window;
    window.resize(300, 200);
    auto* view = new LoopingVideoView(clip(), true, 0, nullptr, &window);
    view->setGeometry(10, 10, 160, 90);
    platform::sim::SimSurfaceHints& surfaces = env().desktop().surfaces;
    platform::SurfaceSpec ordinary;
    ordinary.kind = platform::SurfaceKind::Normal;
    ordinary.level = platform::WindowLevel::Normal;
    // Makes the window known to the simulated desktop, whose cover and visibility switches are
    // used below.
    surfaces.apply(&window, ordinary);
    // The player object exists from the start; opening the file and playing wait for the first
    // show.
    EXPECT_FALSE(view->player()->isPlaying()) << "nothing decodes before the view is on screen";
    EXPECT_TRUE(sim(*view)->file().isEmpty()) << "nor is the file read";
    window.show();
    EXPECT_TRUE(view->player()->isPlaying());
    EXPECT_EQ(sim(*view)->file(), clip());

    // Each step takes the view out of sight in one way and undoes just that, so every step starts
    // with a view that is playing again. The window handle is looked up when a step runs, by which
    // time the window has been shown.
    struct Step {
        const char* what;
        std::function<void()> hide, show;
    } steps[] = {
        {"covered", [&] { view->setCovered(true); }, [&] { view->setCovered(false); }},
        {"its window under other windows", [&] { surfaces.setCovered(window.windowHandle(), true); },
         [&] { surfaces.setCovered(window.windowHandle(), false); }},
        {"nothing shows our windows", [&] { surfaces.setNothingSeen(true); }, [&] { surfaces.setNothingSeen(false); }},
        {"its window hidden", [&] { window.hide(); }, [&] { window.show(); }},
        {"moved out of its parent", [&] { view->move(400, 10); }, [&] { view->move(10, 10); }},
        {"hidden itself", [&] { view->hide(); }, [&] { view->show(); }},
    };
    for (const Step& step : steps) {
        step.hide();
        EXPECT_FALSE(view->player()->isPlaying()) << step.what;
        EXPECT_FALSE(view->isOnScreen()) << step.what;
        step.show();
        EXPECT_TRUE(view->player()->isPlaying()) << step.what << ", then back";
    }

    // Paused by its control bar, it stays paused when it comes back into sight.
    view->player()->pause();
    // Here the pause came from the player and not from the view losing sight, so coming back into
    // sight must not start it again.
    view->setCovered(true);
    view->setCovered(false);
    EXPECT_FALSE(view->player()->isPlaying());
}

TEST_F(LoopingVideoViewTest, ADelayedStartWaitsUntilTheViewIsSeenAndScrollingAwayPausesIt) {
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    ClipPlayerModel model;
    auto* view = new LoopingVideoView(clip(), true, 1.0, &model);
    view->setFixedSize(160, 90);
    layout->addWidget(view);
    // Makes the content far taller than the 200 high area, so that scrolling to the end takes the
    // view at the top wholly out of sight.
    layout->addSpacing(900);
    area.setWidget(content);
    area.resize(300, 200);
    // Past the 1.0 s delay while nothing is shown. The start that fell due is not lost: showing
    // the area below begins playback with no further wait.
    env().advance(1.5);
    EXPECT_FALSE(view->player()->isPlaying()) << "due, but nobody sees it yet";

    area.show();
    EXPECT_TRUE(view->player()->isPlaying());
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    EXPECT_FALSE(view->player()->isPlaying()) << "scrolled out of sight";
    area.verticalScrollBar()->setValue(0);
    EXPECT_TRUE(view->player()->isPlaying());
}

TEST_F(LoopingVideoViewTest, AsksForFramesAtTheSizeItDrawsThem) {
    // The size asked for is the clip's shape scaled to the view: filling 100 × 100 takes 100 / 90
    // × 160, rounded to 178 × 100, and fitting into 80 × 80 takes 80 × 45. The clip does not give
    // more than its own size, so the first case gets 160 × 90 back.
    struct Case {
        const char* what;
        QSize view;
        bool fill;
        QSize frames;  // asked of the player
        QSize drawn;   // what the (160 × 90) clip gives
    } cases[] = {
        {"a card, filled and cropped", {100, 100}, true, {178, 100}, {160, 90}},
        {"a small card", {64, 36}, true, {64, 36}, {64, 36}},
        {"fitted, with bands", {80, 80}, false, {80, 45}, {80, 45}},
    };
    for (const Case& c : cases) {
        auto* view = new LoopingVideoView(clip(), c.fill, 0, nullptr);
        view->resize(c.view);
        view->show();
        env().runPending();  // the clip tells its length
        view->grab();  // one paint
        EXPECT_EQ(sim(*view)->frameSize(), c.frames) << c.what;
        EXPECT_EQ(view->player()->currentFrame().size(), c.drawn) << c.what;
        // The view has no parent to delete it. A failed EXPECT does not leave the loop, so this
        // line is reached in any case.
        delete view;
    }
}

TEST_F(LoopingVideoViewTest, AFrameRepaintsTheViewAloneWithWhatLiesBehindItsCornersKept) {
    // A card behind the clip, in a colour of its own; paints are counted on both.
    test::PaintCounter paints;
    Card card;
    LoopingVideoView* view = clipOn(card);
    paints.watch({&card, view});
    test::AccessibleEventLog events;
    card.show();
    env().runPending();  // the clip tells its length and hands its first frame
    QApplication::processEvents();
    // With this attribute Qt takes it that the view fills all its pixels and does not paint the
    // card beneath it first.
    EXPECT_TRUE(view->testAttribute(Qt::WA_OpaquePaintEvent)) << "a frame covers the view";

    // Drops the paints from showing the card, in which the card itself was drawn too.
    paints.clear();
    for (double at : {0.5, 1.0, 1.5}) {
        view->player()->seek(at);  // a new frame
        QApplication::processEvents();
    }
    EXPECT_GE(paints.of(view), 1);
    EXPECT_EQ(paints.of(&card), 0) << "the card behind is not drawn again for a frame";
    for (const test::AccessibleEventLog::Entry& e : events.entries())
        EXPECT_FALSE(e.type == QAccessible::NameChanged || e.type == QAccessible::DescriptionChanged)
            << "no name or description changes with the frames";

    // What shows: the frame, with the card's colour outside its rounded corners.
    const QImage shot = card.grab().toImage();
    // One pixel stands for the whole frame, so the probes inside the curve rely on the simulated
    // frame having this same colour at their points.
    const QColor frame = view->player()->currentFrame().pixelColor(80, 45);
    const QColor behind(200, 30, 40);
    // The radius is 10, so the top-left curve is centred on (10, 10). The middle of pixel (0, 0)
    // is about 13.4 away and lies outside; that of (5, 5) is about 6.4 away and lies inside. At x
    // = 30 the edge is already straight.
    struct Probe {
        const char* what;
        QPoint at;  // in the view
        QColor expected;
    } probes[] = {
        {"the middle", {80, 45}, frame},
        {"the top-left corner, outside the curve", {0, 0}, behind},
        {"the bottom-right corner, outside the curve", {159, 89}, behind},
        {"just inside the top-left curve", {5, 5}, frame},
        {"the top edge beside the corner", {30, 0}, frame},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(shot.pixelColor(probe.at + view->pos()).rgb(), probe.expected.rgb()) << probe.what;

    // Faded, it is drawn over the card again.
    view->setOpacity(0.5);
    // At half opacity the card must shine through, so it has to be painted under the view again.
    EXPECT_FALSE(view->testAttribute(Qt::WA_OpaquePaintEvent));
}

// Where the desktop takes pixels past Qt's painting, a frame of a view drawn over all it covers
// goes on screen so, as a repaint would draw it (its corners' cut included); faded, it is left to
// Qt's painting again.
TEST_F(LoopingVideoViewTest, AFrameOverAllItCoversGoesOnScreenPastQtsPainting) {
    Card card;
    LoopingVideoView* view = clipOn(card);
    card.show();
    env().runPending();
    QApplication::processEvents();
    ASSERT_TRUE(view->testAttribute(Qt::WA_OpaquePaintEvent));

    // Switched on after the first paint, so that the list holds just the put for the frame that
    // follows.
    desktop().surfaces.setTakesPuts(true);
    view->player()->seek(1.0);  // a new frame
    QApplication::processEvents();
    // Asserted because front() must not be called on an empty list.
    ASSERT_EQ(desktop().surfaces.puts().size(), 1);
    const platform::sim::SimSurfaceHints::Put put = desktop().surfaces.puts().front();
    EXPECT_EQ(put.region, QRegion(view->geometry()));
    // The same area drawn by Qt's own painting, in RGB32, since images of different formats do not
    // compare equal.
    const QImage expected = card.grab(view->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    // put.at is where the put's pixels begin in the window. Subtracting it from the view's
    // position gives the view's place within them: with a start at (20, 30) that is (0, 0).
    QImage drawn = put.pixels.copy(QRect(view->pos() - put.at, view->size()));
    drawn.setDevicePixelRatio(expected.devicePixelRatio());
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(drawn.pixelColor(0, 0), QColor(200, 30, 40)) << "the card outside the rounded corner";

    view->setOpacity(0.5);
    // Removes the put made for the earlier frame, so that an entry found below could come just
    // from the faded view.
    desktop().surfaces.clearPuts();
    view->player()->seek(1.5);
    QApplication::processEvents();
    EXPECT_TRUE(desktop().surfaces.puts().isEmpty());
}

}  // namespace WENDLOW_UNIT
