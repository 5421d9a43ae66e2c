#include "views/onboarding/WelcomePage.h"

#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/onboarding/FeatureSheet.h"
#include "views/onboarding/WelcomeCard.h"
#include "views/onboarding/WelcomeLogo.h"

#include <QCoreApplication>
#include <QKeyEvent>

using namespace wendlow;

namespace {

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

TEST_F(WelcomePageTest, ReduceMotionSkipsTheIntroButMarksItPlayed) {
    desktop().appearance.setReduceMotion(true);
    auto p = showPage();
    EXPECT_FALSE(p->playsIntro());
    EXPECT_TRUE(WelcomePage::introPlayed());
    EXPECT_TRUE(p->isLogoDocked());
    EXPECT_TRUE(p->cards()[0]->isCardVisible());
    EXPECT_FALSE(p->cards()[0]->orbit()->isRunning()) << "no border light under reduce motion";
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
    QCoreApplication::sendEvent(sheet, &esc);
    EXPECT_FALSE(p->sheet());
}

}  // namespace
