#pragma once

#include "platform/Platform.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace wendlow {

struct TileWindow;

// How long each window of other apps has had focus today, when it was first met and last
// used. Focus is learnt by asking which window of the frontmost app has focus, on a worker
// queue, refreshed on app activation, on the frontmost app's focus changes and every 5 s.
// Time counts only while the screen is unlocked, the machine awake and the user not idle.
// The history is kept in the record store, a row per window under its boot, so that a save
// writes only the windows that changed and never the settings file (an older build's
// "windowUsage.history.v1" moves there at the first start that finds it). Main thread only.
class WindowUsageTracker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(double unusedHours READ unusedHours WRITE setUnusedHours NOTIFY unusedHoursChanged)
public:
    // The settings key an older build kept the history in.
    static constexpr const char* storageKey = "windowUsage.history.v1";
    // The record store's kind for the history: group the boot, key the window key.
    static constexpr const char* recordKind = "windowUsage.history";
    static constexpr const char* enabledKey = "windowUsage.enabled";
    static constexpr const char* unusedHoursKey = "windowUsage.unusedHours";
    static constexpr double tickInterval = 5;
    static constexpr double longestCreditedInterval = 15;
    static constexpr double probeIntervalWithoutObserver = 5;
    static constexpr double probeIntervalWithObserver = 30;
    static constexpr double saveInterval = 60;
    static constexpr int historyLimit = 2048;

    struct Entry {
        QDateTime firstSeen;
        std::optional<QDateTime> lastUsed;
        QDateTime day;  // local start of the day todaySeconds belongs to
        double todaySeconds = 0;
        bool operator==(const Entry&) const = default;
    };

    // What callers learn of one window.
    struct Summary {
        QDateTime firstSeen;
        std::optional<QDateTime> lastUsed;
        double todaySeconds = 0;  // 0 when the entry's day is not today
        bool unused = false;      // not used (or, never used, not met) for unusedHours or more
        // "Not used yet", "Used just now", "Last used 5m ago", "… 3h ago", "… 2d ago".
        QString lastUsedText(const QDateTime& now) const;
        // "No active time today", "Under 1m today", "12m today", "1h 1m today".
        QString todayText() const;
    };

    static WindowUsageTracker& shared();
    explicit WindowUsageTracker(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowUsageTracker() override;

    bool isEnabled() const { return enabled_; }
    // A new value is stored and starts (true) or stops (false) tracking; the same value does nothing.
    void setEnabled(bool enabled);
    double unusedHours() const { return unusedHours_; }
    // Stored as it is, without a range test.
    void setUnusedHours(double hours);

    bool isStarted() const { return timer_ != 0; }
    // Follows focus, sleep and screen lock with a 5 s tick; nothing when disabled or started.
    void start();
    // Credits and saves, then ends tracking. The history stays.
    void stop();
    // Credits the time since the previous tick to the focused window, when that time is above
    // 0 and at most 15 s and nothing paused it, less the part after the user went idle.
    void tick();
    // Writes the history when it changed since the last write, cut to the 2048 most recent:
    // only the entries that differ from what is stored.
    void save();
    // Gives every listed window an entry when it has none.
    void noteWindows(const QList<TileWindow>& windows);
    // None when disabled or when the window has no key or no entry.
    std::optional<Summary> summary(const TileWindow& window) const;

    const QHash<QString, Entry>& entries() const { return entries_; }
    std::optional<QString> currentWindowKey() const { return current_; }
    // The key of a window: boot, process ID, the app's launch time and the window number;
    // none when the process has no running app or the app no launch date.
    std::optional<QString> windowKey(quint32 windowID, qint64 pid) const;
    const QString& bootValue() const { return boot_; }

signals:
    void enabledChanged();
    void unusedHoursChanged();

private:
    struct FocusAnswer {
        std::int64_t generation = 0;
        qint64 pid = 0;
        bool attach = false;
        bool observer = false;
        std::optional<quint32> windowID;
        QDateTime launchDate;
    };

    void activeAppChanged();
    void setPauseFlag(bool* flag, bool value);
    void resetFocus();
    void probe(bool force);
    static FocusAnswer queryFocusedWindow(platform::WindowControl& control, qint64 pid, bool attach,
                                          std::int64_t generation, const QDateTime& launchDate);
    void applyFocusedWindow(const FocusAnswer& answer);
    void detachObserver();
    void onFocusedWindowChanged(qint64 pid);
    bool paused() const { return locked_ || sleeping_; }
    double uptime() const;
    std::optional<QDateTime> launchDate(qint64 pid) const;
    QString key(qint64 pid, const QDateTime& launchDate, quint32 windowID) const;
    Entry newEntry(const QDateTime& now) const;
    void moveFromSettings();
    void load();

    platform::Platform& platform_;
    std::unique_ptr<platform::Scheduler> queue_;  // "com.wendlow.window-usage": focus queries
    bool enabled_ = true;
    double unusedHours_ = 2;
    QString boot_;
    QHash<QString, Entry> entries_;
    QHash<QString, Entry> stored_;  // the entries as the record store holds them
    std::optional<QString> current_;
    platform::Scheduler::TimerId timer_ = 0;
    QList<QMetaObject::Connection> observers_;
    bool hasObserver_ = false;
    std::optional<qint64> observedPID_;
    bool locked_ = false;
    bool sleeping_ = false;
    bool dirty_ = false;
    bool saveFailed_ = false;  // logged once per run of failed saves
    bool queryPending_ = false;
    std::int64_t generation_ = 0;
    double lastTick_ = 0;
    double lastSave_ = 0;
    double lastProbe_ = 0;
};

}  // namespace wendlow
