// Named work sessions and the live figures of the running one.

#include "services/usage/UsageTracker.h"

#include "platform/AtomicFileWriter.h"
#include "services/core/Log.h"
#include "services/usage/UsageTrackerInternal.h"

#include <QDir>
#include <QLocale>

#include <algorithm>

namespace wendlow {

using namespace usage_detail;

// --- live figures ---

SpaceTimeEntry UsageTracker::sessionTime(qint64 spaceID) const {
    // value() gives a copy, or a default entry for a Space without booked time, so adding the live
    // seconds below leaves sessionTimeBySpace_ unchanged.
    SpaceTimeEntry entry = sessionTimeBySpace_.value(spaceID);
    if (!activeSession_ || currentTrackingSpaceID_ != spaceID) return entry;
    // The open period is not in the map until finalizePeriod books it. With 120 active seconds
    // booked and 45 running while not idle, the caller sees 165 and the map still holds 120.
    const qint64 live = livePeriodSeconds();
    (isCurrentlyIdle_ ? entry.inactiveSeconds : entry.activeSeconds) += live;
    return entry;
}

qint64 UsageTracker::sessionActiveSeconds() const {
    if (!activeSession_) return 0;
    qint64 total = 0;
    for (const SpaceTimeEntry& e : sessionTimeBySpace_) total += e.activeSeconds;
    return total + (isCurrentlyIdle_ ? 0 : livePeriodSeconds());
}

qint64 UsageTracker::sessionInactiveSeconds() const {
    if (!activeSession_) return 0;
    qint64 total = 0;
    for (const SpaceTimeEntry& e : sessionTimeBySpace_) total += e.inactiveSeconds;
    return total + (isCurrentlyIdle_ ? livePeriodSeconds() : 0);
}

// Booked app time only: the stretch still running for the front app is missing until
// finalizeAppPeriod adds it. Apps with equal seconds keep the order in which the container lists
// them.
QList<AppTimeEntry> UsageTracker::appEntries(qint64 spaceID) const {
    QList<AppTimeEntry> entries = todayAppTimeBySpace_.value(spaceID).values();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AppTimeEntry& a, const AppTimeEntry& b) { return a.activeSeconds > b.activeSeconds; });
    return entries;
}

// --- stored list ---

void UsageTracker::setActiveSession(std::optional<TrackingSession> session) {
    // activeSession_ is a copy of a record in sessions_, tied to it by id alone. Its spaceTimeData
    // is not kept current; the running totals are in sessionTimeBySpace_.
    activeSession_ = std::move(session);
    emit activeSessionChanged();
}

void UsageTracker::setSessionTimeBySpace(QMap<qint64, SpaceTimeEntry> times) {
    sessionTimeBySpace_ = std::move(times);
    emit sessionTimeBySpaceChanged();
}

void UsageTracker::loadSessions() {
    sessions_ = records_.sessions();
    // Newest first, the order startSession keeps by prepending. If several stored sessions have no
    // end time, the search below therefore takes the one that started last.
    std::stable_sort(sessions_.begin(), sessions_.end(),
                     [](const TrackingSession& a, const TrackingSession& b) { return a.startTime > b.startTime; });
    emit sessionsChanged();
    const auto open = std::find_if(sessions_.cbegin(), sessions_.cend(),
                                   [](const TrackingSession& s) { return !s.endTime; });
    if (open == sessions_.cend()) return;
    setActiveSession(*open);
    setSessionTimeBySpace(open->spaceTimeData);
    WLOG(QStringLiteral("[UsageTracker] Restored active session: %1 with %2 space entries")
             .arg(open->name)
             .arg(open->spaceTimeData.size()));
}

void UsageTracker::saveSessions() { records_.replaceSessions(sessions_); }

// Copies the booked totals into the list's record and stores that row. persistTimeData calls it
// inside its transaction; the open period is included only if finalizePeriod ran before.
void UsageTracker::syncActiveSessionTime() {
    if (!activeSession_) return;
    for (TrackingSession& s : sessions_) {
        if (s.id != activeSession_->id) continue;
        s.spaceTimeData = sessionTimeBySpace_;
        // Only the running session's row changes.
        records_.putSession(s);
        emit sessionsChanged();
        return;
    }
}

// --- start, stop, resume, delete ---

void UsageTracker::startSession(const std::optional<QString>& name) {
    // Must come before the map is emptied, because stopSession copies the old session's totals out
    // of it.
    if (activeSession_) stopSession();
    setSessionTimeBySpace({});
    const QDateTime start = now();
    TrackingSession session;
    session.id = QUuid::createUuid();
    // A missing or empty name is replaced by the local start time, for example "Mar 5, 2:07 pm" in
    // an English locale.
    session.name = name && !name->isEmpty()
                       ? *name
                       : QLocale::system().toString(start.toLocalTime(), QStringLiteral("MMM d, h:mm a"));
    session.startTime = start;
    sessions_.prepend(session);
    setActiveSession(session);
    saveSessions();
    emit sessionsChanged();
    WLOG(QStringLiteral("[UsageTracker] Started session: ") + session.name);
}

// Closes the record in the list, then clears the running state. The order matters: the open period
// is booked while activeSession_ is still set, since accumulateTime adds to the session only then,
// and the totals are copied before the map is emptied.
void UsageTracker::stopSession() {
    if (!activeSession_) return;
    const QUuid id = activeSession_->id;
    const auto index = std::find_if(sessions_.cbegin(), sessions_.cend(), [&](const TrackingSession& s) { return s.id == id; });
    if (index == sessions_.cend()) return;
    // The seconds up to now count for the session too.
    if (currentTrackingSpaceID_) finalizePeriod(*currentTrackingSpaceID_);
    TrackingSession& record = sessions_[index - sessions_.cbegin()];
    record.spaceTimeData = sessionTimeBySpace_;
    record.endTime = now();
    const QString name = activeSession_->name;
    const qint64 duration = record.duration(now());
    setActiveSession(std::nullopt);
    setSessionTimeBySpace({});
    saveSessions();
    emit sessionsChanged();
    WLOG(QStringLiteral("[UsageTracker] Stopped session: %1 (duration: %2)").arg(name, durationText(duration)));
}

