#pragma once

#include "platform/Platform.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/StoredValueBackup.h"
#include "services/usage/AppTimeEntry.h"
#include "services/usage/SpaceTimeEntry.h"
#include "services/usage/TrackingSession.h"
#include "services/usage/UsageRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

namespace wendlow {

// How the time CSV groups its rows.
enum class ExportAggregation { daily, weekly };

// Usage counters, the recent Spaces, the time spent in each Space and with each app per day,
// and the named work sessions. The user's choices and the first launch date are kept in the
// standard defaults under "usage_" keys; the counters, the recent Spaces, the day tables and
// the sessions, which change at every switch or booking, in the record store (moved there
// from the defaults at the first start that finds them), so that neither rewrites the
// settings file. Main thread only, except the static range query.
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

    // The stored tables and today's app split at one moment, taken on the main thread so
    // that the range totals can be computed on another.
    struct RangeSnapshot {
        QByteArray timeData;
        QByteArray appData;
        AppTimeBySpace todayApps;
        QDateTime now;
        // The tables already read from the store; when set, the stored forms above are not used.
        std::optional<SpaceTimeTable> spaces;
        std::optional<AppTimeTable> apps;
    };
    // Totals over a date range: seconds per Space, and each Space's apps in app order.
    struct RangeData {
        QMap<qint64, SpaceTimeEntry> spaces;
        QMap<qint64, QList<AppTimeEntry>> apps;
        bool operator==(const RangeData&) const = default;
    };

    static constexpr int kMaxRecentSpaces = 10;
    static constexpr int kAppDaysKept = 30;

    static UsageTracker& shared();
    explicit UsageTracker(platform::Platform& platform, QObject* parent = nullptr);
    ~UsageTracker() override;

    qint64 shortcutOpenedCount() const { return shortcutOpenedCount_; }
    qint64 spacesSwitchedCount() const { return spacesSwitchedCount_; }
    QDateTime firstLaunchDate() const { return firstLaunchDate_; }
    qint64 monthSwitchCount() const { return monthSwitchCount_; }
    const QString& currentMonth() const { return currentMonth_; }
    // Most recent first (the current Space first), at most 10.
    const QList<qint64>& recentSpaceIDs() const { return recentSpaceIDs_; }
    // The Space to go back to, for every way back (the previous-Space key, the quick
    // switcher's 0 and its "last" row): the most recent of the recent Spaces after the first
    // that `spaces` still lists and, with `display`, is on that display, else is not the
    // current Space. A Space removed since is passed over for an older one; none when none
    // is left.
    std::optional<SpaceTracker::SpaceInfo> previousSpace(const SpaceTracker& spaces,
                                                         const std::optional<QString>& display = std::nullopt) const;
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
    // Today's active seconds per app within each Space.
    const AppTimeBySpace& todayAppTimeBySpace() const { return todayAppTimeBySpace_; }
    // Newest first; the running session included.
    const QList<TrackingSession>& sessions() const { return sessions_; }
    const std::optional<TrackingSession>& activeSession() const { return activeSession_; }
    const QMap<qint64, SpaceTimeEntry>& sessionTimeBySpace() const { return sessionTimeBySpace_; }
    std::optional<qint64> currentTrackingSpaceID() const { return currentTrackingSpaceID_; }
    bool isIdleMonitoring() const { return idleMonitorTimer_ != 0; }
    bool isAppTracking() const { return appTracking_; }

    // --- live figures ---
    // The running session's seconds in one Space, with the running period's live part.
    SpaceTimeEntry sessionTime(qint64 spaceID) const;
    qint64 sessionActiveSeconds() const;
    qint64 sessionInactiveSeconds() const;
    // Today's apps of one Space, largest active time first.
    QList<AppTimeEntry> appEntries(qint64 spaceID) const;

    // --- range queries ---
    RangeSnapshot rangeSnapshot() const;
    // Only the stored days the range from `from` to `to` can reach.
    RangeSnapshot rangeSnapshot(const QDateTime& from, const QDateTime& to) const;
    // Totals of the days from `from` to `to` (both included, local dates); any thread.
    static RangeData rangeData(const RangeSnapshot& snapshot, const QDateTime& from, const QDateTime& to);
    // "yyyy-MM-dd" and "yyyy-MM-dd-HH-mm" of a moment in local time, Western digits.
    static QString dayKey(const QDateTime& date);
    static QString minuteKey(const QDateTime& date);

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
    // Erases every stored Space and app time; the running period restarts now.
    void clearTimeTrackingData();
    // Erases one Space's time, its app time and its user-given name.
    void deleteSpaceData(qint64 spaceID);

