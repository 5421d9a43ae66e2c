#pragma once

#include "platform/Scheduler.h"
#include "services/switcher/OnboardingGridSteps.h"
#include "views/common/Motion.h"
#include "views/onboarding/OnboardingView.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace wendlow {

class EdgeShadowScrollView;
class OBButton;
class OBFooter;
class OnboardingSpaceRow;
class SpacesTryOutCard;

// The Spaces page: the user's real Spaces to name, then the try-out card for the switcher
// and jump-back shortcuts. While the desktop reorders Spaces by use a requirement card
// covers it, Continue is off and the quick-switcher hotkey stays blocked; the page checks
// that once a second and the switcher's panel every 0.15 s until it has been seen open.
class SpacesPage : public OnboardingPage {
    Q_OBJECT
public:
    // Where the two columns go for a content width (0: 640) and phase.
    struct Layout {
        double columnWidth = 0;   // C
        bool wide = false;
        double namesWidth = 0;    // N
        double namesX = 0;
        double namesOpacity = 1;
        double namesScale = 1;
        bool namesTakeClicks = true;
        double cardWidth = 0;     // T
        double cardX = 0;
        double cardOpacity = 0;
        bool cardTakesClicks = false;
        bool compact = false;
        double titleX = 0;
    };
    static Layout layoutFor(double contentWidth, OnboardingSpacesPhase phase, bool reduceMotion);

    SpacesPage(std::function<void()> onBack, std::function<void()> onContinue, QWidget* parent = nullptr);
    ~SpacesPage() override;

    void setContentWidth(double width) override;

    bool mruOff() const { return mruOff_; }
    OnboardingSpacesPhase phase() const { return phase_; }
    bool switcherOpened() const { return switcherOpened_; }
    bool jumped() const { return jumped_; }
    std::optional<int> focusedSpaceIndex() const { return focusedSpaceIndex_; }
    bool isFastTickRunning() const { return fastTick_ != 0; }
    bool isSlowTickRunning() const { return slowTick_ != 0; }
    bool showsRequirement() const;
    bool showHow() const { return showHow_; }

    void back();
    void next();
    void toggleShowHow();

    OBFooter* footer() const { return footer_; }
    OBButton* continueButton() const { return continue_; }
    OBButton* backButton() const { return back_; }
    SpacesTryOutCard* card() const { return card_; }
    QList<OnboardingSpaceRow*> rows() const;
    // The display headings shown, in order ("Display 1", …), empty for one display.
    QStringList displayHeadings() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void appear();
    void slowTick();
    void fastTick();
    void applyMruOff();
    void rebuildRows();
    void place();
    void changePhase(OnboardingSpacesPhase phase);
    static MotionCurve pageAnimation();

    std::function<void()> onBack_;
    std::function<void()> onContinue_;
    bool appeared_ = false;
    bool mruOff_;
    std::optional<int> focusedSpaceIndex_;
    bool switcherOpened_ = false;
    bool jumped_ = false;
    qint64 initialSpaceID_ = 0;
    OnboardingSpacesPhase phase_ = OnboardingSpacesPhase::names;
    bool showHow_ = false;
    platform::Scheduler::TimerId slowTick_ = 0;
    platform::Scheduler::TimerId fastTick_ = 0;

    QWidget* stage_;
    QWidget* title_;
    QWidget* names_;
    QVBoxLayout* rowsBox_;
    EdgeShadowScrollView* rowsScroll_;
    SpacesTryOutCard* card_;
    QPointer<MotionAnimation> namesGlide_;
    QWidget* requirement_;
    OBButton* howButton_;
    OBFooter* footer_;
    OBButton* back_;
    OBButton* continue_;
};

}  // namespace wendlow
