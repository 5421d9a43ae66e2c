// Range totals, the time CSV and the duration text.

#include "services/usage/UsageTracker.h"

#include "platform/AtomicFileWriter.h"
#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTrackerInternal.h"

#include <charconv>
#include <QDir>

#include <algorithm>

namespace wendlow {

using namespace usage_detail;

namespace {

// Minutes with one decimal and a point, whatever the locale.
// Minutes with one decimal: "%.1f" of the binary value, with a point whatever the locale: an exact half goes to the even
// digit (15 s is 0.25 min, written 0.2), which Qt's own formatting would round up.
QString minutes(qint64 seconds) {
    char buffer[64];
    // The buffer cannot overflow: the largest qint64 divided by 60 has 18 digits, and the sign,
    // point and one decimal still fit in 64 characters.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, double(seconds) / 60.0, std::chars_format::fixed, 1).ptr;
    // to_chars writes no terminating zero, so the length has to come from the end pointer.
    return QString::fromLatin1(buffer, end - buffer);
}

// Both figures must lie in 0 to 86400, ends included. One bad figure rejects the whole entry in
// rangeData, its good half too; the CSV adds entries without this test.
bool withinDayBounds(const SpaceTimeEntry& e) {
    return e.activeSeconds >= 0 && e.activeSeconds <= kMaxSecondsPerDayEntry && e.inactiveSeconds >= 0 &&
           e.inactiveSeconds <= kMaxSecondsPerDayEntry;
}

void mergeApps(const AppTimes& incoming, AppTimes& into) {
    for (auto it = incoming.cbegin(); it != incoming.cend(); ++it) {
        const auto held = into.find(it.key());
        if (held == into.end()) {
            into.insert(it.key(), it.value());
        } else {
            // The incoming name wins, so the order of calls matters: rangeData merges days oldest
            // first and today's live split last, which leaves the newest name on each app.
            held->appName = it.value().appName;
            held->activeSeconds += it.value().activeSeconds;
        }
    }
}

QList<AppTimeEntry> byActiveSeconds(const AppTimes& apps) {
    QList<AppTimeEntry> list = apps.values();
    // A stable sort, so that apps with equal seconds keep the order they have in the table and
    // repeated exports list them alike.
    std::stable_sort(list.begin(), list.end(),
                     [](const AppTimeEntry& a, const AppTimeEntry& b) { return a.activeSeconds > b.activeSeconds; });
    return list;
}

// The first day of week 1 of `year`: the week holding 1 January when enough of it lies in
// the new year, else the week after.
QDate firstWeekStart(int year, const platform::WeekRules& rules) {
    const QDate jan1(year, 1, 1);
    // Days from the start of its week to 1 January, with Monday as 1 as in Qt; the added 7 keeps
    // the remainder from going negative. With weeks from Monday, 1 January 2025, a Wednesday,
    // gives 2.
    const int offset = (jan1.dayOfWeek() - rules.firstWeekday + 7) % 7;
    const QDate start = jan1.addDays(-offset);
    // 7 - offset is the number of that week's days in the new year. With a minimum of 4, 2025 has
    // 5 and starts on 30 December 2024; 2023 has only 1 (a Sunday) and starts on 2 January.
    return 7 - offset >= rules.minimumDaysInFirstWeek ? start : start.addDays(7);
}

}  // namespace

// The zero-padded fixed width makes text order equal date order, which the range comparisons and
// the sorting of the CSV rely on.
QString UsageTracker::dayKey(const QDateTime& date) {
    const QDate d = date.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

// Begins with the day key and is 16 characters long against its 10; rangeData tells the two kinds
// of key apart by that length.
QString UsageTracker::minuteKey(const QDateTime& date) {
    const QDateTime local = date.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%04d-%02d-%02d-%02d-%02d", d.year(), d.month(), d.day(), t.hour(), t.minute());
}

UsageTracker::RangeSnapshot UsageTracker::rangeSnapshot() const {
    // The two stored forms stay empty because both tables are set, so rangeData has nothing to
    // parse.
    return RangeSnapshot{{}, {}, todayAppTimeBySpace_, now(), records_.spaceTimes(), records_.appTimes()};
}

UsageTracker::RangeSnapshot UsageTracker::rangeSnapshot(const QDateTime& from, const QDateTime& to) const {
    const QString first = dayKey(from), last = dayKey(to);
    // The live split is taken even when today is outside the range; rangeData decides whether it
    // counts.
    return RangeSnapshot{{}, {}, todayAppTimeBySpace_, now(), records_.spaceTimes(first, last), records_.appTimes(first, last)};
}

UsageTracker::RangeData UsageTracker::rangeData(const RangeSnapshot& snapshot, const QDateTime& from,
                                                const QDateTime& to) {
    // A stored form that does not decode counts as an empty table, so the totals come out empty
    // rather than failing.
    const SpaceTimeTable spaces = snapshot.spaces ? *snapshot.spaces
                                                  : spaceTimeTableFromJson(parseJson(snapshot.timeData)).value_or(SpaceTimeTable());
    const AppTimeTable apps =
        snapshot.apps ? *snapshot.apps : appTimeTableFromJson(parseJson(snapshot.appData)).value_or(AppTimeTable());
    const QString startDay = dayKey(from), endDay = dayKey(to);
    const QString startMinute = minuteKey(from), endMinute = minuteKey(to);
    RangeData result;
    for (auto day = spaces.cbegin(); day != spaces.cend(); ++day) {
        const QString& key = day.key();
        // A day key counts whole, a minute key only within the exact minutes. From 1 March 14:00,
        // "2025-03-01" is still included in full, but "2025-03-01-13-59" is not. A key of another
        // length is passed over.
        const bool included = key.size() == 10   ? startDay <= key && key <= endDay
                              : key.size() == 16 ? startMinute <= key && key <= endMinute
                                                 : false;
        if (!included) continue;
        for (auto e = day->cbegin(); e != day->cend(); ++e) {
            const std::optional<qint64> id = parseSpaceID(e.key());
            // Tested before the lookup below, which would otherwise create a row for a Space whose
            // entries are all rejected.
            if (!id || !withinDayBounds(e.value())) continue;
            SpaceTimeEntry& sum = result.spaces[*id];
            sum.activeSeconds += e->activeSeconds;
            sum.inactiveSeconds += e->inactiveSeconds;
        }
    }
    // Today is the day of the snapshot, not of the clock now, so a computation that ends after
    // midnight still matches the live split to its own day.
    const QString today = dayKey(snapshot.now);
    QMap<qint64, AppTimes> merged;
    // The keys are in order, so the walk starts at the first day in range and stops after the
    // last; a range that ends before it starts yields nothing.
    for (auto day = apps.lowerBound(startDay); day != apps.cend() && day.key() <= endDay; ++day) {
        for (auto s = day->cbegin(); s != day->cend(); ++s) {
            const std::optional<qint64> id = parseSpaceID(s.key());
            if (!id) continue;
            // Today's live split replaces the stored copy of today.
            if (day.key() == today && snapshot.todayApps.contains(*id)) continue;
            mergeApps(s.value(), merged[*id]);
        }
    }
    // Adds the live split in place of the stored rows skipped above. A Space that has only a
    // stored row for today keeps that one.
    if (startDay <= today && today <= endDay)
        for (auto s = snapshot.todayApps.cbegin(); s != snapshot.todayApps.cend(); ++s) mergeApps(s.value(), merged[s.key()]);
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
        QList<AppTimeEntry> list = it.value().values();
        sortAppEntries(list);
        result.apps.insert(it.key(), list);
    }
    return result;
}

// --- time CSV ---

QString UsageTracker::csvSpaceName(const QString& spaceIDText) {
    const std::optional<qint64> id = parseSpaceID(spaceIDText);
    // A key that is not a number can match no Space or custom name, so its text is shown as it
    // stands.
    if (!id) return QStringLiteral("Space ") + spaceIDText;
    SettingsManager& settings = SettingsManager::shared();
    // A Space that is still there has the name the app shows for it ("Desktop 2" unless
    // renamed); one that is gone keeps its own name, else its number.
    for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces())
        if (space.id == *id) return settings.name(space.id, space.indexOnDisplay);
    if (const std::optional<QString> name = settings.customName(*id)) return *name;
    return QStringLiteral("Space ") + spaceIDText;
}

