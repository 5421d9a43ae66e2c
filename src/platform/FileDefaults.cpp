#include "platform/FileDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace wendlow::platform {

namespace {

QJsonValue encodeValue(const QVariant& v) {
    QJsonObject o;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        o["t"] = "bool";
        o["v"] = v.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        // Decimal text: JSON numbers would lose 64-bit precision.
        o["t"] = "int";
        o["v"] = QString::number(v.toLongLong());
        break;
    case QMetaType::Double: {
        const double d = v.toDouble();
        o["t"] = "double";
        if (std::isfinite(d))
            o["v"] = d;
        else
            o["v"] = std::isnan(d) ? QStringLiteral("nan") : (d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
        break;
    }
    case QMetaType::QString:
        o["t"] = "string";
        o["v"] = v.toString();
        break;
    case QMetaType::QByteArray:
        o["t"] = "data";
        o["v"] = QString::fromLatin1(v.toByteArray().toBase64());
        break;
    case QMetaType::QDateTime:
        o["t"] = "date";
        o["v"] = v.toDateTime().toUTC().toString(Qt::ISODateWithMs);
        break;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray a;
        for (const QVariant& item : v.toList()) a.append(encodeValue(item));
        o["t"] = "array";
        o["v"] = a;
        break;
    }
    case QMetaType::QVariantMap: {
        QJsonObject m;
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) m[it.key()] = encodeValue(it.value());
        o["t"] = "dict";
        o["v"] = m;
        break;
    }
    default:
        return QJsonValue();
    }
    return o;
}

bool decodeValue(const QJsonValue& j, QVariant* out) {
    if (!j.isObject()) return false;
    const QJsonObject o = j.toObject();
    const QString t = o.value("t").toString();
    const QJsonValue v = o.value("v");
    if (t == "bool" && v.isBool()) {
        *out = v.toBool();
    } else if (t == "int" && v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        if (!ok) return false;
        *out = QVariant::fromValue<qint64>(n);
    } else if (t == "double") {
        if (v.isDouble()) {
            *out = v.toDouble();
        } else if (v.isString()) {
            const QString s = v.toString();
            if (s == "nan") *out = std::nan("");
            else if (s == "inf") *out = HUGE_VAL;
            else if (s == "-inf") *out = -HUGE_VAL;
            else return false;
        } else {
            return false;
        }
    } else if (t == "string" && v.isString()) {
        *out = v.toString();
    } else if (t == "data" && v.isString()) {
        *out = QByteArray::fromBase64(v.toString().toLatin1());
    } else if (t == "date" && v.isString()) {
        const QDateTime d = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (!d.isValid()) return false;
        *out = d;
    } else if (t == "array" && v.isArray()) {
        QVariantList list;
        for (const QJsonValue& item : v.toArray()) {
            QVariant decoded;
            if (!decodeValue(item, &decoded)) return false;
            list.append(decoded);
        }
        *out = list;
    } else if (t == "dict" && v.isObject()) {
        QVariantMap map;
        const QJsonObject m = v.toObject();
        for (auto it = m.begin(); it != m.end(); ++it) {
            QVariant decoded;
            if (!decodeValue(it.value(), &decoded)) return false;
            map.insert(it.key(), decoded);
        }
        *out = map;
    } else {
        return false;
    }
    return true;
}

QVariant normalised(const QVariant& v) {
    // Store every integer as qint64 and string lists as plain arrays, so reads see one form.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
        return QVariant::fromValue<qint64>(v.toLongLong());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& item : v.toList()) list.append(normalised(item));
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) it.value() = normalised(it.value());
        return map;
    }
    default:
        return v;
    }
}

}  // namespace

QByteArray FileDefaults::encode(const QVariantMap& values) {
    QJsonObject root;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QJsonValue v = encodeValue(it.value());
        if (!v.isNull()) root[it.key()] = v;
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool FileDefaults::decode(const QByteArray& bytes, QVariantMap* values, QString* error) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                        : QStringLiteral("not a JSON object");
        return false;
    }
    QVariantMap result;
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        QVariant v;
        if (!decodeValue(it.value(), &v)) {
            if (error) *error = QStringLiteral("unreadable value for key \"%1\"").arg(it.key());
            return false;
        }
        result.insert(it.key(), v);
    }
    *values = result;
    return true;
}

FileDefaults::FileDefaults(QString filePath, QObject* parent) : Defaults(parent), path_(std::move(filePath)) {
    load();
}

void FileDefaults::load() {
    QFile file(path_);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        readable_ = false;
        error_ = QStringLiteral("cannot open %1: %2").arg(path_, file.errorString());
    } else {
        QString err;
        if (!decode(file.readAll(), &values_, &err)) {
            readable_ = false;
            error_ = QStringLiteral("cannot read %1: %2").arg(path_, err);
        }
    }
    if (!readable_) {
        values_.clear();
        std::fprintf(stderr, "[Defaults] %s; running on defaults, the file is left untouched\n",
                     qPrintable(error_));
    }
}

QVariant FileDefaults::value(const QString& key) const {
    QMutexLocker lock(&mutex_);
    return values_.value(key);
}

bool FileDefaults::setValue(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        remove(key);
        return true;
    }
    if (!isStorable(value)) return false;
    {
        QMutexLocker lock(&mutex_);
        values_.insert(key, normalised(value));
        writeLocked();
    }
    emit valueChanged(key);
    return true;
}

void FileDefaults::remove(const QString& key) {
    {
        QMutexLocker lock(&mutex_);
        if (!values_.contains(key)) return;
        values_.remove(key);
        writeLocked();
    }
    emit valueChanged(key);
}

QStringList FileDefaults::keys() const {
    QMutexLocker lock(&mutex_);
    return values_.keys();
}

bool FileDefaults::synchronize() {
    QMutexLocker lock(&mutex_);
    return writeLocked();
}

bool FileDefaults::isReadable() const {
    QMutexLocker lock(&mutex_);
    return readable_;
}

QString FileDefaults::lastError() const {
    QMutexLocker lock(&mutex_);
    return error_;
}

bool FileDefaults::writeLocked() {
    if (!readable_) return false;  // never overwrite a file we could not read
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write %1: %2").arg(path_, file.errorString());
        return false;
    }
    file.write(encode(values_));
    if (!file.commit()) {
        error_ = QStringLiteral("cannot write %1: %2").arg(path_, file.errorString());
        return false;
    }
    return true;
}

FileDefaultsDatabase::FileDefaultsDatabase(QString folder, QString standardDomainName)
    : folder_(std::move(folder)), standardName_(std::move(standardDomainName)) {}

Defaults& FileDefaultsDatabase::standard() { return domain(standardName_); }

Defaults& FileDefaultsDatabase::domain(const QString& name) {
    QMutexLocker lock(&mutex_);
    auto it = domains_.find(name);
    if (it == domains_.end())
        it = domains_.insert(name, std::make_shared<FileDefaults>(QDir(folder_).filePath(name + ".json")));
    return *it.value();
}

}  // namespace wendlow::platform
