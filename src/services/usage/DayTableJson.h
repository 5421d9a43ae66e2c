#pragma once

#include "services/usage/UsageJson.h"

#include <QMap>
#include <QStringList>

namespace wendlow::usage_detail {

// The per-day tables are "day → key → cell"; only how one cell is written and read differs.
template <class Cell, class Encode>
QJsonObject dayTableToJson(const QMap<QString, QMap<QString, Cell>>& table, Encode encode) {
    QJsonObject out;
    for (auto day = table.cbegin(); day != table.cend(); ++day) {
        QJsonObject row;
        for (auto c = day.value().cbegin(); c != day.value().cend(); ++c) row.insert(c.key(), encode(c.value()));
        out.insert(day.key(), row);
    }
    return out;
}

// Reads what can be read of a day table, so that one bad part never hides the rest: a day
// that is not an object and a cell that `decode(value, error, context)` refuses are left out,
// each named in `skipped` as "<context>.<day>[.<key>]: <why>". A value that is not an object
// gives an empty table and one entry.
template <class Cell, class Decode>
QMap<QString, QMap<QString, Cell>> readableDayTable(const QJsonValue& value, const QString& context, Decode decode,
                                                    QStringList* skipped) {
    QMap<QString, QMap<QString, Cell>> table;
    const auto skip = [skipped](const QString& why) {
        if (skipped) skipped->append(why);
    };
    if (!value.isObject()) {
        skip(context + QStringLiteral(": not an object"));
        return table;
    }
    const QJsonObject days = value.toObject();
    for (auto day = days.constBegin(); day != days.constEnd(); ++day) {
        const QString dayContext = context + QLatin1Char('.') + day.key();
        if (!day.value().isObject()) {
            skip(dayContext + QStringLiteral(": not an object"));
            continue;
        }
        QMap<QString, Cell>& row = table[day.key()];
        const QJsonObject cells = day.value().toObject();
        for (auto c = cells.constBegin(); c != cells.constEnd(); ++c) {
            QString error;
            const std::optional<Cell> cell = decode(c.value(), &error, dayContext + QLatin1Char('.') + c.key());
            if (cell) row.insert(c.key(), *cell);
            else skip(error);
        }
    }
    return table;
}

// The whole table or none: the first part that does not decode fails it (files the user
// picked are taken whole or refused).
template <class Table>
std::optional<Table> wholeTable(Table table, const QStringList& skipped, QString* error) {
    if (skipped.isEmpty()) return table;
    UsageJson::fail(error, skipped.first());
    return std::nullopt;
}

}  // namespace wendlow::usage_detail
