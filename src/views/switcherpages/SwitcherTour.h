#pragma once

#include "platform/Platform.h"

#include <QHash>
#include <QObject>
#include <QRectF>

#include <functional>

namespace wendlow {

// The guided tour of the quick switcher. This holds what the switcher calls; the tour's
// cards and steps come with the switcher's pages.
class SwitcherTour : public QObject {
    Q_OBJECT
public:
    // The steps at which the tour asks the switcher to change its state, in order.
    enum class Action { showSpacesTab, selectFirstSpace, openSpacePage, closePage, showWindowsTab, revealBottom };

    static SwitcherTour& shared();
    explicit SwitcherTour(platform::Platform& platform, QObject* parent = nullptr);

    // Set by the switcher each time its view is first shown: carries out an action and
    // answers whether it could.
    std::function<bool(Action)> handler;
    // True while the tour runs.
    bool active() const { return active_; }
    // Frames of the switcher's tour targets by name, in the panel's coordinates.
    QHash<QString, QRectF> targets;
    bool replayRequested = false;

    // Starts the tour when a replay was asked for or it has not been seen; clears the replay
    // request. The tour's steps are not built yet, so nothing starts.
    virtual void startIfUnseen();
    // Ends the tour.
    virtual void stop();
    // Moves the highlighted hole to the current step's target.
    virtual void updateHole() {}

signals:
    void activeChanged();

private:
    bool active_ = false;
};

}  // namespace wendlow
