#include "services/usage/UsageJson.h"

#include "platform/Defaults.h"
#include "platform/LooseValue.h"
#include "services/core/ReferenceDate.h"

#include <QRegularExpression>

#include <cmath>

namespace wendlow {

namespace {
// Dates beyond year ±100000 are not dates the records could hold.
constexpr double kLimitSeconds = 3.2e12;
}  // namespace

QJsonValue UsageJson::encodeDate(const QDateTime& date, JsonDateForm form) {
    if (form == JsonDateForm::Iso8601) return date.toUTC().toString(Qt::ISODate);
    return secondsSinceReferenceDate(date);
}

std::optional<QDateTime> UsageJson::decodeDate(const QJsonValue& value, JsonDateForm form) {
    if (form == JsonDateForm::Iso8601) {
        // The internet date-time form only: whole seconds and a zone ("Z" or an offset). Qt
        // alone would also take fractions, a date without a time or a time without a zone.
        static const QRegularExpression internetDateTime(QRegularExpression::anchoredPattern(
            QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2})")));
        if (!value.isString() || !internetDateTime.match(value.toString()).hasMatch()) return std::nullopt;
        const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODate);
        // An offset can carry a date beyond the years that can be written back.
        if (!platform::isWritableDate(date)) return std::nullopt;
        return date;
    }
    if (!value.isDouble()) return std::nullopt;
    const double seconds = value.toDouble();
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLimitSeconds) return std::nullopt;
    const std::optional<QDateTime> date = dateFromSecondsSinceReferenceDate(seconds);
    if (!date || !platform::isWritableDate(*date)) return std::nullopt;
    return date;
}

std::optional<qint64> UsageJson::decodeInteger(const QJsonValue& value) {
    return platform::loose::integer(value);
}

QJsonArray UsageJson::encodeIDs(const QList<qint64>& ids) {
    QJsonArray out;
    for (qint64 id : ids) out.append(id);
    return out;
}

std::optional<QList<qint64>> UsageJson::decodeIDs(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    QList<qint64> ids;
    for (const QJsonValue& v : value.toArray()) {
        const std::optional<qint64> id = decodeInteger(v);
        if (!id) return std::nullopt;
        ids.append(*id);
    }
    return ids;
}

bool UsageJson::requireKey(const QJsonObject& object, const QString& key, const QString& context, QString* error,
                           QJsonValue* out) {
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it.value().isNull() || it.value().isUndefined()) {
        fail(error, QStringLiteral("%1.%2: missing").arg(context, key));
        return false;
    }
    *out = it.value();
    return true;
}

void UsageJson::fail(QString* error, const QString& message) {
    if (error && error->isEmpty()) *error = message;
}

}  // namespace wendlow