QString UsageTracker::weekLabel(const QDate& date, const platform::WeekRules& rules) {
    int year = date.year();
    QDate start = firstWeekStart(year, rules);
    // Days around New Year can belong to the neighbouring year. With Monday weeks and a minimum of
    // 4, 1 January 2023 falls before that year's week 1 and becomes "2022-W52", while 30 December
    // 2024 has reached the next year's and becomes "2025-W01".
    if (date < start) start = firstWeekStart(--year, rules);
    else if (const QDate next = firstWeekStart(year + 1, rules); date >= next) start = next, ++year;
    // The two-digit week keeps the labels sortable as text, which generateTimeCSV needs for its
    // newest-first order.
    return QString::number(year) + QStringLiteral("-W") + QString::asprintf("%02d", int(start.daysTo(date) / 7) + 1);
}

QString UsageTracker::generateTimeCSV(bool includeApps, ExportAggregation aggregation) const {
    // Read as stored, without the repair (an export never writes).
    const SpaceTimeTable spaces = records_.spaceTimes();
    // Without apps the table stays empty, so the loop below finds no app rows and needs no further
    // test.
    const AppTimeTable apps = includeApps ? records_.appTimes() : AppTimeTable();
    const bool weekly = aggregation == ExportAggregation::weekly;
    QString csv = QString(weekly ? QStringLiteral("Week") : QStringLiteral("Date")) +
                  (includeApps ? QStringLiteral(",Space ID,Space Name,App,Active (min),Idle (min),Total (min)\n")
                               : QStringLiteral(",Space ID,Space Name,Active (min),Idle (min),Total (min)\n"));
    // Periods newest first; within one, Space ID texts in text order.
    QMap<QString, QMap<QString, SpaceTimeEntry>> periods;
    QMap<QString, QMap<QString, AppTimes>> periodApps;
    const platform::WeekRules rules = platform_.system ? platform_.system->weekRules() : platform::WeekRules{};
    QStringList days = spaces.keys();
    // Newest first is needed for the app names: the first one met for a week is kept.
    std::sort(days.begin(), days.end(), std::greater<>());
    for (const QString& day : std::as_const(days)) {
        QString period = day;
        if (weekly) {
            const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
            // Only plain day keys can be assigned to a week, so a minute key is left out here; in
            // the daily form each key is a period of its own, taken as it is.
            if (!date.isValid()) continue;
            period = weekLabel(date, rules);
        }
        QMap<QString, SpaceTimeEntry>& row = periods[period];
        const QMap<QString, SpaceTimeEntry>& entries = spaces[day];
        for (auto e = entries.cbegin(); e != entries.cend(); ++e) {
            SpaceTimeEntry& sum = row[e.key()];
            sum.activeSeconds += e->activeSeconds;
            sum.inactiveSeconds += e->inactiveSeconds;
        }
        const auto dayApps = apps.constFind(day);
        // Apps are reached only through days that have Space time; an app day without one does not
        // appear in the CSV.
        if (dayApps == apps.cend()) continue;
        QMap<QString, AppTimes>& appRow = periodApps[period];
        for (auto s = dayApps->cbegin(); s != dayApps->cend(); ++s) {
            AppTimes& held = appRow[s.key()];
            // Days run newest first: the first name seen in a week is the one that stays.
            for (auto a = s->cbegin(); a != s->cend(); ++a) {
                const auto h = held.find(a.key());
                if (h == held.end()) held.insert(a.key(), a.value());
                else h->activeSeconds += a->activeSeconds;
            }
        }
    }
    QStringList order = periods.keys();
    std::sort(order.begin(), order.end(), std::greater<>());
    for (const QString& period : std::as_const(order)) {
        const QMap<QString, SpaceTimeEntry>& row = periods[period];
        for (auto e = row.cbegin(); e != row.cend(); ++e) {
            const QString lead =
                csvField(period) + QLatin1Char(',') + csvField(e.key()) + QLatin1Char(',') + csvQuoted(csvSpaceName(e.key()));
            // Summed in seconds before rounding, so the columns need not add up: 15 s active and
            // 15 s idle are written 0.2, 0.2 and 0.5.
            const qint64 total = e->activeSeconds + e->inactiveSeconds;
            const QString figures = minutes(e->activeSeconds) + QLatin1Char(',') + minutes(e->inactiveSeconds) +
                                    QLatin1Char(',') + minutes(total) + QLatin1Char('\n');
            if (!includeApps) {
                csv += lead + QLatin1Char(',') + figures;
                continue;
            }
            // The Space's own row leaves the App column empty. Its app rows follow and repeat part
            // of the same time, so adding up the whole column would count it twice.
            csv += lead + QStringLiteral(",,") + figures;
            for (const AppTimeEntry& app : byActiveSeconds(periodApps.value(period).value(e.key()))) {
                const QString m = minutes(app.activeSeconds);
                // Idle time is not kept per app, hence the fixed 0 and a total equal to the active
                // minutes.
                csv += lead + QLatin1Char(',') + csvQuoted(app.appName) + QLatin1Char(',') + m + QStringLiteral(",0,") + m +
                       QLatin1Char('\n');
            }
        }
    }
    return csv;
}

