#pragma once

#include "platform/Defaults.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace wendlow {

// Keeps stored values that did not decode from being lost. A reader that cannot decode a
// stored value (wholly, or only in part) marks its key; before the first write over that
// value, its stored form is copied once, byte for byte, to a backup key beside it and the
// error is logged. A value changed by anyone else in between is no longer the one marked
// and is not copied.
class StoredValueBackup {
public:
    explicit StoredValueBackup(platform::Defaults& defaults) : defaults_(defaults) {}

    // The value now stored under `key` did not decode; `error` says why. Nothing is
    // written yet, and nothing is marked when the key holds no value.
    void markUndecodable(const QString& key, const QString& error);
    // To be called before every write of `key`: copies a marked value to its backup key
    // once. Returns false when that copy could not be stored.
    bool beforeWrite(const QString& key);
    bool isMarked(const QString& key) const { return marked_.contains(key); }

    // Removes `keys`, whose values were moved elsewhere, and writes the defaults. Those in
    // `undecodable` (key, why) moved only in part: each is first copied to its backup key,
    // and stays where it is when that copy could not be stored. Returns the keys removed.
    QStringList removeMoved(const QStringList& keys, const QList<std::pair<QString, QString>>& undecodable);

    // "<key>.backup"; when that already holds another value, "<key>.backup.2", ".3", …
    // the first one that is free or holds the same value.
    QString backupKey(const QString& key, const QVariant& value) const;

private:
    struct Mark {
        QVariant stored;
        QString error;
    };
    platform::Defaults& defaults_;
    QHash<QString, Mark> marked_;
};

}  // namespace wendlow
