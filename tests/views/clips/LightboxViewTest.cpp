/*
 * Tests the lightbox as a view: where its video goes, what closes it, when its video is replaced,
 * how a delayed start behaves and where the keyboard goes. Some tests build a LightboxView
 * directly and count its close callback; the replacement test goes through the shared presenter
 * and an overlay, which creates the view and keeps it up to date. The static layout, clip lookup
 * and welcome texts are compared with fixed values.
 */
#include "views/clips/LightboxView.h"

#include "support/AccessibilityWalk.h"
#include "support/ClipFolder.h"
#include "support/TestEnvironment.h"
#include "views/clips/ClipControls.h"
#include "views/clips/ClipLightboxOverlay.h"
#include "views/clips/ClipLightboxPresenter.h"
#include "views/clips/LoopingVideoView.h"
#include "views/clips/WelcomeArea.h"
#include "views/common/AccessibleControls.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace wendlow;

namespace WENDLOW_UNIT {

class LightboxViewTest : public test::WendlowTest {};

TEST(LightboxTargetTest, TheLargest16By9RectangleWithMarginAndBarCentredTogether) {
    // The margin is 36 on each side and 42 more are kept below the video for the bar. For 900 ×
    // 600 the width is 900 - 72 = 828 and the height 828 × 9 / 16 = 465.75; with the 42 that makes
    // 507.75, and half of the remaining 92.25 is the top, 46.125. For 1600 × 500 the height is
    // what runs out: 500 - 72 - 42 = 386.
    struct Case {
        QSizeF area;
        QRectF target;
    } cases[] = {
        {{900, 600}, {36, 46.125, 828, 465.75}},
        // Wide and low: the height decides.
        {{1600, 500}, {(1600 - 386 * 16.0 / 9.0) / 2, 36, 386 * 16.0 / 9.0, 386}},
        // Tall and narrow: the width decides.
        {{400, 900}, {36, (900 - (42 + 328 * 9.0 / 16.0)) / 2, 328, 328 * 9.0 / 16.0}},
    };
    for (const Case& c : cases) {
        const QRectF r = LightboxView::targetRect(c.area);
        EXPECT_NEAR(r.x(), c.target.x(), 1e-9) << c.area.width();
        EXPECT_NEAR(r.y(), c.target.y(), 1e-9) << c.area.width();
        EXPECT_NEAR(r.width(), c.target.width(), 1e-9) << c.area.width();
        EXPECT_NEAR(r.height(), c.target.height(), 1e-9) << c.area.width();
    }
    // 46.125 + 465.75 + 14. QRectF::bottom() is y plus height, without the one-pixel offset that
    // QRect has.
    EXPECT_NEAR(LightboxView::targetRect({900, 600}).bottom() + 14, 525.875, 1e-9) << "where the bar goes";
}

TEST_F(LightboxViewTest, ClicksOnTheBackdropCloseAndAMissingClipShowsOnlyBackdropAndCloseButton) {
    QWidget host;
    host.resize(900, 600);
    LightboxView lightbox(QStringLiteral("t-no-such-clip"), &host);
    lightbox.setGeometry(host.rect());
    int closes = 0;
    // The view reports the wish to close and leaves the closing to its owner. As this callback
    // just counts, the lightbox stays open after the first click and the second one still lands.
    lightbox.setOnClose([&] { ++closes; });
    lightbox.setSource(QRectF(100, 100, 0, 0));
    lightbox.setOpen(true);
    host.show();
    EXPECT_FALSE(lightbox.video());
    EXPECT_FALSE(lightbox.controls());
    EXPECT_TRUE(lightbox.closeButton()->isVisible());
    EXPECT_EQ(QRectF(lightbox.closeButton()->geometry()).center(), QPointF(900 - 27, 25));
    // The middle of the view, where a video would lie; without one the click counts as a click on
    // the backdrop.
    QTest::mouseClick(&lightbox, Qt::LeftButton, {}, QPoint(450, 300));
    QTest::mouseClick(lightbox.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 2);

    // Collapsed, a zero-size source makes the clip grow from a point.
    lightbox.setOpen(false);
    EXPECT_EQ(lightbox.videoRect(), QRectF(100, 100, 0, 0));
    EXPECT_FALSE(lightbox.closeButton()->isVisible());
}

TEST_F(LightboxViewTest, AnotherClipReplacesTheVideoAndItsModelWhileTheSameClipKeepsThem) {
    test::ClipFolder clips(env().home());
    clips.add(QStringLiteral("t-a"));
    clips.add(QStringLiteral("t-b"));
    QWidget root;
    root.resize(900, 600);
    ClipLightboxOverlay overlay(ClipLightboxPresenter::shared(), &root);
    root.show();
    ClipLightboxPresenter& presenter = ClipLightboxPresenter::shared();
    presenter.present(QStringLiteral("t-a"), QRectF(10, 10, 160, 90));
    env().advance(2.0);
    LightboxView* first = overlay.lightbox();
    ASSERT_TRUE(first && first->video());
    EXPECT_TRUE(first->video()->player()->isPlaying());
    EXPECT_GT(first->model().currentTime(), 1.5);
    // A QPointer turns null when its object is deleted, so it can be tested later where a plain
    // pointer would dangle.
    QPointer<platform::MediaPlayer> firstPlayer = first->video()->player();

    presenter.present(QStringLiteral("t-a"), QRectF(20, 20, 160, 90));
    env().runPending();
    // The same view object is kept and just its source rectangle moves, so playback is not started
    // over.
    EXPECT_EQ(overlay.lightbox(), first);
    EXPECT_EQ(first->source(), QRectF(20, 20, 160, 90));

    presenter.present(QStringLiteral("t-b"), QRectF(10, 10, 160, 90));
    env().advance(0.5);
    ASSERT_TRUE(overlay.lightbox());
    EXPECT_EQ(overlay.lightbox()->clip(), QStringLiteral("t-b"));
    EXPECT_FALSE(firstPlayer) << "the old video and its player are gone";
    // The first clip was past 1.5 s. Half a second after the change a fresh model can be at 0.5 s
    // at most, so a model carried over would show here.
    EXPECT_LT(overlay.lightbox()->model().currentTime(), 0.6) << "the bar starts again with the new clip";
}

TEST_F(LightboxViewTest, ALoopingVideoStartsAfterItsDelayWithItsModelAttachedFirst) {
    test::ClipFolder clips(env().home());
    const QUrl file = QUrl::fromLocalFile(clips.add(QStringLiteral("t-loop")));
    // Outlives the view in the block below, so that the state the view's destructor leaves in it
    // can be read afterwards.
    ClipPlayerModel model;
    {
        LoopingVideoView view(file, true, 1.5, &model);
        view.resize(160, 90);
        view.show();
        ASSERT_TRUE(view.player());
        EXPECT_EQ(model.player(), view.player());
        EXPECT_TRUE(model.isPlaying()) << "reported playing while the start waits";
        // 1.4 s is short of the 1.5 s delay, and the next 0.2 s goes past it.
        env().advance(1.4);
        EXPECT_FALSE(view.player()->isPlaying());
        env().advance(0.2);
        EXPECT_TRUE(view.player()->isPlaying());
    }
    EXPECT_FALSE(model.player());
    EXPECT_FALSE(model.isObserving());

    // Gone before its delay ends: the start finds no player.
    { LoopingVideoView view(file, false, 1.0, nullptr); }
    // Runs past the 1.0 s at which the destroyed view would have started; a start that still
    // touched the view would fail here.
    env().advance(2.0);

    // The picture covers the view when filling, else fits inside it.
    EXPECT_EQ(LoopingVideoView::frameRect({160, 90}, {0, 0, 100, 100}, true), QRectF(-(177.77777777777777 - 100) / 2, 0, 177.77777777777777, 100));
    // Filling scales by the larger ratio: 100 / 90 × 160 = 177.78 wide, with 38.89 cut off at each
    // side. Fitting scales by the smaller: 100 / 160 × 90 = 56.25 high, with bands of 21.875 above
    // and below.
    EXPECT_EQ(LoopingVideoView::frameRect({160, 90}, {0, 0, 100, 100}, false), QRectF(0, (100 - 56.25) / 2, 100, 56.25));
}

TEST_F(LightboxViewTest, VideoLookupAndWelcomeAreas) {
    test::ClipFolder clips(env().home());
    const QString path = clips.add(QStringLiteral("t-found"));
    EXPECT_EQ(onboardingVideoURL(QStringLiteral("t-found")), QUrl::fromLocalFile(path));
    EXPECT_FALSE(onboardingVideoURL(QStringLiteral("t-missing")));
    EXPECT_FALSE(onboardingVideoURL(QString()));
    EXPECT_TRUE(onboardingVideoURL(QStringLiteral("1-switch-spaces"))) << "shipped clips are found beside the programs";

    EXPECT_EQ(WelcomeAreas::fromRawValue(QStringLiteral("spaces")), WelcomeArea::Spaces);
    // Raw values are matched with their case, and a name that is not an area gives no value
    // instead of a default.
    EXPECT_FALSE(WelcomeAreas::fromRawValue(QStringLiteral("Spaces")));
    EXPECT_FALSE(WelcomeAreas::fromRawValue(QStringLiteral("notes")));
    EXPECT_EQ(WelcomeAreas::summary(WelcomeArea::Spaces, QStringLiteral("⌘0")),
              QStringLiteral("Real names in the system tray and the Quick Switcher. Jump to any Space with ⌘0."));
    // The Windows summary does not mention the shortcut, so it reads the same with or without one.
    EXPECT_EQ(WelcomeAreas::summary(WelcomeArea::Windows, QStringLiteral("⌘0")),
              WelcomeAreas::summary(WelcomeArea::Windows, QString()));
    EXPECT_EQ(WelcomeAreas::sheetTitle(WelcomeArea::Windows), QStringLiteral("Everything in Windows"));
    EXPECT_EQ(WelcomeAreas::cardClip(WelcomeArea::Windows), QStringLiteral("3-pick-layout-drag"));
}

TEST_F(LightboxViewTest, TheKeyboardStaysInsideWhileOpenAndGoesBackToTheOpenerOnClose) {
    installAccessibleControls();
    test::ClipFolder clips(env().home());
    clips.add(QStringLiteral("t-keys"));
    QWidget host;
    host.resize(900, 600);
    auto* opener = new QPushButton(QStringLiteral("Enlarge clip"), &host);
    auto* under = new QPushButton(QStringLiteral("Under the dim"), &host);
    under->move(0, 100);
    // Keyboard focus needs an active window, so the test stops here if the host cannot become
    // active.
    ASSERT_TRUE(test::activate(&host));
    // Has to come before the lightbox opens, as the widget focused at that moment is the one that
    // gets the keyboard back.
    opener->setFocus(Qt::TabFocusReason);
    LightboxView lightbox(QStringLiteral("t-keys"), &host);
    lightbox.setGeometry(host.rect());
    int closes = 0;
    lightbox.setOnClose([&] { ++closes; });
    lightbox.show();
    lightbox.setOpen(true);
    env().advance(0.5);
    ASSERT_TRUE(lightbox.controls());
    QWidget* pause = lightbox.controls()->playButton();
    EXPECT_EQ(QApplication::focusWidget(), pause) << "the keyboard comes with the lightbox";

    // Tab and Shift+Tab go round Pause and Close only, each ringed while it has the keyboard.
    for (bool backwards : {false, true}) {
        // Walked from the host and not from the lightbox, so the two buttons beneath would turn up
        // in the chain if Tab could still reach them.
        const QList<QWidget*> chain = test::focusChain(&host, backwards);
        EXPECT_EQ(chain.size(), 2) << backwards;
        EXPECT_TRUE(chain.contains(pause) && chain.contains(lightbox.closeButton())) << backwards;
    }
    EXPECT_EQ(test::unseenFocus(&host), "");
    EXPECT_EQ(test::muteControls(&lightbox), "");

    // Playing for seconds announces no name; pausing announces the new one once.
    {
        test::AccessibleEventLog log;
        env().advance(2.0);
        EXPECT_TRUE(log.of(pause, QAccessible::NameChanged).isEmpty());
        EXPECT_EQ(pause->accessibleName(), QStringLiteral("Pause"));
        pause->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pause, Qt::Key_Return);
        env().advance(1.0);
        EXPECT_FALSE(lightbox.model().isPlaying());
        EXPECT_EQ(pause->accessibleName(), QStringLiteral("Play"));
        // The name changes once, from Pause to Play; the ticks during the following second must
        // not repeat it.
        EXPECT_EQ(log.of(pause, QAccessible::NameChanged).size(), 1);
    }

    // Space on Close closes (it does not play); the opener has the keyboard again.
    lightbox.closeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lightbox.closeButton(), Qt::Key_Space);
    EXPECT_EQ(closes, 1);
    // Still paused from the Return key above, so Space on Close did not also reach the playback
    // toggle.
    EXPECT_FALSE(lightbox.model().isPlaying());
    // The close callback just counts, so it is the lightbox that hands the focus back.
    EXPECT_EQ(QApplication::focusWidget(), opener);
}

}  // namespace
