#pragma once

#include "views/common/Motion.h"
#include "views/onboarding/FeatureSheet.h"
#include "views/clips/LightboxView.h"
#include "views/onboarding/OnboardingView.h"
#include "views/clips/WelcomeArea.h"

#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

namespace wendlow {

class WelcomeCard;
class WelcomeGetStartedButton;
class WelcomeLogo;

// The first page: the logo's intro (once per run, never under reduce motion), then the
// eyebrow, title, the two area cards and the footer on their delays. A card's clip zooms
// into the page's lightbox; "See all features →" opens the area's feature sheet.
class WelcomePage : public OnboardingPage {
    Q_OBJECT
public:
    // When each beat starts, in seconds from the page coming on screen, with the intro.
    struct Delays {
        double eyebrow = 2.6, title = 2.7, footer = 3.2;
        double dockLogo = 2.15;
    };
    struct CardDelays {
        double base, clip, checks, orbit, seeAll;
    };
    static CardDelays cardDelays(WelcomeArea area, bool intro);

    // Whether the intro has played in this run; set the first time the page appears.
    static bool introPlayed();
    static void resetIntroPlayedForTesting();

    explicit WelcomePage(std::function<void()> onContinue, QWidget* parent = nullptr);
    ~WelcomePage() override;

    bool playsIntro() const { return playIntro_; }
    bool isShown() const { return shown_; }
    bool isLogoDocked() const { return logoDocked_; }
    std::optional<WelcomeArea> sheet() const { return sheet_; }
    std::optional<QString> lightboxClip() const;
    bool isLightboxOpen() const { return lightboxOpen_; }

    void openSheet(WelcomeArea area);
    void closeSheet();
    void openLightbox(const QString& clip, const QRectF& from);
    void closeLightbox();

    WelcomeLogo* logo() const { return logo_; }
    QWidget* eyebrow() const { return eyebrow_; }
    QWidget* title() const { return title_; }
    QWidget* footer() const { return footer_; }
    QList<WelcomeCard*> cards() const { return cards_; }
    FeatureSheet* featureSheet() const { return sheetView_; }
    LightboxView* lightbox() const { return lightbox_; }
    WelcomeGetStartedButton* getStarted() const { return getStarted_; }
    // The spaces card's sentence, with the switcher's shortcut.
    static QString switcherShortcutText();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startIntro();
    void dockLogo();
    void placeLogo();
    void placeOverlays();
    // The cards' clips rest while a sheet or a lightbox lies over them.
    void coverCardClips();
    void refreshCardTexts();

    std::function<void()> onContinue_;
    bool playIntro_;
    bool appeared_ = false;
    bool shown_ = false;
    bool logoDocked_ = false;
    std::optional<WelcomeArea> sheet_;
    bool lightboxOpen_ = false;

    QWidget* slot_;
    QWidget* eyebrow_;
    QWidget* title_;
    QWidget* footer_;
    WelcomeLogo* logo_;
    QPointer<MotionAnimation> glide_;
    QList<WelcomeCard*> cards_;
    QPointer<FeatureSheet> sheetView_;
    QPointer<LightboxView> lightbox_;
    WelcomeGetStartedButton* getStarted_;
};

}  // namespace wendlow
