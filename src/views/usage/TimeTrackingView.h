#pragma once

#include "platform/Scheduler.h"

#include <QUuid>
#include <QWidget>

namespace wendlow {

class SettingsSegmentedControl;
class SettingsSwitchRow;
class UnifiedUsageContent;
class SessionsTrackingContent;

enum class TimeTrackingMode { usage, sessions };

// The page body: the tracking switch, then, while tracking is on, the mode picker and the
// usage or sessions view. Every minute the usage view is asked to refresh.
class TimeTrackingView : public QWidget {
    Q_OBJECT
public:
    explicit TimeTrackingView(QWidget* parent = nullptr);
    ~TimeTrackingView() override;
    void setMode(TimeTrackingMode mode);
    TimeTrackingMode mode() const { return mode_; }
    SettingsSwitchRow* trackingSwitch() const { return switch_; }
    UnifiedUsageContent* usageContent() const;
    SessionsTrackingContent* sessionsContent() const;
    QWidget* modeArea() const { return modeArea_; }

private:
    void followTracker();

    TimeTrackingMode mode_ = TimeTrackingMode::usage;
    QUuid refreshID_ = QUuid::createUuid();
    SettingsSwitchRow* switch_;
    QWidget* modeArea_;
    SettingsSegmentedControl* picker_;
    QWidget* content_ = nullptr;
    platform::Scheduler::TimerId refreshTimer_ = 0;
};

}  // namespace wendlow
