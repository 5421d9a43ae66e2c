#pragma once

#include "platform/Platform.h"
#include "services/core/SpaceTracker.h"
#include "services/missioncontrol/MCPreviewRows.h"
#include "services/missioncontrol/MissionControlLabelWindows.h"

#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QVariantList>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>

namespace wendlow {

// The labels drawn over the desktop overview's Space thumbnails. Where the desktop has an
// overview whose thumbnails can be read (`Capabilities::hasDesktopOverview`) it paints them
// in one overlay per screen and shows large labels for the current Spaces; elsewhere each
// Space gets a label window bound to it, shown while the overview is taken to be open. It
// follows the label settings and the space switcher by itself (connected when it is
// created); the windows are a view's, made through the installed factory.
class MissionControlLabelsManager : public QObject {
    Q_OBJECT
public:
    static MissionControlLabelsManager& shared();
    explicit MissionControlLabelsManager(platform::Platform& platform, QObject* parent = nullptr);
    ~MissionControlLabelsManager() override;

    // Installs the window factory (not owned); without one no window is made.
    void setWindowFactory(MissionControlLabelWindowFactory* factory) { factory_ = factory; }
    MissionControlLabelWindowFactory* windowFactory() const { return factory_; }

    virtual void enable();
    virtual void disable();
    virtual void relayoutLabels();
    virtual void refreshLabelStyles();
    virtual void refreshLabelContent();
    virtual void applyHideStrategy();
    virtual void applyDetectionMethod();
    // With a window list only from the poll of the overlay branch.
    virtual void updateActiveStates(const std::optional<QVariantList>& windows = std::nullopt);
    // Hides the label of one Space (before a switch to it).
    virtual void hideLabel(qint64 spaceID);
    virtual void rebuildLabels();

    void missionControlDidOpen();
    void missionControlDidClose();

    bool isEnabled() const { return enabled_; }
    // The desktop overview is open; the strips ignore hovering meanwhile.
    bool missionControlActive() const { return missionControlActive_; }

    // --- detection (one poll tick and its rule) ---
    struct PollReading {
        bool layer18 = false;  // a dock window at layer 18 and none at the desktop layer
        bool layer20 = false;  // a dock window at layer 20
        bool shield = false;   // the overview process's window at level 19
        bool operator==(const PollReading&) const = default;
    };
    static PollReading readPoll(const QVariantList& windows);
    void readWindowList();
    void evaluatePoll(const QVariantList& windows);
    void handleDockNotification(const QString& name);
    bool hasPollTimer() const { return pollTimer_ != 0; }

    // --- geometry of the overview branch ---
    // The decimal display number of a screen, "0" without one.
    static QString screenKey(const platform::ScreenInfo& screen);
    // The screen showing the Space's display, else the main screen; none without either.
    std::optional<platform::ScreenInfo> screen(const SpaceTracker::SpaceInfo& space) const;
    // Screen key → Space ID → thumbnail frame (bottom-left), from window records (none: the
    // last poll's).
    ThumbnailFrames thumbnailFrames(const std::optional<QVariantList>& windows = std::nullopt);

    // What exists now, for tests and the debug report.
    int labelWindowCount() const { return int(labelWindows_.size()); }
    SpaceLabelHandle* labelWindow(qint64 spaceID) const;
    SpaceLabelHandle* overviewWindow(qint64 spaceID) const;
    MCPreviewOverlayHandle* previewOverlay(const QString& key) const;
    int overviewWindowCount() const { return int(overviewWindows_.size()); }
    int previewOverlayCount() const { return int(previewOverlays_.size()); }
    const QVariantList& latestWindows() const { return latestWindows_; }
    int readGeneration() const { return readGeneration_; }

signals:
    void missionControlActiveChanged();

private:
    bool overlayBranch() const;
    bool overviewExists() const { return platform_.overview && platform_.overview->exists(); }
    void subscribe();
    void subscribeToChanges();
    void unsubscribeFromChanges();
    void onMainQueue(std::function<void()> work);
    void screenParametersChanged();
    void closePreviewWindows();
    void updateOverviewLabels(const QSet<qint64>& currentSpaceIDs, const ThumbnailFrames& frames);
    void installDetectionObservers();
    void removeDetectionObservers();
    void startNotificationObserver();
    void attachDockAXObserver();
    void startPolling();
    void stopPolling();
    void readFinished(const std::optional<QVariantList>& windows, int generation);
    QList<platform::ScreenInfo> screens() const;

    platform::Platform& platform_;
    MissionControlLabelWindowFactory* factory_ = nullptr;
    std::map<qint64, std::unique_ptr<SpaceLabelHandle>> labelWindows_;
    std::map<qint64, std::unique_ptr<SpaceLabelHandle>> overviewWindows_;
    std::map<QString, std::unique_ptr<MCPreviewOverlayHandle>> previewOverlays_;
    QList<QMetaObject::Connection> spaceTrackerConnections_;
    bool missionControlActive_ = false;
    bool enabled_ = false;
    bool notificationObserver_ = false;
    bool dockObserver_ = false;
    platform::Scheduler::TimerId pollTimer_ = 0;
    std::unique_ptr<platform::Scheduler> previewReader_;
    bool readInFlight_ = false;
    int readGeneration_ = 0;
    QVariantList latestWindows_;
    int consecutiveOpen_ = 0;
    int consecutiveClosed_ = 0;
    std::int64_t openedAtMs_ = std::numeric_limits<std::int64_t>::min() / 2;
    QHash<quint32, QString> thumbnailDisplays_;
    QString lastSkippedRowNote_;
};

}  // namespace wendlow