std::optional<QString> UsageTracker::exportTimeDataToFile() const {
    const QString folder = platform_.folders.documents;
    if (folder.isEmpty()) return std::nullopt;
    // The name carries only the day, so a second export on the same day goes to the same path.
    const QString path =
        QDir(folder).filePath(QStringLiteral("Wendlow-TimeTracking-") + todayKey() + QStringLiteral(".csv"));
    QString error;
    if (!platform::AtomicFileWriter::write(path, generateTimeCSV(true, ExportAggregation::daily).toUtf8(),
                                           platform::AtomicFileWriter::Options::inNewFolder(), &error)) {
        WLOG(QStringLiteral("[UsageTracker] Failed to export CSV: ") + error);
        return std::nullopt;
    }
    return path;
}

QString UsageTracker::durationText(qint64 seconds) {
    // Everything is rounded down: 59 s, zero and a negative value give "<1m", and 3599 s gives
    // "59m".
    if (seconds < 60) return QStringLiteral("<1m");
    if (seconds < 3600) return QString::number(seconds / 60) + QLatin1Char('m');
    const qint64 hours = seconds / 3600, rest = seconds % 3600;
    // Less than a full minute over the hour is dropped: 3659 s is "1h", while 7380 s is "2h 3m".
    if (rest < 60) return QString::number(hours) + QLatin1Char('h');
    return QString::number(hours) + QStringLiteral("h ") + QString::number(rest / 60) + QLatin1Char('m');
}

}  // namespace wendlow
