#pragma once

#include "platform/Platform.h"

#include <QObject>

namespace wendlow {

// The first-run window's controller. This holds what the core calls; the pages come with
// onboarding itself. Until they exist there is nothing to show, so no window opens: an
// empty window at every start would only be in the way.
class OnboardingWindowController : public QObject {
    Q_OBJECT
public:
    static OnboardingWindowController& shared();
    explicit OnboardingWindowController(platform::Platform& platform, QObject* parent = nullptr);

    // Shows the window, or brings an open one to the front, and activates the app. Without
    // pages it only counts the request.
    void show();

    int showRequests() const { return showRequests_; }

private:
    int showRequests_ = 0;
};

}  // namespace wendlow
