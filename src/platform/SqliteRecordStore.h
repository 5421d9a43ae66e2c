#pragma once

#include "platform/RecordStore.h"
#include "platform/Scheduler.h"
#include "platform/UserFolders.h"

#include <QDateTime>

#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace wendlow::platform {

// The record store in one SQLite file (SQLite's own interface) with write-ahead logging:
// one row per group and key, so a change costs a few rows however much history there is.
//
// Only a file that is damaged (its integrity check fails, it is not a database, its
// `records` is of another layout or is a view) or written by a newer version is moved aside
// to a dated copy beside it, and a new store is begun. A file that is there but cannot take
// changes (another program holds its write lock, the disk is full, the folder is read-only)
// is left where it is: what it holds is read into memory, changes are made there and kept in
// order, and they are written to the file off the main thread, tried again with a growing
// pause, until it takes them; then the store works on the file again. `heldReason` says why
// meanwhile. When no file can be read at all the store runs in memory for this run.
class SqliteRecordStore final : public RecordStore {
public:
    // `now` dates a copy kept aside (the clock of the desktop that owns the store). Held
    // changes are tried again on `scheduler` (and a serial queue of it); without one, only
    // when the store closes. The file is opened (and checked) at the store's first use, not
    // here: the app's start does not wait for it before its icon shows.
    explicit SqliteRecordStore(QString filePath, std::function<QDateTime()> now = {}, Scheduler* scheduler = nullptr);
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
    QString lastError() const override {
        opened();
        return error_;
    }
    QString keptAsidePath() const override {
        opened();
        return keptAside_;
    }
    QString heldReason() const override;
    void setHeldChanged(std::function<void()> changed) override { heldChanged_ = std::move(changed); }

    // The app's store: "records.sqlite" in its data folder.
    static QString fileIn(const UserFolders& folders);

    QString filePath() const override { return path_; }
    // False when the store runs in memory because no file could be read.
    bool isOnDisk() const {
        opened();
        return onDisk_;
    }

    // Why changes are held in memory instead of written to the file.
    enum class Held { no, busy, full, readOnly, failing };
    Held held() const {
        opened();
        return held_;
    }
    // How many changes wait for the file.
    qsizetype heldChanges() const {
        opened();
        return pending_.size();
    }

    // The write-ahead log is checkpointed into the file at most this often, on a change: it
    // stays small, and a log deleted by another program is found and its changes saved.
    static constexpr std::int64_t kCheckpointIntervalMs = 60'000;
    // Held changes are tried again after this pause, doubled after each try up to the last.
    static constexpr std::int64_t kFirstRetryMs = 1'000;
    static constexpr std::int64_t kLastRetryMs = 60'000;

    // One change, as it is replayed on the file.
    struct Change {
        enum class Op { put, remove, removeGroup, removeKey, removeKind } op;
        QString kind, group, key;
        QByteArray value;
    };

private:
    // Opens the file at the first use: checks it, moves a damaged one aside, or holds the
    // records in memory when it cannot be used now.
    void opened() const;
    void openFile();
    // Opens the file for writing and checks it; false with the reason (and whether the file is
    // damaged rather than unwritable now) when it cannot be used.
    bool open(const QString& databaseName, QString* error, bool* damaged = nullptr, int busyMs = 1000);
    void close();
    // Reads the file (read-only when it must be) into a store in memory and holds changes there.
    bool holdInMemory(Held why);
    void setHeld(Held why);
    bool change(const Change& c);
    bool apply(const Change& c);
    // A change made in memory: kept for the file, which is tried again.
    void heldChange(const Change& c);
    void retryLater();
    // The writer's answer: how many held changes it wrote (-1 for none) and SQLite's code.
    void retried(qsizetype written, int code, const QString& error);
    // After a change: checkpoints now and then.
    void afterChange();
    // Moves the log into the file and cuts it back; starts over when the log was deleted.
    void checkpoint();
    void noteLogFile();
    // What the store holds comes from the file's own connection, not a copy in memory.
    bool onFile() const { return held_ == Held::no; }
    // What the file's refusal of a change means, `no` when it is not one to wait out.
    static Held heldFor(int code);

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
    std::function<QDateTime()> now_;
    Scheduler* scheduler_ = nullptr;
    std::unique_ptr<Scheduler> writer_;  // where held changes are written, off the main thread
    sqlite3* db_ = nullptr;
    // Each statement is prepared once per connection and kept: a booking runs the same few
    // statements every time, and preparing them again cost more than running them. Keyed by
    // the address of the statement's text, always one of the literals of this class.
    mutable std::unordered_map<const char*, std::unique_ptr<sqlite3_stmt, Finalize>> statements_;
    bool opened_ = false;
    bool onDisk_ = false;
    bool inTransaction_ = false;
    mutable QString error_;
    mutable int lastCode_ = 0;  // SQLite's code for the last failed statement
    QString keptAside_;

    Held held_ = Held::no;
    bool writeBack_ = true;  // false when the file could not be read: nothing is written to it
    QList<Change> transaction_;  // the open transaction's changes, replayed when it must be held
    QList<Change> pending_;      // held changes, in order, not yet in the file
    bool retrying_ = false;
    std::int64_t retryMs_ = kFirstRetryMs;
    std::function<void()> heldChanged_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // answers from the writer look for it

    std::int64_t lastCheckpointMs_ = 0;
    // The log file this connection writes (device, inode), as the folder showed it when opened.
    std::pair<quint64, quint64> logFile_{0, 0};
};

}  // namespace wendlow::platform
