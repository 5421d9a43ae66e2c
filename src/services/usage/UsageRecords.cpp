/*
 * Keeps the usage records as rows of a record store, addressed by kind, group and key; in the
 * per-day tables the group is the day. Reading decodes row by row and passes over what does not
 * decode. Repeated saves of the current day are kept small by remembering what was last written
 * and writing only the differences, and the decoded app table is also held in memory. Code that
 * changes Space or app rows by another path must call `forgetWritten` first. `migrateFrom` fills
 * the store from the older settings-file form.
 */
#include "services/usage/UsageRecords.h"

#include "platform/LooseValue.h"
#include "services/core/Log.h"
#include "services/settings/StoredValueBackup.h"
#include "services/usage/UsageTrackerInternal.h"

#include <QSet>

#include <charconv>
#include <string_view>

namespace wendlow {

using namespace usage_detail;

namespace {

// These texts are stored with every row; after changing one, rows written under the old text would
// no longer be found.
const QString kSpaceKind = QStringLiteral("usage.spaceTime");
const QString kAppKind = QStringLiteral("usage.appTime");
const QString kDailyKind = QStringLiteral("usage.daily");
const QString kSessionKind = QStringLiteral("usage.session");
const QString kValueKind = QStringLiteral("usage.value");

// A day with no cells is kept as one row under this key, so that it reads back as it was.
const QString kEmptyDay;

// Only logs. The row stays in the store, so reading never destroys a record.
void skipped(const QString& kind, const platform::RecordStore::Row& row, const QString& error) {
    WLOG(QStringLiteral("[UsageTracker] Skipped a stored %1 row (%2 %3) that did not decode: %4")
             .arg(kind, row.group, row.key, error));
}

// The JSON integer at `at` up to `end`, which must follow it.
bool integerBefore(const char*& at, const char* last, char end, qint64* out) {
    const char* digits = at != last && *at == '-' ? at + 1 : at;
    // A lone zero passes because the end character follows it directly: "0," is accepted, "07,"
    // and "-07," are not. The length test comes first so that `digits[1]` exists.
    if (last - digits > 1 && digits[0] == '0' && digits[1] != end) return false;  // JSON has no leading zeros
    const auto [next, ec] = std::from_chars(at, last, *out);
    // A number outside 64 bits sets `ec`, and "1.5" or "1e3" stops before the expected end
    // character. Either way the caller falls back to the JSON decoder.
    if (ec != std::errc() || next == last || *next != end) return false;
    // Steps past the end character, so the next comparison starts at the following key.
    at = next + 1;
    return true;
}

// The form this class writes a Space's seconds in, read without a JSON parser: a range of a
// year holds thousands of them. Anything else goes through the JSON decoder.
std::optional<SpaceTimeEntry> writtenEntry(const QByteArray& value) {
    // `QJsonObject` keeps its keys sorted, so the active seconds come first. For
    // {"activeSeconds":120,"inactiveSeconds":30} the first prefix matches, 120 is read up to the
    // comma, the second prefix matches, and 30 is read up to the brace, which must be the last
    // byte.
    static constexpr std::string_view active = R"({"activeSeconds":)", inactive = R"("inactiveSeconds":)";
    const char* at = value.constData();
    const char* last = at + value.size();
    SpaceTimeEntry e;
    if (!std::string_view(at, last).starts_with(active)) return std::nullopt;
    at += active.size();
    if (!integerBefore(at, last, ',', &e.activeSeconds)) return std::nullopt;
    if (!std::string_view(at, last).starts_with(inactive)) return std::nullopt;
    at += inactive.size();
    if (!integerBefore(at, last, '}', &e.inactiveSeconds) || at != last) return std::nullopt;
    return e;
}

SpaceTimeTable spaceTable(const QList<platform::RecordStore::Row>& rows) {
    SpaceTimeTable table;
    // Rows come by day: each day's cells are gathered, then stored once.
    QString day;
    QMap<QString, SpaceTimeEntry> cells;
    // Tells "no day started yet" apart from a day whose name equals the initial `day`.
    bool open = false;
    for (const platform::RecordStore::Row& row : rows) {
        if (!open || row.group != day) {
            if (open) table.insert(day, cells);
            day = row.group;
            // Starts from what the table already holds, so a day whose rows were not adjacent
            // would be merged, not overwritten.
            cells = table.value(day);
            open = true;
        }
        // The marker has opened its day above and adds no cell, so the day ends up in the table
        // with an empty map.
        if (row.key == kEmptyDay) continue;
        std::optional<SpaceTimeEntry> e = writtenEntry(row.value);
        QString error;
        // The slower path also supplies the error text; a cell is dropped only when both readings
        // refuse it.
        if (!e) e = SpaceTimeEntry::fromJson(parseJson(row.value), &error);
        if (e) cells.insert(row.key, *e);
        else skipped(kSpaceKind, row, error);
    }
    if (open) table.insert(day, cells);
    return table;
}

AppTimeTable appTable(const QList<platform::RecordStore::Row>& rows) {
    AppTimeTable table;
    for (const platform::RecordStore::Row& row : rows) {
        const QJsonValue value = parseJson(row.value);
        if (!value.isObject()) {
            skipped(kAppKind, row, QStringLiteral("not an object"));
            continue;
        }
        AppTimes apps;
        const QJsonObject object = value.toObject();
        QString error;
        // The first app that fails ends the loop and the whole Space row is left out, as a partial
        // list would pass for a complete one. A day whose rows all fail does not appear in the
        // table, whereas `spaceTable` keeps such a day with no cells.
        for (auto it = object.constBegin(); it != object.constEnd() && error.isEmpty(); ++it)
            if (const std::optional<AppTimeEntry> e = AppTimeEntry::fromJson(it.value(), &error)) apps.insert(it.key(), *e);
        if (error.isEmpty()) table[row.group].insert(row.key, apps);
        else skipped(kAppKind, row, error);
    }
    return table;
}

QByteArray appsValue(const AppTimes& apps) {
    QJsonObject object;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it) object.insert(it.key(), it.value().toJson());
    return compact(object);
}

QByteArray sessionValue(const TrackingSession& session) {
    return compact(session.toJson(JsonDateForm::ReferenceSeconds));
}

QByteArray entryValue(const SpaceTimeEntry& entry) { return compact(entry.toJson()); }
QByteArray counterValue(qint64 count) { return QByteArray::number(count); }

// One day's cells as rows (an empty day as its marker row).
template <class Cell, class Encode>
bool putDayRows(platform::RecordStore& store, const QString& kind, const QString& day, const QMap<QString, Cell>& cells,
                Encode encode) {
    // Rows are added or rewritten, none removed. A marker left from when the day was empty does no
    // harm once cells exist, since the readers add no cell for it.
    if (cells.isEmpty()) return store.put(kind, day, kEmptyDay, QByteArray());
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (!store.put(kind, day, it.key(), encode(it.value()))) return false;
    return true;
}

template <class Cell, class Encode>
bool replaceDayRows(platform::RecordStore& store, const QString& kind, const QMap<QString, QMap<QString, Cell>>& table,
                    Encode encode) {
    // Without this, days and cells that are not in `table` would survive the replacement. The
    // removal and the writes belong together, so callers run this inside `transaction`.
    if (!store.removeKind(kind)) return false;
    for (auto day = table.cbegin(); day != table.cend(); ++day)
        if (!putDayRows(store, kind, day.key(), day.value(), encode)) return false;
    return true;
}

// Lower-case hex, unlike the "id" inside the row's JSON. Rows are matched by this key, so every
// access to a session must build it here.
QString sessionKey(const TrackingSession& session) { return session.id.toString(QUuid::WithoutBraces); }

// A small value as the settings file held it, in the form its row keeps: the recent Spaces
// as the same JSON data, the last-left times as a JSON object, the month as text, a count in
// decimal. Anything else was read as absent before and is not moved.
std::optional<QByteArray> legacyValue(const platform::Defaults& defaults, const QString& key, QString* error) {
    // Each branch returns the bytes to store or sets `*error` and falls through to the none at the
    // end; `migrateFrom` then lists the key with that error.
    const QVariant v = defaults.value(key);
    if (key == kRecentSpaces) {
        if (v.metaType().id() == QMetaType::QByteArray) return v.toByteArray();
        *error = QStringLiteral("not a data value");
    } else if (key == kLastLeftBySpace) {
        if (v.metaType().id() == QMetaType::QVariantMap) return compact(QJsonObject::fromVariantMap(v.toMap()));
        *error = QStringLiteral("not a dictionary");
    } else if (key == kCurrentMonth) {
        if (const std::optional<QString> month = platform::loose::string(v)) return month->toUtf8();
        *error = QStringLiteral("not a string");
    } else if (const std::optional<qint64> n = platform::loose::integer(v, platform::loose::Whole::integerKindsOnly)) {
        return QByteArray::number(*n);
    } else {
        *error = QStringLiteral("not an integer");
    }
    return std::nullopt;
}

}  // namespace

