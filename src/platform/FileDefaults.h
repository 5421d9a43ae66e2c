#pragma once

#include "platform/Defaults.h"

#include <QHash>
#include <QMutex>
#include <QVariantMap>

#include <memory>

namespace wendlow::platform {

// A defaults domain kept in one JSON file whose every value carries its type tag, so
// nothing degrades to a string. Each change is written through atomically (write to a
// temporary file, then rename). A file that exists but cannot be read is left untouched:
// the domain then runs on memory only and reports the error.
class FileDefaults final : public Defaults {
    Q_OBJECT
public:
    explicit FileDefaults(QString filePath, QObject* parent = nullptr);

    QVariant value(const QString& key) const override;
    bool setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;
    bool synchronize() override;
    bool isReadable() const override;
    QString lastError() const override;

    QString filePath() const { return path_; }

    // The typed JSON form, shared with tests and tools that inspect the file.
    static QByteArray encode(const QVariantMap& values);
    static bool decode(const QByteArray& bytes, QVariantMap* values, QString* error);

private:
    void load();
    bool writeLocked();

    QString path_;
    mutable QMutex mutex_;
    QVariantMap values_;
    bool readable_ = true;
    QString error_;
};

// The database over FileDefaults: the standard domain "<bundle id>.json" and named domains
// as "<name>.json", all in one folder.
class FileDefaultsDatabase final : public DefaultsDatabase {
public:
    FileDefaultsDatabase(QString folder, QString standardDomainName);
    Defaults& standard() override;
    Defaults& domain(const QString& name) override;

private:
    QString folder_;
    QString standardName_;
    QHash<QString, std::shared_ptr<FileDefaults>> domains_;
    QMutex mutex_;
};

}  // namespace wendlow::platform
