/*
 * Credits focus time to single windows of other apps and keeps one row per window in the record
 * store. Signals and a timer drive probe(), a worker queue finds the focused window,
 * applyFocusedWindow() makes it current_, and tick() adds the elapsed time to its entry. entries_
 * is the working table and stored_ mirrors what the store is known to hold; save() writes the
 * difference in one transaction. On construction, load() first moves a history still kept in the
 * settings into the store.
 */
#include "services/windowusage/WindowUsageTracker.h"

#include "platform/LooseValue.h"
#include "platform/RecordTransactions.h"
#include "services/core/Log.h"
#include "services/core/ReferenceDate.h"
#include "services/core/Shared.h"
#include "services/settings/StoredValueBackup.h"
#include "services/usage/UsageTracker.h"
#include "services/layoutmodel/TileWindow.h"
#include "services/layoutmodel/TraceText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wendlow {

WENDLOW_DEFINE_SHARED(WindowUsageTracker)

namespace {

// Dates are stored as seconds since 1 January 2001 UTC.
double encodeDate(const QDateTime& date) { return secondsSinceReferenceDate(date); }
// An unusable number turns into an invalid date here instead of making usageEntryFrom() reject the
// entry.
QDateTime decodeDate(double seconds) {
    return dateFromSecondsSinceReferenceDate(seconds).value_or(QDateTime()).toLocalTime();
}
// Asks the calendar for the start of the day, which stays right on days when the clocks change.
QDateTime startOfDay(const QDateTime& date) { return date.toLocalTime().date().startOfDay(); }

// Whole units of a count of seconds. A damaged history or a wild clock can give values far
// beyond any real one; they are held to a range every integer form can show.
qint64 wholeUnits(double seconds, double unit) {
    const double units = std::floor(seconds / unit);
    // The negated test also catches NaN, for which every comparison is false.
    if (!(units > 0)) return 0;
    // Capped while still a double, as casting a value too large for qint64 is undefined.
    return qint64(std::min(units, 1e15));
}

// An entry in its stored JSON form, the same in the record store as in the settings file.
QByteArray usageEntryValue(const WindowUsageTracker::Entry& entry) {
    // lastUsed is left out when there is none; usageEntryFrom() reads a missing field the same
    // way, while a null would be refused.
    QJsonObject e{{"firstSeen", encodeDate(entry.firstSeen)},
                  {"day", encodeDate(entry.day)},
                  {"todaySeconds", entry.todaySeconds}};
    if (entry.lastUsed) e.insert("lastUsed", encodeDate(*entry.lastUsed));
    return QJsonDocument(e).toJson(QJsonDocument::Compact);
}

// Strict about types: the three required fields must be numbers, and so must lastUsed when it is
// present. Both the settings move and load() decode through here, so they agree on what counts as
// readable.
std::optional<WindowUsageTracker::Entry> usageEntryFrom(const QJsonValue& value) {
    const QJsonObject e = value.toObject();
    if (!value.isObject() || !e.value("firstSeen").isDouble() || !e.value("day").isDouble() ||
        !e.value("todaySeconds").isDouble() || (e.contains("lastUsed") && !e.value("lastUsed").isDouble()))
        return std::nullopt;
    WindowUsageTracker::Entry entry;
    entry.firstSeen = decodeDate(e.value("firstSeen").toDouble());
    if (e.contains("lastUsed")) entry.lastUsed = decodeDate(e.value("lastUsed").toDouble());
    entry.day = decodeDate(e.value("day").toDouble());
    entry.todaySeconds = e.value("todaySeconds").toDouble();
    return entry;
}

// Window keys begin with the boot they belong to, the row's group.
QString usageBootOf(const QString& windowKey) { return windowKey.section(':', 0, 0); }

}  // namespace

QString WindowUsageTracker::Summary::lastUsedText(const QDateTime& now) const {
    if (!lastUsed) return QStringLiteral("Not used yet");
    // A last use in the future, after the clock was set back, gives a negative number and falls
    // into the first case. For example 3599 s is "59m ago" and 3600 s is "1h ago".
    const double seconds = double(lastUsed->msecsTo(now)) / 1000.0;
    if (seconds < 60) return QStringLiteral("Used just now");
    if (seconds < 3600) return QStringLiteral("Last used %1m ago").arg(wholeUnits(seconds, 60));
    if (seconds < 86400) return QStringLiteral("Last used %1h ago").arg(wholeUnits(seconds, 3600));
    return QStringLiteral("Last used %1d ago").arg(wholeUnits(seconds, 86400));
}

