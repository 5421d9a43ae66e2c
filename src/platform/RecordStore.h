#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace wendlow::platform {

// The app's growing records (time tracking's day tables and sessions): small values in
// rows, each under a kind (which table), a group (e.g. a day) and a key (e.g. a Space),
// so that a change writes only the rows it touches whatever the rest holds. Groups and keys
// sort as text. Main thread only.
class RecordStore {
public:
    struct Row {
        QString group;
        QString key;
        QByteArray value;
        bool operator==(const Row&) const = default;
    };

    virtual ~RecordStore() = default;

    // The kind's rows by group, then key; `rowsBetween` only those whose group lies within
    // first…last, both included.
    virtual QList<Row> rows(const QString& kind) const = 0;
    virtual QList<Row> rowsBetween(const QString& kind, const QString& firstGroup, const QString& lastGroup) const = 0;
    virtual std::optional<QByteArray> value(const QString& kind, const QString& group, const QString& key) const = 0;
    // The kind's groups in order, each once.
    virtual QStringList groups(const QString& kind) const = 0;

    // Each change returns false when it could not be stored (nothing changed then).
    virtual bool put(const QString& kind, const QString& group, const QString& key, const QByteArray& value) = 0;
    virtual bool remove(const QString& kind, const QString& group, const QString& key) = 0;
    virtual bool removeGroup(const QString& kind, const QString& group) = 0;
    // The key's rows in every group.
    virtual bool removeKey(const QString& kind, const QString& key) = 0;
    virtual bool removeKind(const QString& kind) = 0;

    // Changes between begin and commit reach the disk together or not at all; a failed
    // commit, or a rollback, puts back what was there at begin. Not nested.
    virtual bool beginTransaction() = 0;
    virtual bool commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

    // The last error in words, empty when there was none.
    virtual QString lastError() const = 0;
    // Where a store that could not be opened was moved at start (a new one was begun),
    // empty when that did not happen.
    virtual QString keptAsidePath() const { return {}; }
    // The file the store is kept in, empty when it has none.
    virtual QString filePath() const { return {}; }
    // Why changes are kept in memory rather than stored (another program holds the file, the
    // disk is full, the folder is read-only), in words; empty while they are stored. Held
    // changes are tried again until they are stored.
    virtual QString heldReason() const { return {}; }
    // Called on the main thread each time `heldReason` changes.
    virtual void setHeldChanged(std::function<void()> changed) { (void)changed; }
};

}  // namespace wendlow::platform
