#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace wendlow {

// The first-run window's controller. While the window is open the app is a regular app
// (with a Dock icon); closing it lets the quick switcher open. This holds what the core
// calls; the pages come with onboarding itself.
class OnboardingWindowController : public QObject {
    Q_OBJECT
public:
    static OnboardingWindowController& shared();
    explicit OnboardingWindowController(platform::Platform& platform, QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    // Shows the window, or brings an open one to the front, and activates the app.
    void show();

    QWidget* window() const { return window_; }
    bool isWindowVisible() const { return window_ && window_->isVisible(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowClosed();

    platform::Platform& platform_;
    QPointer<QWidget> window_;
};

}  // namespace wendlow
