/*
 * Counts Space switches and opened shortcuts, keeps the list of recent Spaces, holds the tracking
 * settings, and exports, imports, clears and deletes usage data. The constructor first moves over
 * what the settings file still held, then fills the members from the record store and the settings
 * file, and last listens to SpaceSwitcher, whose signal runs recordSpaceSwitch and
 * recordRecentSpace. In the counter and settings methods a change goes to the member first, then
 * to storage, then out as a signal. Daily counters and past days' seconds are read from `records_`
 * when needed instead. A UsageExport carries the state between the tracker and JSON; the helpers
 * at the top parse and write the text forms.
 */
#include "services/usage/UsageTracker.h"

#include "platform/LooseValue.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceSwitcher.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTrackerInternal.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wendlow {

// The strings are what gets looked up in storage, so changing one leaves the value stored under
// the old string unread. The first launch date and the three tracking settings are read from the
// settings file, the counts, the month, the recent Spaces and the last-left times from the record
// store.
const QString usage_detail::kShortcutOpened = QStringLiteral("usage_shortcutOpened");
const QString usage_detail::kSpacesSwitched = QStringLiteral("usage_spacesSwitched");
const QString usage_detail::kMonthSwitchCount = QStringLiteral("usage_monthSwitchCount");
const QString usage_detail::kCurrentMonth = QStringLiteral("usage_currentMonth");
const QString usage_detail::kFirstLaunchDate = QStringLiteral("usage_firstLaunchDate");
const QString usage_detail::kTimeTrackingEnabled = QStringLiteral("usage_timeTrackingEnabled");
const QString usage_detail::kIdleThreshold = QStringLiteral("usage_idleThreshold");
const QString usage_detail::kShowInactiveTime = QStringLiteral("usage_showInactiveTime");
const QString usage_detail::kRecentSpaces = QStringLiteral("usage_recentSpaces");
const QString usage_detail::kLastLeftBySpace = QStringLiteral("usage_lastLeftBySpace");
const QString usage_detail::kTimeBySpaceDaily = QStringLiteral("usage_timeBySpaceDailyV2");
const QString usage_detail::kAppTimeBySpaceDaily = QStringLiteral("usage_appTimeBySpaceDaily");
const QString usage_detail::kDailyUsage = QStringLiteral("usage_daily");
const QString usage_detail::kSessions = QStringLiteral("usage_manualSessions");

WENDLOW_DEFINE_SHARED(UsageTracker)

using namespace usage_detail;

