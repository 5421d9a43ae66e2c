/*
 * Credits focus time to single windows of other apps and keeps the totals as one JSON value in the
 * settings. Workspace signals and a repeating timer lead to probe(), which has a worker queue look
 * up the focused window; applyFocusedWindow() takes the answer on the main queue and makes that
 * window current_. tick() then adds elapsed time to the current entry, so the event handlers tick
 * before they change the window or a pause flag. Raising generation_ makes an answer still under
 * way stale, and dirty_ tells save() that there is something to write.
 */
#include "services/windowlayout/WindowUsageTracker.h"

#include "platform/LooseValue.h"
#include "services/core/ReferenceDate.h"
#include "services/core/Shared.h"
#include "services/usage/UsageTracker.h"
#include "services/windowlayout/TileWindow.h"
#include "services/windowlayout/TraceText.h"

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
// A number that gives no date becomes an invalid QDateTime; the entry itself is still kept.
QDateTime decodeDate(double seconds) {
    return dateFromSecondsSinceReferenceDate(seconds).value_or(QDateTime()).toLocalTime();
}
// Goes through the calendar date instead of subtracting hours, so days of 23 or 25 hours also get
// their real start.
QDateTime startOfDay(const QDateTime& date) { return date.toLocalTime().date().startOfDay(); }

// Whole units of a count of seconds. A damaged history or a wild clock can give values far
// beyond any real one; they are held to a range every integer form can show.
qint64 wholeUnits(double seconds, double unit) {
    const double units = std::floor(seconds / unit);
    // Written as a negation so that NaN also ends here; a plain "units <= 0" would let it through
    // to the cast.
    if (!(units > 0)) return 0;
    // The cap comes before the cast because converting a double outside the range of qint64 is
    // undefined. An ordinary value is just floored: 150 s in units of 60 gives 2.
    return qint64(std::min(units, 1e15));
}

}  // namespace

QString WindowUsageTracker::Summary::lastUsedText(const QDateTime& now) const {
    if (!lastUsed) return QStringLiteral("Not used yet");
    // Negative when the clock was set back after the last use, which then reads as "just now".
    // Each later step rounds down: 7199 s is "1h ago" and 90000 s is "1d ago".
    const double seconds = double(lastUsed->msecsTo(now)) / 1000.0;
    if (seconds < 60) return QStringLiteral("Used just now");
    if (seconds < 3600) return QStringLiteral("Last used %1m ago").arg(wholeUnits(seconds, 60));
    if (seconds < 86400) return QStringLiteral("Last used %1h ago").arg(wholeUnits(seconds, 3600));
    return QStringLiteral("Last used %1d ago").arg(wholeUnits(seconds, 86400));
}

QString WindowUsageTracker::Summary::todayText() const {
    if (!(todaySeconds > 0)) return QStringLiteral("No active time today");
    if (todaySeconds < 60) return QStringLiteral("Under 1m today");
    const qint64 minutes = wholeUnits(todaySeconds, 60);
    if (minutes <= 59) return QStringLiteral("%1m today").arg(minutes);
    // For example 3725 s is 62 whole minutes, shown as "1h 2m today".
    return QStringLiteral("%1h %2m today").arg(minutes / 60).arg(minutes % 60);
}

WindowUsageTracker::WindowUsageTracker(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    const platform::Defaults& defaults = platform_.defaults->standard();
    enabled_ = platform::loose::boolean(defaults.value(enabledKey)).value_or(true);
    // A missing setting reads as 0, which is not among the accepted choices and so becomes 2
    // hours.
    const double hours = platform::loose::number(defaults.value(unusedHoursKey)).value_or(0);
    unusedHours_ = (hours == 1 || hours == 2 || hours == 4 || hours == 8 || hours == 24) ? hours : 2;
    // Window numbers and process IDs start afresh with every boot, so keys carry the boot time.
    const QDateTime boot = platform_.system ? platform_.system->bootTime() : QDateTime();
    // Without a boot time a random ID stands in. Keys then match this run alone, so load() passes
    // over everything stored before.
    boot_ = boot.isValid() ? QString::number(boot.toSecsSinceEpoch()) : QUuid::createUuid().toString(QUuid::WithoutBraces);
    lastTick_ = lastSave_ = uptime();
    queue_ = platform_.scheduler->makeSerialQueue(QStringLiteral("com.wendlow.window-usage"));
    // Comes after boot_ is set, because load() filters the stored keys by it.
    load();
}

WindowUsageTracker::~WindowUsageTracker() = default;

double WindowUsageTracker::uptime() const { return double(platform_.scheduler->monotonicMs()) / 1000.0; }