QString WindowUsageTracker::Summary::todayText() const {
    if (!(todaySeconds > 0)) return QStringLiteral("No active time today");
    if (todaySeconds < 60) return QStringLiteral("Under 1m today");
    // The hour form starts at 60 whole minutes: 3599 s shows as "59m today" and 3600 s as "1h 0m
    // today".
    const qint64 minutes = wholeUnits(todaySeconds, 60);
    if (minutes <= 59) return QStringLiteral("%1m today").arg(minutes);
    return QStringLiteral("%1h %2m today").arg(minutes / 60).arg(minutes % 60);
}

WindowUsageTracker::WindowUsageTracker(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    const platform::Defaults& defaults = platform_.defaults->standard();
    enabled_ = platform::loose::boolean(defaults.value(enabledKey)).value_or(true);
    // Anything other than the five accepted choices, including a missing setting read as 0, falls
    // back to 2 hours.
    const double hours = platform::loose::number(defaults.value(unusedHoursKey)).value_or(0);
    unusedHours_ = (hours == 1 || hours == 2 || hours == 4 || hours == 8 || hours == 24) ? hours : 2;
    // Window numbers and process IDs start afresh with every boot, so keys carry the boot time.
    const QDateTime boot = platform_.system ? platform_.system->bootTime() : QDateTime();
    // With no boot time known, a random ID keeps this run's windows apart from all stored ones,
    // which load() then treats as belonging to an earlier boot.
    boot_ = boot.isValid() ? QString::number(boot.toSecsSinceEpoch()) : QUuid::createUuid().toString(QUuid::WithoutBraces);
    lastTick_ = lastSave_ = uptime();
    queue_ = platform_.scheduler->makeSerialQueue(QStringLiteral("com.wendlow.window-usage"));
    // Needs boot_, which decides the rows that are kept and those that are removed.
    load();
}

WindowUsageTracker::~WindowUsageTracker() = default;

double WindowUsageTracker::uptime() const { return double(platform_.scheduler->monotonicMs()) / 1000.0; }

// Runs at each construction and does nothing once the settings key is gone. The order is what
// protects the history: the rows go into the store first, and the settings value is removed after
// that succeeded. If the process ends in between, the next start finds the key again and skips the
// rows already stored.
void WindowUsageTracker::moveFromSettings() {
    platform::Defaults& defaults = platform_.defaults->standard();
    if (!defaults.contains(storageKey)) return;
    // Read as the settings file's reader read it: one entry that does not decode made the
    // whole history unreadable. Such a history moves nowhere and is kept under a backup key.
    const QJsonDocument doc = QJsonDocument::fromJson(defaults.dataValue(storageKey));
    // The loop below stops at the first entry that does not decode.
    bool readable = doc.isObject();
    QList<std::pair<QString, QByteArray>> rows;
    const QJsonObject history = doc.object();
    for (auto it = history.begin(); readable && it != history.end(); ++it) {
        // Each entry moves as the file held it.
        if (usageEntryFrom(it.value()))
            rows.append({it.key(), QJsonDocument(it.value().toObject()).toJson(QJsonDocument::Compact)});
        else
            readable = false;
    }
    // Drops the rows gathered before the bad entry. The transaction then has nothing to write, and
    // the settings value still goes on to the backup step.
    if (!readable) rows.clear();
    platform::RecordStore& store = *platform_.records;
    // Rows the store already holds were saved after a failed move and are newer.
    const bool stored = platform::RecordTransactions(store, [] {}).run([&] {
        // The group is the boot part of the key, the same as in save(), so moved rows and saved
        // rows are found in the same place. Returning false gives up the whole move.
        for (const auto& [key, value] : std::as_const(rows))
            if (!store.value(recordKind, usageBootOf(key), key) && !store.put(recordKind, usageBootOf(key), key, value))
                return false;
        return true;
    });
    if (!stored) {
        WLOG(QStringLiteral("[WindowUsage] Could not move the window history from the settings file into the record "
                            "store (%1); both are left as they were and the move is tried again at the next start")
                 .arg(store.lastError()));
        return;
    }
    QList<std::pair<QString, QString>> undecodable;
    // Names the key as not decodable, so that its value is kept as a backup rather than just
    // removed.
    if (!readable) undecodable.append({storageKey, QStringLiteral("not a window history")});
    StoredValueBackup backup(defaults);
    const QStringList moved = backup.removeMoved({storageKey}, undecodable);
    if (!moved.isEmpty())
        WLOG(QStringLiteral("[WindowUsage] Moved %1 from the settings file into the record store (%2 rows)")
                 .arg(moved.join(QStringLiteral(", ")))
                 .arg(rows.size()));
}

