/*
 * Reads loosely typed settings as definite types and decides which values may be stored. The
 * getters fetch the raw variant through value(), and most return the caller's fallback when the
 * conversion yields nothing.
 */
#include "platform/Defaults.h"

#include "platform/LooseValue.h"

#include <QDateTime>

namespace wendlow::platform {

bool isWritableDate(const QDateTime& date) {
    if (!date.isValid()) return false;
    // The year is taken in UTC, so 9999-12-31 23:00 at five hours behind UTC counts as year 10000
    // and is refused.
    const int year = date.toUTC().date().year();
    return year >= 1 && year <= 9999;
}

bool Defaults::boolValue(const QString& key, bool fallback) const {
    return loose::boolean(value(key)).value_or(fallback);
}

qint64 Defaults::integerValue(const QString& key, qint64 fallback) const {
    return loose::integer(value(key), loose::Whole::integerKindsOnly).value_or(fallback);
}

double Defaults::doubleValue(const QString& key, double fallback) const {
    return loose::number(value(key), loose::Numbers::floatingKindsOnly).value_or(fallback);
}

QString Defaults::stringValue(const QString& key, const QString& fallback) const {
    return loose::string(value(key)).value_or(fallback);
}

QByteArray Defaults::dataValue(const QString& key) const {
    const QVariant v = value(key);
    // Only a real byte array counts; a string, which QVariant would convert, gives an empty
    // result, just like a missing key.
    return v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

bool Defaults::isStorable(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return true;
    case QMetaType::QDateTime:
        return isWritableDate(value.toDateTime());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // Checks recursively, so one unsuitable item at any depth refuses the whole list, while an
        // empty list passes.
        for (const QVariant& item : value.toList())
            if (!isStorable(item)) return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (!isStorable(it.value())) return false;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace wendlow::platform

#include "moc_Defaults.cpp"
