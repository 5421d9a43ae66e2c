/*
 * Opens an SQLite file and runs SQL text that may hold several statements, gathering the rows of
 * them all in one list. A failure to open or to run leaves SQLite's message in `error_`.
 */
#include "support/SqliteConnection.h"

#include <sqlite3.h>

namespace wendlow::test {

SqliteConnection::SqliteConnection(const QString& path, bool readOnly, int busyTimeoutMs) {
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK)
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    // With 0 a statement that meets a lock fails at once; a positive value lets it wait that many
    // milliseconds.
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

std::optional<QList<SqliteConnection::Row>> SqliteConnection::query(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    const char* next = text.constData();
    QList<Row> rows;
    while (next && *next) {
        sqlite3_stmt* statement = nullptr;
        // Compiles one statement and moves `next` behind it, so "SELECT 1; SELECT 2" takes two
        // rounds and gives two rows. Blank or comment text gives no statement and leaves `step` at
        // SQLITE_OK.
        int step = sqlite3_prepare_v2(db_, next, -1, &statement, &next);
        if (step == SQLITE_OK && statement) step = sqlite3_step(statement);
        for (; step == SQLITE_ROW; step = sqlite3_step(statement)) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                row.append(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, c)),
                                      sqlite3_column_bytes(statement, c)));
            rows.append(row);
        }
        if (step != SQLITE_OK && step != SQLITE_DONE) {
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_finalize(statement);
            // Rows gathered from earlier statements are dropped, though changes those statements
            // committed stay.
            return std::nullopt;
        }
        sqlite3_finalize(statement);
    }
    return rows;
}

}  // namespace wendlow::test
