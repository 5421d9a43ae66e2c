#include "views/onboarding/WelcomePage.h"

#include "services/settings/SettingsManager.h"
#include "support/DesktopFonts.h"
#include "support/PaintCounter.h"
#include "support/TestEnvironment.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/onboarding/EntranceEffect.h"
#include "views/onboarding/FeatureSheet.h"
#include "views/clips/LoopingVideoView.h"
#include "views/clips/WelcomeArea.h"
#include "views/common/QtColor.h"
#include "views/common/Tone.h"
#include "views/onboarding/WelcomeCard.h"
#include "views/onboarding/WelcomeLogo.h"

#include <QAbstractAnimation>
#include <QPainter>
#include <QPainterPathStroker>
#include <QAbstractButton>
#include <QScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

using namespace wendlow;

namespace WENDLOW_UNIT {

// Runs every animation under `root` to its end, as the frames would; then the steps they
// post run.
void finishAnimations(QObject* root, test::TestEnvironment& env) {
    for (QAbstractAnimation* a : root->findChildren<QAbstractAnimation*>())
        if (a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->totalDuration());
    env.runPending();
}

bool animating(QObject* root) {
    for (QAbstractAnimation* a : root->findChildren<QAbstractAnimation*>())
        if (a->state() == QAbstractAnimation::Running) return true;
    return false;
}

// How far a widget's entrance has come: 0 hidden, 1 in place (no effect left).
double entered(QWidget* w) {
    if (!w->graphicsEffect()) return 1;
    auto* e = qobject_cast<EntranceEffect*>(w->graphicsEffect());
    return e ? e->progress() : -1;
}

class WelcomePageTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        WelcomePage::resetIntroPlayedForTesting();
    }
    std::unique_ptr<WelcomePage> showPage() {
        auto p = std::make_unique<WelcomePage>([] {});
        p->resize(763, 640);
        p->show();
        return p;
    }
};

