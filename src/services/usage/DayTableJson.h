#pragma once

#include "services/usage/UsageJson.h"

#include <QMap>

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

// `decode(value, error, context)` gives the cell or none (having set the error).
template <class Cell, class Decode>
std::optional<QMap<QString, QMap<QString, Cell>>> dayTableFromJson(const QJsonValue& value, QString* error,
                                                                  const QString& context, Decode decode) {
    if (!value.isObject()) {
        UsageJson::fail(error, context + QStringLiteral(": not an object"));
        return std::nullopt;
    }
    QMap<QString, QMap<QString, Cell>> table;
    const QJsonObject days = value.toObject();
    for (auto day = days.constBegin(); day != days.constEnd(); ++day) {
        const QString dayContext = context + QLatin1Char('.') + day.key();
        if (!day.value().isObject()) {
            UsageJson::fail(error, dayContext + QStringLiteral(": not an object"));
            return std::nullopt;
        }
        QMap<QString, Cell>& row = table[day.key()];
        const QJsonObject cells = day.value().toObject();
        for (auto c = cells.constBegin(); c != cells.constEnd(); ++c) {
            const std::optional<Cell> cell = decode(c.value(), error, dayContext + QLatin1Char('.') + c.key());
            if (!cell) return std::nullopt;
            row.insert(c.key(), *cell);
        }
    }
    return table;
}


}  // namespace wendlow::usage_detail
