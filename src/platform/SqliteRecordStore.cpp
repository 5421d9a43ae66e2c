#include "platform/SqliteRecordStore.h"

#include "platform/KeptAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace wendlow::platform {

namespace {

// The layout this build writes; a store marked with a later one is not read.
constexpr int kSchemaVersion = 1;
// How long a store locked by another process is waited for before it is given up.
constexpr int kBusyTimeoutMs = 1000;

QString sqliteMessage(sqlite3* db, int code) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

QString columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

QByteArray columnBlob(sqlite3_stmt* statement, int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return QByteArray(data, sqlite3_column_bytes(statement, column));
}


// Runs one statement on `db`, not kept; the first column of its first row goes to
// `firstValue`. Returns SQLite's code: SQLITE_OK when it ran.
int executeOn(sqlite3* db, const char* sql, QString* firstValue = nullptr) {
    sqlite3_stmt* raw = nullptr;
    int step = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (step == SQLITE_OK) step = sqlite3_step(raw);
    if (firstValue) {
        if (step == SQLITE_ROW) *firstValue = columnText(raw, 0);
        else if (step == SQLITE_DONE) step = SQLITE_ERROR;  // a value was asked for and none came
    }
    while (step == SQLITE_ROW) step = sqlite3_step(raw);
    if (step != SQLITE_DONE && sqlite3_errcode(db) != SQLITE_OK) step = sqlite3_errcode(db);
    sqlite3_finalize(raw);
    return step == SQLITE_DONE ? SQLITE_OK : step;
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS records (kind TEXT NOT NULL, grp TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT "
    "NULL, PRIMARY KEY (kind, grp, key)) WITHOUT ROWID";

// Whether the file's `records`, when there is one, is the table this build reads and
// writes; a view or another layout would fail every change.
bool knownLayout(sqlite3* db, QString* why) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_schema WHERE name = 'records'", -1, &q, nullptr) != SQLITE_OK)
        return false;
    QString type;
    if (sqlite3_step(q) == SQLITE_ROW) type = columnText(q, 0);
    sqlite3_finalize(q);
    if (type.isEmpty()) return true;
    if (type != QLatin1String("table")) {
        *why = QStringLiteral("\"records\" is a %1, not a table").arg(type);
        return false;
    }
    QStringList columns;
    if (sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('records') ORDER BY cid", -1, &q, nullptr) != SQLITE_OK)
        return false;
    while (sqlite3_step(q) == SQLITE_ROW) columns.append(columnText(q, 0) + QLatin1Char(':') + columnText(q, 1));
    sqlite3_finalize(q);
    if (columns == QStringList{"kind:1", "grp:2", "key:3", "value:0"}) return true;
    *why = QStringLiteral("\"records\" has another layout (%1)").arg(columns.join(QStringLiteral(", ")));
    return false;
}

// Opens the store's file for writing on a connection of its own and makes it ready: the
// integrity check (when `check`), the layout, write-ahead logging, the table. Returns
// SQLite's code (SQLITE_OK when ready, with the connection in `*db`); `damaged` is set when
// the file itself is the trouble rather than the moment.
int openForWriting(const QString& path, int busyMs, bool check, sqlite3** db, QString* error, bool* damaged) {
    *damaged = false;
    int code = sqlite3_open_v2(path.toUtf8().constData(), db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    const auto fail = [&](int failed, const QString& what) {
        *error = QStringLiteral("cannot open %1: %2%3").arg(path, what,
                                                            failed == SQLITE_OK ? QString()
                                                                                : QStringLiteral(": ") + sqliteMessage(*db, failed));
        const int primary = failed & 0xff;
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) *damaged = true;
        sqlite3_close_v2(*db);
        *db = nullptr;
        return failed == SQLITE_OK ? SQLITE_CORRUPT : failed;
    };
    if (code != SQLITE_OK) return fail(code, QStringLiteral("open"));
    sqlite3_extended_result_codes(*db, 1);
    sqlite3_busy_timeout(*db, busyMs);
    QString result;
    // The integrity check reads every page, so a damaged file is found now rather than
    // halfway through a booking. Readers pass a writer in the log, so a lock held elsewhere
    // does not stop it.
    if (check) {
        if ((code = executeOn(*db, "PRAGMA quick_check", &result)) != SQLITE_OK) return fail(code, QStringLiteral("integrity check"));
        if (result != QLatin1String("ok")) {
            *damaged = true;
            return fail(SQLITE_OK, QStringLiteral("damaged (%1)").arg(result));
        }
    }
    if ((code = executeOn(*db, "PRAGMA user_version", &result)) != SQLITE_OK) return fail(code, QStringLiteral("version"));
    const int version = result.toInt();
    if (version > kSchemaVersion) {
        *damaged = true;
        return fail(SQLITE_OK, QStringLiteral("written by a newer version (layout %1)").arg(version));
    }
    QString why;
    if (!knownLayout(*db, &why)) {
        *damaged = !why.isEmpty();
        return fail(why.isEmpty() ? sqlite3_errcode(*db) : SQLITE_OK, why.isEmpty() ? QStringLiteral("layout") : why);
    }
    if ((code = executeOn(*db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(code, QStringLiteral("journal mode"));
    // With the write-ahead log, NORMAL keeps every committed booking through an app crash.
    if ((code = executeOn(*db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(code, QStringLiteral("synchronous"));
    // A log the checkpoint has emptied is cut back to this, so it never stays large.
    executeOn(*db, "PRAGMA journal_size_limit=1048576");
    // Only taking the write lock finds a store another process keeps locked; found later,
    // every booking would wait for it and then fail.
    if ((code = executeOn(*db, "BEGIN IMMEDIATE")) != SQLITE_OK) return fail(code, QStringLiteral("write lock"));
    if ((code = executeOn(*db, kCreateTable)) != SQLITE_OK) return fail(code, QStringLiteral("create"));
    if (version < kSchemaVersion &&
        (code = executeOn(*db, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion).toUtf8().constData())) != SQLITE_OK)
        return fail(code, QStringLiteral("version"));
    if ((code = executeOn(*db, "COMMIT")) != SQLITE_OK) return fail(code, QStringLiteral("create"));
    return SQLITE_OK;
}

// The statement of each change; its texts are bound in the order kind, group, key, then the value.
const char* statementOf(SqliteRecordStore::Change::Op op) {
    using Op = SqliteRecordStore::Change::Op;
    switch (op) {
    case Op::put: return "INSERT OR REPLACE INTO records (kind, grp, key, value) VALUES (?, ?, ?, ?)";
    case Op::remove: return "DELETE FROM records WHERE kind = ? AND grp = ? AND key = ?";
    case Op::removeGroup: return "DELETE FROM records WHERE kind = ? AND grp = ?";
    case Op::removeKey: return "DELETE FROM records WHERE kind = ? AND key = ?";
    case Op::removeKind: return "DELETE FROM records WHERE kind = ?";
    }
    return "";
}

// Replays held changes on the file in one transaction, on a connection of its own. Returns
// SQLite's code, SQLITE_OK when all of them are in the file.
int writeChanges(const QString& path, const QList<SqliteRecordStore::Change>& changes, int busyMs, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    bool damaged = false;
    int code = openForWriting(path, busyMs, /*check=*/false, &db, error, &damaged);
    if (code != SQLITE_OK) return code;
    using Op = SqliteRecordStore::Change::Op;
    code = executeOn(db, "BEGIN IMMEDIATE");
    for (qsizetype i = 0; code == SQLITE_OK && i < changes.size(); ++i) {
        const SqliteRecordStore::Change& c = changes[i];
        QList<QString> texts{c.kind};
        if (c.op == Op::put || c.op == Op::remove || c.op == Op::removeGroup) texts << c.group;
        if (c.op == Op::put || c.op == Op::remove || c.op == Op::removeKey) texts << c.key;
        sqlite3_stmt* q = nullptr;
        code = sqlite3_prepare_v2(db, statementOf(c.op), -1, &q, nullptr);
        int index = 0;
        for (const QString& text : std::as_const(texts)) {
            const QByteArray utf8 = text.toUtf8();
            if (code == SQLITE_OK)
                code = sqlite3_bind_text64(q, ++index, utf8.constData() ? utf8.constData() : "", quint64(utf8.size()),
                                           SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (code == SQLITE_OK && c.op == Op::put)
            code = sqlite3_bind_blob64(q, ++index, c.value.constData() ? c.value.constData() : "", quint64(c.value.size()),
                                       SQLITE_TRANSIENT);
        if (code == SQLITE_OK) code = sqlite3_step(q) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        sqlite3_finalize(q);
    }
    if (code == SQLITE_OK) code = executeOn(db, "COMMIT");
    if (code != SQLITE_OK) {
        *error = sqliteMessage(db, code);
        executeOn(db, "ROLLBACK");
    }
    sqlite3_close_v2(db);
    return code;
}

// The device and inode of the file at `path`; none when it is not there.
std::optional<std::pair<quint64, quint64>> fileIdentity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return std::pair<quint64, quint64>(quint64(info.st_dev), quint64(info.st_ino));
}

}  // namespace

void SqliteRecordStore::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteRecordStore::SqliteRecordStore(QString filePath, std::function<QDateTime()> now, Scheduler* scheduler)
    : path_(std::move(filePath)), now_(std::move(now)), scheduler_(scheduler) {}

void SqliteRecordStore::opened() const {
    if (opened_) return;
    auto* self = const_cast<SqliteRecordStore*>(this);
    self->opened_ = true;
    // What the file is like when first used is its starting state, read through heldReason(),
    // not a change to report.
    std::function<void()> changed = std::exchange(self->heldChanged_, {});
    self->openFile();
    self->heldChanged_ = std::move(changed);
}

void SqliteRecordStore::openFile() {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QString error;
    bool damaged = false;
    if (open(path_, &error, &damaged)) {
        onDisk_ = true;
        return;
    }
    error_ = error;
    if (!damaged && QFileInfo::exists(path_)) {
        // Busy, full or read-only is not damage: the file stays where it is, another program
        // may have it open, and what it holds is read and kept.
        Held why = heldFor(lastCode_);
        if (!QFileInfo(QFileInfo(path_).absolutePath()).isWritable() || !QFileInfo(path_).isWritable())
            why = Held::readOnly;
        if (holdInMemory(why == Held::no ? Held::failing : why)) return;
    }
    if (damaged && QFileInfo::exists(path_)) {
        // Kept whole under a dated name (with its log beside it), so nothing of it is lost
        // and tracking goes on in a new store.
        const QString aside = keptAsidePathFor(path_, now_ ? now_().toLocalTime() : QDateTime::currentDateTime());
        if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(aside).constData()) == 0) {
            keptAside_ = aside;
            for (const char* part : {"-wal", "-shm"})
                QFile::rename(path_ + QLatin1String(part), aside + QLatin1String(part));
            std::fprintf(stderr, "[Records] %s; kept it as %s and starting a new store\n", qPrintable(error),
                         qPrintable(aside));
            if (open(path_, &error)) {
                onDisk_ = true;
                return;
            }
            error_ = error;
        } else {
            error_ += QStringLiteral(" (could not move it aside: %1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
            // A file that cannot be read is never written over: this run's records stay in memory.
            writeBack_ = false;
        }
    } else if (!QFileInfo::exists(path_)) {
        // No file and none can be made now (a read-only folder): the records are held until one can.
        const QString reason = error_;
        if (holdInMemory(QFileInfo(QFileInfo(path_).absolutePath()).isWritable() ? Held::failing : Held::readOnly)) {
            error_ = reason;
            return;
        }
    }
    std::fprintf(stderr, "[Records] %s; keeping records in memory for this run\n", qPrintable(error_));
    // The reason the file could not be used stays the store's error.
    close();
    writeBack_ = false;
    sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    executeOn(db_, kCreateTable);
    setHeld(Held::failing);
}

QString SqliteRecordStore::fileIn(const UserFolders& folders) {
    return folders.applicationSupport + QStringLiteral("/records.sqlite");
}

SqliteRecordStore::~SqliteRecordStore() {
    // A write under way ends first, so what it took is not written twice.
    writer_.reset();
    if (inTransaction_) rollbackTransaction();
    if (!onFile() && writeBack_ && !pending_.isEmpty()) {
        QString error;
        if (writeChanges(path_, pending_, kBusyTimeoutMs, &error) != SQLITE_OK)
            std::fprintf(stderr, "[Records] %lld changes could not be stored in %s: %s\n", qint64(pending_.size()),
                         qPrintable(path_), qPrintable(error));
    }
    close();
}

bool SqliteRecordStore::open(const QString& databaseName, QString* error, bool* damaged, int busyMs) {
    close();
    bool isDamaged = false;
    lastCode_ = openForWriting(databaseName, busyMs, /*check=*/true, &db_, error, &isDamaged);
    if (damaged) *damaged = isDamaged;
    if (lastCode_ != SQLITE_OK) return false;
    noteLogFile();
    return true;
}

void SqliteRecordStore::close() {
    statements_.clear();
    // Also ends a transaction left open by a failed start.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteRecordStore::Held SqliteRecordStore::heldFor(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Held::busy;
    case SQLITE_FULL: return Held::full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return Held::readOnly;
    case SQLITE_IOERR: return Held::failing;
    default: return Held::no;
    }
}

bool SqliteRecordStore::holdInMemory(Held why) {
    // The file's rows as they were last committed: the connection's own transaction, if
    // any, goes first, and is replayed in memory below.
    sqlite3* source = nullptr;
    const bool ownSource = !(onFile() && db_);
    if (!ownSource) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        source = db_;
    } else if (QFileInfo::exists(path_)) {
        // Read-only, and as a file nothing changes when the folder lets no log be made.
        const QByteArray uri = QUrl::fromLocalFile(path_).toEncoded();
        for (const char* mode : {"?mode=ro", "?immutable=1"}) {
            if (sqlite3_open_v2((uri + mode).constData(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
                    SQLITE_OK &&
                executeOn(source, "SELECT count(*) FROM sqlite_schema") == SQLITE_OK)
                break;
            sqlite3_close_v2(source);
            source = nullptr;
        }
        if (!source) return false;
    }
    sqlite3* memory = nullptr;
    bool copied = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (copied && source) {
        sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main");
        copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
    }
    copied = copied && executeOn(memory, kCreateTable) == SQLITE_OK;
    if (copied) {
        QString why;
        copied = knownLayout(memory, &why);
    }
    if (ownSource) sqlite3_close_v2(source);
    if (!copied) {
        // The file's rows cannot be had: nothing is written back over them.
        error_ = QStringLiteral("cannot read %1").arg(path_);
        sqlite3_close_v2(memory);
        return false;
    }
    close();
    db_ = memory;
    onDisk_ = source != nullptr || held_ != Held::no || onDisk_;
    if (inTransaction_) {
        executeOn(db_, "BEGIN");
        for (const Change& c : std::as_const(transaction_)) apply(c);
    }
    setHeld(why);
    retryLater();
    return true;
}

QString SqliteRecordStore::heldReason() const {
    opened();
    const QString folder = QFileInfo(path_).absolutePath();
    switch (held_) {
    case Held::no: return {};
    case Held::busy:
        return QStringLiteral("another program is holding %1; changes are kept while the app runs and stored once it "
                              "lets go").arg(path_);
    case Held::full:
        return QStringLiteral("the disk holding %1 is full; changes are kept while the app runs and stored once there "
                              "is room").arg(folder);
    case Held::readOnly:
        return QStringLiteral("%1 cannot be written; changes made now are kept only while the app runs, and stored if "
                              "it can be written again").arg(folder);
    case Held::failing:
        return writeBack_ ? QStringLiteral("%1 cannot be written (%2); changes are kept while the app runs and tried "
                                           "again").arg(path_, error_)
                          : QStringLiteral("%1 cannot be read (%2); changes made now are not kept after this run")
                                .arg(path_, error_);
    }
    return {};
}

void SqliteRecordStore::setHeld(Held why) {
    if (why == held_) return;
    held_ = why;
    if (why == Held::no) std::fprintf(stderr, "[Records] storing records in %s again\n", qPrintable(path_));
    else std::fprintf(stderr, "[Records] %s; keeping changes in memory until they can be stored\n", qPrintable(heldReason()));
    if (heldChanged_) heldChanged_();
}

void SqliteRecordStore::retryLater() {
    if (retrying_ || onFile() || !writeBack_ || !scheduler_) return;
    // The writer's thread runs only once changes wait for the file.
    if (!writer_) writer_ = scheduler_->makeSerialQueue(QStringLiteral("record store writer"));
    retrying_ = true;
    std::weak_ptr<int> alive = alive_;
    scheduler_->after(std::chrono::milliseconds(retryMs_), [this, alive] {
        if (alive.expired()) return;
        // The changes held so far, in order; more may come while they are written.
        const QList<Change> changes = pending_;
        Scheduler* main = scheduler_;
        writer_->post([path = path_, changes, main, alive, this] {
            QString error;
            const int code = writeChanges(path, changes, kBusyTimeoutMs, &error);
            main->post([this, alive, code, n = changes.size(), error] {
                if (!alive.expired()) retried(code == SQLITE_OK ? n : -1, code, error);
            });
        });
    });
}

void SqliteRecordStore::retried(qsizetype written, int code, const QString& error) {
    retrying_ = false;
    if (written >= 0) {
        pending_.remove(0, written);
        if (!pending_.isEmpty() || inTransaction_) {
            // More came while those were written: they go next, without a pause.
            retryMs_ = 0;
            retryLater();
            retryMs_ = kFirstRetryMs;
            return;
        }
        // Everything is in the file: the store works on it again.
        sqlite3* memory = db_;
        db_ = nullptr;
        statements_.clear();
        QString why;
        bool damaged = false;
        const int busyMs = 100;
        if (open(path_, &why, &damaged, busyMs)) {
            sqlite3_close_v2(memory);
            onDisk_ = true;
            retryMs_ = kFirstRetryMs;
            lastCheckpointMs_ = scheduler_ ? scheduler_->monotonicMs() : 0;
            setHeld(Held::no);
            return;
        }
        close();
        db_ = memory;
        code = lastCode_;
        error_ = why;
    } else {
        error_ = error;
    }
    const Held still = heldFor(code);
    if (still != Held::no) setHeld(still);
    retryMs_ = std::min(retryMs_ * 2, kLastRetryMs);
    retryLater();
}

void SqliteRecordStore::noteLogFile() {
    const auto identity = fileIdentity(path_ + QStringLiteral("-wal"));
    logFile_ = identity.value_or(std::pair<quint64, quint64>{0, 0});
    lastCheckpointMs_ = scheduler_ ? scheduler_->monotonicMs() : 0;
}

void SqliteRecordStore::afterChange() {
    if (!scheduler_ || inTransaction_ || !onFile()) return;
    const std::int64_t now = scheduler_->monotonicMs();
    if (now - lastCheckpointMs_ < kCheckpointIntervalMs) return;
    checkpoint();
}

void SqliteRecordStore::checkpoint() {
    if (!onFile() || inTransaction_) return;
    const auto identity = fileIdentity(path_ + QStringLiteral("-wal"));
    // A log deleted (or replaced) by another program: this connection still writes the old
    // one, which nothing would read after a crash. Its changes go into the file now, and the
    // store starts over with a new log.
    const bool logGone = logFile_.second != 0 && identity != logFile_;
    // Another program reading or writing now puts the routine checkpoint off to the next
    // one rather than keep the main thread waiting.
    if (!logGone) sqlite3_busy_timeout(db_, 0);
    executeOn(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (logGone) {
        std::fprintf(stderr, "[Records] the log of %s was removed; its changes were saved into the file and a new log begun\n",
                     qPrintable(path_));
        QString why;
        if (!open(path_, &why)) {
            error_ = why;
            holdInMemory(heldFor(lastCode_) == Held::no ? Held::failing : heldFor(lastCode_));
            return;
        }
    }
    noteLogFile();
}

bool SqliteRecordStore::execute(const char* sql, QString* firstValue) {
    opened();
    lastCode_ = executeOn(db_, sql, firstValue);
    if (lastCode_ == SQLITE_OK) return true;
    error_ = sqliteMessage(db_, lastCode_);
    return false;
}

sqlite3_stmt* SqliteRecordStore::statement(const char* sql) const {
    if (const auto it = statements_.find(sql); it != statements_.end()) return it->second.get();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        lastCode_ = sqlite3_extended_errcode(db_);
        error_ = sqliteMessage(db_, SQLITE_ERROR);
        sqlite3_finalize(raw);
        return nullptr;
    }
    return statements_.emplace(sql, std::unique_ptr<sqlite3_stmt, Finalize>(raw)).first->second.get();
}

bool SqliteRecordStore::run(const char* sql, std::initializer_list<QString> texts, const QByteArray* blob,
                            QList<Row>* out, Columns columns) const {
    opened();
    sqlite3_stmt* q = statement(sql);
    if (!q) return false;
    int index = 0;
    bool bound = true;
    for (const QString& text : texts) {
        // A null QString binds as an empty text, never as SQL NULL, which no group or key may be.
        const QByteArray utf8 = text.toUtf8();
        bound = bound && sqlite3_bind_text64(q, ++index, utf8.constData() ? utf8.constData() : "", quint64(utf8.size()),
                                             SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
    }
    // An empty value is an empty blob (a null pointer would bind NULL, which the column refuses).
    if (blob)
        bound = bound && sqlite3_bind_blob64(q, ++index, blob->constData() ? blob->constData() : "",
                                             quint64(blob->size()), SQLITE_TRANSIENT) == SQLITE_OK;
    int step = bound ? sqlite3_step(q) : SQLITE_ERROR;
    for (; step == SQLITE_ROW; step = sqlite3_step(q)) {
        if (!out) continue;
        Row row;
        switch (columns) {
        case Columns::GroupKeyValue:
            row.group = columnText(q, 0);
            row.key = columnText(q, 1);
            row.value = columnBlob(q, 2);
            break;
        case Columns::Value: row.value = columnBlob(q, 0); break;
        case Columns::Group: row.group = columnText(q, 0); break;
        case Columns::None: break;
        }
        out->append(std::move(row));
    }
    const bool ran = step == SQLITE_DONE;
    if (!ran) {
        lastCode_ = sqlite3_extended_errcode(db_);
        error_ = sqliteMessage(db_, step);
    }
    // A kept statement left open would hold its read snapshot, and the log could not be
    // checkpointed past it; its values go too, so none is ever carried into the next run.
    sqlite3_reset(q);
    sqlite3_clear_bindings(q);
    return ran;
}


QList<RecordStore::Row> SqliteRecordStore::rows(const QString& kind) const {
    QList<Row> out;
    run("SELECT grp, key, value FROM records WHERE kind = ? ORDER BY grp, key", {kind}, nullptr, &out,
        Columns::GroupKeyValue);
    return out;
}

QList<RecordStore::Row> SqliteRecordStore::rowsBetween(const QString& kind, const QString& firstGroup,
                                                       const QString& lastGroup) const {
    QList<Row> out;
    run("SELECT grp, key, value FROM records WHERE kind = ? AND grp BETWEEN ? AND ? ORDER BY grp, key",
        {kind, firstGroup, lastGroup}, nullptr, &out, Columns::GroupKeyValue);
    return out;
}

std::optional<QByteArray> SqliteRecordStore::value(const QString& kind, const QString& group, const QString& key) const {
    QList<Row> out;
    if (!run("SELECT value FROM records WHERE kind = ? AND grp = ? AND key = ?", {kind, group, key}, nullptr, &out,
             Columns::Value) ||
        out.isEmpty())
        return std::nullopt;
    return out.first().value;
}

QStringList SqliteRecordStore::groups(const QString& kind) const {
    QList<Row> out;
    run("SELECT DISTINCT grp FROM records WHERE kind = ? ORDER BY grp", {kind}, nullptr, &out, Columns::Group);
    QStringList groups;
    for (const Row& r : std::as_const(out)) groups.append(r.group);
    return groups;
}

bool SqliteRecordStore::apply(const Change& c) {
    const char* sql = statementOf(c.op);
    switch (c.op) {
    case Change::Op::put: return run(sql, {c.kind, c.group, c.key}, &c.value);
    case Change::Op::remove: return run(sql, {c.kind, c.group, c.key});
    case Change::Op::removeGroup: return run(sql, {c.kind, c.group});
    case Change::Op::removeKey: return run(sql, {c.kind, c.key});
    case Change::Op::removeKind: return run(sql, {c.kind});
    }
    return false;
}

bool SqliteRecordStore::change(const Change& c) {
    if (!apply(c)) {
        // A file that cannot take the change now: it is made in memory and held.
        const Held why = onFile() ? heldFor(lastCode_) : Held::no;
        if (why == Held::no || !holdInMemory(why) || !apply(c)) return false;
    }
    if (inTransaction_) transaction_.append(c);
    else if (!onFile()) heldChange(c);
    else afterChange();
    return true;
}

void SqliteRecordStore::heldChange(const Change& c) {
    if (!writeBack_) return;
    pending_.append(c);
    retryLater();
}

bool SqliteRecordStore::put(const QString& kind, const QString& group, const QString& key, const QByteArray& value) {
    return change({Change::Op::put, kind, group, key, value});
}

bool SqliteRecordStore::remove(const QString& kind, const QString& group, const QString& key) {
    return change({Change::Op::remove, kind, group, key, {}});
}

bool SqliteRecordStore::removeGroup(const QString& kind, const QString& group) {
    return change({Change::Op::removeGroup, kind, group, {}, {}});
}

bool SqliteRecordStore::removeKey(const QString& kind, const QString& key) {
    return change({Change::Op::removeKey, kind, {}, key, {}});
}

bool SqliteRecordStore::removeKind(const QString& kind) {
    return change({Change::Op::removeKind, kind, {}, {}, {}});
}

bool SqliteRecordStore::beginTransaction() {
    if (inTransaction_) return false;
    if (!execute("BEGIN")) {
        const Held why = onFile() ? heldFor(lastCode_) : Held::no;
        if (why == Held::no || !holdInMemory(why) || !execute("BEGIN")) return false;
    }
    inTransaction_ = true;
    transaction_.clear();
    return true;
}

bool SqliteRecordStore::commitTransaction() {
    if (!inTransaction_) return false;
    bool committed = execute("COMMIT");
    if (!committed && onFile()) {
        // Replayed in memory (the file's part rolled back) and held with the rest.
        const Held why = heldFor(lastCode_);
        committed = why != Held::no && holdInMemory(why) && execute("COMMIT");
    }
    inTransaction_ = false;
    const QList<Change> changes = std::exchange(transaction_, {});
    if (committed) {
        if (onFile()) afterChange();
        else
            for (const Change& c : changes) heldChange(c);
        return true;
    }
    const QString error = error_;
    execute("ROLLBACK");
    error_ = error;
    return false;
}

void SqliteRecordStore::rollbackTransaction() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    transaction_.clear();
    execute("ROLLBACK");
}

}  // namespace wendlow::platform
