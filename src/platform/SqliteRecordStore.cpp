#include "platform/SqliteRecordStore.h"

#include "platform/KeptAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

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

}  // namespace

void SqliteRecordStore::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteRecordStore::SqliteRecordStore(QString filePath, std::function<QDateTime()> now) : path_(std::move(filePath)) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QString error;
    if (open(path_, &error)) {
        onDisk_ = true;
        return;
    }
    error_ = error;
    close();
    if (QFileInfo::exists(path_)) {
        // Kept whole under a dated name (with its log beside it), so nothing of it is lost
        // and tracking goes on in a new store.
        const QString aside = keptAsidePathFor(path_, now ? now().toLocalTime() : QDateTime::currentDateTime());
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
            close();
        } else {
            error_ += QStringLiteral(" (could not move it aside: %1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    std::fprintf(stderr, "[Records] %s; keeping records in memory for this run\n", qPrintable(error_));
    // The reason the file could not be used stays the store's error.
    const QString reason = error_;
    QString memoryError;
    open(QStringLiteral(":memory:"), &memoryError);
    error_ = reason;
}

QString SqliteRecordStore::fileIn(const UserFolders& folders) {
    return folders.applicationSupport + QStringLiteral("/records.sqlite");
}

SqliteRecordStore::~SqliteRecordStore() {
    if (inTransaction_) rollbackTransaction();
    close();
}

bool SqliteRecordStore::open(const QString& databaseName, QString* error) {
    const int opened = sqlite3_open_v2(databaseName.toUtf8().constData(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        *error = QStringLiteral("cannot open %1: %2").arg(databaseName, sqliteMessage(db_, opened));
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    const auto fail = [&](const QString& what) {
        *error = QStringLiteral("cannot open %1: %2: %3").arg(databaseName, what, error_);
        return false;
    };
    // The integrity check reads every page, so a damaged file is found now rather than
    // halfway through a booking.
    QString result;
    if (!execute("PRAGMA quick_check", &result)) return fail(QStringLiteral("integrity check"));
    if (result != QLatin1String("ok")) {
        *error = QStringLiteral("cannot open %1: damaged (%2)").arg(databaseName, result);
        return false;
    }
    if (!execute("PRAGMA user_version", &result)) return fail(QStringLiteral("version"));
    const int version = result.toInt();
    if (version > kSchemaVersion) {
        *error = QStringLiteral("cannot open %1: written by a newer version (layout %2)").arg(databaseName).arg(version);
        return false;
    }
    if (!execute("PRAGMA journal_mode=WAL")) return fail(QStringLiteral("journal mode"));
    // With the write-ahead log, NORMAL keeps every committed booking through an app crash.
    if (!execute("PRAGMA synchronous=NORMAL")) return fail(QStringLiteral("synchronous"));
    // Readers pass a writer in the log, so only taking the write lock finds a store another
    // process keeps locked; found later, every booking would wait for it and then fail. A
    // failure here leaves the transaction to the connection's close.
    if (!execute("BEGIN IMMEDIATE")) return fail(QStringLiteral("locked by another process"));
    if (!execute("CREATE TABLE IF NOT EXISTS records (kind TEXT NOT NULL, grp TEXT NOT NULL, "
                 "key TEXT NOT NULL, value BLOB NOT NULL, PRIMARY KEY (kind, grp, key)) WITHOUT ROWID"))
        return fail(QStringLiteral("create"));
    if (version < kSchemaVersion &&
        !execute(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion).toUtf8().constData()))
        return fail(QStringLiteral("version"));
    if (!execute("COMMIT")) return fail(QStringLiteral("create"));
    return true;
}

void SqliteRecordStore::close() {
    statements_.clear();
    // Also ends a transaction left open by a failed start.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteRecordStore::execute(const char* sql, QString* firstValue) {
    sqlite3_stmt* raw = nullptr;
    int step = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, Finalize> statement(raw);
    if (step == SQLITE_OK) step = sqlite3_step(raw);
    if (firstValue) {
        if (step == SQLITE_ROW) *firstValue = columnText(raw, 0);
        else if (step == SQLITE_DONE) step = SQLITE_ERROR;  // a value was asked for and none came
    }
    while (step == SQLITE_ROW) step = sqlite3_step(raw);
    if (step == SQLITE_DONE) return true;
    error_ = sqliteMessage(db_, step);
    return false;
}

sqlite3_stmt* SqliteRecordStore::statement(const char* sql) const {
    if (const auto it = statements_.find(sql); it != statements_.end()) return it->second.get();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        error_ = sqliteMessage(db_, SQLITE_ERROR);
        sqlite3_finalize(raw);
        return nullptr;
    }
    return statements_.emplace(sql, std::unique_ptr<sqlite3_stmt, Finalize>(raw)).first->second.get();
}

bool SqliteRecordStore::run(const char* sql, std::initializer_list<QString> texts, const QByteArray* blob,
                            QList<Row>* out, Columns columns) const {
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
    if (!ran) error_ = sqliteMessage(db_, step);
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

bool SqliteRecordStore::put(const QString& kind, const QString& group, const QString& key, const QByteArray& value) {
    return run("INSERT OR REPLACE INTO records (kind, grp, key, value) VALUES (?, ?, ?, ?)", {kind, group, key}, &value);
}

bool SqliteRecordStore::remove(const QString& kind, const QString& group, const QString& key) {
    return run("DELETE FROM records WHERE kind = ? AND grp = ? AND key = ?", {kind, group, key});
}

bool SqliteRecordStore::removeGroup(const QString& kind, const QString& group) {
    return run("DELETE FROM records WHERE kind = ? AND grp = ?", {kind, group});
}

bool SqliteRecordStore::removeKey(const QString& kind, const QString& key) {
    return run("DELETE FROM records WHERE kind = ? AND key = ?", {kind, key});
}

bool SqliteRecordStore::removeKind(const QString& kind) {
    return run("DELETE FROM records WHERE kind = ?", {kind});
}

bool SqliteRecordStore::beginTransaction() {
    if (inTransaction_) return false;
    if (!execute("BEGIN")) return false;
    inTransaction_ = true;
    return true;
}

bool SqliteRecordStore::commitTransaction() {
    if (!inTransaction_) return false;
    inTransaction_ = false;
    if (execute("COMMIT")) return true;
    const QString error = error_;
    execute("ROLLBACK");
    error_ = error;
    return false;
}

void SqliteRecordStore::rollbackTransaction() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    execute("ROLLBACK");
}

}  // namespace wendlow::platform