bool UsageRecords::transaction(const std::function<bool()>& writes) { return transactions_.run(writes); }

// Puts the class back to knowing nothing about the store: the next `putSpaceTimes` writes every
// cell, the next `putAppDay` rebuilds its day, and the next `appTimes` reads the rows again.
void UsageRecords::forgetWritten() {
    spaceDay_.clear();
    spacesWritten_.clear();
    appDay_.clear();
    appsWritten_.clear();
    appDays_.reset();
}

SpaceTimeTable UsageRecords::spaceTimes() const { return spaceTable(store_.rows(kSpaceKind)); }

SpaceTimeTable UsageRecords::spaceTimes(const QString& firstDay, const QString& lastDay) const {
    // "-~" sorts after every minute key of the last day.
    return spaceTable(store_.rowsBetween(kSpaceKind, firstDay, lastDay + QStringLiteral("-~")));
}

bool UsageRecords::putSpaceTimes(const QString& day, const QMap<QString, SpaceTimeEntry>& entries) {
    return transaction([&] {
        // The memory covers one day only, so the first save of another day writes all its cells.
        if (day != spaceDay_) {
            spacesWritten_.clear();
            spaceDay_ = day;
        }
        if (entries.isEmpty()) return store_.put(kSpaceKind, day, kEmptyDay, QByteArray());
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const auto held = spacesWritten_.constFind(it.key());
            // If the day was last written with Space 3 at 60 seconds, a save with 3 at 60 and 5 at
            // 10 writes only the row of Space 5. A Space missing from `entries` keeps its row.
            if (held != spacesWritten_.cend() && *held == it.value()) continue;
            if (!store_.put(kSpaceKind, day, it.key(), entryValue(it.value()))) return false;
            spacesWritten_.insert(it.key(), it.value());
        }
        return true;
    });
}

