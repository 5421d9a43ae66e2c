#pragma once

#include "platform/Platform.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <optional>

namespace wendlow {

// How long each window of other apps has had focus today. This holds what start-up and
// shutdown call; summaries, window registration and the settings come with the window
// tiling features.
class WindowUsageTracker : public QObject {
    Q_OBJECT
public:
    static constexpr const char* storageKey = "windowUsage.history.v1";
    static constexpr const char* enabledKey = "windowUsage.enabled";
    static constexpr double tickInterval = 5;
    static constexpr double longestCreditedInterval = 15;

    struct Entry {
        QDateTime firstSeen;
        std::optional<QDateTime> lastUsed;
        QDateTime day;  // local start of the day todaySeconds belongs to
        double todaySeconds = 0;
        bool operator==(const Entry&) const = default;
    };

    static WindowUsageTracker& shared();
    explicit WindowUsageTracker(platform::Platform& platform, QObject* parent = nullptr);

    bool isEnabled() const { return enabled_; }
    bool isStarted() const { return timer_ != 0; }
    // Starts following focus, sleep and screen lock with a 5 s tick; nothing when disabled
    // or already started.
    void start();
    // Credits the time since the previous tick to the focused window, when that time is
    // between 0 and 15 s and the user was neither locked out nor asleep.
    void tick();
    // Writes the history when it changed since the last write.
    void saveIfNeeded();

    const QHash<QString, Entry>& entries() const { return entries_; }
    std::optional<QString> currentWindowKey() const { return current_; }

private:
    void focusChanged();
    void setPaused(bool* flag, bool value);
    // The front-most normal window of the front-most other app; gives it an entry when it has none.
    std::optional<QString> focusedWindowKey();
    void load();

    platform::Platform& platform_;
    bool enabled_ = true;
    QString boot_;
    QHash<QString, Entry> entries_;
    std::optional<QString> current_;
    platform::Scheduler::TimerId timer_ = 0;
    bool locked_ = false;
    bool sleeping_ = false;
    bool dirty_ = false;
    std::int64_t lastTickMs_ = 0;
};

}  // namespace wendlow
