#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct sqlite3;

namespace wendlow::test {

// A connection of its own to a store's SQLite file, as another process would hold one, to
// look inside the file or to hold it locked.
class SqliteConnection {
public:
    // A row's columns in order, each as its bytes (texts in UTF-8, SQL NULL empty).
    using Row = QList<QByteArray>;

    explicit SqliteConnection(const QString& path, bool readOnly = false, int busyTimeoutMs = 0);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Every row the statements in `sql` give; nothing, with the reason in `error()`, when one failed.
    std::optional<QList<Row>> query(const QString& sql);
    QString error() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    QString error_;
};

}  // namespace wendlow::test
