#pragma once

#include "platform/Platform.h"
#include "services/usage/SpaceTimeEntry.h"
#include "services/usage/TrackingSession.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

namespace wendlow {

// Usage counters, the recent Spaces and the time spent in each Space per day, kept in the
// standard defaults under "usage_" keys. Main thread only.
class UsageTracker : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 shortcutOpenedCount READ shortcutOpenedCount NOTIFY shortcutOpenedCountChanged)
    Q_PROPERTY(qint64 spacesSwitchedCount READ spacesSwitchedCount NOTIFY spacesSwitchedCountChanged)
    Q_PROPERTY(QDateTime firstLaunchDate READ firstLaunchDate NOTIFY firstLaunchDateChanged)
    Q_PROPERTY(qint64 monthSwitchCount READ monthSwitchCount NOTIFY monthSwitchCountChanged)
    Q_PROPERTY(bool timeTrackingEnabled READ timeTrackingEnabled WRITE setTimeTrackingEnabled NOTIFY
                   timeTrackingEnabledChanged)
    Q_PROPERTY(double idleThreshold READ idleThreshold WRITE setIdleThreshold NOTIFY idleThresholdChanged)
    Q_PROPERTY(bool showInactiveTime READ showInactiveTime WRITE setShowInactiveTime NOTIFY showInactiveTimeChanged)
public:
    // Every usage value at one moment, as the settings export carries it. Every field is
    // required in JSON.
    struct UsageExport {
        bool timeTrackingEnabled = true;
        double idleThreshold = 30;
        bool showInactiveTime = false;
        qint64 shortcutOpenedCount = 0;
        qint64 spacesSwitchedCount = 0;
        QDateTime firstLaunchDate;
        qint64 monthSwitchCount = 0;
        QString currentMonth;          // "yyyy-MM"
        QList<qint64> recentSpaceIDs;  // newest first
        SpaceTimeTable timeBySpaceDaily;
        DailyCounterTable dailyUsage;
        QList<TrackingSession> sessions;
        bool operator==(const UsageExport&) const = default;

        QJsonObject toJson(JsonDateForm dates = JsonDateForm::Iso8601) const;
        static std::optional<UsageExport> fromJson(const QJsonValue& value, JsonDateForm dates = JsonDateForm::Iso8601,
                                                   QString* error = nullptr);
    };

    static constexpr int kMaxRecentSpaces = 10;

    static UsageTracker& shared();
    explicit UsageTracker(platform::Platform& platform, QObject* parent = nullptr);

    qint64 shortcutOpenedCount() const { return shortcutOpenedCount_; }
    qint64 spacesSwitchedCount() const { return spacesSwitchedCount_; }
    QDateTime firstLaunchDate() const { return firstLaunchDate_; }
    qint64 monthSwitchCount() const { return monthSwitchCount_; }
    const QString& currentMonth() const { return currentMonth_; }
    // Most recent first (the current Space first), at most 10.
    const QList<qint64>& recentSpaceIDs() const { return recentSpaceIDs_; }
    // When each Space was last left, from the stored record; entries that cannot be read are
    // skipped.
    QHash<qint64, QDateTime> lastLeftDates() const;
    bool timeTrackingEnabled() const { return timeTrackingEnabled_; }
    double idleThreshold() const { return idleThreshold_; }
    // Seconds since the user's last key, pointer or scroll input, as the input state reports it.
    double secondsSinceLastUserInput() const;
    bool showInactiveTime() const { return showInactiveTime_; }
    // Today's seconds per Space, including every closed period.
    const QMap<qint64, SpaceTimeEntry>& todayTimeBySpace() const { return todayTimeBySpace_; }
    const QList<TrackingSession>& sessions() const { return sessions_; }
    std::optional<qint64> currentTrackingSpaceID() const { return currentTrackingSpaceID_; }

    void setTimeTrackingEnabled(bool enabled);
    void setIdleThreshold(double seconds);
    void setShowInactiveTime(bool show);

    // Start-up: remembers the Space, and starts timing it when tracking is on and nothing
    // is timed yet.
    void initializeTracking(qint64 spaceID);
    // A change of the current Space; a repeat of the same change within 0.1 s is ignored.
    void onSpaceChanged(std::optional<qint64> from, qint64 to);
    void recordRecentSpace(qint64 spaceID);
    void recordSpaceSwitch();
    void recordShortcutOpened();
    // Closes the running period of the tracked Space into today's totals and saves them.
    void flushCurrentTimeTracking();

    UsageExport exportUsageData();
    void importUsageData(const UsageExport& snapshot);

signals:
    void shortcutOpenedCountChanged();
    void spacesSwitchedCountChanged();
    void firstLaunchDateChanged();
    void monthSwitchCountChanged();
    void recentSpaceIDsChanged();
    void timeTrackingEnabledChanged();
    void idleThresholdChanged();
    void showInactiveTimeChanged();
    void todayTimeBySpaceChanged();
    void sessionsChanged();
    // The whole tracker changed (after an import): observers redraw everything.
    void changed();

private:
    platform::Defaults& defaults() const;
    QString dayKey() const;
    QString monthKey() const;
    void resetMonthIfNeeded();
    void incrementDailyUsage(const QString& counter);

    void startTimeTracking(qint64 spaceID);
    void stopTimeTracking(qint64 spaceID);
    void finalizePeriod(qint64 spaceID);
    void accumulateTime(qint64 active, qint64 inactive, qint64 spaceID);
    void persistTimeData();
    void loadTodayTimeData();

    SpaceTimeTable loadTimeData() const;
    void saveTimeData(const SpaceTimeTable& table);
    DailyCounterTable loadDailyUsage() const;
    void saveDailyUsage(const DailyCounterTable& table);
    void saveRecentSpaces();
    void loadSessions();
    void saveSessions();

    platform::Platform& platform_;
    qint64 shortcutOpenedCount_ = 0;
    qint64 spacesSwitchedCount_ = 0;
    QDateTime firstLaunchDate_;
    qint64 monthSwitchCount_ = 0;
    QString currentMonth_;
    QList<qint64> recentSpaceIDs_;
    bool timeTrackingEnabled_ = true;
    double idleThreshold_ = 30;
    bool showInactiveTime_ = false;
    QMap<qint64, SpaceTimeEntry> todayTimeBySpace_;
    QList<TrackingSession> sessions_;

    std::optional<qint64> currentTrackingSpaceID_;
    std::optional<QDateTime> currentPeriodStartTime_;
    bool pendingTimeChanges_ = false;
    std::optional<std::int64_t> lastSpaceChangeMs_;  // monotonic time of the last accepted change
    qint64 lastSpaceChangeID_ = 0;
    QString currentDayPrefix_;
};

}  // namespace wendlow
