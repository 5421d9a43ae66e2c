#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace wendlow::platform {

// True for a date whose UTC form lies in the years 1 to 9999: the only dates the stores and
// files can write as text and read back. Every decoder refuses the others.
bool isWritableDate(const QDateTime& date);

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
    // A change is visible to every reader at once but may reach the disk a moment later;
    // synchronize() writes what is pending now. Returns false when the store cannot be
    // written (the changes stay pending and the next change or synchronize() tries again).
    virtual bool synchronize() = 0;
    // False when the stored file existed, could not be read and could not be moved aside:
    // the store then runs on memory only and never overwrites that file.
    virtual bool isReadable() const = 0;
    // The last read or write error in words, empty when there was none.
    virtual QString lastError() const = 0;
    // Where the stored file was kept at start because it could not be read in full: moved
    // there when it could not be read at all (the store then began empty), copied there when
    // only some values were left out. Empty when neither happened.
    virtual QString keptAsidePath() const = 0;

    // Changes made between begin and commit are visible at once and written together by
    // commitTransaction(). When that write fails, or on rollbackTransaction(), every value
    // is put back as it was at begin and nothing of them reaches the disk. Not nested.
    virtual void beginTransaction() = 0;
    virtual bool commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

    // Typed reads that the callers use all over: each yields `fallback` unless a value of
    // exactly that kind is stored.
    bool boolValue(const QString& key, bool fallback = false) const;
    qint64 integerValue(const QString& key, qint64 fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0.0) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;
    QByteArray dataValue(const QString& key) const;

    // True for the value types the store keeps (recursively for arrays and dictionaries);
    // dates only when isWritableDate() holds.
    static bool isStorable(const QVariant& value);

signals:
    void valueChanged(const QString& key);
    // A write failed after the earlier one had succeeded (once per run of failures).
    void writeFailed(const QString& error);
};

// The defaults database: the app's standard domain and named other domains.
class DefaultsDatabase {
public:
    virtual ~DefaultsDatabase() = default;
    virtual Defaults& standard() = 0;
    // Another app's or a suite's domain, created empty on first use.
    virtual Defaults& domain(const QString& name) = 0;
    // Writes every domain's pending changes now (at shutdown and before a relaunch).
    // Returns false when one of them could not be written.
    virtual bool flush() = 0;
};

}  // namespace wendlow::platform