bool UsageRecords::replaceSpaceTimes(const SpaceTimeTable& table) {
    // With the old memory in place, a later `putSpaceTimes` could skip a cell that the new table
    // no longer holds.
    forgetWritten();
    return transaction([&] { return replaceDayRows(store_, kSpaceKind, table, entryValue); });
}

AppTimeTable UsageRecords::appTimes() const {
    // The rows are decoded once, on the first read; afterwards `keepAppDay` carries each saved day
    // into this copy.
    if (!appDays_) appDays_ = appTable(store_.rows(kAppKind));
    return *appDays_;
}

AppTimeTable UsageRecords::appTimes(const QString& firstDay, const QString& lastDay) const {
    if (!appDays_) appDays_ = appTable(store_.rows(kAppKind));
    AppTimeTable range;
    // Both ends are included. Starting at the lower bound skips the earlier days, and a first day
    // after the last gives an empty table.
    for (auto day = appDays_->lowerBound(firstDay); day != appDays_->cend() && day.key() <= lastDay; ++day)
        range.insert(day.key(), day.value());
    return range;
}

bool UsageRecords::putAppDay(const QString& day, const QMap<QString, AppTimes>& spaces, int daysKept) {
    return transaction([&] {
        // A repeated save of the same day takes this short path and writes only differences;
        // another day, or any save after `forgetWritten`, takes the full path below.
        if (day == appDay_) {
            // The day is stored as `appsWritten_` holds it, and the older days were trimmed
            // when it was first written.
            for (auto it = spaces.cbegin(); it != spaces.cend(); ++it) {
                const auto held = appsWritten_.constFind(it.key());
                if (held != appsWritten_.cend() && *held == it.value()) continue;
                if (!store_.put(kAppKind, day, it.key(), appsValue(it.value()))) return false;
            }
            // `spaces` is the complete state of the day, so a Space that is gone from it loses its
            // row too.
            for (auto it = appsWritten_.cbegin(); it != appsWritten_.cend(); ++it)
                if (!spaces.contains(it.key()) && !store_.remove(kAppKind, day, it.key())) return false;
            appsWritten_ = spaces;
            keepAppDay(day, spaces, {});
            return true;
        }
        // Cleared before the first write and set again only after the last. If a write fails in
        // between, no day counts as stored and the next call takes the full path again.
        appDay_.clear();
        // What the store holds for this day is unknown here, so its rows are removed before the
        // new ones are written.
        if (!store_.removeGroup(kAppKind, day)) return false;
        for (auto it = spaces.cbegin(); it != spaces.cend(); ++it)
            if (!store_.put(kAppKind, day, it.key(), appsValue(it.value()))) return false;
        // Day keys sort by date as text; the most recent days stay.
        const QStringList days = store_.groups(kAppKind);
        // With 32 stored days and `daysKept` 30 the two oldest go. With 5 days the difference is
        // -25 and the floor of 0 drops nothing; `mid` would take a negative length as the whole
        // list.
        const QStringList dropped = days.mid(0, std::max<qsizetype>(0, days.size() - daysKept));
        for (const QString& old : dropped)
            if (!store_.removeGroup(kAppKind, old)) return false;
        appDay_ = day;
        appsWritten_ = spaces;
        keepAppDay(day, spaces, dropped);
        return true;
    });
}