    // --- sessions ---
    void startSession(const std::optional<QString>& name = std::nullopt);
    void stopSession();
    void resumeSession(const TrackingSession& session);
    void deleteSession(const QUuid& id);
    // Sessions that started within the range, both ends included, in list order.
    QList<TrackingSession> sessions(const QDateTime& from, const QDateTime& to) const;
    QString sessionsCSV(const std::optional<QDateTime>& from = std::nullopt,
                        const std::optional<QDateTime>& to = std::nullopt) const;
    // Writes the sessions CSV into the Documents folder; the file's path, none on failure.
    std::optional<QString> exportSessionsToFile(const std::optional<QDateTime>& from = std::nullopt,
                                                const std::optional<QDateTime>& to = std::nullopt) const;

    // --- time CSV ---
    QString generateTimeCSV(bool includeApps, ExportAggregation aggregation) const;
    // The name the app shows for the Space with this ID text while it exists ("Desktop 2" when
    // not renamed); for one that is gone its user-given name, else "Space " and the text.
    static QString csvSpaceName(const QString& spaceIDText);
    std::optional<QString> exportTimeDataToFile() const;
    // "<1m", "45m", "2h", "2h 3m".
    static QString durationText(qint64 seconds);
    // "2025-W01": the week-based year and the week of `date` under `rules`.
    static QString weekLabel(const QDate& date, const platform::WeekRules& rules);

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
    void todayAppTimeBySpaceChanged();
    void sessionsChanged();
    void activeSessionChanged();
    void sessionTimeBySpaceChanged();
    // The whole tracker changed (after an import): observers redraw everything.
    void changed();

private:
    platform::Defaults& defaults() const;
    QDateTime now() const;
    QString todayKey() const;
    QString monthKey() const;
    void resetMonthIfNeeded();
    void incrementDailyUsage(const QString& counter);

    void startTimeTracking(qint64 spaceID);
    void stopTimeTracking(qint64 spaceID);
    void finalizePeriod(qint64 spaceID);
    void accumulateTime(qint64 active, qint64 inactive, qint64 spaceID);
    void persistTimeData();
    void loadTodayTimeData();
    // Whole seconds of the running period as a close would count them, 0 when none.
    qint64 livePeriodSeconds() const;

    void startIdleMonitoring();
    void stopIdleMonitoring();
    void checkIdleState();
    void checkCursorDisplayChange();
    void checkDayRollover();
    void performDayRollover(const QString& reason);
    void handleScreenLocked();
    void handleScreenUnlocked();
    void handleSystemSleep();
    void handleSystemWake();

    void startAppTracking();
    void stopAppTracking();
    void handleAppActivation(const platform::RunningApp& app);
    void finalizeAppPeriod();
    void accumulateAppTime(qint64 seconds, const QString& bundleID, const QString& appName, qint64 spaceID);
    bool persistAppTimeData();
    void loadTodayAppTimeData();

    SpaceTimeTable loadTimeData();
    // The table with every out-of-bounds entry reset to zero, and those rows stored so.
    SpaceTimeTable sanitized(SpaceTimeTable table);
    void saveTimeData(const SpaceTimeTable& table);
    DailyCounterTable loadDailyUsage() const;
    void saveDailyUsage(const DailyCounterTable& table);
    void saveRecentSpaces();
    // The stored last-left times, empty when any of them is not a number.
    QJsonObject lastLeftBySpace() const;
    qint64 storedCount(const QString& key) const;
    void loadSessions();
    void saveSessions();
    void syncActiveSessionTime();
    void setActiveSession(std::optional<TrackingSession> session);
    void setSessionTimeBySpace(QMap<qint64, SpaceTimeEntry> times);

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
    AppTimeBySpace todayAppTimeBySpace_;
    QList<TrackingSession> sessions_;
    std::optional<TrackingSession> activeSession_;
    QMap<qint64, SpaceTimeEntry> sessionTimeBySpace_;

    std::optional<qint64> currentTrackingSpaceID_;
    std::optional<QDateTime> currentPeriodStartTime_;
    bool isCurrentlyIdle_ = false;
    bool isSleeping_ = false;
    bool isScreenLocked_ = false;
    platform::Scheduler::TimerId idleMonitorTimer_ = 0;
    QList<QMetaObject::Connection> monitorObservers_;  // lock, unlock, sleep, wake
    bool appTracking_ = false;
    QMetaObject::Connection appSwitchObserver_;
    std::optional<QString> currentAppBundleID_;
    std::optional<QString> currentAppName_;
    std::optional<QDateTime> currentAppStartTime_;
    std::optional<QString> currentCursorDisplayUUID_;
    bool pendingTimeChanges_ = false;
    QDateTime lastSaveTime_;
    QDateTime lastPeriodicFinalize_;
    std::optional<std::int64_t> lastSpaceChangeMs_;  // monotonic time of the last accepted change
    qint64 lastSpaceChangeID_ = 0;
    QString currentDayPrefix_;
    // Stored tables that did not decode are copied aside before they are first replaced.
    StoredValueBackup backup_;
    UsageRecords records_;
};

}  // namespace wendlow