// Reopens an ended session under its old id and start time. A session that is still open or no
// longer in the list is ignored.
void UsageTracker::resumeSession(const TrackingSession& given) {
    const TrackingSession session = given;  // may be an element of the list changed below
    if (!session.endTime) return;
    // Looked up again after stopSession, which changes sessions_ and can leave an earlier iterator
    // invalid.
    const auto found = [&] {
        return std::find_if(sessions_.begin(), sessions_.end(), [&](const TrackingSession& s) { return s.id == session.id; });
    };
    if (found() == sessions_.end()) return;
    // Stopping comes first: it would otherwise write the resumed session's times into the other
    // record and then empty the map.
    if (activeSession_) stopSession();
    setSessionTimeBySpace(session.spaceTimeData);
    const auto record = found();
    // A record without an end time is what loadSessions looks for when it restores the running
    // session.
    record->endTime.reset();
    setActiveSession(*record);
    saveSessions();
    emit sessionsChanged();
    WLOG(QStringLiteral("[UsageTracker] Resumed session: ") + record->name);
}

void UsageTracker::deleteSession(const QUuid& given) {
    const QUuid id = given;  // may belong to a record removed below
    sessions_.removeIf([&](const TrackingSession& s) { return s.id == id; });
    // The deleted session's totals go, but the open period keeps running and still counts for the
    // day's totals.
    if (activeSession_ && activeSession_->id == id) {
        setActiveSession(std::nullopt);
        setSessionTimeBySpace({});
    }
    saveSessions();
    emit sessionsChanged();
}

// Filters by start time with both ends included, so a session that began before `from` and ran
// into the range is left out.
QList<TrackingSession> UsageTracker::sessions(const QDateTime& from, const QDateTime& to) const {
    QList<TrackingSession> out;
    for (const TrackingSession& s : sessions_)
        if (s.startTime >= from && s.startTime <= to) out.append(s);
    return out;
}

// --- CSV ---

QString UsageTracker::sessionsCSV(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to) const {
    QString csv = QStringLiteral(
        "Session Name,Start Time,End Time,Space ID,Space Name,Active Time (seconds),Inactive Time (seconds),"
        "Total Time (seconds),Active Time (formatted)\n");
    // Both bounds are needed to filter; with just one given, the whole list is exported. The sort
    // below works on the copy, so sessions_ stays newest first.
    QList<TrackingSession> list = from && to ? sessions(*from, *to) : sessions_;
    std::stable_sort(list.begin(), list.end(),
                     [](const TrackingSession& a, const TrackingSession& b) { return a.startTime < b.startTime; });
    const QLocale c = QLocale::c();
    const auto stamp = [&](const QDateTime& d) { return c.toString(d.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
    const QDateTime current = now();
    for (const TrackingSession& s : std::as_const(list)) {
        const QString start = stamp(s.startTime);
        const QString end = s.endTime ? stamp(*s.endTime) : QStringLiteral("Active");
        const QString lead = csvQuoted(s.name) + QLatin1Char(',') + start + QLatin1Char(',') + end + QLatin1Char(',');
        if (s.spaceTimeData.isEmpty()) {
            const qint64 duration = s.duration(current);
            // A session without Space data gets a single row. The lead ends in a comma, so the
            // next one leaves Space ID empty and puts Total under Space Name, which keeps nine
            // fields.
            csv += lead + QStringLiteral(",Total,%1,0,%2,%3\n").arg(s.totalActiveSeconds()).arg(duration).arg(durationText(duration));
            continue;
        }
        // One row for each Space, from the totals last copied into the list: for a running session
        // the open period is missing. With 90 active and 30 inactive seconds the row has 90, 30,
        // 120 and the text for 90.
        for (auto it = s.spaceTimeData.cbegin(); it != s.spaceTimeData.cend(); ++it) {
            const QString name = csvSpaceName(QString::number(it.key()));
            const SpaceTimeEntry& e = it.value();
            // Names are joined, never put through arg(), so a "%1" in one stays as it is.
            csv += lead + QString::number(it.key()) + QLatin1Char(',') + csvQuoted(name) +
                   QStringLiteral(",%1,%2,%3,%4\n")
                       .arg(e.activeSeconds)
                       .arg(e.inactiveSeconds)
                       .arg(e.activeSeconds + e.inactiveSeconds)
                       .arg(durationText(e.activeSeconds));
        }
    }
    return csv;
}

std::optional<QString> UsageTracker::exportSessionsToFile(const std::optional<QDateTime>& from,
                                                          const std::optional<QDateTime>& to) const {
    const QString folder = platform_.folders.documents;
    if (folder.isEmpty()) return std::nullopt;
    // The name carries the day alone, so a second export on the same day goes to the same path.
    const QString path = QDir(folder).filePath(QStringLiteral("Wendlow-Sessions-") + todayKey() + QStringLiteral(".csv"));
    QString error;
    if (!platform::AtomicFileWriter::write(path, sessionsCSV(from, to).toUtf8(),
                                           platform::AtomicFileWriter::Options::inNewFolder(), &error)) {
        WLOG(QStringLiteral("[UsageTracker] Failed to export sessions CSV: ") + error);
        return std::nullopt;
    }
    return path;
}

}  // namespace wendlow