void WindowUsageTracker::load() {
    // Comes before the rows are read, so that freshly moved ones are loaded in the same pass.
    moveFromSettings();
    platform::RecordStore& store = *platform_.records;
    QStringList earlierBoots;
    for (const platform::RecordStore::Row& row : store.rows(recordKind)) {
        if (row.group != boot_ || !row.key.startsWith(boot_ + ':')) {
            // A window of an earlier boot: its key can never come back.
            if (!earlierBoots.contains(row.group)) earlierBoots.append(row.group);
            continue;
        }
        // A row that does not decode costs only itself; the other windows keep their history.
        if (const std::optional<Entry> entry = usageEntryFrom(QJsonDocument::fromJson(row.value).object()))
            entries_.insert(row.key, *entry);
        else
            WLOG(QStringLiteral("[WindowUsage] Skipped a stored window entry (%1) that did not decode").arg(row.key));
    }
    // Taken before anything changes entries_, so the first save writes just what differs from the
    // rows read here. Skipped rows are in neither table.
    stored_ = entries_;
    if (earlierBoots.isEmpty()) return;
    const bool removed = platform::RecordTransactions(store, [] {}).run([&] {
        // All groups go in one transaction. A failure is logged and does no harm to the loaded
        // entries; the rows are met again at the next start.
        for (const QString& boot : std::as_const(earlierBoots))
            if (!store.removeGroup(recordKind, boot)) return false;
        return true;
    });
    if (!removed)
        WLOG(QStringLiteral("[WindowUsage] Could not remove the windows of earlier boots from the record store: %1")
                 .arg(store.lastError()));
}

// enabled_ changes before start() or stop() is called, because start() refuses to run while it is
// false. Listeners of the signal are told before tracking has actually started or stopped.
void WindowUsageTracker::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    platform_.defaults->standard().setValue(enabledKey, enabled);
    emit enabledChanged();
    if (enabled)
        start();
    else
        stop();
}

// A number outside 1, 2, 4, 8 and 24 holds for this run but is read back as 2 by the constructor.
void WindowUsageTracker::setUnusedHours(double hours) {
    unusedHours_ = hours;
    platform_.defaults->standard().setValue(unusedHoursKey, hours);
    emit unusedHoursChanged();
}

void WindowUsageTracker::start() {
    // timer_ also serves as the started mark, so repeated calls do not connect or schedule twice.
    if (!enabled_ || timer_) return;
    // Events during a stop went unseen, so an old lock or sleep flag could hold tracking back for
    // no reason.
    locked_ = sleeping_ = false;
    // Keeps the time spent stopped out of the first interval.
    lastTick_ = uptime();
    platform::Workspace* workspace = platform_.workspace;
    observers_ << connect(workspace, &platform::Workspace::appActivated, this, &WindowUsageTracker::activeAppChanged)
               << connect(workspace, &platform::Workspace::willSleep, this, [this] { setPauseFlag(&sleeping_, true); })
               << connect(workspace, &platform::Workspace::didWake, this, [this] { setPauseFlag(&sleeping_, false); })
               << connect(workspace, &platform::Workspace::screenLocked, this, [this] { setPauseFlag(&locked_, true); })
               << connect(workspace, &platform::Workspace::screenUnlocked, this, [this] { setPauseFlag(&locked_, false); });
    if (platform_.windowControl)
        observers_ << connect(platform_.windowControl, &platform::WindowControl::focusedWindowChanged, this,
                              &WindowUsageTracker::onFocusedWindowChanged);
    timer_ = platform_.scheduler->every(
        platform::seconds(tickInterval),
        [this] {
            // The order matters: time up to now goes to the window known so far, then the probe
            // may replace or drop it.
            tick();
            probe(false);
        },
        this);
    // Finds the focused window right away instead of after the first timer interval.
    probe(true);
}

