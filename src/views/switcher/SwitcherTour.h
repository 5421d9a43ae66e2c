#pragma once

#include "platform/Platform.h"

#include <QObject>

namespace wendlow {

// The quick switcher's guided tour. This holds what the About page calls; the tour's steps
// come with the switcher's pages. Until they exist a start is only counted.
class SwitcherTour : public QObject {
    Q_OBJECT
public:
    static SwitcherTour& shared();
    explicit SwitcherTour(platform::Platform& platform, QObject* parent = nullptr);

    // True while the tour runs.
    bool active() const { return active_; }
    // When set, the next startIfUnseen() starts the tour even when it was seen, and clears it.
    bool replayRequested = false;
    // Called when the switcher is shown.
    void startIfUnseen();

    int starts() const { return starts_; }

private:
    bool active_ = false;
    int starts_ = 0;
};

}  // namespace wendlow
