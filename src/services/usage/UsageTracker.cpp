#include "services/usage/UsageTracker.h"

#include "platform/LooseValue.h"

#include <cmath>

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceSwitcher.h"

#include <QJsonDocument>

#include <algorithm>
#include <limits>

namespace wendlow {

WENDLOW_DEFINE_SHARED(UsageTracker)

namespace {

const QString kShortcutOpened = QStringLiteral("usage_shortcutOpened");
const QString kSpacesSwitched = QStringLiteral("usage_spacesSwitched");
const QString kMonthSwitchCount = QStringLiteral("usage_monthSwitchCount");
const QString kCurrentMonth = QStringLiteral("usage_currentMonth");
const QString kFirstLaunchDate = QStringLiteral("usage_firstLaunchDate");
const QString kTimeTrackingEnabled = QStringLiteral("usage_timeTrackingEnabled");
const QString kIdleThreshold = QStringLiteral("usage_idleThreshold");
const QString kShowInactiveTime = QStringLiteral("usage_showInactiveTime");
const QString kRecentSpaces = QStringLiteral("usage_recentSpaces");
const QString kLastLeftBySpace = QStringLiteral("usage_lastLeftBySpace");
const QString kTimeBySpaceDaily = QStringLiteral("usage_timeBySpaceDailyV2");
const QString kDailyUsage = QStringLiteral("usage_daily");
const QString kSessions = QStringLiteral("usage_manualSessions");

const QString kShortcutCounter = QStringLiteral("shortcut");
const QString kSwitchCounter = QStringLiteral("switch");

constexpr double kDefaultIdleThreshold = 30;
constexpr std::int64_t kDuplicateChangeWindowMs = 100;

// Counters and totals (an imported one may already be at the limit) stop at the largest
// value instead of wrapping round.
qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

QString optionalID(std::optional<qint64> id) { return id ? QString::number(*id) : QStringLiteral("nil"); }

void verbose(const QString& line) {
    if (verboseLogging()) WLOG(line);
}

QJsonValue storedJson(const platform::Defaults& defaults, const QString& key) {
    const QByteArray data = defaults.dataValue(key);
    if (data.isEmpty()) return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    if (doc.isArray()) return doc.array();
    if (doc.isObject()) return doc.object();
    return QJsonValue(QJsonValue::Undefined);
}

QByteArray compact(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

}  // namespace

UsageTracker::UsageTracker(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {
    platform::Defaults& d = defaults();
    shortcutOpenedCount_ = d.integerValue(kShortcutOpened, 0);
    spacesSwitchedCount_ = d.integerValue(kSpacesSwitched, 0);
    monthSwitchCount_ = d.integerValue(kMonthSwitchCount, 0);
    currentMonth_ = d.stringValue(kCurrentMonth);
    timeTrackingEnabled_ = d.contains(kTimeTrackingEnabled) ? d.boolValue(kTimeTrackingEnabled, true) : true;
    showInactiveTime_ = d.boolValue(kShowInactiveTime, false);
    const QVariant threshold = d.value(kIdleThreshold);
    const double stored = platform::loose::number(threshold).value_or(0.0);
    idleThreshold_ = stored > 0 ? stored : kDefaultIdleThreshold;
    recentSpaceIDs_ = UsageJson::decodeIDs(storedJson(d, kRecentSpaces)).value_or(QList<qint64>());
    const QVariant first = d.value(kFirstLaunchDate);
    if (first.metaType() == QMetaType::fromType<QDateTime>() && first.toDateTime().isValid()) {
        firstLaunchDate_ = first.toDateTime();
    } else {
        firstLaunchDate_ = platform_.scheduler->now();
        d.setValue(kFirstLaunchDate, firstLaunchDate_);
    }
    resetMonthIfNeeded();
    currentDayPrefix_ = dayKey();
    loadTodayTimeData();
    loadSessions();

    // Every switch made through the anchor windows is counted while it starts.
    connect(&SpaceSwitcher::shared(), &SpaceSwitcher::switchStarted, this, [this](qint64 spaceID) {
        recordSpaceSwitch();
        recordRecentSpace(spaceID);
    });
}

platform::Defaults& UsageTracker::defaults() const { return platform_.defaults->standard(); }

QString UsageTracker::dayKey() const {
    return platform_.scheduler->now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

QString UsageTracker::monthKey() const {
    return platform_.scheduler->now().toLocalTime().toString(QStringLiteral("yyyy-MM"));
}

// --- settings ---

void UsageTracker::setTimeTrackingEnabled(bool enabled) {
    // Turning off closes the running period while it still counts.
    if (!enabled) flushCurrentTimeTracking();
    timeTrackingEnabled_ = enabled;
    defaults().setValue(kTimeTrackingEnabled, enabled);
    emit timeTrackingEnabledChanged();
    if (enabled && currentTrackingSpaceID_) startTimeTracking(*currentTrackingSpaceID_);
}

double UsageTracker::secondsSinceLastUserInput() const {
    return platform_.input ? platform_.input->secondsSinceLastInput() : 0;
}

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
    const QString month = monthKey();
    if (month == currentMonth_) return;
    currentMonth_ = month;
    monthSwitchCount_ = 0;
    defaults().setValue(kCurrentMonth, currentMonth_);
    defaults().setValue(kMonthSwitchCount, monthSwitchCount_);
    emit monthSwitchCountChanged();
}

void UsageTracker::incrementDailyUsage(const QString& counter) {
    DailyCounterTable table = loadDailyUsage();
    const QString day = dayKey();
    if (!table.contains(day)) table.insert(day, {{kShortcutCounter, 0}, {kSwitchCounter, 0}});
    table[day][counter] = saturatingAdd(table[day][counter], 1);
    saveDailyUsage(table);
}

void UsageTracker::recordSpaceSwitch() {
    spacesSwitchedCount_ = saturatingAdd(spacesSwitchedCount_, 1);
    defaults().setValue(kSpacesSwitched, spacesSwitchedCount_);
    emit spacesSwitchedCountChanged();
    incrementDailyUsage(kSwitchCounter);
    resetMonthIfNeeded();
    monthSwitchCount_ = saturatingAdd(monthSwitchCount_, 1);
    defaults().setValue(kMonthSwitchCount, monthSwitchCount_);
    emit monthSwitchCountChanged();
}

void UsageTracker::recordShortcutOpened() {
    shortcutOpenedCount_ = saturatingAdd(shortcutOpenedCount_, 1);
    defaults().setValue(kShortcutOpened, shortcutOpenedCount_);
    emit shortcutOpenedCountChanged();
    incrementDailyUsage(kShortcutCounter);
}

QHash<qint64, QDateTime> UsageTracker::lastLeftDates() const {
    QHash<qint64, QDateTime> dates;
    const QVariantMap stored = defaults().value(kLastLeftBySpace).toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        bool ok = false;
        const qint64 id = it.key().toLongLong(&ok);
        const std::optional<double> seconds = platform::loose::number(it.value());
        // Beyond about ±8000 years a stored number is no date (and no millisecond count).
        if (!ok || !seconds || !(std::fabs(*seconds) < 2.5e11)) continue;
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(*seconds * 1000.0), Qt::UTC);
        if (date.isValid()) dates.insert(id, date);
    }
    return dates;
}

void UsageTracker::recordRecentSpace(qint64 spaceID) {
    if (!recentSpaceIDs_.isEmpty() && recentSpaceIDs_.first() == spaceID) return;
    if (!recentSpaceIDs_.isEmpty()) {
        // When the Space being left was last left, in seconds since 1970.
        QVariantMap lastLeft = defaults().value(kLastLeftBySpace).toMap();
        for (const QVariant& v : std::as_const(lastLeft)) {
            if (!platform::loose::isNumber(v)) {
                lastLeft.clear();
                break;
            }
        }
        lastLeft.insert(QString::number(recentSpaceIDs_.first()),
                        double(platform_.scheduler->now().toMSecsSinceEpoch()) / 1000.0);
        defaults().setValue(kLastLeftBySpace, lastLeft);
    }
    recentSpaceIDs_.removeAll(spaceID);
    recentSpaceIDs_.prepend(spaceID);
    if (recentSpaceIDs_.size() > kMaxRecentSpaces) recentSpaceIDs_.resize(kMaxRecentSpaces);
    saveRecentSpaces();
    emit recentSpaceIDsChanged();
}

void UsageTracker::saveRecentSpaces() { defaults().setValue(kRecentSpaces, compact(UsageJson::encodeIDs(recentSpaceIDs_))); }

// --- time accounting ---

void UsageTracker::initializeTracking(qint64 spaceID) {
    if (!timeTrackingEnabled_) {
        currentTrackingSpaceID_ = spaceID;
        return;
    }
    if (currentTrackingSpaceID_) return;
    startTimeTracking(spaceID);
    WLOG(QStringLiteral("[UsageTracker] Initialized time tracking for initial space %1").arg(spaceID));
}

void UsageTracker::onSpaceChanged(std::optional<qint64> from, qint64 to) {
    verbose(QStringLiteral("[UsageTracker] onSpaceChanged called: from %1 to %2").arg(optionalID(from)).arg(to));
    const std::int64_t nowMs = platform_.scheduler->monotonicMs();
    if (to == lastSpaceChangeID_ && lastSpaceChangeMs_ && nowMs - *lastSpaceChangeMs_ < kDuplicateChangeWindowMs) {
        verbose(QStringLiteral("[UsageTracker] Ignoring duplicate space change (debounced)"));
        return;
    }
    lastSpaceChangeMs_ = nowMs;
    lastSpaceChangeID_ = to;
    if (!timeTrackingEnabled_) {
        verbose(QStringLiteral("[UsageTracker] Time tracking disabled, just updating currentTrackingSpaceID"));
        currentTrackingSpaceID_ = to;
        return;
    }
    if (from) stopTimeTracking(*from);
    startTimeTracking(to);
}

void UsageTracker::startTimeTracking(qint64 spaceID) {
    if (currentTrackingSpaceID_ && *currentTrackingSpaceID_ != spaceID && currentPeriodStartTime_) {
        const qint64 previous = *currentTrackingSpaceID_;
        finalizePeriod(previous);
        persistTimeData();
        WLOG(QStringLiteral("[UsageTracker] Warning: startTimeTracking called without stopping space %1").arg(previous));
    }
    currentTrackingSpaceID_ = spaceID;
    currentPeriodStartTime_ = platform_.scheduler->now();
    verbose(QStringLiteral("[UsageTracker] Started time tracking for space %1").arg(spaceID));
}

void UsageTracker::stopTimeTracking(qint64 spaceID) {
    if (currentTrackingSpaceID_ != spaceID) return;
    finalizePeriod(spaceID);
    persistTimeData();
    currentPeriodStartTime_.reset();
    verbose(QStringLiteral("[UsageTracker] Stopped time tracking for space %1").arg(spaceID));
}

void UsageTracker::finalizePeriod(qint64 spaceID) {
    if (!currentPeriodStartTime_) return;
    const QDateTime now = platform_.scheduler->now();
    const qint64 elapsedMs = currentPeriodStartTime_->msecsTo(now);
    // A clock set back counts nothing; the period restarts.
    if (elapsedMs >= 1000) accumulateTime(elapsedMs / 1000, 0, spaceID);
    currentPeriodStartTime_ = now;
}

void UsageTracker::accumulateTime(qint64 active, qint64 inactive, qint64 spaceID) {
    if (active <= 0 && inactive <= 0) return;
    const QString today = dayKey();
    if (today != currentDayPrefix_) {
        // A new day: what is pending belongs to the old one; today starts from what is stored.
        persistTimeData();
        currentDayPrefix_ = today;
        loadTodayTimeData();
    }
    SpaceTimeEntry& entry = todayTimeBySpace_[spaceID];
    entry.activeSeconds = saturatingAdd(entry.activeSeconds, active);
    entry.inactiveSeconds = saturatingAdd(entry.inactiveSeconds, inactive);
    pendingTimeChanges_ = true;
    emit todayTimeBySpaceChanged();
}

void UsageTracker::persistTimeData() {
    if (!pendingTimeChanges_) return;
    SpaceTimeTable table = loadTimeData();
    QMap<QString, SpaceTimeEntry>& day = table[currentDayPrefix_];
    for (auto it = todayTimeBySpace_.cbegin(); it != todayTimeBySpace_.cend(); ++it)
        day.insert(QString::number(it.key()), it.value());
    saveTimeData(table);
    pendingTimeChanges_ = false;
}

void UsageTracker::flushCurrentTimeTracking() {
    if (!timeTrackingEnabled_ || !currentTrackingSpaceID_) return;
    const qint64 spaceID = *currentTrackingSpaceID_;
    finalizePeriod(spaceID);
    persistTimeData();
    stopTimeTracking(spaceID);
}

void UsageTracker::loadTodayTimeData() {
    todayTimeBySpace_.clear();
    const QMap<QString, SpaceTimeEntry> day = loadTimeData().value(currentDayPrefix_);
    for (auto it = day.cbegin(); it != day.cend(); ++it) {
        bool ok = false;
        const qint64 id = it.key().toLongLong(&ok);
        if (ok) todayTimeBySpace_.insert(id, it.value());
    }
    emit todayTimeBySpaceChanged();
}

// --- stored tables ---

SpaceTimeTable UsageTracker::loadTimeData() const {
    return spaceTimeTableFromJson(storedJson(defaults(), kTimeBySpaceDaily)).value_or(SpaceTimeTable());
}

void UsageTracker::saveTimeData(const SpaceTimeTable& table) {
    defaults().setValue(kTimeBySpaceDaily, compact(spaceTimeTableToJson(table)));
}

DailyCounterTable UsageTracker::loadDailyUsage() const {
    return dailyCounterTableFromJson(storedJson(defaults(), kDailyUsage)).value_or(DailyCounterTable());
}

void UsageTracker::saveDailyUsage(const DailyCounterTable& table) {
    defaults().setValue(kDailyUsage, compact(dailyCounterTableToJson(table)));
}

void UsageTracker::loadSessions() {
    sessions_ = sessionsFromJson(storedJson(defaults(), kSessions), JsonDateForm::ReferenceSeconds)
                    .value_or(QList<TrackingSession>());
    std::stable_sort(sessions_.begin(), sessions_.end(),
                     [](const TrackingSession& a, const TrackingSession& b) { return a.startTime > b.startTime; });
}

void UsageTracker::saveSessions() {
    defaults().setValue(kSessions, compact(sessionsToJson(sessions_, JsonDateForm::ReferenceSeconds)));
}

// --- export and import ---

UsageTracker::UsageExport UsageTracker::exportUsageData() {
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
    e.timeBySpaceDaily = loadTimeData();
    e.dailyUsage = loadDailyUsage();
    e.sessions = sessions_;
    return e;
}

void UsageTracker::importUsageData(const UsageExport& snapshot) {
    flushCurrentTimeTracking();
    setTimeTrackingEnabled(snapshot.timeTrackingEnabled);
    setIdleThreshold(snapshot.idleThreshold);
    setShowInactiveTime(snapshot.showInactiveTime);

    shortcutOpenedCount_ = snapshot.shortcutOpenedCount;
    spacesSwitchedCount_ = snapshot.spacesSwitchedCount;
    firstLaunchDate_ = snapshot.firstLaunchDate;
    monthSwitchCount_ = snapshot.monthSwitchCount;
    currentMonth_ = snapshot.currentMonth;
    recentSpaceIDs_ = snapshot.recentSpaceIDs;
    platform::Defaults& d = defaults();
    d.setValue(kShortcutOpened, shortcutOpenedCount_);
    d.setValue(kSpacesSwitched, spacesSwitchedCount_);
    d.setValue(kFirstLaunchDate, firstLaunchDate_);
    d.setValue(kMonthSwitchCount, monthSwitchCount_);
    d.setValue(kCurrentMonth, currentMonth_);
    saveRecentSpaces();

    saveTimeData(snapshot.timeBySpaceDaily);
    saveDailyUsage(snapshot.dailyUsage);
    sessions_ = snapshot.sessions;
    saveSessions();
    loadTodayTimeData();

    emit shortcutOpenedCountChanged();
    emit spacesSwitchedCountChanged();
    emit firstLaunchDateChanged();
    emit monthSwitchCountChanged();
    emit recentSpaceIDsChanged();
    emit sessionsChanged();
    emit changed();
}

// --- the export record ---

namespace {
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
const QString kContext = QStringLiteral("usageData");
}  // namespace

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
        if (!UsageJson::requireKey(o, key, kContext, error, &v) || !read(key, v.isBool(), "a Boolean")) return false;
        *out = v.toBool();
        return true;
    };
    auto readInteger = [&](const QString& key, qint64* out) {
        if (!UsageJson::requireKey(o, key, kContext, error, &v)) return false;
        const std::optional<qint64> n = UsageJson::decodeInteger(v);
        if (!read(key, n.has_value(), "an integer")) return false;
        *out = *n;
        return true;
    };
    if (!readBool(kEnabledKey, &e.timeTrackingEnabled)) return std::nullopt;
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
