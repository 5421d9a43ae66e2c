#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace wendlow {

// How dates appear in a JSON document: the settings export file writes ISO 8601 text, the
// stored usage records seconds since 1 January 2001 (UTC) with fractions.
enum class JsonDateForm { Iso8601, ReferenceSeconds };

// Strict JSON readers and writers shared by the usage records. Every reader returns none
// on a value of the wrong kind and, when `error` is given, says what was wrong.
struct UsageJson {
    static QJsonValue encodeDate(const QDateTime& date, JsonDateForm form);
    static std::optional<QDateTime> decodeDate(const QJsonValue& value, JsonDateForm form);
    // A whole number within the signed 64-bit range, kept exact.
    static std::optional<qint64> decodeInteger(const QJsonValue& value);
    static QJsonArray encodeIDs(const QList<qint64>& ids);
    static std::optional<QList<qint64>> decodeIDs(const QJsonValue& value);

    // Reads `key` of `object` as required; on failure sets `*error` to "<context>.<key>: <why>".
    static bool requireKey(const QJsonObject& object, const QString& key, const QString& context, QString* error,
                           QJsonValue* out);
    static void fail(QString* error, const QString& message);
};

}  // namespace wendlow
