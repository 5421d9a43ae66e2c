// Space and app time accounting, the activity monitor, lock, sleep and the day rollover.

#include "services/usage/UsageTracker.h"

#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTrackerInternal.h"

namespace wendlow {

using namespace usage_detail;

namespace {

QString optionalID(std::optional<qint64> id) { return id ? QString::number(*id) : QStringLiteral("nil"); }
// A change to Space 7 at 1000 ms and again at 1060 ms counts once; a repeat at 1100 ms is taken,
// since the test is strictly below the window.
constexpr std::int64_t kDuplicateChangeWindowMs = 100;

}  // namespace

// --- Space periods ---

void UsageTracker::initializeTracking(qint64 spaceID) {
    if (!timeTrackingEnabled_) {
        currentTrackingSpaceID_ = spaceID;
        return;
    }
    // A Space set earlier, for instance by a change that came in first, is not replaced by the
    // initial one.
    if (currentTrackingSpaceID_) return;
    startTimeTracking(spaceID);
    WLOG(QStringLiteral("[UsageTracker] Initialized time tracking for initial space %1").arg(spaceID));
}

void UsageTracker::onSpaceChanged(std::optional<qint64> from, qint64 to) {
    verbose(QStringLiteral("[UsageTracker] onSpaceChanged called: from %1 to %2").arg(optionalID(from)).arg(to));
    // Measured on the monotonic clock, so a clock set back cannot swallow real changes.
    const std::int64_t nowMs = platform_.scheduler->monotonicMs();
    if (to == lastSpaceChangeID_ && lastSpaceChangeMs_ && nowMs - *lastSpaceChangeMs_ < kDuplicateChangeWindowMs) {
        verbose(QStringLiteral("[UsageTracker] Ignoring duplicate space change (debounced)"));
        return;
    }
    // A dropped repeat returns before this, so it does not lengthen the window. Quick changes to
    // different Spaces all pass.
    lastSpaceChangeMs_ = nowMs;
    lastSpaceChangeID_ = to;
    if (!timeTrackingEnabled_) {
        verbose(QStringLiteral("[UsageTracker] Time tracking disabled, just updating currentTrackingSpaceID"));
        currentTrackingSpaceID_ = to;
        return;
    }
    // Goes first because it books to currentTrackingSpaceID_ and reads isCurrentlyIdle_, and
    // startTimeTracking changes both.
    finalizeAppPeriod();
    if (from) stopTimeTracking(*from);
    startTimeTracking(to);
    currentAppStartTime_ = now();
}

void UsageTracker::startTimeTracking(qint64 spaceID) {
    // A Space still running here was not the one a change left (the cursor rule moved it).
    if (currentTrackingSpaceID_ && *currentTrackingSpaceID_ != spaceID && currentPeriodStartTime_) {
        const qint64 previous = *currentTrackingSpaceID_;
        finalizePeriod(previous);
        WLOG(QStringLiteral("[UsageTracker] Warning: startTimeTracking called without stopping space %1").arg(previous));
    }
    // A new period counts as active until checkIdleState finds the user idle, and the 30-second
    // booking interval starts afresh.
    currentTrackingSpaceID_ = spaceID;
    currentPeriodStartTime_ = now();
    lastPeriodicFinalize_ = now();
    isCurrentlyIdle_ = false;
    verbose(QStringLiteral("[UsageTracker] Started time tracking for space %1").arg(spaceID));
}

void UsageTracker::stopTimeTracking(qint64 spaceID) {
    if (currentTrackingSpaceID_ != spaceID) return;
    finalizePeriod(spaceID);
    persistTimeData();
    // Only the start is cleared; the Space ID stays. Until a start is set again, finalizePeriod
    // books nothing and livePeriodSeconds gives 0.
    currentPeriodStartTime_.reset();
    verbose(QStringLiteral("[UsageTracker] Stopped time tracking for space %1").arg(spaceID));
}

// Books the whole seconds since the period began to spaceID, as active or inactive by
// isCurrentlyIdle_, and starts the next period at the same instant. That is why callers may close
// a period as often as they like without counting time twice, and must close it before they change
// the Space or the idle flag.
void UsageTracker::finalizePeriod(qint64 spaceID) {
    if (!currentPeriodStartTime_) {
        verbose(QStringLiteral("[UsageTracker] finalizePeriod(%1): no periodStart, skipping").arg(spaceID));
        return;
    }
    // The start stays untouched here; the unlock and wake handlers set a new one, which keeps the
    // pause out of the totals.
    if (isSleeping_ || isScreenLocked_) {
        verbose(QStringLiteral("[UsageTracker] finalizePeriod(%1): skipping (sleeping=%2, locked=%3)")
                    .arg(spaceID)
                    .arg(boolText(isSleeping_), boolText(isScreenLocked_)));
        return;
    }
    const QDateTime current = now();
    const double elapsed = double(currentPeriodStartTime_->msecsTo(current)) / 1000.0;
    if (elapsed <= 0) {
        WLOG(QStringLiteral("[UsageTracker] Clock jump detected (negative elapsed: %1s) - resetting period")
                 .arg(doubleText(elapsed)));
    } else if (elapsed > double(kClockJumpLimitSeconds)) {
        // Beyond this limit the whole stretch is dropped, not cut down to the cap.
        WLOG(QStringLiteral("[UsageTracker] Large clock jump detected (%1s) - likely DST/NTP/manual adjustment, not "
                            "accumulating")
                 .arg(qint64(elapsed)));
    } else {
        // Truncated: 12.9 seconds book 12, and the rest is not carried over. Under one second
        // nothing is booked.
        const qint64 whole = qint64(elapsed);
        // accumulateTime rejects more than this in one call, so a long period has to be capped
        // here to be counted at all.
        const qint64 counted = std::min(whole, kMaxSecondsPerClose);
        if (elapsed > double(kMaxSecondsPerClose))
            WLOG(QStringLiteral("[UsageTracker] Period capped: raw=%1s, capped=%2s (likely sleep/wake or clock jump)")
                     .arg(whole)
                     .arg(counted));
        if (whole >= 1) {
            verbose(QStringLiteral("[UsageTracker] finalizePeriod(%1): adding %2s %3 time")
                        .arg(spaceID)
                        .arg(counted)
                        .arg(isCurrentlyIdle_ ? QStringLiteral("INACTIVE") : QStringLiteral("ACTIVE")));
            if (isCurrentlyIdle_) accumulateTime(0, counted, spaceID);
            else accumulateTime(counted, 0, spaceID);
        }
    }
    // Reached after a clock jump too, so the same jump is not measured again at the next close.
    currentPeriodStartTime_ = current;
}

void UsageTracker::accumulateTime(qint64 active, qint64 inactive, qint64 spaceID) {
    if (active <= 0 && inactive <= 0) return;
    // One negative value next to a positive one passes the check above and is stopped here, so the
    // totals only grow.
    if (active < 0 || inactive < 0 || active > kMaxSecondsPerClose || inactive > kMaxSecondsPerClose) {
        WLOG(QStringLiteral("[UsageTracker] Rejected out-of-bounds time: active=%1, inactive=%2").arg(active).arg(inactive));
        return;
    }
    SpaceTimeEntry& entry = todayTimeBySpace_[spaceID];
    entry.activeSeconds += active;
    entry.inactiveSeconds += inactive;
    verbose(QStringLiteral("[UsageTracker] accumulateTime: space %1 now has active=%2s, inactive=%3s (total=%4s)")
                .arg(spaceID)
                .arg(entry.activeSeconds)
                .arg(entry.inactiveSeconds)
                .arg(entry.activeSeconds + entry.inactiveSeconds));
    emit todayTimeBySpaceChanged();
    // The same seconds go to both tables, but the session's is not cleared at midnight, so a
    // session can span days.
    if (activeSession_) {
        SpaceTimeEntry& session = sessionTimeBySpace_[spaceID];
        session.activeSeconds += active;
        session.inactiveSeconds += inactive;
        emit sessionTimeBySpaceChanged();
    }
    pendingTimeChanges_ = true;
    // Writes at most about once a second from here; changes that come sooner stay pending for the
    // next save.
    if (lastSaveTime_.msecsTo(now()) >= 1000) persistTimeData();
}

void UsageTracker::persistTimeData() {
    if (!pendingTimeChanges_) return;
    QMap<QString, SpaceTimeEntry> day;
    for (auto it = todayTimeBySpace_.cbegin(); it != todayTimeBySpace_.cend(); ++it)
        day.insert(QString::number(it.key()), it.value());
    // One booking is one transaction: today's rows, the running session and today's apps.
    const bool stored = records_.transaction([&] {
        // Filed under currentDayPrefix_ rather than the clock's day: at a rollover the prefix
        // still names the day that ended, which is where these totals belong.
        const bool written = records_.putSpaceTimes(currentDayPrefix_, day);
        if (activeSession_) syncActiveSessionTime();
        return written && persistAppTimeData();
    });
    if (!stored)
        WLOG(QStringLiteral("[UsageTracker] Could not store the time data: ") + records_.store().lastError());
    pendingTimeChanges_ = false;
    lastSaveTime_ = now();
    verbose(QStringLiteral("[UsageTracker] Persisted time data for %1").arg(currentDayPrefix_));
}

void UsageTracker::flushCurrentTimeTracking() {
    verbose(QStringLiteral("[UsageTracker] flushCurrentTimeTracking called, currentTrackingSpaceID=%1")
                .arg(optionalID(currentTrackingSpaceID_)));
    // The app stretch must be in memory before persistTimeData below writes both tables.
    finalizeAppPeriod();
    if (!timeTrackingEnabled_ || !currentTrackingSpaceID_) {
        verbose(QStringLiteral("[UsageTracker] flushCurrentTimeTracking: skipping (tracking disabled or no current space)"));
        return;
    }
    const qint64 spaceID = *currentTrackingSpaceID_;
    finalizePeriod(spaceID);
    persistTimeData();
    verbose(QStringLiteral("[UsageTracker] flushCurrentTimeTracking: persisted data for space %1").arg(spaceID));
    // The period was just booked, so this mainly clears its start: no Space time counts after a
    // flush until a new period begins.
    stopTimeTracking(spaceID);
}

void UsageTracker::loadTodayTimeData() {
    const QString day = todayKey();
    const SpaceTimeTable table = sanitized(records_.spaceTimes(day, day));
    verbose(QStringLiteral("[UsageTracker] loadTodayTimeData: loading for key '%1', found %2 date keys")
                .arg(day)
                .arg(table.size()));
    // Cleared even when the day has no stored rows. Entries whose key does not parse as a Space ID
    // are left out.
    todayTimeBySpace_.clear();
    const QMap<QString, SpaceTimeEntry> entries = table.value(day);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (const std::optional<qint64> id = parseSpaceID(it.key())) todayTimeBySpace_.insert(*id, it.value());
    if (verboseLogging()) {
        for (auto it = todayTimeBySpace_.cbegin(); it != todayTimeBySpace_.cend(); ++it)
            WLOG(QStringLiteral("[UsageTracker] loadTodayTimeData: space %1 has active=%2s, inactive=%3s")
                     .arg(it.key())
                     .arg(it.value().activeSeconds)
                     .arg(it.value().inactiveSeconds));
    }
    emit todayTimeBySpaceChanged();
}

// Seconds of the open period not booked yet. It changes nothing, so the session figures can call
// it at will; a clock set back gives 0, and the cap is the one finalizePeriod uses.
qint64 UsageTracker::livePeriodSeconds() const {
    if (!currentPeriodStartTime_ || isSleeping_ || isScreenLocked_) return 0;
    const qint64 live = currentPeriodStartTime_->msecsTo(now()) / 1000;
    if (live < 1) return 0;
    return std::min(live, kMaxSecondsPerClose);
}

// --- monitoring ---

void UsageTracker::startIdleMonitoring() {
    // Makes a second call a restart; otherwise two timers and double connections would run.
    stopIdleMonitoring();
    idleMonitorTimer_ = platform_.scheduler->every(std::chrono::seconds(1), [this] { checkIdleState(); }, this);
    if (platform::Workspace* ws = platform_.workspace) {
        using W = platform::Workspace;
        monitorObservers_ = {connect(ws, &W::screenLocked, this, &UsageTracker::handleScreenLocked),
                             connect(ws, &W::screenUnlocked, this, &UsageTracker::handleScreenUnlocked),
                             connect(ws, &W::willSleep, this, &UsageTracker::handleSystemSleep),
                             connect(ws, &W::didWake, this, &UsageTracker::handleSystemWake)};
    }
    WLOG(QStringLiteral("[UsageTracker] Started idle monitoring (threshold: %1s)").arg(doubleText(idleThreshold_)));
}

void UsageTracker::stopIdleMonitoring() {
    if (idleMonitorTimer_ != 0) platform_.scheduler->cancel(idleMonitorTimer_);
    idleMonitorTimer_ = 0;
    for (const QMetaObject::Connection& c : std::as_const(monitorObservers_)) disconnect(c);
    monitorObservers_.clear();
}

void UsageTracker::checkIdleState() {
    // Both checks run before the guard so that the day changes even while tracking is off, locked
    // or asleep. The Space is read after them because the cursor check may switch it.
    checkDayRollover();
    checkCursorDisplayChange();
    if (!timeTrackingEnabled_ || isSleeping_ || isScreenLocked_ || !currentTrackingSpaceID_) return;
    const qint64 spaceID = *currentTrackingSpaceID_;
    const bool nowIdle = secondsSinceLastUserInput() >= idleThreshold_;
    const QDateTime current = now();
    const bool due = double(lastPeriodicFinalize_.msecsTo(current)) / 1000.0 >= 30;
    // State unchanged: the open period is booked about every 30 seconds, so a long stay in one
    // Space does not leave all its time unbooked.
    if (nowIdle == isCurrentlyIdle_) {
        if (!due) return;
        finalizePeriod(spaceID);
        finalizeAppPeriod();
        lastPeriodicFinalize_ = current;
        return;
    }
    // Closed under the old state: the quiet seconds before the threshold were still active.
    finalizePeriod(spaceID);
    // finalizeAppPeriod drops idle time, so the flag must flip after it: going idle, the active
    // stretch is still booked; coming back, the idle stretch is dropped.
    finalizeAppPeriod();
    if (due) lastPeriodicFinalize_ = current;
    isCurrentlyIdle_ = nowIdle;
    verbose(QStringLiteral("[UsageTracker] Idle state changed: %1").arg(nowIdle ? QStringLiteral("IDLE") : QStringLiteral("ACTIVE")));
}

void UsageTracker::checkCursorDisplayChange() {
    if (!timeTrackingEnabled_ || !SettingsManager::shared().showOnlyCurrentDisplaySpaces()) return;
    SpaceTracker& spaces = SpaceTracker::shared();
    if (spaces.allDisplays().size() < 2 || !platform_.screens || !platform_.input) return;
    const QPointF mouse = platform_.input->mouseLocation();
    std::optional<QString> display;
    for (const platform::ScreenInfo& screen : platform_.screens->screens()) {
        if (!screen.contains(mouse)) continue;
        display = spaces.displayUUID(screen);
        // No ID for this screen: currentCursorDisplayUUID_ stays as it was, so the next tick tries
        // again.
        if (!display) return;
        break;
    }
    // Acts only when the pointer crosses to another display, not each second it stays there.
    if (!display || display == currentCursorDisplayUUID_) return;
    currentCursorDisplayUUID_ = display;
    const auto& displays = spaces.allDisplays();
    const auto it = std::find_if(displays.cbegin(), displays.cend(),
                                 [&](const SpaceTracker::DisplayInfo& d) { return d.id == *display; });
    if (it == displays.cend()) return;
    const qint64 target = it->currentSpaceID;
    if (currentTrackingSpaceID_ == target) return;
    verbose(QStringLiteral("[UsageTracker] Cursor moved to display %1, switching tracking to space %2").arg(*display).arg(target));
    // The open app stretch belongs to the Space being left, as at any Space change.
    finalizeAppPeriod();
    if (currentTrackingSpaceID_) finalizePeriod(*currentTrackingSpaceID_);
    startTimeTracking(target);
}

void UsageTracker::checkDayRollover() {
    const QString today = todayKey();
    if (today == currentDayPrefix_) return;
    // The rollover must run with the old prefix. With the prefix moved first, Monday's totals
    // would be stored under Tuesday.
    performDayRollover(QStringLiteral("Day rollover detected - reset today's data for ") + today);
    currentDayPrefix_ = today;
}

void UsageTracker::performDayRollover(const QString& reason) {
    // The period that crosses midnight is booked whole to the day that ended.
    if (currentTrackingSpaceID_) finalizePeriod(*currentTrackingSpaceID_);
    persistTimeData();
    todayTimeBySpace_.clear();
    todayAppTimeBySpace_.clear();
    emit todayTimeBySpaceChanged();
    emit todayAppTimeBySpaceChanged();
    if (timeTrackingEnabled_) currentPeriodStartTime_ = now();
    WLOG(QStringLiteral("[UsageTracker] ") + reason);
}

void UsageTracker::handleScreenLocked() {
    if (!timeTrackingEnabled_ || !currentTrackingSpaceID_) return;
    // The app stretch up to the lock is booked, not thrown away at the next close.
    finalizeAppPeriod();
    finalizePeriod(*currentTrackingSpaceID_);
    persistTimeData();
    // Set last: with the flag on, finalizePeriod books nothing and finalizeAppPeriod drops the
    // stretch.
    isScreenLocked_ = true;
    WLOG(QStringLiteral("[UsageTracker] Screen locked - paused time tracking"));
}

void UsageTracker::handleSystemSleep() {
    if (!timeTrackingEnabled_ || !currentTrackingSpaceID_) return;
    finalizeAppPeriod();
    finalizePeriod(*currentTrackingSpaceID_);
    persistTimeData();
    // A flag apart from isScreenLocked_, since sleep and lock can overlap; time counts again only
    // when both are off.
    isSleeping_ = true;
    WLOG(QStringLiteral("[UsageTracker] System sleeping - paused time tracking"));
}

void UsageTracker::handleScreenUnlocked() {
    if (!timeTrackingEnabled_) return;
    isScreenLocked_ = false;
    currentPeriodStartTime_ = now();
    // Idle until input shows otherwise: the next checkIdleState that sees recent input closes this
    // short stretch as inactive and switches to active. The same close moves currentAppStartTime_
    // past the pause, because finalizeAppPeriod drops idle time.
    isCurrentlyIdle_ = true;
    WLOG(QStringLiteral("[UsageTracker] Screen unlocked - idle state: %1").arg(boolText(isCurrentlyIdle_)));
}

void UsageTracker::handleSystemWake() {
    if (!timeTrackingEnabled_) return;
    isSleeping_ = false;
    currentPeriodStartTime_ = now();
    // As after an unlock. If the screen is still locked, nothing is counted until that flag clears
    // too.
    isCurrentlyIdle_ = true;
    WLOG(QStringLiteral("[UsageTracker] System woke - resumed time tracking"));
}

// --- app time ---

void UsageTracker::startAppTracking() {
    if (appTracking_) return;
    if (platform_.workspace) {
        if (const std::optional<platform::RunningApp> app = platform_.workspace->frontmostApplication()) {
            currentAppBundleID_ = app->bundleID.isEmpty() ? std::nullopt : std::optional(app->bundleID);
            currentAppName_ = app->localizedName.isEmpty() ? std::nullopt : std::optional(app->localizedName);
            currentAppStartTime_ = now();
        }
        appSwitchObserver_ = connect(platform_.workspace, &platform::Workspace::appActivated, this,
                                     &UsageTracker::handleAppActivation);
    }
    appTracking_ = true;
    WLOG(QStringLiteral("[UsageTracker] App tracking started"));
}

void UsageTracker::stopAppTracking() {
    // Runs before the fields are cleared, which it needs. The seconds stay in memory until the
    // next persistTimeData.
    finalizeAppPeriod();
    if (appTracking_) disconnect(appSwitchObserver_);
    appTracking_ = false;
    currentAppBundleID_.reset();
    currentAppName_.reset();
    currentAppStartTime_.reset();
    WLOG(QStringLiteral("[UsageTracker] App tracking stopped"));
}

void UsageTracker::handleAppActivation(const platform::RunningApp& app) {
    if (!timeTrackingEnabled_) return;
    finalizeAppPeriod();
    const QString bundleID = app.bundleID.isEmpty() ? QStringLiteral("unknown") : app.bundleID;
    currentAppBundleID_ = bundleID;
    // The fallbacks keep both fields filled, since finalizeAppPeriod skips an app that lacks
    // either.
    currentAppName_ = app.localizedName.isEmpty() ? bundleID : app.localizedName;
    currentAppStartTime_ = now();
}

void UsageTracker::finalizeAppPeriod() {
    if (!currentAppBundleID_ || !currentAppName_ || !currentAppStartTime_) return;
    if (!currentTrackingSpaceID_) return;
    const QDateTime current = now();
    // App time is active time only: the stretch is dropped, and the start moves on so that it
    // cannot be booked later.
    if (isCurrentlyIdle_ || isSleeping_ || isScreenLocked_) {
        currentAppStartTime_ = current;
        return;
    }
    const qint64 seconds = currentAppStartTime_->msecsTo(current) / 1000;
    // There is no cap here as in finalizePeriod: a stretch within the limit is booked in full, a
    // longer one not at all.
    if (seconds >= 1 && seconds <= kClockJumpLimitSeconds)
        accumulateAppTime(seconds, *currentAppBundleID_, *currentAppName_, *currentTrackingSpaceID_);
    currentAppStartTime_ = current;
}

void UsageTracker::accumulateAppTime(qint64 seconds, const QString& bundleID, const QString& appName, qint64 spaceID) {
    if (seconds <= 0) return;
    // Must precede the reference below, because a rollover clears todayAppTimeBySpace_ and would
    // leave it dangling. The seconds then count for the new day.
    if (todayKey() != currentDayPrefix_) checkDayRollover();
    AppTimes& apps = todayAppTimeBySpace_[spaceID];
    const auto it = apps.constFind(bundleID);
    // The newest name wins while the seconds add up: 120 stored and 30 new give 150.
    AppTimeEntry entry{it != apps.cend() ? it->bundleID : bundleID, appName,
                       (it != apps.cend() ? it->activeSeconds : 0) + seconds};
    apps.insert(bundleID, entry);
    emit todayAppTimeBySpaceChanged();
    // Only marks the change; unlike accumulateTime it does not save, so the next persistTimeData
    // writes it.
    pendingTimeChanges_ = true;
}

bool UsageTracker::persistAppTimeData() {
    QMap<QString, AppTimes> day;
    for (auto it = todayAppTimeBySpace_.cbegin(); it != todayAppTimeBySpace_.cend(); ++it)
        day.insert(QString::number(it.key()), it.value());
    return records_.putAppDay(currentDayPrefix_, day, kAppDaysKept);
}

void UsageTracker::loadTodayAppTimeData() {
    const QString today = todayKey();
    const AppTimeTable table = records_.appTimes(today, today);
    const auto day = table.constFind(today);
    // With nothing stored for today the map is kept as it is and no signal goes out, unlike
    // loadTodayTimeData, which clears first.
    if (day == table.cend()) return;
    AppTimeBySpace loaded;
    for (auto it = day->cbegin(); it != day->cend(); ++it)
        if (const std::optional<qint64> id = parseSpaceID(it.key())) loaded.insert(*id, it.value());
    todayAppTimeBySpace_ = loaded;
    emit todayAppTimeBySpaceChanged();
}

}  // namespace wendlow
