#include "platform/SqliteRecordStore.h"

#include "platform/KeptAside.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace wendlow::platform {

namespace {

// The layout this build writes; a store marked with a later one is not read.
constexpr int kSchemaVersion = 1;
// How long a store locked by another process is waited for before it is given up.
constexpr int kBusyTimeoutMs = 1000;

QString nextConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("wendlow-records-%1").arg(++counter);
}

}  // namespace

SqliteRecordStore::SqliteRecordStore(QString filePath, std::function<QDateTime()> now)
    : path_(std::move(filePath)), connection_(nextConnectionName()) {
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
    QString memoryError;
    open(QStringLiteral(":memory:"), &memoryError);
}

QString SqliteRecordStore::fileIn(const UserFolders& folders) {
    return folders.applicationSupport + QStringLiteral("/records.sqlite");
}

SqliteRecordStore::~SqliteRecordStore() {
    if (inTransaction_) rollbackTransaction();
    close();
}

bool SqliteRecordStore::open(const QString& databaseName, QString* error) {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(databaseName);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db_.open()) {
        *error = QStringLiteral("cannot open %1: %2").arg(databaseName, db_.lastError().text());
        return false;
    }
    QSqlQuery q(db_);
    const auto fail = [&](const QString& what) {
        *error = QStringLiteral("cannot open %1: %2: %3").arg(databaseName, what, q.lastError().text());
        return false;
    };
    // The integrity check reads every page, so a damaged file is found now rather than
    // halfway through a booking.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) return fail(QStringLiteral("integrity check"));
    if (q.value(0).toString() != QLatin1String("ok")) {
        *error = QStringLiteral("cannot open %1: damaged (%2)").arg(databaseName, q.value(0).toString());
        return false;
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) return fail(QStringLiteral("version"));
    const int version = q.value(0).toInt();
    if (version > kSchemaVersion) {
        *error = QStringLiteral("cannot open %1: written by a newer version (layout %2)").arg(databaseName).arg(version);
        return false;
    }
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) return fail(QStringLiteral("journal mode"));
    // With the write-ahead log, NORMAL keeps every committed booking through an app crash.
    if (!q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"))) return fail(QStringLiteral("synchronous"));
    // Readers pass a writer in the log, so only taking the write lock finds a store another
    // process keeps locked; found later, every booking would wait for it and then fail. A
    // failure here leaves the transaction to the connection's close.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return fail(QStringLiteral("locked by another process"));
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS records (kind TEXT NOT NULL, grp TEXT NOT NULL, "
                               "key TEXT NOT NULL, value BLOB NOT NULL, PRIMARY KEY (kind, grp, key)) WITHOUT ROWID")))
        return fail(QStringLiteral("create"));
    if (version < kSchemaVersion && !q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)))
        return fail(QStringLiteral("version"));
    if (!q.exec(QStringLiteral("COMMIT"))) return fail(QStringLiteral("create"));
    return true;
}

void SqliteRecordStore::close() {
    statements_.clear();
    if (db_.isValid()) db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

QSqlQuery* SqliteRecordStore::statement(const QString& sql) const {
    if (const auto it = statements_.find(sql); it != statements_.end()) return it->second.get();
    auto q = std::make_unique<QSqlQuery>(db_);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        error_ = q->lastError().text();
        return nullptr;
    }
    return statements_.emplace(sql, std::move(q)).first->second.get();
}

bool SqliteRecordStore::run(const QString& sql, const QVariantList& values, QList<Row>* out, int columns) const {
    QSqlQuery* q = statement(sql);
    if (!q) return false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // A null QString would be bound as SQL NULL, which no group or key may be.
        const QVariant& v = values[i];
        q->bindValue(int(i), v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
    }
    const bool ran = q->exec();
    if (!ran) error_ = q->lastError().text();
    if (ran && out) {
        while (q->next()) {
            Row row;
            if (columns == 3) {
                row.group = q->value(0).toString();
                row.key = q->value(1).toString();
                row.value = q->value(2).toByteArray();
            } else {
                row.value = q->value(0).toByteArray();
                if (columns == 0) row.group = q->value(0).toString();
            }
            out->append(std::move(row));
        }
    }
    // A kept statement left open would hold its read snapshot, and the log could not be
    // checkpointed past it.
    q->finish();
    return ran;
}

QList<RecordStore::Row> SqliteRecordStore::rows(const QString& kind) const {
    QList<Row> out;
    run(QStringLiteral("SELECT grp, key, value FROM records WHERE kind = ? ORDER BY grp, key"), {kind}, &out, 3);
    return out;
}

QList<RecordStore::Row> SqliteRecordStore::rowsBetween(const QString& kind, const QString& firstGroup,
                                                       const QString& lastGroup) const {
    QList<Row> out;
    run(QStringLiteral("SELECT grp, key, value FROM records WHERE kind = ? AND grp BETWEEN ? AND ? ORDER BY grp, key"),
        {kind, firstGroup, lastGroup}, &out, 3);
    return out;
}

std::optional<QByteArray> SqliteRecordStore::value(const QString& kind, const QString& group, const QString& key) const {
    QList<Row> out;
    if (!run(QStringLiteral("SELECT value FROM records WHERE kind = ? AND grp = ? AND key = ?"), {kind, group, key},
             &out, 1) ||
        out.isEmpty())
        return std::nullopt;
    return out.first().value;
}

QStringList SqliteRecordStore::groups(const QString& kind) const {
    QList<Row> out;
    run(QStringLiteral("SELECT DISTINCT grp FROM records WHERE kind = ? ORDER BY grp"), {kind}, &out, 0);
    QStringList groups;
    for (const Row& r : std::as_const(out)) groups.append(r.group);
    return groups;
}

bool SqliteRecordStore::put(const QString& kind, const QString& group, const QString& key, const QByteArray& value) {
    return run(QStringLiteral("INSERT OR REPLACE INTO records (kind, grp, key, value) VALUES (?, ?, ?, ?)"),
               {kind, group, key, value});
}

bool SqliteRecordStore::remove(const QString& kind, const QString& group, const QString& key) {
    return run(QStringLiteral("DELETE FROM records WHERE kind = ? AND grp = ? AND key = ?"), {kind, group, key});
}

bool SqliteRecordStore::removeGroup(const QString& kind, const QString& group) {
    return run(QStringLiteral("DELETE FROM records WHERE kind = ? AND grp = ?"), {kind, group});
}

bool SqliteRecordStore::removeKey(const QString& kind, const QString& key) {
    return run(QStringLiteral("DELETE FROM records WHERE kind = ? AND key = ?"), {kind, key});
}

bool SqliteRecordStore::removeKind(const QString& kind) {
    return run(QStringLiteral("DELETE FROM records WHERE kind = ?"), {kind});
}

bool SqliteRecordStore::beginTransaction() {
    if (inTransaction_) return false;
    if (!db_.transaction()) {
        error_ = db_.lastError().text();
        return false;
    }
    inTransaction_ = true;
    return true;
}

bool SqliteRecordStore::commitTransaction() {
    if (!inTransaction_) return false;
    inTransaction_ = false;
    if (db_.commit()) return true;
    error_ = db_.lastError().text();
    db_.rollback();
    return false;
}

void SqliteRecordStore::rollbackTransaction() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    db_.rollback();
}

}  // namespace wendlow::platform