// Credits and writes while current_ and the entries are still as they were, then takes everything
// down. Raising the generation turns away an answer that arrives after the stop, even if tracking
// has been started again by then.
void WindowUsageTracker::stop() {
    tick();
    save();
    ++generation_;
    queryPending_ = false;
    if (timer_) platform_.scheduler->cancel(timer_);
    timer_ = 0;
    for (const QMetaObject::Connection& c : std::as_const(observers_)) disconnect(c);
    observers_.clear();
    detachObserver();
    current_.reset();
}

void WindowUsageTracker::setPauseFlag(bool* flag, bool value) {
    tick();  // the time up to the event is credited or dropped under the old flags
    *flag = value;
    resetFocus();
    // Written at once, so time credited so far is stored before the machine goes to sleep.
    save();
}

void WindowUsageTracker::resetFocus() {
    ++generation_;
    // Cleared along with the old generation, since its answer will be turned away before it could
    // clear the flag, and probe() would then return early from then on.
    queryPending_ = false;
    current_.reset();
    lastTick_ = uptime();  // reset at both ends of a pause, so the paused time is never credited
    probe(true);
}

// Also called when focus moves within the same app. No window is current until the new answer
// arrives, so the time in between is not credited.
void WindowUsageTracker::activeAppChanged() {
    tick();
    current_.reset();
    ++generation_;
    queryPending_ = false;
    probe(true);
}

void WindowUsageTracker::onFocusedWindowChanged(qint64 pid) {
    // Only the observer on the frontmost app counts, as long as one is attached.
    if (hasObserver_ && observedPID_ == pid) activeAppChanged();
}

void WindowUsageTracker::probe(bool force) {
    if (!enabled_ || paused()) return;
    const double now = uptime();
    // Applies to timer calls; the wait depends on whether an observer reports focus changes in the
    // meantime.
    if (!force && now - lastProbe_ < (hasObserver_ ? probeIntervalWithObserver : probeIntervalWithoutObserver)) return;
    // Holds for forced calls too, so callers that need a fresh answer clear the flag and raise the
    // generation first.
    if (queryPending_) return;
    const std::optional<platform::RunningApp> app = platform_.workspace->frontmostApplication();
    // Without permission to read windows, a foreign app in front and a launch date for the key,
    // there is nothing to follow. The current window is dropped so that later ticks credit nobody.
    const bool qualifies = platform_.windowControl && platform_.windowControl->isTrusted() && app &&
                           app->pid != platform_.workspace->ownPid() && app->launchDate.isValid();
    if (!qualifies) {
        current_.reset();
        detachObserver();
        return;
    }
    bool attach = false;
    // True for the first query about an app and false for repeats, because applyFocusedWindow()
    // records the process ID once the answer is in.
    if (!observedPID_ || *observedPID_ != app->pid) {
        detachObserver();
        attach = true;
    }
    // Set before posting, so that a probe arriving before the answer does not queue a second
    // query.
    queryPending_ = true;
    lastProbe_ = now;
    const qint64 pid = app->pid;
    const std::int64_t generation = generation_;
    const QDateTime launch = app->launchDate;
    // The query touches no field of the tracker: its answer comes back to the main queue,
    // dropped there when the tracker is gone.
    queue_->post([control = platform_.windowControl, main = platform_.scheduler, self = QPointer(this), pid, attach,
                  generation, launch] {
        const FocusAnswer answer = queryFocusedWindow(*control, pid, attach, generation, launch);
        main->post(
            [self, answer] {
                if (self) self->applyFocusedWindow(answer);
            },
            self.data());
    });
}

// Runs on the worker queue.
WindowUsageTracker::FocusAnswer WindowUsageTracker::queryFocusedWindow(platform::WindowControl& control, qint64 pid,
                                                                       bool attach, std::int64_t generation,
                                                                       const QDateTime& launchDate) {
    FocusAnswer answer{generation, pid, attach, false, std::nullopt, launchDate};
    if (const std::optional<platform::WindowHandle> window = control.focusedWindow(pid)) {
        const std::optional<quint32> number = control.windowNumber(*window);
        // Zero is treated like a missing number. The answer returns without a window rather than
        // not at all, as the main queue waits for it to clear queryPending_.
        if (number && *number != 0) answer.windowID = number;
    }
    // The focus-changed signal stands for the observer: it exists wherever window control does.
    answer.observer = attach;
    return answer;
}

