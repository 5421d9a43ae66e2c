#pragma once

#include "platform/Platform.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace wendlow {

// Knows which Spaces exist on which display and which one is current, and publishes it.
class SpaceTracker : public QObject {
    Q_OBJECT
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

    static SpaceTracker& shared();
    explicit SpaceTracker(platform::Platform& platform, QObject* parent = nullptr);

    int currentSpaceIndex() const { return currentSpaceIndex_; }
    qint64 currentSpaceID() const { return currentSpaceID_; }
    const QList<SpaceInfo>& allSpaces() const { return allSpaces_; }
    const QList<DisplayInfo>& allDisplays() const { return allDisplays_; }
    const QString& currentDisplayUUID() const { return currentDisplayUUID_; }
    bool isTracking() const { return isTracking_; }

signals:
    void currentSpaceIndexChanged();
    void currentSpaceIDChanged();
    void allSpacesChanged();
    void allDisplaysChanged();
    void currentDisplayUUIDChanged();
    void isTrackingChanged();

private:
    platform::Platform& platform_;
    int currentSpaceIndex_ = 1;
    qint64 currentSpaceID_ = 0;
    QList<SpaceInfo> allSpaces_;
    QList<DisplayInfo> allDisplays_;
    QString currentDisplayUUID_;
    bool isTracking_ = false;
};

}  // namespace wendlow