void UsageRecords::keepAppDay(const QString& day, const QMap<QString, AppTimes>& spaces, const QStringList& dropped) {
    // With nothing read yet there is no copy to keep in step; the first `appTimes` will find the
    // saved rows in the store.
    if (!appDays_) return;
    // A day without apps has no rows, and so no day in the table read back.
    if (spaces.isEmpty()) appDays_->remove(day);
    else appDays_->insert(day, spaces);
    for (const QString& old : dropped) appDays_->remove(old);
}

DailyCounterTable UsageRecords::dailyCounters() const {
    DailyCounterTable table;
    for (const platform::RecordStore::Row& row : store_.rows(kDailyKind)) {
        if (row.key == kEmptyDay) {
            // Indexing alone creates the day with an empty map, which is how an empty day comes
            // back as it was saved.
            table[row.group];
            continue;
        }
        bool ok = false;
        const qint64 n = row.value.toLongLong(&ok);
        if (ok) table[row.group].insert(row.key, n);
        else skipped(kDailyKind, row, QStringLiteral("not an integer"));
    }
    return table;
}

QMap<QString, qint64> UsageRecords::dailyCounters(const QString& day) const {
    QMap<QString, qint64> counters;
    // Asks for the single day as both ends of the range. A row that is not a number is passed over
    // without a log entry, and an empty day and an unknown one both give an empty map.
    for (const platform::RecordStore::Row& row : store_.rowsBetween(kDailyKind, day, day)) {
        if (row.key == kEmptyDay) continue;
        bool ok = false;
        const qint64 n = row.value.toLongLong(&ok);
        if (ok) counters.insert(row.key, n);
    }
    return counters;
}

bool UsageRecords::putDailyCounters(const QString& day, const QMap<QString, qint64>& counters) {
    // Counters have no memory of earlier writes, so each call writes every counter given. A
    // counter missing from the map keeps its stored row.
    return transaction([&] { return putDayRows(store_, kDailyKind, day, counters, counterValue); });
}

bool UsageRecords::replaceDailyCounters(const DailyCounterTable& table) {
    return transaction([&] { return replaceDayRows(store_, kDailyKind, table, counterValue); });
}

QList<TrackingSession> UsageRecords::sessions() const {
    QList<TrackingSession> sessions;
    for (const platform::RecordStore::Row& row : store_.rows(kSessionKind)) {
        QString error;
        std::optional<TrackingSession> s =
            TrackingSession::fromJson(parseJson(row.value), JsonDateForm::ReferenceSeconds, &error);
        if (s) sessions.append(std::move(*s));
        else skipped(kSessionKind, row, error);
    }
    return sessions;
}