void WindowUsageTracker::applyFocusedWindow(const FocusAnswer& answer) {
    if (answer.generation != generation_) return;  // stale: a newer query owns queryPending
    if (!enabled_) return;
    queryPending_ = false;
    const std::optional<platform::RunningApp> app = platform_.workspace->frontmostApplication();
    // The front app changed while the worker was busy. queryPending_ is already false here, which
    // lets this forced probe go through.
    if (!app || app->pid != answer.pid) {
        probe(true);
        return;
    }
    tick();  // credits the time so far to the previous window
    if (answer.attach) {
        hasObserver_ = answer.observer;
        observedPID_ = answer.pid;  // also after a failed attempt: no retry until another app comes
    }
    if (!answer.windowID) {
        // Follows the tick above, so the previous window has its time before it stops being
        // current.
        current_.reset();
        return;
    }
    const QString k = key(answer.pid, answer.launchDate, *answer.windowID);
    const QDateTime now = platform_.scheduler->now();
    auto it = entries_.find(k);
    // A window first met through focus gets its entry here; one registered by noteWindows() keeps
    // its firstSeen.
    if (it == entries_.end()) it = entries_.insert(k, newEntry(now));
    const double idle = UsageTracker::shared().secondsSinceLastUserInput();
    // lastUsed moves only if the user was active within the threshold, so an app raising its
    // window unattended does not look like use.
    if (UsageTracker::shared().idleThreshold() > idle) it->lastUsed = now;
    current_ = k;
    dirty_ = true;
}

// Touches just the tracker's own record of the observer; the signal stays connected until stop().
// Clearing the process ID makes the next probe attach anew.
void WindowUsageTracker::detachObserver() {
    hasObserver_ = false;
    observedPID_.reset();
}

void WindowUsageTracker::tick() {
    const double now = uptime();
    const double interval = now - lastTick_;
    // Updated before any check, so time that is not credited now is lost and cannot turn up in a
    // later interval.
    lastTick_ = now;
    const QDateTime date = platform_.scheduler->now();
    // The interval comes from the monotonic clock, so setting the wall clock does not change it.
    // One longer than the limit is dropped entirely.
    if (!paused() && interval > 0 && interval <= longestCreditedInterval && current_) {
        auto it = entries_.find(*current_);
        if (it != entries_.end()) {
            const double idle = UsageTracker::shared().secondsSinceLastUserInput();
            const double threshold = UsageTracker::shared().idleThreshold();
            // The part of the interval after the user went idle does not count.
            const double credit = std::max(0.0, interval - std::max(0.0, idle - threshold));
            const QDateTime today = startOfDay(date);
            // The total is restarted when the day changes, before the new credit is added.
            if (it->day != today) {
                it->day = today;
                it->todaySeconds = 0;
            }
            // An interval that crosses midnight only counts its part after midnight.
            it->todaySeconds += std::min(credit, double(today.msecsTo(date)) / 1000.0);
            if (threshold > idle) it->lastUsed = date;
            dirty_ = true;
        }
    }
    if (now - lastSave_ >= saveInterval) save();
}

