#pragma once

#include "platform/Platform.h"
#include "services/core/SpaceTracker.h"

#include <QDateTime>
#include <QObject>
#include <QSet>

#include <map>
#include <memory>

namespace wendlow {

// Performs every switch to another Space: through a hidden anchor window bound to each
// Space, or, for a full-screen Space, by activating the app that owns it. Main thread only.
class SpaceSwitcher : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasAcknowledgedMRUTip READ hasAcknowledgedMRUTip WRITE setHasAcknowledgedMRUTip NOTIFY
                   hasAcknowledgedMRUTipChanged)
public:
    static SpaceSwitcher& shared();
    explicit SpaceSwitcher(platform::Platform& platform, QObject* parent = nullptr);
    ~SpaceSwitcher() override;

    // The user dismissed the tip about the Dock rearranging Spaces; written through.
    bool hasAcknowledgedMRUTip() const { return hasAcknowledgedMRUTip_; }
    void setHasAcknowledgedMRUTip(bool acknowledged);

    // When a switch through an anchor window last started; the distant past before any.
    QDateTime lastSwitchDate() const { return lastSwitchDate_; }

    // Creates and binds an anchor window for every listed Space that has none.
    void setup(const QList<SpaceTracker::SpaceInfo>& spaces);
    // Closes the anchor windows of every Space not in `validSpaceIDs`.
    void cleanup(const QSet<qint64>& validSpaceIDs);
    void switchTo(qint64 spaceID);
    // Moves another app's window to the Space alone, as a switch with a window held takes it
    // along where the window manager does not.
    void carryWindow(qint64 windowNumber, qint64 spaceID);
    // The Space IDs current on the displays, in the window server's order.
    QList<qint64> activeSpaceIDs() const;
    void openDockSettings();

    // Anchor window numbers by Space ID (what tests and diagnostics look at).
    QMap<qint64, qint64> anchorWindowNumbers() const;

signals:
    void hasAcknowledgedMRUTipChanged();
    // A switch through an anchor window begins, before the window is focused. The usage
    // tracker counts it here and the labels manager queues hiding the target's label.
    void switchStarted(qint64 spaceID);

private:
    using Anchor = std::shared_ptr<platform::AnchorWindow>;

    void performSwitch(const Anchor& window, qint64 spaceID);
    void scheduleSwitchResultCheck(qint64 targetSpaceID);
    bool validateWindowInSpace(const Anchor& window, qint64 expectedSpaceID);
    void fixWindowPlacement(const Anchor& window, qint64 spaceID);
    // The Spaces holding a window; none when the answer is missing or not a list of IDs.
    std::optional<QList<qint64>> spacesOfWindow(qint64 windowNumber) const;

    platform::Platform& platform_;
    bool hasAcknowledgedMRUTip_ = false;
    std::map<qint64, Anchor> spaceWindows_;
    QDateTime lastSwitchDate_;
};

}  // namespace wendlow
