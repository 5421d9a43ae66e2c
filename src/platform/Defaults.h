#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace wendlow::platform {

// One domain of the defaults database. Values keep their type: a Boolean stays a Boolean,
// an integer (qint64) an integer, and likewise double, QString, QByteArray (data),
// QDateTime (date), QVariantList (array) and QVariantMap (dictionary).
class Defaults : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Defaults() override = default;

    // The stored value, or an invalid QVariant when the key is absent.
    virtual QVariant value(const QString& key) const = 0;
    bool contains(const QString& key) const { return value(key).isValid(); }
    // Stores a value; an invalid QVariant removes the key. Values of unsupported types are
    // refused (returns false, nothing changes).
    virtual bool setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList keys() const = 0;
    // Flushes to disk. Returns false when the store cannot be written.
    virtual bool synchronize() = 0;
    // False when the stored file existed but could not be read: the store then runs on
    // memory only and never overwrites that file.
    virtual bool isReadable() const = 0;
    // The last read or write error in words, empty when there was none.
    virtual QString lastError() const = 0;

    // Typed reads that the callers use all over: each yields `fallback` unless a value of
    // exactly that kind is stored.
    bool boolValue(const QString& key, bool fallback = false) const;
    qint64 integerValue(const QString& key, qint64 fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0.0) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;
    QByteArray dataValue(const QString& key) const;

    // True for the value types the store keeps (recursively for arrays and dictionaries).
    static bool isStorable(const QVariant& value);

signals:
    void valueChanged(const QString& key);
};

// The defaults database: the app's standard domain and named other domains.
class DefaultsDatabase {
public:
    virtual ~DefaultsDatabase() = default;
    virtual Defaults& standard() = 0;
    // Another app's or a suite's domain, created empty on first use.
    virtual Defaults& domain(const QString& name) = 0;
};

}  // namespace wendlow::platform
