/*
 * Computes the totals of a tracking session and converts sessions to and from JSON. Decoding
 * checks the fields one after another and stops at the first bad one, leaving a message that names
 * its path. The session list passes its index down as context, so a nested error still tells which
 * record failed. The date form is handed through unchanged and must be the one the document was
 * written with.
 */
#include "services/usage/TrackingSession.h"

namespace wendlow {

qint64 TrackingSession::duration(const QDateTime& now) const {
    // Integer division drops the fraction: 59,999 ms count as 59 seconds. `now` is used only while
    // there is no end time.
    return startTime.msecsTo(endTime.value_or(now)) / 1000;
}

qint64 TrackingSession::totalActiveSeconds() const {
    qint64 total = 0;
    for (const SpaceTimeEntry& e : spaceTimeData) total += e.activeSeconds;
    return total;
}

namespace {
const QString kID = QStringLiteral("id");
const QString kName = QStringLiteral("name");
const QString kStartTime = QStringLiteral("startTime");
const QString kEndTime = QStringLiteral("endTime");
const QString kSpaceTimeData = QStringLiteral("spaceTimeData");
}  // namespace

QJsonObject TrackingSession::toJson(JsonDateForm dates) const {
    QJsonObject o;
    // `QUuid` writes lower-case hex, hence the conversion. Reading takes either case, since both
    // parse to the same id.
    o.insert(kID, id.toString(QUuid::WithoutBraces).toUpper());
    o.insert(kName, name);
    o.insert(kStartTime, UsageJson::encodeDate(startTime, dates));
    if (endTime) o.insert(kEndTime, UsageJson::encodeDate(*endTime, dates));
    QJsonArray pairs;
    // The map iterates by ascending Space ID, so equal sessions give the same array.
    for (auto it = spaceTimeData.cbegin(); it != spaceTimeData.cend(); ++it) {
        pairs.append(it.key());
        pairs.append(it.value().toJson());
    }
    o.insert(kSpaceTimeData, pairs);
    return o;
}

std::optional<TrackingSession> TrackingSession::fromJson(const QJsonValue& value, JsonDateForm dates, QString* error,
                                                         const QString& context) {
    if (!value.isObject()) {
        UsageJson::fail(error, context + QStringLiteral(": not an object"));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    TrackingSession s;
    QJsonValue v;

    if (!UsageJson::requireKey(o, kID, context, error, &v)) return std::nullopt;
    const QString idText = v.toString();
    s.id = QUuid::fromString(idText);
    // Text that does not parse gives a null id, but so does the valid all-zero UUID; the
    // comparison lets that one through. The length of 36 admits only the hyphenated form without
    // braces, which would be 38.
    if (!v.isString() || idText.size() != 36 || (s.id.isNull() && idText != QUuid().toString(QUuid::WithoutBraces))) {
        UsageJson::fail(error, context + QStringLiteral(".id: not a UUID"));
        return std::nullopt;
    }

    if (!UsageJson::requireKey(o, kName, context, error, &v)) return std::nullopt;
    if (!v.isString()) {
        UsageJson::fail(error, context + QStringLiteral(".name: not a string"));
        return std::nullopt;
    }
    s.name = v.toString();

    if (!UsageJson::requireKey(o, kStartTime, context, error, &v)) return std::nullopt;
    const std::optional<QDateTime> start = UsageJson::decodeDate(v, dates);
    if (!start) {
        UsageJson::fail(error, context + QStringLiteral(".startTime: not a date"));
        return std::nullopt;
    }
    s.startTime = *start;

    // A missing key or null means the session is open.
    const QJsonValue end = o.value(kEndTime);
    // An end that is present but unreadable refuses the session; taking it as absent would turn a
    // finished session into an open one.
    if (!end.isUndefined() && !end.isNull()) {
        s.endTime = UsageJson::decodeDate(end, dates);
        if (!s.endTime) {
            UsageJson::fail(error, context + QStringLiteral(".endTime: not a date"));
            return std::nullopt;
        }
    }

    if (!UsageJson::requireKey(o, kSpaceTimeData, context, error, &v)) return std::nullopt;
    const QJsonArray pairs = v.toArray();
    // A value that is not an array converts to an empty one, whose even size would pass, so the
    // type is checked as well.
    if (!v.isArray() || pairs.size() % 2 != 0) {
        UsageJson::fail(error, context + QStringLiteral(".spaceTimeData: not an array of Space ID and entry pairs"));
        return std::nullopt;
    }
    // Even positions hold Space IDs and odd ones their entries. In [7, entry, 9, entry] the second
    // round has i = 2, so a bad entry there is reported at index 3. The even size checked above
    // keeps i + 1 in range.
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        const std::optional<qint64> spaceID = UsageJson::decodeInteger(pairs[i]);
        if (!spaceID) {
            UsageJson::fail(error, context + QStringLiteral(".spaceTimeData[%1]: not a Space ID").arg(i));
            return std::nullopt;
        }
        const std::optional<SpaceTimeEntry> entry =
            SpaceTimeEntry::fromJson(pairs[i + 1], error, context + QStringLiteral(".spaceTimeData[%1]").arg(i + 1));
        if (!entry) return std::nullopt;
        // If a Space ID occurs twice, the later entry replaces the earlier one.
        s.spaceTimeData.insert(*spaceID, *entry);
    }
    return s;
}

QJsonArray sessionsToJson(const QList<TrackingSession>& sessions, JsonDateForm dates) {
    QJsonArray out;
    for (const TrackingSession& s : sessions) out.append(s.toJson(dates));
    return out;
}

std::optional<QList<TrackingSession>> sessionsFromJson(const QJsonValue& value, JsonDateForm dates, QString* error,
                                                       const QString& context) {
    if (!value.isArray()) {
        UsageJson::fail(error, context + QStringLiteral(": not an array"));
        return std::nullopt;
    }
    QList<TrackingSession> sessions;
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        std::optional<TrackingSession> s =
            TrackingSession::fromJson(array[i], dates, error, context + QStringLiteral("[%1]").arg(i));
        // `error` already holds the full path, such as "sessions[2].name: not a string". The
        // records decoded so far are discarded.
        if (!s) return std::nullopt;
        sessions.append(std::move(*s));
    }
    return sessions;
}

}  // namespace wendlow
