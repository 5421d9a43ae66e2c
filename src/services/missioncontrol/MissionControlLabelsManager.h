#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QStringList>

namespace wendlow {

// The labels drawn over the desktop overview's Space thumbnails. This holds the surface the
// core and the settings store call; drawing the labels comes with the labels' own feature.
class MissionControlLabelsManager : public QObject {
    Q_OBJECT
public:
    static MissionControlLabelsManager& shared();
    explicit MissionControlLabelsManager(platform::Platform& platform, QObject* parent = nullptr);

    void enable();
    void disable();
    void refreshLabelLayout();
    void refreshLabelColors();
    // `strategyRawValue` is the new hide strategy's stored value.
    void hideStrategyChanged(const QString& strategyRawValue);
    void applyDetectionMethod();
    void updateActiveStates();
    void hideLabel(qint64 spaceID);
    void rebuildLabels();

    bool isEnabled() const { return enabled_; }
    int labelWindowCount() const { return labelWindows_; }
    // Every call received, by name, oldest first (what tests and diagnostics look at).
    const QStringList& calls() const { return calls_; }

private:
    platform::Platform& platform_;
    bool enabled_ = false;
    int labelWindows_ = 0;
    QStringList calls_;
};

}  // namespace wendlow