namespace usage_detail {

// The caller has built `line` before the check, so with verbose logging off only the writing is
// saved, not the formatting.
void verbose(const QString& line) {
    if (verboseLogging()) WLOG(line);
}

// Gives the shortest text that reads back as the same number, with ".0" added where it would look
// like an integer: 30 becomes "30.0", while 0.5 and 1e+20 stay as they are. Infinity and NaN get
// no suffix.
QString doubleText(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Accepts an optional sign followed by ASCII digits and nothing else: "+7" gives 7 and "-3" gives
// -3, while "", "+", "7a" and 9223372036854775808, one above the qint64 maximum, give none.
std::optional<qint64> parseSpaceID(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // `i` is the length of the sign, so a text that ends there has a sign but no digits.
    int i = (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (int k = i; k < text.size(); ++k)
        if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9')) return std::nullopt;
    // toLongLong refuses a "+" sign; it reports overflow.
    bool ok = false;
    const qint64 value = (text[0] == QLatin1Char('+') ? text.mid(1) : text).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Returns an array or an object, and Undefined for everything else, including empty data and
// broken JSON. Callers need no error path: toObject() on Undefined is simply an empty object.
QJsonValue parseJson(const QByteArray& data) {
    if (data.isEmpty()) return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    if (doc.isArray()) return doc.array();
    if (doc.isObject()) return doc.object();
    return QJsonValue(QJsonValue::Undefined);
}

// Meant for arrays and objects, the two kinds a JSON document can hold at its top; a value of
// another kind is written as an empty object.
QByteArray compact(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// Tab and carriage return count as well as the four signs, so a cell cannot hide its formula
// character behind one of them.
bool startsAsFormula(const QString& text) {
    static const QString triggers = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && triggers.contains(text.front());
}

QString csvQuoted(const QString& text) {
    // A spreadsheet runs a cell that begins like a formula; the apostrophe makes it text.
    QString out = startsAsFormula(text) ? QLatin1Char('\'') + text : text;
    // Doubling the quotes is how CSV keeps a quote inside a quoted cell: =A"1 first gains its
    // apostrophe, then comes out as "'=A""1".
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Leaves a field bare when nothing in it needs quoting. A signed integer is let through although
// it starts like a formula, so -5 stays a number in the spreadsheet, while -5+A1 goes to csvQuoted
// and becomes text.
QString csvField(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    const bool plain = !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
                       !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    if (plain && (!startsAsFormula(text) || number.match(text).hasMatch())) return text;
    return csvQuoted(text);
}

// NaN, infinity, zero and negative values all give the default, so a caller gets a finite
// threshold above zero for them too.
double usableIdleThreshold(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : kDefaultIdleThreshold;
}

}  // namespace usage_detail

namespace {

// Names of the two counters inside a day's row. incrementDailyUsage creates and raises them by
// these names, so they are part of the stored data.
const QString kShortcutCounter = QStringLiteral("shortcut");
const QString kSwitchCounter = QStringLiteral("switch");

// Counters (an imported one may already be at the limit) stop at the largest value instead
// of wrapping round.
qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum can overflow only when both operands have the same sign, so the sign of `b` alone
    // tells which limit was passed: the largest value plus 1 stays the largest value.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

}  // namespace

UsageTracker::UsageTracker(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform), backup_(platform.defaults->standard()), records_(*platform.records) {
    platform::Defaults& d = defaults();
    if (const QString aside = platform.records->keptAsidePath(); !aside.isEmpty())
        WLOG(QStringLiteral("[UsageTracker] Could not read the record store (%1); it was kept as %2 and tracking goes "
                            "on in a new one")
                 .arg(platform.records->lastError(), aside));
    // Has to run before the reads below: the counts, the month and the recent Spaces are taken
    // from the record store alone, and a value still sitting in the settings file would count as
    // absent.
    records_.migrateFrom(d, backup_);
    lastSaveTime_ = now();
    lastPeriodicFinalize_ = now();
    shortcutOpenedCount_ = storedCount(kShortcutOpened);
    spacesSwitchedCount_ = storedCount(kSpacesSwitched);
    monthSwitchCount_ = storedCount(kMonthSwitchCount);
    currentMonth_ = QString::fromUtf8(records_.storedValue(kCurrentMonth).value_or(QByteArray()));
    // Tracking is on until the user has stored a choice.
    timeTrackingEnabled_ = d.contains(kTimeTrackingEnabled) ? d.boolValue(kTimeTrackingEnabled, true) : true;
    showInactiveTime_ = d.boolValue(kShowInactiveTime, false);
    // A threshold that yields no number becomes 0.0 here, which usableIdleThreshold turns into the
    // default.
    idleThreshold_ = usableIdleThreshold(platform::loose::number(d.value(kIdleThreshold)).value_or(0.0));
    recentSpaceIDs_ =
        UsageJson::decodeIDs(parseJson(records_.storedValue(kRecentSpaces).value_or(QByteArray()))).value_or(QList<qint64>());
    const QVariant first = d.value(kFirstLaunchDate);
    // Only a valid QDateTime counts as a stored first launch. Anything else makes this moment the
    // first launch and stores it, so that the next start finds it.
    if (first.metaType() == QMetaType::fromType<QDateTime>() && first.toDateTime().isValid()) {
        firstLaunchDate_ = first.toDateTime();
    } else {
        firstLaunchDate_ = now();
        d.setValue(kFirstLaunchDate, firstLaunchDate_);
    }
    // Needs the month and its count read above: if the stored month is over, the count starts
    // again from 0 before anyone can read it.
    resetMonthIfNeeded();
    currentDayPrefix_ = todayKey();
    loadTodayTimeData();
    loadTodayAppTimeData();
    if (timeTrackingEnabled_) {
        startIdleMonitoring();
        startAppTracking();
    }
    loadSessions();

    // Every switch made through the anchor windows is counted while it starts, its rows
    // stored together.
    connect(&SpaceSwitcher::shared(), &SpaceSwitcher::switchStarted, this, [this](qint64 spaceID) {
        // recordSpaceSwitch opens a transaction of its own, which runs inside this one, so the
        // counters, the recent list and the last-left time are committed together.
        records_.transaction([&] {
            recordSpaceSwitch();
            recordRecentSpace(spaceID);
            return true;
        });
    });
}

UsageTracker::~UsageTracker() {
    stopIdleMonitoring();
    // Books the open app stretch into memory only; what is not saved by then is lost, as
    // at any end without a flush.
    stopAppTracking();
}

platform::Defaults& UsageTracker::defaults() const { return platform_.defaults->standard(); }

QDateTime UsageTracker::now() const { return platform_.scheduler->now(); }

QString UsageTracker::todayKey() const { return dayKey(now()); }

// An absent value reads as 0, and so does one that is not a whole number, since toLongLong returns
// 0 when it fails.
qint64 UsageTracker::storedCount(const QString& key) const {
    return records_.storedValue(key).value_or(QByteArray()).toLongLong();
}

// Uses local time, so the month turns at the user's midnight: 23:30 UTC on the last day of January
// already counts as February one hour east of UTC.
QString UsageTracker::monthKey() const { return now().toLocalTime().toString(QStringLiteral("yyyy-MM")); }

// --- settings ---

void UsageTracker::setTimeTrackingEnabled(bool enabled) {
    // Turning off closes the running period while it still counts.
    if (!enabled) flushCurrentTimeTracking();
    timeTrackingEnabled_ = enabled;
    defaults().setValue(kTimeTrackingEnabled, enabled);
    emit timeTrackingEnabledChanged();
    if (enabled) {
        // If a Space was already being followed, its time starts again at once instead of waiting
        // for the next switch; with none known, no period is opened here.
        if (currentTrackingSpaceID_) startTimeTracking(*currentTrackingSpaceID_);
        startIdleMonitoring();
        startAppTracking();
    } else {
        stopIdleMonitoring();
        stopAppTracking();
    }
}

// Without an input source the answer is 0, as if the user had just touched a key, so a missing
// source does not look like idleness.
double UsageTracker::secondsSinceLastUserInput() const {
    return platform_.input ? platform_.input->secondsSinceLastInput() : 0;
}

// Takes the value as given. The bounds are applied around it: importUsageData passes its value
// through usableIdleThreshold first, and the constructor does so when it reads the setting back.
void UsageTracker::setIdleThreshold(double seconds) {
    idleThreshold_ = seconds;
    defaults().setValue(kIdleThreshold, seconds);
    emit idleThresholdChanged();
}

void UsageTracker::setShowInactiveTime(bool show) {
    showInactiveTime_ = show;
    defaults().setValue(kShowInactiveTime, show);
    emit showInactiveTimeChanged();
}

// --- counters ---

void UsageTracker::resetMonthIfNeeded() {
    // Any difference from the stored month starts a new count, so a clock set back into an earlier
    // month resets it as well as a new month does.
    const QString month = monthKey();
    if (month == currentMonth_) return;
    currentMonth_ = month;
    monthSwitchCount_ = 0;
    // Month and count go in together, so the store does not end up with the new month beside the
    // old month's count. The first write that fails ends the chain and makes the transaction
    // report failure.
    records_.transaction([&] {
        return records_.putValue(kCurrentMonth, currentMonth_.toUtf8()) &&
               records_.putValue(kMonthSwitchCount, QByteArray::number(monthSwitchCount_));
    });
    emit monthSwitchCountChanged();
}

void UsageTracker::incrementDailyUsage(const QString& counter) {
    const QString day = todayKey();
    QMap<QString, qint64> counters = records_.dailyCounters(day);
    // A day without a row starts with both counters, so the first switch of a day stores shortcut
    // 0 and switch 1 rather than a row with one name missing.
    if (counters.isEmpty()) counters = {{kShortcutCounter, 0}, {kSwitchCounter, 0}};
    counters[counter] = saturatingAdd(counters[counter], 1);
    records_.putDailyCounters(day, counters);
}

void UsageTracker::recordSpaceSwitch() {
    records_.transaction([&] {
        spacesSwitchedCount_ = saturatingAdd(spacesSwitchedCount_, 1);
        records_.putValue(kSpacesSwitched, QByteArray::number(spacesSwitchedCount_));
        emit spacesSwitchedCountChanged();
        incrementDailyUsage(kSwitchCounter);
        // Must come before the increment. With 12 switches counted last month, the first one of
        // the new month goes from 12 to 0 and then to 1; the other way round it would be wiped to
        // 0.
        resetMonthIfNeeded();
        monthSwitchCount_ = saturatingAdd(monthSwitchCount_, 1);
        records_.putValue(kMonthSwitchCount, QByteArray::number(monthSwitchCount_));
        emit monthSwitchCountChanged();
        return true;
    });
}

void UsageTracker::recordShortcutOpened() {
    records_.transaction([&] {
        shortcutOpenedCount_ = saturatingAdd(shortcutOpenedCount_, 1);
        records_.putValue(kShortcutOpened, QByteArray::number(shortcutOpenedCount_));
        emit shortcutOpenedCountChanged();
        incrementDailyUsage(kShortcutCounter);
        return true;
    });
}

// Reads the stored seconds back as UTC dates by Space ID. An entry whose key is no ID or whose
// number is out of range is skipped alone; the others are still returned.
QHash<qint64, QDateTime> UsageTracker::lastLeftDates() const {
    QHash<qint64, QDateTime> dates;
    const QJsonObject stored = lastLeftBySpace();
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        const std::optional<qint64> id = parseSpaceID(it.key());
        const double seconds = it.value().toDouble();
        // Beyond about ±8000 years a stored number is no date (and no millisecond count).
        if (!id || !(std::fabs(seconds) < 2.5e11)) continue;
        // The first recent Space is the one in use. Its stored time is from before it was entered
        // again, so it is left out.
        if (!recentSpaceIDs_.isEmpty() && recentSpaceIDs_.first() == *id) continue;
        // 1.5 seconds become 1500 milliseconds. The bound checked above keeps the product below
        // 2.5e14, well inside qint64.
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
        if (date.isValid()) dates.insert(*id, date);
    }
    return dates;
}

// Keeps the list newest first and without duplicates. With [3, 1, 2], a switch to 2 stores the
// time at which 3 was left and gives [2, 3, 1]; a switch to 3 changes nothing, because 3 is
// already in front.
void UsageTracker::recordRecentSpace(qint64 spaceID) {
    // 0 is no Space: what the tracker publishes while it cannot read the desktop.
    if (spaceID == 0) return;
    if (!recentSpaceIDs_.isEmpty() && recentSpaceIDs_.first() == spaceID) return;
    if (!recentSpaceIDs_.isEmpty()) {
        // When the Space being left was last left, in seconds since 1970.
        QJsonObject lastLeft = lastLeftBySpace();
        // Keyed by the ID as decimal text, which lastLeftDates parses back; an earlier time for
        // the same Space is overwritten.
        lastLeft.insert(QString::number(recentSpaceIDs_.first()), double(now().toMSecsSinceEpoch()) / 1000.0);
        records_.putValue(kLastLeftBySpace, compact(lastLeft));
    }
    // The old position is removed before the ID is put in front, which keeps each ID in the list
    // once. The size limit then cuts from the end, where the longest unused Space stands.
    recentSpaceIDs_.removeAll(spaceID);
    recentSpaceIDs_.prepend(spaceID);
    if (recentSpaceIDs_.size() > kMaxRecentSpaces) recentSpaceIDs_.resize(kMaxRecentSpaces);
    saveRecentSpaces();
    emit recentSpaceIDsChanged();
}

// Finds the most recently used Space that still exists and, when `display` is set, lies on that
// display. With recent IDs [5, 8, 3], where 8 is on another display than the one asked for and 3
// is on it, the result is 3. An ID no longer among allSpaces() is passed over, and none is
// returned when no ID fits.
std::optional<SpaceTracker::SpaceInfo> UsageTracker::previousSpace(const SpaceTracker& spaces,
                                                                  const std::optional<QString>& display) const {
    // Starts at 1 because the entry at 0 is the Space last switched to, not an earlier one.
    for (qsizetype i = 1; i < recentSpaceIDs_.size(); ++i) {
        // Across every display a switch to the current Space goes nowhere; one display's
        // current Space is still where the key takes the focus.
        if (!display && recentSpaceIDs_[i] == spaces.currentSpaceID()) continue;
        for (const SpaceTracker::SpaceInfo& s : spaces.allSpaces()) {
            if (s.id != recentSpaceIDs_[i]) continue;
            if (!display || s.displayUUID == *display) return s;
            // The Space was found but is on the wrong display, so the search goes on with the next
            // recent ID.
            break;
        }
    }
    return std::nullopt;
}

void UsageTracker::saveRecentSpaces() { records_.putValue(kRecentSpaces, compact(UsageJson::encodeIDs(recentSpaceIDs_))); }

QJsonObject UsageTracker::lastLeftBySpace() const {
    const QJsonValue stored = parseJson(records_.storedValue(kLastLeftBySpace).value_or(QByteArray()));
    // A value that is not a number makes the whole record unreadable.
    const QJsonObject object = stored.toObject();
    // The result is then an empty record, and the next recordRecentSpace writes a new one in its
    // place holding just the Space being left.
    for (const QJsonValue& v : object)
        if (!v.isDouble()) return {};
    return object;
}

// --- stored tables ---

SpaceTimeTable UsageTracker::loadTimeData() { return sanitized(records_.spaceTimes()); }

// Works on its own copy of the table: entries out of range are set to zero in the copy that is
// returned, and then written back to the store, so the next load does not find them again.
SpaceTimeTable UsageTracker::sanitized(SpaceTimeTable table) {
    QMap<QString, QMap<QString, SpaceTimeEntry>> repaired;
    for (auto day = table.begin(); day != table.end(); ++day) {
        for (auto e = day->begin(); e != day->end(); ++e) {
            const SpaceTimeEntry& entry = e.value();
            // Both ends are allowed: 0 and kMaxSecondsPerDayEntry itself are kept.
            const auto outOfBounds = [](qint64 s) { return s < 0 || s > kMaxSecondsPerDayEntry; };
            if (!outOfBounds(entry.activeSeconds) && !outOfBounds(entry.inactiveSeconds)) continue;
            WLOG(QStringLiteral("[UsageTracker] Sanitized corrupted entry: %1/%2 had active=%3, inactive=%4")
                     .arg(day.key(), e.key())
                     .arg(entry.activeSeconds)
                     .arg(entry.inactiveSeconds));
            // One bad number discards both: active -5 with inactive 600 becomes 0 and 0, since the
            // entry as a whole is no longer believed.
            e.value() = SpaceTimeEntry{};
            repaired[day.key()].insert(e.key(), e.value());
        }
    }
    // Just the repaired Spaces are passed. putSpaceTimes replaces the rows it is given and leaves
    // the day's others alone, so the sound entries are not rewritten.
    for (auto day = repaired.cbegin(); day != repaired.cend(); ++day) records_.putSpaceTimes(day.key(), day.value());
    return table;
}

void UsageTracker::saveTimeData(const SpaceTimeTable& table) { records_.replaceSpaceTimes(table); }

DailyCounterTable UsageTracker::loadDailyUsage() const { return records_.dailyCounters(); }

void UsageTracker::saveDailyUsage(const DailyCounterTable& table) { records_.replaceDailyCounters(table); }

// --- export, import, clear and delete ---

UsageTracker::UsageExport UsageTracker::exportUsageData() {
    // Comes first because the time table below is read from the store, not from memory, and would
    // otherwise lack the running period.
    flushCurrentTimeTracking();
    UsageExport e;
    e.timeTrackingEnabled = timeTrackingEnabled_;
    e.idleThreshold = idleThreshold_;
    e.showInactiveTime = showInactiveTime_;
    e.shortcutOpenedCount = shortcutOpenedCount_;
    e.spacesSwitchedCount = spacesSwitchedCount_;
    e.firstLaunchDate = firstLaunchDate_;
    e.monthSwitchCount = monthSwitchCount_;
    e.currentMonth = currentMonth_;
    e.recentSpaceIDs = recentSpaceIDs_;
    // Goes through sanitized(), so an export carries no seconds outside the allowed range, and
    // making one can repair rows in the store.
    e.timeBySpaceDaily = loadTimeData();
    e.dailyUsage = loadDailyUsage();
    e.sessions = sessions_;
    return e;
}

void UsageTracker::importUsageData(const UsageExport& snapshot) {
    // The running time belongs to the data about to be replaced, so it is booked before the
    // imported tables go in rather than on top of them.
    flushCurrentTimeTracking();
    setTimeTrackingEnabled(snapshot.timeTrackingEnabled);
    // A threshold of 0, below 0 or not a number would book every second as idle or none.
    setIdleThreshold(usableIdleThreshold(snapshot.idleThreshold));
    setShowInactiveTime(snapshot.showInactiveTime);

    shortcutOpenedCount_ = snapshot.shortcutOpenedCount;
    spacesSwitchedCount_ = snapshot.spacesSwitchedCount;
    firstLaunchDate_ = snapshot.firstLaunchDate;
    monthSwitchCount_ = snapshot.monthSwitchCount;
    // Taken over as it is. If the snapshot comes from an earlier month, its count shows until the
    // next counted switch, when resetMonthIfNeeded clears it.
    currentMonth_ = snapshot.currentMonth;
    recentSpaceIDs_ = snapshot.recentSpaceIDs;
    platform::Defaults& d = defaults();
    d.setValue(kFirstLaunchDate, firstLaunchDate_);
    // The three counts and their month are stored all or none, so an imported count does not stand
    // beside a month it was not counted in.
    records_.transaction([&] {
        return records_.putValue(kShortcutOpened, QByteArray::number(shortcutOpenedCount_)) &&
               records_.putValue(kSpacesSwitched, QByteArray::number(spacesSwitchedCount_)) &&
               records_.putValue(kMonthSwitchCount, QByteArray::number(monthSwitchCount_)) &&
               records_.putValue(kCurrentMonth, currentMonth_.toUtf8());
    });
    saveRecentSpaces();

    saveTimeData(snapshot.timeBySpaceDaily);
    saveDailyUsage(snapshot.dailyUsage);
    sessions_ = snapshot.sessions;
    saveSessions();
    // Needs the imported table already in the store, since today's totals in memory still come
    // from before the import.
    loadTodayTimeData();
    if (timeTrackingEnabled_) startIdleMonitoring();

    // Sent last, when members and tables have all been replaced, so a slot that reads several
    // values at once sees one consistent state. The three setters above have already sent their
    // own signals.
    emit shortcutOpenedCountChanged();
    emit spacesSwitchedCountChanged();
    emit firstLaunchDateChanged();
    emit monthSwitchCountChanged();
    emit recentSpaceIDsChanged();
    emit sessionsChanged();
    emit changed();
}

// Forgets the running period without booking it, empties today's totals and the stored tables,
// then begins a new period for the current Space if tracking is on. The counters, the recent
// Spaces and the session list in memory are left as they are.
void UsageTracker::clearTimeTrackingData() {
    todayTimeBySpace_.clear();
    currentPeriodStartTime_.reset();
    // "All time data" includes the per-app split, which would otherwise still show.
    todayAppTimeBySpace_.clear();
    records_.removeTimeTables();
    // The open app stretch goes on but counts from now; with its old start, time from before the
    // clearing would be booked again later.
    if (currentAppStartTime_) currentAppStartTime_ = now();
    // The changes waiting to be saved were part of what has just been erased.
    pendingTimeChanges_ = false;
    emit todayTimeBySpaceChanged();
    emit todayAppTimeBySpaceChanged();
    if (timeTrackingEnabled_ && currentTrackingSpaceID_) {
        currentPeriodStartTime_ = now();
        WLOG(QStringLiteral("[UsageTracker] Cleared time data, restarted tracking for space %1").arg(*currentTrackingSpaceID_));
    }
}

// Removes the Space from today's totals in memory as well as from every stored day; otherwise the
// totals still held here could be saved again. The name given to the Space is reset too.
void UsageTracker::deleteSpaceData(qint64 spaceID) {
    const QString key = QString::number(spaceID);
    todayTimeBySpace_.remove(spaceID);
    emit todayTimeBySpaceChanged();
    // Its apps go with it; its seconds inside sessions stay with the sessions.
    if (todayAppTimeBySpace_.remove(spaceID) > 0) emit todayAppTimeBySpaceChanged();
    records_.removeSpace(key);
    SettingsManager::shared().resetName(spaceID);
    WLOG(QStringLiteral("[UsageTracker] Deleted all data for space %1").arg(spaceID));
}

// --- the export record ---

namespace {
// These names are the format of the export. toJson and fromJson share them, and since fromJson
// requires each one, renaming any of them makes earlier exports unreadable.
const QString kEnabledKey = QStringLiteral("timeTrackingEnabled");
const QString kThresholdKey = QStringLiteral("idleThreshold");
const QString kShowInactiveKey = QStringLiteral("showInactiveTime");
const QString kShortcutKey = QStringLiteral("shortcutOpenedCount");
const QString kSwitchedKey = QStringLiteral("spacesSwitchedCount");
const QString kFirstLaunchKey = QStringLiteral("firstLaunchDate");
const QString kMonthCountKey = QStringLiteral("monthSwitchCount");
const QString kMonthKey = QStringLiteral("currentMonth");
const QString kRecentKey = QStringLiteral("recentSpaceIDs");
const QString kTimeKey = QStringLiteral("timeBySpaceDaily");
const QString kDailyKey = QStringLiteral("dailyUsage");
const QString kSessionsKey = QStringLiteral("sessions");
// Starts the error messages, which name the place of the fault, as in "usageData.idleThreshold:
// not a number".
const QString kContext = QStringLiteral("usageData");
}  // namespace

// Writes the twelve keys fromJson requires. `dates` sets how the first launch and the session
// dates are written, so reading the record back needs the same form. The time per app is not part
// of it.
QJsonObject UsageTracker::UsageExport::toJson(JsonDateForm dates) const {
    return QJsonObject{{kEnabledKey, timeTrackingEnabled},
                       {kThresholdKey, idleThreshold},
                       {kShowInactiveKey, showInactiveTime},
                       {kShortcutKey, shortcutOpenedCount},
                       {kSwitchedKey, spacesSwitchedCount},
                       {kFirstLaunchKey, UsageJson::encodeDate(firstLaunchDate, dates)},
                       {kMonthCountKey, monthSwitchCount},
                       {kMonthKey, currentMonth},
                       {kRecentKey, UsageJson::encodeIDs(recentSpaceIDs)},
                       {kTimeKey, spaceTimeTableToJson(timeBySpaceDaily)},
                       {kDailyKey, dailyCounterTableToJson(dailyUsage)},
                       {kSessionsKey, sessionsToJson(sessions, dates)}};
}

// Reads the keys one after another and stops at the first that is missing or of the wrong kind, so
// `error` describes one fault. The result is a complete record or none; a half-filled one is not
// returned.
std::optional<UsageTracker::UsageExport> UsageTracker::UsageExport::fromJson(const QJsonValue& value,
                                                                             JsonDateForm dates, QString* error) {
    if (!value.isObject()) {
        UsageJson::fail(error, kContext + QStringLiteral(": not an object"));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    UsageExport e;
    QJsonValue v;
    // Every key is required (fetched into `v`), and each must hold its kind of value.
    auto read = [&](const QString& key, bool kindOk, const char* kind) {
        if (!kindOk) UsageJson::fail(error, QStringLiteral("%1.%2: not %3").arg(kContext, key, QLatin1String(kind)));
        return kindOk;
    };
    auto readBool = [&](const QString& key, bool* out) {
        // The order within the condition matters: requireKey fills `v` before its kind is tested,
        // and `||` skips the test when the key is missing.
        if (!UsageJson::requireKey(o, key, kContext, error, &v) || !read(key, v.isBool(), "a Boolean")) return false;
        *out = v.toBool();
        return true;
    };
    auto readInteger = [&](const QString& key, qint64* out) {
        if (!UsageJson::requireKey(o, key, kContext, error, &v)) return false;
        // Decoding is the check here: a number that decodeInteger does not accept gives none and
        // is reported as not an integer.
        const std::optional<qint64> n = UsageJson::decodeInteger(v);
        if (!read(key, n.has_value(), "an integer")) return false;
        *out = *n;
        return true;
    };
    if (!readBool(kEnabledKey, &e.timeTrackingEnabled)) return std::nullopt;
    // Any number passes, zero and negative ones included; importUsageData replaces an unusable
    // threshold with the default later.
    if (!UsageJson::requireKey(o, kThresholdKey, kContext, error, &v) || !read(kThresholdKey, v.isDouble(), "a number"))
        return std::nullopt;
    e.idleThreshold = v.toDouble();
    if (!readBool(kShowInactiveKey, &e.showInactiveTime)) return std::nullopt;
    if (!readInteger(kShortcutKey, &e.shortcutOpenedCount)) return std::nullopt;
    if (!readInteger(kSwitchedKey, &e.spacesSwitchedCount)) return std::nullopt;
    if (!UsageJson::requireKey(o, kFirstLaunchKey, kContext, error, &v)) return std::nullopt;
    const std::optional<QDateTime> first = UsageJson::decodeDate(v, dates);
    if (!read(kFirstLaunchKey, first.has_value(), "a date")) return std::nullopt;
    e.firstLaunchDate = *first;
    if (!readInteger(kMonthCountKey, &e.monthSwitchCount)) return std::nullopt;
    if (!UsageJson::requireKey(o, kMonthKey, kContext, error, &v) || !read(kMonthKey, v.isString(), "a string"))
        return std::nullopt;
    e.currentMonth = v.toString();
    if (!UsageJson::requireKey(o, kRecentKey, kContext, error, &v)) return std::nullopt;
    const std::optional<QList<qint64>> recent = UsageJson::decodeIDs(v);
    if (!read(kRecentKey, recent.has_value(), "an array of Space IDs")) return std::nullopt;
    e.recentSpaceIDs = *recent;
    if (!UsageJson::requireKey(o, kTimeKey, kContext, error, &v)) return std::nullopt;
    // The path "usageData.timeBySpaceDaily" is handed down so that an error deep inside the table
    // can still name where it lies; the counters and sessions below do the same.
    std::optional<SpaceTimeTable> time = spaceTimeTableFromJson(v, error, kContext + QLatin1Char('.') + kTimeKey);
    if (!time) return std::nullopt;
    e.timeBySpaceDaily = std::move(*time);
    if (!UsageJson::requireKey(o, kDailyKey, kContext, error, &v)) return std::nullopt;
    std::optional<DailyCounterTable> daily =
        dailyCounterTableFromJson(v, error, kContext + QLatin1Char('.') + kDailyKey);
    if (!daily) return std::nullopt;
    e.dailyUsage = std::move(*daily);
    if (!UsageJson::requireKey(o, kSessionsKey, kContext, error, &v)) return std::nullopt;
    std::optional<QList<TrackingSession>> sessions =
        sessionsFromJson(v, dates, error, kContext + QLatin1Char('.') + kSessionsKey);
    if (!sessions) return std::nullopt;
    e.sessions = std::move(*sessions);
    return e;
}

}  // namespace wendlow

#include "moc_UsageTracker.cpp"
