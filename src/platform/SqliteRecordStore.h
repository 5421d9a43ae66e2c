#pragma once

#include "platform/RecordStore.h"
#include "platform/UserFolders.h"

#include <QDateTime>

#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace wendlow::platform {

// The record store in one SQLite file (SQLite's own interface) with write-ahead logging:
// one row per group and key, so a change costs a few rows however much history there is.
// A file that cannot be opened, is locked by another process past a short wait, or fails
// its integrity check is moved aside to a dated copy beside it and a new store is begun;
// when even that cannot be created the store runs in memory for this run.
class SqliteRecordStore final : public RecordStore {
public:
    // `now` dates a copy kept aside (the clock of the desktop that owns the store).
    explicit SqliteRecordStore(QString filePath, std::function<QDateTime()> now = {});
    ~SqliteRecordStore() override;
    SqliteRecordStore(const SqliteRecordStore&) = delete;
    SqliteRecordStore& operator=(const SqliteRecordStore&) = delete;

    QList<Row> rows(const QString& kind) const override;
    QList<Row> rowsBetween(const QString& kind, const QString& firstGroup, const QString& lastGroup) const override;
    std::optional<QByteArray> value(const QString& kind, const QString& group, const QString& key) const override;
    QStringList groups(const QString& kind) const override;
    bool put(const QString& kind, const QString& group, const QString& key, const QByteArray& value) override;
    bool remove(const QString& kind, const QString& group, const QString& key) override;
    bool removeGroup(const QString& kind, const QString& group) override;
    bool removeKey(const QString& kind, const QString& key) override;
    bool removeKind(const QString& kind) override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    void rollbackTransaction() override;
    QString lastError() const override { return error_; }
    QString keptAsidePath() const override { return keptAside_; }

    // The app's store: "records.sqlite" in its data folder.
    static QString fileIn(const UserFolders& folders);

    QString filePath() const { return path_; }
    // False when the store runs in memory because no file could be opened.
    bool isOnDisk() const { return onDisk_; }

private:
    bool open(const QString& databaseName, QString* error);
    void close();
    // What a kept statement's rows fill in: group, key and value; the value alone; the group alone.
    enum class Columns { None, GroupKeyValue, Value, Group };
    // Binds the texts in order, then `blob` when given, and steps through the rows.
    bool run(const char* sql, std::initializer_list<QString> texts, const QByteArray* blob = nullptr,
             QList<Row>* out = nullptr, Columns columns = Columns::None) const;
    sqlite3_stmt* statement(const char* sql) const;
    // Runs a statement once, not kept; the first column of its first row goes to `firstValue`.
    bool execute(const char* sql, QString* firstValue = nullptr);

    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };

    QString path_;
    sqlite3* db_ = nullptr;
    // Each statement is prepared once per connection and kept: a booking runs the same few
    // statements every time, and preparing them again cost more than running them. Keyed by
    // the address of the statement's text, always one of the literals of this class.
    mutable std::unordered_map<const char*, std::unique_ptr<sqlite3_stmt, Finalize>> statements_;
    bool onDisk_ = false;
    bool inTransaction_ = false;
    mutable QString error_;
    QString keptAside_;
};

}  // namespace wendlow::platform
