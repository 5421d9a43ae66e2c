#pragma once

#include "platform/Defaults.h"
#include "platform/RecordStore.h"
#include "platform/RecordTransactions.h"
#include "services/usage/AppTimeEntry.h"
#include "services/usage/SpaceTimeEntry.h"
#include "services/usage/TrackingSession.h"

#include <functional>

namespace wendlow {

class StoredValueBackup;

// Time tracking's growing data as rows of the record store: a row per day and Space (its
// seconds), per day and Space (its apps), per day and counter, per session and per small
// value changed at every Space switch, each value
// in the stored JSON form of its cell. A booking writes only those of today's rows that changed
// since this object last stored them. A row that does not decode is skipped and logged; the
// others are kept. While it lives, the usage rows of its store are changed through it only.
class UsageRecords {
public:
    explicit UsageRecords(platform::RecordStore& store) : store_(store) {}

    platform::RecordStore& store() const { return store_; }

    SpaceTimeTable spaceTimes() const;
    // The days from `firstDay` to `lastDay` ("yyyy-MM-dd"), both included, with the minute
    // keys ("yyyy-MM-dd-HH-mm") an older build wrote within them.
    SpaceTimeTable spaceTimes(const QString& firstDay, const QString& lastDay) const;
    // Writes (or replaces) the given Spaces' rows of one day; the day's other rows stay.
    bool putSpaceTimes(const QString& day, const QMap<QString, SpaceTimeEntry>& entries);
    bool replaceSpaceTimes(const SpaceTimeTable& table);

    AppTimeTable appTimes() const;
    AppTimeTable appTimes(const QString& firstDay, const QString& lastDay) const;
    // Replaces one day's app rows, then drops the oldest days beyond `daysKept`.
    bool putAppDay(const QString& day, const QMap<QString, AppTimes>& spaces, int daysKept);

    DailyCounterTable dailyCounters() const;
    QMap<QString, qint64> dailyCounters(const QString& day) const;
    bool putDailyCounters(const QString& day, const QMap<QString, qint64>& counters);
    bool replaceDailyCounters(const DailyCounterTable& table);

    QList<TrackingSession> sessions() const;
    bool putSession(const TrackingSession& session);
    bool replaceSessions(const QList<TrackingSession>& sessions);

    // The small values kept beside the tables (the shortcut and switch counts, the month counted,
    // the recent Spaces, when each Space was last left), a row each under the settings key
    // an older build kept it in; none when absent.
    std::optional<QByteArray> storedValue(const QString& key) const;
    bool putValue(const QString& key, const QByteArray& value);

    // Erases one Space's seconds and apps on every day.
    bool removeSpace(const QString& spaceKey);
    bool removeTimeTables();

    // Moves the tables and values an older build kept in the settings file into the store,
    // in one transaction, each read through its decoder; the keys leave the file only once
    // the store has committed them. A table that does not decode is copied aside in the file
    // (`backup`, which works on `defaults`) and left out. Rows the store already holds are
    // newer and stay. On failure nothing changes in either, the failure is logged, and false
    // is returned.
    bool migrateFrom(platform::Defaults& defaults, StoredValueBackup& backup);

    // Runs `writes` in one store transaction (or inside the one already open): all of them
    // are stored or, when one fails, none.
    bool transaction(const std::function<bool()>& writes);

private:
    // Forgets what was last stored, so that the next write of a day writes it whole.
    void forgetWritten();
    // Brings the app rows read before in step with a day just stored.
    void keepAppDay(const QString& day, const QMap<QString, AppTimes>& spaces, const QStringList& dropped);

    platform::RecordStore& store_;
    platform::RecordTransactions transactions_{store_, [this] { forgetWritten(); }};
    // The rows of the day last written through this object, as they are in the store.
    QString spaceDay_;
    QMap<QString, SpaceTimeEntry> spacesWritten_;
    QString appDay_;
    QMap<QString, AppTimes> appsWritten_;
    // The app rows as stored, read once: they are at most the days kept, and the usage views
    // ask for them at every change of range.
    mutable std::optional<AppTimeTable> appDays_;
};

}  // namespace wendlow