bool UsageRecords::putSession(const TrackingSession& session) {
    // The key comes from the id, so saving a session again addresses the same row. One row needs
    // no transaction of its own; `replaceSessions` calls this inside its own.
    return store_.put(kSessionKind, QString(), sessionKey(session), sessionValue(session));
}

bool UsageRecords::replaceSessions(const QList<TrackingSession>& sessions) {
    return transaction([&] {
        // With rows A, B and an unreadable C in the store and only A passed in, B is removed, C
        // stays and A is written again.
        QSet<QString> kept;
        for (const TrackingSession& s : sessions) kept.insert(sessionKey(s));
        // Only sessions that were read can have been deleted; a row that does not decode
        // stays as it is.
        for (const platform::RecordStore::Row& row : store_.rows(kSessionKind)) {
            if (kept.contains(row.key)) continue;
            QString error;
            // The decoding serves only as a test here: a row that fails it never reaches `remove`.
            if (TrackingSession::fromJson(parseJson(row.value), JsonDateForm::ReferenceSeconds, &error) &&
                !store_.remove(kSessionKind, row.group, row.key))
                return false;
        }
        for (const TrackingSession& s : sessions)
            if (!putSession(s)) return false;
        return true;
    });
}

std::optional<QByteArray> UsageRecords::storedValue(const QString& key) const {
    return store_.value(kValueKind, QString(), key);
}

bool UsageRecords::putValue(const QString& key, const QByteArray& value) {
    return store_.put(kValueKind, QString(), key, value);
}

bool UsageRecords::removeSpace(const QString& spaceKey) {
    forgetWritten();
    // Removes the Space from every day of both tables. A day that held only this Space has no row
    // left and drops out of the table, unless it also has a marker row.
    return transaction([&] { return store_.removeKey(kSpaceKind, spaceKey) && store_.removeKey(kAppKind, spaceKey); });
}

bool UsageRecords::removeTimeTables() {
    // Only the Space and app tables go; counters, sessions and single values stay.
    forgetWritten();
    return transaction([&] { return store_.removeKind(kSpaceKind) && store_.removeKind(kAppKind); });
}

