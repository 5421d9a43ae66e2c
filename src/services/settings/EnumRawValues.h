#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace wendlow {

// Enumerations that are stored by a raw string. Each one specialises RawValues<E> with
// `cases`, its cases and raw values in declared order; the functions below then convert in
// both directions. Raw values are compared exactly (case-sensitive), as stored.
template <class E>
struct RawValues;

template <class E>
QString rawValue(E value) {
    for (const auto& [c, raw] : RawValues<E>::cases)
        if (c == value) return QString::fromUtf8(raw);
    return {};
}

template <class E>
std::optional<E> fromRawValue(const QString& raw) {
    for (const auto& [c, r] : RawValues<E>::cases)
        if (raw == QString::fromUtf8(r)) return c;
    return std::nullopt;
}

template <class E>
QList<E> allCases() {
    QList<E> list;
    for (const auto& entry : RawValues<E>::cases) list.append(entry.first);
    return list;
}

}  // namespace wendlow