void WindowUsageTracker::save() {
    // Also set when nothing is written or the write fails, so retries from tick() come at most
    // once per saveInterval.
    lastSave_ = uptime();
    if (!dirty_) return;
    if (entries_.size() > historyLimit) {
        std::vector<std::pair<QDateTime, QString>> byRecency;
        byRecency.reserve(size_t(entries_.size()));
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            byRecency.emplace_back(it->lastUsed.value_or(it->firstSeen), it.key());
        // A partial ordering is enough: the newest historyLimit entries end up in front and the
        // rest are removed, in whatever order they lie. Entries without a use are ranked by
        // firstSeen.
        std::nth_element(byRecency.begin(), byRecency.begin() + historyLimit, byRecency.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto it = byRecency.begin() + historyLimit; it != byRecency.end(); ++it) entries_.remove(it->second);
    }
    platform::RecordStore& store = *platform_.records;
    // A failed transaction leaves the store as `stored_` says, so the next save tries again.
    const bool written = platform::RecordTransactions(store, [] {}).run([&] {
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
            // Unchanged entries are skipped by comparing with stored_, so a save after a tick
            // usually writes the row of one window instead of the whole history.
            const auto held = stored_.constFind(it.key());
            if (held != stored_.cend() && *held == it.value()) continue;
            if (!store.put(recordKind, usageBootOf(it.key()), it.key(), usageEntryValue(it.value()))) return false;
        }
        // Removes the rows of entries trimmed above. If the transaction fails, stored_ still lists
        // them, so the next save removes them then.
        for (auto it = stored_.cbegin(); it != stored_.cend(); ++it)
            if (!entries_.contains(it.key()) && !store.remove(recordKind, usageBootOf(it.key()), it.key())) return false;
        return true;
    });
    if (!written) {
        // Logs the first failure of a run of failures; a successful save resets the flag, so a
        // later one is reported again.
        if (!saveFailed_)
            WLOG(QStringLiteral("[WindowUsage] Could not save the window history, will try again: %1")
                     .arg(store.lastError()));
        saveFailed_ = true;
        return;
    }
    saveFailed_ = false;
    // Brought up to date only once the transaction succeeded, since the comparison above trusts it
    // to match the store.
    stored_ = entries_;
    dirty_ = false;
}

std::optional<QDateTime> WindowUsageTracker::launchDate(qint64 pid) const {
    const std::optional<platform::RunningApp> app = platform_.workspace->runningApplication(pid);
    // An invalid launch date is treated like an app that is not running, as it could not tell a
    // reused process ID from the earlier one.
    if (app && app->launchDate.isValid()) return app->launchDate;
    return std::nullopt;
}

// Joins boot, process ID, launch time in seconds and window number with colons. The boot has to
// stay in front: usageBootOf() cuts it out as the row's group, and load() checks it as a prefix.
QString WindowUsageTracker::key(qint64 pid, const QDateTime& launchDate, quint32 windowID) const {
    const double launch = double(launchDate.toMSecsSinceEpoch()) / 1000.0;
    return QStringLiteral("%1:%2:%3:%4").arg(boot_).arg(pid).arg(TraceText::number(launch)).arg(windowID);
}

std::optional<QString> WindowUsageTracker::windowKey(quint32 windowID, qint64 pid) const {
    const std::optional<QDateTime> launch = launchDate(pid);
    if (!launch) return std::nullopt;
    return key(pid, *launch, windowID);
}

// Starts without a last use and with an empty total for the current day, so until it gets focus
// the window is dated by firstSeen.
WindowUsageTracker::Entry WindowUsageTracker::newEntry(const QDateTime& now) const {
    return Entry{now, std::nullopt, startOfDay(now), 0};
}

// Lets windows that were never focused have a summary later. Those without a key are skipped, and
// dirty_ is set only if something was added, so repeated calls with known windows cause no write.
void WindowUsageTracker::noteWindows(const QList<TileWindow>& windows) {
    if (!enabled_ || windows.isEmpty()) return;
    const QDateTime now = platform_.scheduler->now();
    for (const TileWindow& window : windows) {
        const std::optional<QString> k = windowKey(window.id, window.pid);
        if (!k || entries_.contains(*k)) continue;
        entries_.insert(*k, newEntry(now));
        dirty_ = true;
    }
}

std::optional<WindowUsageTracker::Summary> WindowUsageTracker::summary(const TileWindow& window) const {
    if (!enabled_) return std::nullopt;
    const std::optional<QString> k = windowKey(window.id, window.pid);
    if (!k) return std::nullopt;
    const auto it = entries_.constFind(*k);
    if (it == entries_.cend()) return std::nullopt;
    const QDateTime now = platform_.scheduler->now();
    Summary s;
    s.firstSeen = it->firstSeen;
    s.lastUsed = it->lastUsed;
    // The entry keeps an older day's total until a tick credits it again, so the dates are
    // compared here to show 0 instead.
    s.todaySeconds = it->day.toLocalTime().date() == now.toLocalTime().date() ? it->todaySeconds : 0;
    const QDateTime since = it->lastUsed.value_or(it->firstSeen);
    // The limit is inclusive: with 4 hours set, 14400 s since the last use, or since firstSeen
    // without one, makes the window unused.
    s.unused = double(since.msecsTo(now)) / 1000.0 >= unusedHours_ * 3600;
    return s;
}

}  // namespace wendlow

#include "moc_WindowUsageTracker.cpp"