bool UsageRecords::migrateFrom(platform::Defaults& defaults, StoredValueBackup& backup) {
    struct Legacy {
        QString key;
        QString kind;
    };
    const Legacy legacy[] = {{kTimeBySpaceDaily, kSpaceKind},
                             {kAppTimeBySpaceDaily, kAppKind},
                             {kDailyUsage, kDailyKind},
                             {kSessions, kSessionKind},
                             {kShortcutOpened, kValueKind},
                             {kSpacesSwitched, kValueKind},
                             {kMonthSwitchCount, kValueKind},
                             {kCurrentMonth, kValueKind},
                             {kRecentSpaces, kValueKind},
                             {kLastLeftBySpace, kValueKind}};
    QList<Legacy> present;
    for (const Legacy& l : legacy)
        if (defaults.contains(l.key)) present.append(l);
    // Once the old keys are gone, every later call ends here.
    if (present.isEmpty()) return true;

    // Every table is read through its own decoder, as the settings file's reader did.
    QList<std::pair<QString, QString>> undecodable;  // key, error
    // Everything is decoded into this list before the store is touched, so the transaction below
    // only has to write.
    QList<std::tuple<QString, QString, QString, QByteArray>> rows;  // kind, group, key, value
    const auto add = [&](const QString& kind, const QString& group, const QString& key, const QByteArray& value) {
        rows.append({kind, group, key, value});
    };
    for (const Legacy& l : std::as_const(present)) {
        const QJsonValue json = parseJson(defaults.dataValue(l.key));
        QString error;
        bool decoded = false;
        if (l.kind == kSpaceKind) {
            // One bad day or row hides nothing else: the rest moves, and the stored form is
            // kept under its backup key with what was left out.
            QStringList skipped;
            if (const std::optional<SpaceTimeTable> t = readableSpaceTimeTable(json, &skipped)) {
                // The reader returns a plain table, so the optional always holds one, and
                // `skipped` alone decides whether the key counts as decoded. A table with bad
                // parts is thus both moved in part and listed in `undecodable`, with a text like
                // "left out: timeBySpaceDaily.2024-05-01.3: not an object".
                decoded = skipped.isEmpty();
                if (!decoded) error = QStringLiteral("left out: ") + skipped.join(QStringLiteral("; "));
                for (auto day = t->cbegin(); day != t->cend(); ++day) {
                    // This also covers a day whose cells were all left out, since the reader
                    // creates the day before it looks at the cells.
                    if (day->isEmpty()) add(l.kind, day.key(), kEmptyDay, QByteArray());
                    for (auto e = day->cbegin(); e != day->cend(); ++e)
                        add(l.kind, day.key(), e.key(), entryValue(e.value()));
                }
            }
        } else if (l.kind == kAppKind) {
            QStringList skipped;
            if (const std::optional<AppTimeTable> t = readableAppTimeTable(json, &skipped)) {
                decoded = skipped.isEmpty();
                if (!decoded) error = QStringLiteral("left out: ") + skipped.join(QStringLiteral("; "));
                for (auto day = t->cbegin(); day != t->cend(); ++day)
                    for (auto e = day->cbegin(); e != day->cend(); ++e) add(l.kind, day.key(), e.key(), appsValue(e.value()));
            }
        } else if (l.kind == kDailyKind) {
            QStringList skipped;
            if (const std::optional<DailyCounterTable> t = readableDailyCounterTable(json, &skipped)) {
                decoded = skipped.isEmpty();
                if (!decoded) error = QStringLiteral("left out: ") + skipped.join(QStringLiteral("; "));
                for (auto day = t->cbegin(); day != t->cend(); ++day) {
                    if (day->isEmpty()) add(l.kind, day.key(), kEmptyDay, QByteArray());
                    for (auto e = day->cbegin(); e != day->cend(); ++e)
                        add(l.kind, day.key(), e.key(), counterValue(e.value()));
                }
            }
        } else if (l.kind == kValueKind) {
            // Reads the setting itself, as these values are not all JSON; the `json` parsed above
            // is not used for them.
            if (const std::optional<QByteArray> v = legacyValue(defaults, l.key, &error)) {
                decoded = true;
                add(l.kind, QString(), l.key, *v);
            }
        } else if (const std::optional<QList<TrackingSession>> t =
                       sessionsFromJson(json, JsonDateForm::ReferenceSeconds, &error)) {
            // Sessions move all together or not at all: one bad record leaves `rows` without any
            // of them and puts the key in `undecodable`.
            decoded = true;
            for (const TrackingSession& s : *t) add(l.kind, QString(), sessionKey(s), sessionValue(s));
        }
        if (!decoded) undecodable.append({l.key, error});
    }

    // The rows below are put directly, past the memories of what was written.
    forgetWritten();
    const bool stored = transaction([&] {
        // A row already in the store wins over the one from the settings file. If an earlier run
        // stored the rows but ended before the old keys were removed, repeating the move does not
        // overwrite newer values.
        for (const auto& [kind, group, key, value] : std::as_const(rows))
            if (!store_.value(kind, group, key) && !store_.put(kind, group, key, value)) return false;
        return true;
    });
    if (!stored) {
        WLOG(QStringLiteral("[UsageTracker] Could not move the time records from the settings file into the record "
                            "store (%1); both are left as they were and the move is tried again at the next start")
                 .arg(store_.lastError()));
        return false;
    }
    // What did not decode stays in the settings file under a backup key, as before.
    QStringList keys;
    // Reached only after the rows are stored. Removing the keys earlier would lose the records if
    // the transaction failed. The list holds every key found, including those that did not decode.
    for (const Legacy& l : std::as_const(present)) keys.append(l.key);
    const QStringList moved = backup.removeMoved(keys, undecodable);
    WLOG(QStringLiteral("[UsageTracker] Moved %1 from the settings file into the record store (%2 rows)")
             .arg(moved.join(QStringLiteral(", ")))
             .arg(rows.size()));
    // True means the move is finished, even if some parts did not decode; only a failure to store
    // returns false.
    return true;
}

}  // namespace wendlow
