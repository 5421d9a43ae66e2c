#pragma once

#include "platform/Platform.h"

#include <QObject>

namespace wendlow {

// The labels drawn over the desktop overview's Space thumbnails. It follows the label settings
// and the space switcher by itself (connected when it is created); the rest of the app reaches
// it only through the calls below. Drawing the labels comes with the labels' own feature; the
// calls are virtual so a test can stand in a double that records them.
class MissionControlLabelsManager : public QObject {
    Q_OBJECT
public:
    static MissionControlLabelsManager& shared();
    explicit MissionControlLabelsManager(platform::Platform& platform, QObject* parent = nullptr);

    virtual void enable();
    virtual void disable();
    virtual void refreshLabelLayout();
    virtual void refreshLabelColors();
    // `strategyRawValue` is the new hide strategy's stored value.
    virtual void hideStrategyChanged(const QString& strategyRawValue);
    virtual void applyDetectionMethod();
    virtual void updateActiveStates();
    // Hides the label of one Space (before a switch to it).
    virtual void hideLabel(qint64 spaceID);
    virtual void rebuildLabels();

    bool isEnabled() const { return enabled_; }
    // The desktop overview is open; the strips ignore hovering meanwhile.
    bool missionControlActive() const { return missionControlActive_; }

signals:
    void missionControlActiveChanged();

protected:
    void setMissionControlActive(bool active);

public:
    int labelWindowCount() const { return labelWindows_; }

private:
    void subscribe();
    void onMainQueue(std::function<void()> work);

    platform::Platform& platform_;
    bool enabled_ = false;
    bool missionControlActive_ = false;
    int labelWindows_ = 0;
};

}  // namespace wendlow
