#pragma once

#include "platform/Defaults.h"
#include "platform/Scheduler.h"

#include <QHash>
#include <QMutex>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace wendlow::platform {

// A defaults domain kept in one JSON file whose every value carries its type tag, so
// nothing degrades to a string. Without a scheduler each change is written at once; with
// one, a burst of changes becomes one write `writeDelay` after the first of them. Every
// write replaces the file atomically; a failed one leaves the file as it was, keeps the
// changes pending and is tried again on the next change. A file that exists but cannot be
// read (not JSON, not a regular file, too large) is moved aside to a dated copy next to it
// and the domain starts empty; when even that fails the domain runs on memory only and never
// touches the file. A value that cannot be decoded is left out alone: the file is copied
// aside as it was, everything else is used, and the next write drops that value.
class FileDefaults final : public Defaults {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds writeDelay{500};

    explicit FileDefaults(QString filePath, Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    // Writes what is still pending.
    ~FileDefaults() override;

    QVariant value(const QString& key) const override;
    // Returns false for a value of an unsupported type (nothing changes) and while the
    // file cannot be written (the value is kept and written later).
    bool setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;
    bool synchronize() override;
    bool isReadable() const override;
    QString lastError() const override;
    QString keptAsidePath() const override;
    void beginTransaction() override;
    bool commitTransaction() override;
    void rollbackTransaction() override;

    QString filePath() const { return path_; }
    bool hasPendingWrite() const;

    // The typed JSON form, shared with tests and tools that inspect the file.
    static QByteArray encode(const QVariantMap& values);
    // False only when `bytes` is not a JSON object; values that do not decode are left out
    // and their keys listed in `skipped`.
    static bool decode(const QByteArray& bytes, QVariantMap* values, QString* error, QStringList* skipped = nullptr);

private:
    void load();
    void changed(const QString& key);
    void scheduleWrite();
    bool writePending();
    bool failingOrUnreadable() const;
    void restore(const QVariantMap& values, bool dirty);

    QString path_;
    Scheduler* scheduler_ = nullptr;
    Scheduler::TimerId pendingWrite_ = 0;
    mutable QMutex mutex_;
    QVariantMap values_;
    bool readable_ = true;
    bool dirty_ = false;
    bool failing_ = false;
    quint64 generation_ = 0;  // counts changes, so a write knows whether it caught the last
    QString error_;
    QString keptAside_;
    std::optional<std::pair<QVariantMap, bool>> transaction_;  // values and dirty flag at begin
};

// The database over FileDefaults: the standard domain "<bundle id>.json" and named domains
// as "<name>.json", all in one folder. With a scheduler their writes are coalesced.
class FileDefaultsDatabase final : public DefaultsDatabase {
public:
    FileDefaultsDatabase(QString folder, QString standardDomainName, Scheduler* scheduler = nullptr);
    Defaults& standard() override;
    Defaults& domain(const QString& name) override;
    bool flush() override;

private:
    QString folder_;
    QString standardName_;
    Scheduler* scheduler_ = nullptr;
    QHash<QString, std::shared_ptr<FileDefaults>> domains_;
    QMutex mutex_;
};

}  // namespace wendlow::platform
