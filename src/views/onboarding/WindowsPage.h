#pragma once

#include "platform/Scheduler.h"
#include "services/switcher/OnboardingGridSteps.h"
#include "views/common/Motion.h"
#include "views/onboarding/OnboardingView.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QLabel;

namespace wendlow {

class CheckRow;
class GridTryOutSteps;
class OBButton;

// The Windows page: whether Wendlow may move windows here, the four grid steps ticked off
// as the user does them, and the onboarding window itself as the window to try the grid
// on: once the grid has placed it, the page says so and moves it back.
class WindowsPage : public OnboardingPage {
    Q_OBJECT
public:
    static constexpr double settleSeconds = 0.6;
    static constexpr double graceSeconds = 2.5;
    static constexpr double moveBackDelay = 1.2;
    static constexpr double moveBackDuration = 0.8;
    static constexpr double arrangeFrontDelay = 0.5;

    WindowsPage(std::function<void()> onBack, std::function<void()> onContinue, QWidget* parent = nullptr);
    ~WindowsPage() override;

    void setContentWidth(double width) override;

    const OnboardingGridSteps::Signals& gridSignals() const { return signals_; }
    bool trusted() const { return trusted_; }
    bool placed() const { return placed_; }
    bool restored() const { return restored_; }
    bool restoring() const { return restoring_; }
    std::optional<QRect> savedFrame() const { return savedFrame_; }
    QString statusText() const;
    bool statusDone() const;
    bool isPollRunning() const { return tick_ != 0; }
    // The text on the card shown while windows cannot be moved, and whether it offers Allow.
    QString accessText() const;
    bool offersAllow() const;

    // Reads the desktop check again.
    void refreshTrust();
    void requestAccess();

    GridTryOutSteps* steps() const { return steps_; }
    CheckRow* statusRow() const { return status_; }
    // The opacity the step list is drawn at, or is on its way to.
    double stepsOpacity() const { return dimmedTo_; }
    OBButton* allowButton() const { return allow_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appear();
    void editPendingChanged();
    void setSignals(const OnboardingGridSteps::Signals& s);
    void windowFrameChanged();
    void confirmPlacement(std::int64_t stamp);
    void restoreWindow();
    void finishRestore();
    void refreshView();
    void removeDimIfLit();
    double nowSeconds() const;

    std::function<void()> onBack_;
    std::function<void()> onContinue_;
    bool appeared_ = false;
    OnboardingGridSteps::Signals signals_;
    bool trusted_;
    bool recording_ = false;
    std::optional<QString> conflict_;
    bool placed_ = false;
    bool restored_ = false;
    bool restoring_ = false;
    std::optional<QRect> savedFrame_;
    std::optional<double> gridEndedAt_;
    std::optional<std::int64_t> lastWindowChange_;
    bool editPending_ = false;
    double dimmedTo_ = -1;
    QPointer<MotionAnimation> dimming_;
    platform::Scheduler::TimerId tick_ = 0;
    QPointer<QWidget> watched_;

    QWidget* trustedRow_;
    QWidget* accessCard_;
    QLabel* accessLabel_;
    OBButton* allow_;
    GridTryOutSteps* steps_;
    CheckRow* status_;
};

}  // namespace wendlow