// Fills a local table and assigns it at the end, so an early return leaves entries_ empty rather
// than half filled. The format check precedes the boot filter, which means a malformed entry of an
// earlier boot also discards the whole history.
void WindowUsageTracker::load() {
    const QJsonDocument doc = QJsonDocument::fromJson(platform_.defaults->standard().dataValue(storageKey));
    if (!doc.isObject()) return;
    QHash<QString, Entry> loaded;
    const QJsonObject history = doc.object();
    for (auto it = history.begin(); it != history.end(); ++it) {
        const QJsonObject e = it.value().toObject();
        if (!it.value().isObject() || !e.value("firstSeen").isDouble() || !e.value("day").isDouble() ||
            !e.value("todaySeconds").isDouble() || (e.contains("lastUsed") && !e.value("lastUsed").isDouble()))
            return;  // unreadable: start empty, the next write replaces it
        // The colon is part of the prefix so that boot "170" does not match a key starting with
        // "1700:".
        if (!it.key().startsWith(boot_ + ':')) continue;  // a window of an earlier boot
        Entry entry;
        entry.firstSeen = decodeDate(e.value("firstSeen").toDouble());
        if (e.contains("lastUsed")) entry.lastUsed = decodeDate(e.value("lastUsed").toDouble());
        entry.day = decodeDate(e.value("day").toDouble());
        entry.todaySeconds = e.value("todaySeconds").toDouble();
        loaded.insert(it.key(), entry);
    }
    entries_ = loaded;
}

// The new value is in place before start() runs, since start() returns at once while enabled_ is
// false. An unchanged value neither writes the setting nor emits the signal.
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

// The constructor accepts 1, 2, 4, 8 or 24 when it reads this back; any other number stored here
// comes back as 2.
void WindowUsageTracker::setUnusedHours(double hours) {
    unusedHours_ = hours;
    platform_.defaults->standard().setValue(unusedHoursKey, hours);
    emit unusedHoursChanged();
}

void WindowUsageTracker::start() {
    // A nonzero timer_ doubles as the mark of being started, which keeps a second call from
    // connecting the signals twice.
    if (!enabled_ || timer_) return;
    // Sleep and lock signals are not followed while stopped, so flags left from before could be
    // out of date.
    locked_ = sleeping_ = false;
    // Without this the first tick would measure from the last tick before the stop.
    lastTick_ = uptime();
    platform::Workspace* workspace = platform_.workspace;
    // The connections are collected so that stop() can undo them; otherwise a restart would handle
    // each event twice.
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
            // Ticks before probing, because the probe may drop the current window and the time up
            // to now still belongs to it.
            tick();
            probe(false);
        },
        this);
    probe(true);
}

// The last tick and save come first, while current_ still names the window that is owed the time.
// After that the raised generation makes applyFocusedWindow() ignore a query still on the worker
// queue.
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
    // When a pause begins, the probe inside returns without a query, so no window stays current;
    // when it ends, the focused window is looked up afresh.
    resetFocus();
    save();
}

void WindowUsageTracker::resetFocus() {
    ++generation_;
    // Has to go with the raised generation: a stale answer returns before clearing this flag, and
    // a flag left set would block every later probe.
    queryPending_ = false;
    current_.reset();
    lastTick_ = uptime();  // reset at both ends of a pause, so the paused time is never credited
    probe(true);
}

// Between this reset and the next answer no window is current, so the short time the query takes
// is credited to none.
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
    // Unforced calls come from the timer and are spaced out, by a different interval depending on
    // whether focus changes are being signalled. A forced call skips this wait but not the pending
    // check below.
    if (!force && now - lastProbe_ < (hasObserver_ ? probeIntervalWithObserver : probeIntervalWithoutObserver)) return;
    if (queryPending_) return;
    const std::optional<platform::RunningApp> app = platform_.workspace->frontmostApplication();
    // The tracker's own app is left out. A valid launch date is required because it becomes part
    // of the window's key.
    const bool qualifies = platform_.windowControl && platform_.windowControl->isTrusted() && app &&
                           app->pid != platform_.workspace->ownPid() && app->launchDate.isValid();
    if (!qualifies) {
        current_.reset();
        detachObserver();
        return;
    }
    bool attach = false;
    // The same app keeps its observer; a different process ID drops the old one and asks for a new
    // one with this query.
    if (!observedPID_ || *observedPID_ != app->pid) {
        detachObserver();
        attach = true;
    }
    queryPending_ = true;
    lastProbe_ = now;
    const qint64 pid = app->pid;
    // The answer carries this number back, so applyFocusedWindow() can tell whether focus was
    // reset in the meantime.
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
        // A window number of 0 counts as no window. The answer is sent back in that case too,
        // since its arrival is what clears queryPending_.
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
    // Another app came to the front while the query ran, so the answer is dropped and the new app
    // is asked for at once.
    if (!app || app->pid != answer.pid) {
        probe(true);
        return;
    }
    tick();  // credits the time so far to the previous window
    if (answer.attach) {
        hasObserver_ = answer.observer;
        observedPID_ = answer.pid;  // also after a failed attempt: no retry until another app comes
    }
    // The app is in front without a usable window; nothing is credited until a later probe finds
    // one.
    if (!answer.windowID) {
        current_.reset();
        return;
    }
    const QString k = key(answer.pid, answer.launchDate, *answer.windowID);
    const QDateTime now = platform_.scheduler->now();
    auto it = entries_.find(k);
    if (it == entries_.end()) it = entries_.insert(k, newEntry(now));
    const double idle = UsageTracker::shared().secondsSinceLastUserInput();
    // Focus alone is not use: a window that comes forward while the user is idle gets an entry but
    // no new lastUsed.
    if (UsageTracker::shared().idleThreshold() > idle) it->lastUsed = now;
    current_ = k;
    dirty_ = true;
}

