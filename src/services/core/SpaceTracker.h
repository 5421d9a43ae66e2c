#pragma once

#include "platform/Platform.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace wendlow {

// Knows which Spaces exist on which display and which one is current, and publishes it.
//
// Reads the window server's managed display spaces, orders the displays by the left edge
// of their screens, and publishes on the next main-queue turn whenever the Space IDs or a
// current Space changed. Everything runs on the main thread.
class SpaceTracker : public QObject {
    Q_OBJECT
    Q_PROPERTY(int currentSpaceIndex READ currentSpaceIndex NOTIFY currentSpaceIndexChanged)
    Q_PROPERTY(qint64 currentSpaceID READ currentSpaceID NOTIFY currentSpaceIDChanged)
    Q_PROPERTY(QString currentDisplayUUID READ currentDisplayUUID NOTIFY currentDisplayUUIDChanged)
    Q_PROPERTY(bool isTracking READ isTracking NOTIFY isTrackingChanged)
public:
    struct SpaceInfo {
        qint64 id = 0;
        QString displayUUID;
        int displayIndex = 1;    // 1-based, displays ordered by the left edge of their screens
        int indexOnDisplay = 1;  // 1-based, in the window server's order
        bool isFullscreen = false;
        std::optional<QString> fullscreenAppBundleID;
        std::optional<QString> uuid;
        bool operator==(const SpaceInfo&) const = default;
    };

    struct DisplayInfo {
        QString id;
        int displayIndex = 1;
        qint64 currentSpaceID = 0;
        QList<qint64> spaceIDs;
        bool operator==(const DisplayInfo&) const = default;
    };

    using SpaceChangeCallback = std::function<void(std::optional<qint64> previous, qint64 now)>;

    static SpaceTracker& shared();
    // Performs the first read; its publish lands on the next main-queue turn.
    explicit SpaceTracker(platform::Platform& platform, QObject* parent = nullptr);
    ~SpaceTracker() override;

    int currentSpaceIndex() const { return currentSpaceIndex_; }
    qint64 currentSpaceID() const { return currentSpaceID_; }
    const QList<SpaceInfo>& allSpaces() const { return allSpaces_; }
    const QList<DisplayInfo>& allDisplays() const { return allDisplays_; }
    const QString& currentDisplayUUID() const { return currentDisplayUUID_; }
    bool isTracking() const { return isTracking_; }

    // Called right after a publish in which the current Space of the focus display or of the
    // whole system changed. One consumer: assigning replaces the previous one.
    SpaceChangeCallback onSpaceDidChange;
    // Gives a callback set after a change was published without one (a start that turned the
    // event loop early) that change now, as the first report: no previous Space, the Space
    // current since. Nothing when every published change was heard.
    void reportUnheardChange();

    void startTracking();
    void stopTracking();
    // Re-reads at once; a change is published on the next main-queue turn.
    void updateCurrentSpace();

    // The published display that shows on `screen`; none while nothing is published.
    std::optional<QString> displayUUID(const platform::ScreenInfo& screen) const;
    // The current Space of that display, else of the display under the mouse (with two or
    // more displays), else the published current Space.
    qint64 currentSpaceID(const std::optional<QString>& forDisplay) const;
    std::optional<QString> displayUUIDUnderMouse() const;

    // Helper for the loosely typed window-server data, shared with the switcher.
    // A Space dictionary's "ManagedSpaceID", else its "id64".
    static std::optional<qint64> spaceIDOf(const QVariantMap& space);
    // "[3, 5, 8]"
    static QString formatIDList(const QList<qint64>& ids);

signals:
    void currentSpaceIndexChanged();
    void currentSpaceIDChanged();
    void allSpacesChanged();
    void allDisplaysChanged();
    void currentDisplayUUIDChanged();
    void isTrackingChanged();

private:
    struct SpaceInfoResult {
        int currentIndex = 1;
        qint64 currentID = 0;
        QList<qint64> spaceIDs;
        QList<DisplayInfo> displayInfos;
        QList<SpaceInfo> spaceInfos;
        QString currentDisplayUUID;
        // The display identifiers in the window server's order, before sorting.
        QStringList serverOrder;
        // A display listed its Spaces without a usable current one: the window manager is
        // between the steps of a change (desktops removed under the current one).
        bool midChange = false;
    };
    // Display identifier to its current Space, in display order. A read that names one
    // display twice keeps both entries; lookups pair them up by occurrence.
    struct DisplayCurrent {
        QString id;
        qint64 currentSpaceID = 0;
    };
    // Each screen with the published display it shows and its rounded left edge.
    struct ScreenPosition {
        std::optional<QString> display;
        std::optional<qint64> minX;
    };

    SpaceInfoResult spaceSnapshot();
    std::optional<SpaceInfoResult> getSpaceInfoFromPrivateAPI();
    std::optional<qint64> screenMinX(const QString& forDisplay, const QList<ScreenPosition>& positions) const;
    QList<ScreenPosition> screenPositions() const;
    std::optional<QRectF> screenFrame(const QString& forDisplay) const;
    std::optional<QString> fullscreenAppBundleID(const std::optional<QRectF>& covering) const;
    std::optional<QString> resolveScreen(const platform::ScreenInfo& screen, qsizetype position,
                                         const QList<platform::ScreenInfo>& screens) const;
    void pollTick();
    void publish(const SpaceInfoResult& r, const QList<SpaceInfo>& spaces,
                 std::optional<std::pair<std::optional<qint64>, qint64>> change);
    void setAllDisplays(const QList<DisplayInfo>& displays, const QStringList& serverOrder);

    static SpaceInfoResult fallbackLayout();
    static std::optional<qint64> lookup(const QList<DisplayCurrent>& map, const QList<DisplayInfo>& displays,
                                        qsizetype displayPosition);

    platform::Platform& platform_;
    int currentSpaceIndex_ = 1;
    qint64 currentSpaceID_ = 0;
    QList<SpaceInfo> allSpaces_;
    QList<DisplayInfo> allDisplays_;
    QStringList allDisplaysNormalized_;  // identifiers of allDisplays_, upper case without "-"
    // The identifiers of allDisplays_ in the window server's order. A screen that matches no
    // display takes its display from here: resolving it against the sorted list would let the
    // sort feed on its own result and flip the order on every read.
    QStringList allDisplaysServerOrder_;
    QString currentDisplayUUID_;
    bool isTracking_ = false;
    QMetaObject::Connection workspaceObserver_;
    QMetaObject::Connection screensObserver_;
    platform::Scheduler::TimerId pollTimer_ = 0;
    qint64 lastKnownSpaceID_ = 0;
    QList<qint64> lastKnownSpaceIDs_;
    QList<DisplayCurrent> lastKnownDisplayCurrentSpaces_;
    // A read taken mid-change is being passed over (said once per stretch).
    bool passingOverMidChange_ = false;
    // Published while no callback was set: the callback that comes hears it then.
    bool changeUnheard_ = false;
};

}  // namespace wendlow