TEST_F(WelcomePageTest, TheIntroPlaysOnceOnItsBeats) {
    auto p = showPage();
    ASSERT_TRUE(p->playsIntro());
    EXPECT_TRUE(WelcomePage::introPlayed());
    WelcomeLogo* logo = p->logo();
    WelcomeCard* spaces = p->cards()[0];
    WelcomeCard* windows = p->cards()[1];
    EXPECT_FALSE(logo->squircleIn());
    env().advance(0.1);
    EXPECT_TRUE(logo->squircleIn());
    env().advance(0.9);  // 1.0 s: all tiles in, the top-right one at rest
    EXPECT_EQ(logo->tilesIn(), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(logo->hop(), 0);
    env().advance(0.74);
    EXPECT_EQ(logo->hop(), 3);
    EXPECT_FALSE(p->isLogoDocked());
    env().advance(0.41);  // 2.15 s
    EXPECT_TRUE(p->isLogoDocked());
    env().advance(0.69);  // 2.84 s
    EXPECT_FALSE(spaces->isCardVisible());
    env().advance(0.01);
    EXPECT_TRUE(spaces->isCardVisible());
    EXPECT_FALSE(windows->isCardVisible());
    env().advance(0.12);
    EXPECT_TRUE(windows->isCardVisible());
    env().advance(0.33);  // 3.3 s: the first check row of the spaces card
    EXPECT_TRUE(spaces->checkRows()[0]->isShown());
    EXPECT_FALSE(spaces->checkRows()[1]->isShown());
    EXPECT_FALSE(windows->checkRows()[0]->isShown());
    env().advance(1.2);  // 4.5 s
    EXPECT_TRUE(windows->checkRows()[3]->isShown());
    EXPECT_FALSE(spaces->orbit()->isArcVisible() && windows->orbit()->isArcVisible());
    env().advance(0.7);  // 5.2 s: the windows card's border light
    EXPECT_TRUE(windows->orbit()->isArcVisible());

    // The orbit stops with the page.
    p.reset();
    EXPECT_FALSE(env().clock().pendingCount() > 10);

    // A second showing in the same run: everything at once, no intro.
    auto again = showPage();
    EXPECT_FALSE(again->playsIntro());
    EXPECT_TRUE(again->isLogoDocked());
    EXPECT_TRUE(again->cards()[1]->isCardVisible());
    EXPECT_TRUE(again->cards()[1]->checkRows()[3]->isShown());
    EXPECT_EQ(again->logo()->hop(), 3);
}

// Everything the intro brings in ends in place, drawn in full, and leaves no animation or
// timer behind once the page goes.
TEST_F(WelcomePageTest, TheEntrancesEndInPlace) {
    const auto before = env().clock().pendingCount();
    auto p = showPage();
    WelcomeCard* spaces = p->cards()[0];
    WelcomeLogo* logo = p->logo();
    env().advance(1.0);
    finishAnimations(p.get(), env());
    EXPECT_EQ(logo->squircleAmount(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(logo->tileAmount(i), 1) << i;
    EXPECT_EQ(logo->drawnTilt(), 0);
    env().advance(0.5);  // 1.5 s: in the air
    finishAnimations(p.get(), env());
    EXPECT_EQ(logo->drawnTilt(), 10);
    for (QWidget* w : {p->eyebrow(), p->title(), p->footer(), static_cast<QWidget*>(spaces)})
        EXPECT_EQ(entered(w), 0) << "hidden before its beat";
    EXPECT_EQ(spaces->seeAllButton()->property("presence").toDouble(), 0);

    env().advance(1.15);  // 2.65 s: the eyebrow is on its way, the title not yet
    EXPECT_TRUE(animating(p->eyebrow()));
    EXPECT_EQ(entered(p->title()), 0);
    EXPECT_FALSE(animating(p->title()));

    env().advance(2.6);  // 5.25 s: every beat has started
    finishAnimations(p.get(), env());
    EXPECT_EQ(logo->drawnTilt(), 8) << "landed";
    EXPECT_EQ(logo->size(), QSize(56, 56)) << "docked";
    for (WelcomeCard* card : p->cards()) {
        EXPECT_EQ(entered(card), 1);
        EXPECT_EQ(card->seeAllButton()->property("presence").toDouble(), 1);
        for (WelcomeCheckRow* row : card->checkRows()) {
            EXPECT_EQ(row->entrance(), 1);
            EXPECT_EQ(row->badge(), 1);
        }
    }
    for (QWidget* w : {p->eyebrow(), p->title(), p->footer()}) EXPECT_EQ(entered(w), 1);
    env().advance(OrbitBorder::fadeIn);  // the windows card's border light has faded in
    EXPECT_EQ(p->cards()[1]->orbit()->glow(), 1);
    env().advance(2.16);  // the arc fades out as its turn ends
    EXPECT_FALSE(p->cards()[1]->orbit()->isArcVisible());
    env().advance(OrbitBorder::fadeOut);
    EXPECT_EQ(p->cards()[1]->orbit()->glow(), 0);

    p.reset();
    EXPECT_EQ(env().clock().pendingCount(), before);
}

// The border light turns and fades in steps, linear in time, with no animation at all (an
// animation keeps Qt's animation timer waking the app 60 times a second).
TEST_F(WelcomePageTest, TheBorderLightTurnsAndFadesInStepsWithNoAnimation) {
    auto p = showPage();
    OrbitBorder* orbit = p->cards()[1]->orbit();
    for (int i = 0; i < 1000 && !orbit->isArcVisible(); ++i) env().advance(0.01);
    ASSERT_TRUE(orbit->isArcVisible());
    // A step is at most 1/30 s behind, and the light was found up to 0.01 s into its turn.
    const double step = 1.0 / OrbitBorder::stepsPerSecond;
    const double tolerance = 360 / OrbitBorder::turn * (step + 0.01);
    double at = 0;
    for (double next : {OrbitBorder::fadeIn + step, 0.6, 1.2, 1.8}) {
        env().advance(next - at);
        at = next;
        EXPECT_NEAR(orbit->angle(), 360 * at / OrbitBorder::turn, tolerance) << at;
        EXPECT_EQ(orbit->glow(), 1) << "faded in by " << at;
        EXPECT_FALSE(animating(orbit)) << at;
    }
    env().advance(OrbitBorder::turn - OrbitBorder::fadeOut / 2 - at);  // half through the fade out
    EXPECT_FALSE(orbit->isArcVisible());
    EXPECT_GT(orbit->glow(), 0.2);
    EXPECT_LT(orbit->glow(), 0.8);
    EXPECT_FALSE(animating(orbit));
    env().advance(OrbitBorder::fadeOut);  // past the turn's end: the fade out is over too
    EXPECT_EQ(orbit->angle(), 360);
    EXPECT_EQ(orbit->glow(), 0);
}

// The arc is drawn as its gradient filling the card's ring (a rounded outline 1.5 wide, its
// antialiased edge included), all of it that shows, at any angle of the turn: the same pixels
// as filling the ring's outline with it.
TEST_F(WelcomePageTest, TheBorderLightDrawsTheGradientAlongTheRing) {
    auto p = showPage();
    OrbitBorder* orbit = p->cards()[1]->orbit();
    for (int i = 0; i < 1000 && !orbit->isArcVisible(); ++i) env().advance(0.01);
    finishAnimations(orbit, env());
    // Four steps around the ring, all before the fade out.
    for (int step = 0; step < 4; ++step) {
        env().advance(0.5);
        QImage drawn(orbit->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        orbit->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());

        QImage expected(orbit->size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter q(&expected);
        q.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(orbit->rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const QConicalGradient g = OrbitBorder::arcGradient(r.center(), orbit->angle(), qColor(toneColor(WelcomeAreas::tone(WelcomeArea::Windows))));
        QPainterPath ring;
        ring.addRoundedRect(r, 16, 16);
        q.fillPath(QPainterPathStroker(QPen(Qt::black, 1.5)).createStroke(ring), QBrush(g));
        q.end();

        int worst = 0, lit = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                lit += qAlpha(b) > 0;
                for (int shift : {0, 8, 16, 24}) worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
            }
        EXPECT_GT(lit, 50) << "step " << step;
        EXPECT_LE(worst, 2) << "step " << step << " at " << orbit->angle() << " degrees";
    }
}

TEST_F(WelcomePageTest, ReduceMotionSkipsTheIntroButMarksItPlayed) {
    desktop().appearance.setReduceMotion(true);
    auto p = showPage();
    EXPECT_FALSE(p->playsIntro());
    EXPECT_TRUE(WelcomePage::introPlayed());
    EXPECT_TRUE(p->isLogoDocked());
    EXPECT_TRUE(p->cards()[0]->isCardVisible());
    EXPECT_FALSE(p->cards()[0]->orbit()->isRunning()) << "no border light under reduce motion";
    // Everything is in place at once, with nothing on its way.
    env().runPending();
    EXPECT_FALSE(animating(p.get()));
    for (QWidget* w : {p->eyebrow(), p->title(), p->footer(), static_cast<QWidget*>(p->cards()[1])})
        EXPECT_EQ(entered(w), 1);
    EXPECT_EQ(p->cards()[1]->checkRows()[3]->entrance(), 1);
    EXPECT_EQ(p->logo()->drawnTilt(), 8);
}

// A welcome window under other windows plays nothing: no clip and no border light until it
// can be seen again.
TEST_F(WelcomePageTest, AWindowUnderOtherWindowsRunsNoBorderLightAndNoClip) {
    auto p = std::make_unique<WelcomePage>([] {});
    p->resize(763, 640);
    platform::SurfaceSpec ordinary;
    ordinary.kind = platform::SurfaceKind::Normal;
    ordinary.level = platform::WindowLevel::Normal;
    desktop().surfaces.apply(p.get(), ordinary);
    p->show();
    env().advance(6);
    finishAnimations(p.get(), env());
    OrbitBorder* orbit = p->cards()[1]->orbit();
    LoopingVideoView* clip = p->cards()[1]->video();

    desktop().surfaces.setCovered(p->windowHandle(), true);
    if (clip) {
        EXPECT_FALSE(clip->isOnScreen());
    }
    for (int cycle = 0; cycle < 2; ++cycle) {
        env().advance(OrbitBorder::cycle);
        EXPECT_FALSE(orbit->isArcVisible()) << "cycle " << cycle;
    }

    desktop().surfaces.setCovered(p->windowHandle(), false);
    if (clip) {
        EXPECT_TRUE(clip->isOnScreen());
    }
    bool lit = false;
    for (int step = 0; step < 20 && !lit; ++step) {
        env().advance(OrbitBorder::cycle / 10);
        lit = orbit->isArcVisible();
    }
    EXPECT_TRUE(lit) << "the border light comes back within a cycle";
}

TEST_F(WelcomePageTest, SheetAndLightboxCloseTheTopmostLayerFirst) {
    auto p = showPage();
    EXPECT_EQ(WelcomePage::switcherShortcutText(), SettingsManager::shared().shortcuts().isEmpty()
                                                       ? QString("⌘0")
                                                       : SettingsManager::shared().shortcuts().first().displayString());
    SettingsManager::shared().setShortcuts({});
    EXPECT_TRUE(p->cards()[0]->text().endsWith("⌘0."));

    p->openSheet(WelcomeArea::Windows);
    FeatureSheet* sheet = p->featureSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(qobject_cast<EntranceEffect*>(sheet->card()->graphicsEffect())) << "the card rises into place";
    QList<bool> withClip;
    for (QWidget* w : sheet->watchButtons()) withClip << (w != nullptr);
    EXPECT_EQ(withClip, (QList<bool>{true, false, true, false, true, true, false}));

    p->openLightbox("5-smart-arrange-swap", QRectF(10, 10, 72, 22));
    env().runPending();
    EXPECT_TRUE(p->isLightboxOpen());
    EXPECT_FALSE(sheet->cancelEnabled()) << "Escape belongs to the lightbox";
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet, &esc);
    EXPECT_TRUE(p->sheet());

    // Closed and opened again within 0.3 s: the clean-up keeps the new clip.
    p->closeLightbox();
    env().advance(0.1);
    EXPECT_FALSE(sheet->cancelEnabled()) << "also during the close";
    p->openLightbox("4-edit-grid", QRectF(10, 10, 72, 22));
    env().runPending();
    env().advance(0.3);
    EXPECT_EQ(p->lightboxClip(), "4-edit-grid");
    p->closeLightbox();
    env().advance(0.3);
    EXPECT_FALSE(p->lightboxClip());
    EXPECT_TRUE(sheet->cancelEnabled());
    QPointer<FeatureSheet> leaving = sheet;
    QCoreApplication::sendEvent(sheet, &esc);
    EXPECT_FALSE(p->sheet());
    // It eases out, taking no clicks, and then goes.
    ASSERT_TRUE(leaving);
    EXPECT_TRUE(leaving->testAttribute(Qt::WA_TransparentForMouseEvents));
    env().advance(FeatureSheet::leaveSeconds);
    QCoreApplication::sendPostedEvents(leaving, QEvent::DeferredDelete);
    EXPECT_FALSE(leaving);
}

TEST_F(WelcomePageTest, CardClipsRestWhileASheetOrALightboxLiesOverThemOrThePageIsHidden) {
    auto p = showPage();
    env().advance(3.1);  // the clips start at 3.0 s
    QList<LoopingVideoView*> videos;
    for (WelcomeCard* card : p->cards())
        if (card->video()) videos << card->video();
    ASSERT_FALSE(videos.isEmpty()) << "the shipped card clips are found";
    auto playing = [&] {
        QList<bool> states;
        for (LoopingVideoView* v : videos) states << v->player()->isPlaying();
        return states;
    };
    const QList<bool> all(videos.size(), true), none(videos.size(), false);
    EXPECT_EQ(playing(), all);

    p->openSheet(WelcomeArea::Spaces);
    EXPECT_EQ(playing(), none) << "under the sheet";
    p->closeSheet();
    EXPECT_EQ(playing(), all);

    p->openLightbox(QStringLiteral("1-switch-spaces"), QRectF(20, 200, 300, 130));
    env().runPending();
    EXPECT_EQ(playing(), none) << "under the lightbox, which plays its own";
    p->closeLightbox();
    env().advance(0.3);
    EXPECT_EQ(playing(), all);

    p->hide();
    EXPECT_EQ(playing(), none) << "the window closed";
}


// Once the cards are in place, a frame of a card's clip repaints the clip alone, not the card
// or the clip's box behind it.
TEST_F(WelcomePageTest, ACardClipsFrameRepaintsTheClipAlone) {
    auto p = showPage();
    for (int i = 0; i < 5; ++i) finishAnimations(p.get(), env()), env().advance(1);
    test::PaintCounter paints;
    QList<WelcomeCard*> playing;
    for (WelcomeCard* card : p->cards()) {
        if (!card->video()) continue;
        playing << card;
        paints.watch({card, card->clipBox(), card->video()});
    }
    ASSERT_FALSE(playing.isEmpty()) << "the shipped card clips are found";
    for (int turn = 0; turn < 2; ++turn) QCoreApplication::processEvents();  // drawn once in place
    for (WelcomeCard* card : playing) {
        EXPECT_TRUE(card->video()->testAttribute(Qt::WA_OpaquePaintEvent)) << "in place, the clip covers its box";
        card->video()->player()->seek(0.5);  // the first frame in place keeps what lies behind its corners
    }
    QCoreApplication::processEvents();
    paints.clear();
    for (WelcomeCard* card : playing) card->video()->player()->seek(1.0);  // a new frame
    QCoreApplication::processEvents();
    for (WelcomeCard* card : playing) {
        EXPECT_GE(paints.of(card->video()), 1);
        EXPECT_EQ(paints.of(card), 0);
        EXPECT_EQ(paints.of(card->clipBox()), 0);
    }
}

// With each face desktops set as their font, and a window as short as a tall title bar leaves
// it, both cards show whole above the footer, their feature buttons included.
TEST_F(WelcomePageTest, TheCardsFitThePageWithEachDesktopFont) {
    test::forEachDesktopFont([&](const test::DesktopFont&) {
        for (int height : {660, 620}) {
            SCOPED_TRACE(height);
            WelcomePage::resetIntroPlayedForTesting();
            auto page = std::make_unique<WelcomePage>([] {});
            page->resize(763, height);
            page->show();
            for (int i = 0; i < 5; ++i) finishAnimations(page.get(), env()), env().advance(1);
            QCoreApplication::processEvents();
            OBPage* chrome = page->findChild<OBPage*>();
            ASSERT_TRUE(chrome);
            QWidget* viewport = chrome->scrollArea()->viewport();
            for (WelcomeCard* card : page->cards()) {
                const QRect shown(card->mapTo(viewport, QPoint(0, 0)), card->size());
                EXPECT_GE(shown.top(), 0);
                EXPECT_LE(shown.bottom(), viewport->height()) << "the card's bottom edge shows";
                for (QAbstractButton* button : card->findChildren<QAbstractButton*>()) {
                    if (!button->isVisibleTo(card)) continue;
                    EXPECT_LE(button->mapTo(card, QPoint(0, button->height())).y(), card->height())
                        << button->accessibleName().toStdString();
                    EXPECT_GE(button->height(), button->minimumSizeHint().height()) << button->text().toStdString();
                }
            }
        }
    });
}

}  // namespace