// The signal connection itself stays in place; onFocusedWindowChanged() ignores it while
// hasObserver_ is false. With no observed process, the next probe attaches again.
void WindowUsageTracker::detachObserver() {
    hasObserver_ = false;
    observedPID_.reset();
}

void WindowUsageTracker::tick() {
    const double now = uptime();
    const double interval = now - lastTick_;
    // Moves on even when nothing is credited below, so a dropped interval is not added to the next
    // one.
    lastTick_ = now;
    const QDateTime date = platform_.scheduler->now();
    // An interval over the limit of 15 s is dropped whole rather than cut to 15, as it is unknown
    // what happened during it.
    if (!paused() && interval > 0 && interval <= longestCreditedInterval && current_) {
        auto it = entries_.find(*current_);
        if (it != entries_.end()) {
            const double idle = UsageTracker::shared().secondsSinceLastUserInput();
            const double threshold = UsageTracker::shared().idleThreshold();
            // The part of the interval after the user went idle does not count.
            const double credit = std::max(0.0, interval - std::max(0.0, idle - threshold));
            const QDateTime today = startOfDay(date);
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
    // Set even when there is nothing to write, so that tick() waits a full saveInterval before
    // calling again.
    lastSave_ = uptime();
    if (!dirty_) return;
    if (entries_.size() > historyLimit) {
        std::vector<std::pair<QDateTime, QString>> byRecency;
        byRecency.reserve(size_t(entries_.size()));
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            byRecency.emplace_back(it->lastUsed.value_or(it->firstSeen), it.key());
        // Puts the historyLimit most recent entries in front without sorting the rest. The size
        // check above guarantees that the middle position lies before the end. A window that was
        // never used ranks by when it was first seen.
        std::nth_element(byRecency.begin(), byRecency.begin() + historyLimit, byRecency.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto it = byRecency.begin() + historyLimit; it != byRecency.end(); ++it) entries_.remove(it->second);
    }
    QJsonObject history;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        QJsonObject e{{"firstSeen", encodeDate(it->firstSeen)},
                      {"day", encodeDate(it->day)},
                      {"todaySeconds", it->todaySeconds}};
        if (it->lastUsed) e.insert("lastUsed", encodeDate(*it->lastUsed));
        history.insert(it.key(), e);
    }
    // A failed write leaves dirty_ set, so a later save tries again with the whole history.
    if (platform_.defaults->standard().setValue(storageKey, QJsonDocument(history).toJson(QJsonDocument::Compact)))
        dirty_ = false;
}

std::optional<QDateTime> WindowUsageTracker::launchDate(qint64 pid) const {
    for (const platform::RunningApp& app : platform_.workspace->runningApplications())
        if (app.pid == pid) return app.launchDate.isValid() ? std::optional(app.launchDate) : std::nullopt;
    return std::nullopt;
}

// The launch time tells apart two processes that got the same ID within one boot. The key begins
// with boot_ and a colon, which load() relies on.
QString WindowUsageTracker::key(qint64 pid, const QDateTime& launchDate, quint32 windowID) const {
    const double launch = double(launchDate.toMSecsSinceEpoch()) / 1000.0;
    return QStringLiteral("%1:%2:%3:%4").arg(boot_).arg(pid).arg(TraceText::number(launch)).arg(windowID);
}

std::optional<QString> WindowUsageTracker::windowKey(quint32 windowID, qint64 pid) const {
    const std::optional<QDateTime> launch = launchDate(pid);
    // An app that has quit, or has no valid launch date, gives no key, and callers then skip the
    // window.
    if (!launch) return std::nullopt;
    return key(pid, *launch, windowID);
}

WindowUsageTracker::Entry WindowUsageTracker::newEntry(const QDateTime& now) const {
    return Entry{now, std::nullopt, startOfDay(now), 0};
}

// Gives windows an entry before they ever get focus, so summary() can measure how long they have
// gone unused. Known windows keep their entry, and the write waits for the next save.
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
    // A total left from an earlier day reads as 0 here; the entry itself is reset by the next tick
    // that credits it.
    s.todaySeconds = it->day.toLocalTime().date() == now.toLocalTime().date() ? it->todaySeconds : 0;
    const QDateTime since = it->lastUsed.value_or(it->firstSeen);
    // A window without any use counts from firstSeen. With a setting of 2 hours, exactly 7200 s
    // already counts as unused.
    s.unused = double(since.msecsTo(now)) / 1000.0 >= unusedHours_ * 3600;
    return s;
}

}  // namespace wendlow

#include "moc_WindowUsageTracker.cpp"
