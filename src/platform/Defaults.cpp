#include "platform/Defaults.h"

#include <QDateTime>

namespace wendlow::platform {

namespace {
bool isInteger(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}
}  // namespace

bool isWritableDate(const QDateTime& date) {
    if (!date.isValid()) return false;
    const int year = date.toUTC().date().year();
    return year >= 1 && year <= 9999;
}

bool Defaults::boolValue(const QString& key, bool fallback) const {
    const QVariant v = value(key);
    return v.metaType().id() == QMetaType::Bool ? v.toBool() : fallback;
}

qint64 Defaults::integerValue(const QString& key, qint64 fallback) const {
    const QVariant v = value(key);
    return isInteger(v) ? v.toLongLong() : fallback;
}

double Defaults::doubleValue(const QString& key, double fallback) const {
    const QVariant v = value(key);
    return v.metaType().id() == QMetaType::Double ? v.toDouble() : fallback;
}

QString Defaults::stringValue(const QString& key, const QString& fallback) const {
    const QVariant v = value(key);
    return v.metaType().id() == QMetaType::QString ? v.toString() : fallback;
}

QByteArray Defaults::dataValue(const QString& key) const {
    const QVariant v = value(key);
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
