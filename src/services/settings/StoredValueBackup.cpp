/*
 * Sets aside the stored form of a setting just before something overwrites or removes it. Marking
 * only takes a snapshot in memory; beforeWrite uses up that mark, compares the snapshot with what
 * is stored now and copies it if they agree. removeMoved runs both steps back to back for each
 * partly moved key, so the copy is in place before the original goes.
 */
#include "services/settings/StoredValueBackup.h"

#include "services/core/Log.h"

namespace wendlow {

void StoredValueBackup::markUndecodable(const QString& key, const QString& error) {
    const QVariant stored = defaults_.value(key);
    if (!stored.isValid()) return;
    marked_.insert(key, Mark{stored, error});
    WLOG(QStringLiteral("[Settings] Could not decode %1 (%2); it is kept as it is until the first change").arg(key, error));
}

QString StoredValueBackup::backupKey(const QString& key, const QVariant& value) const {
    const QString base = key + QStringLiteral(".backup");
    QString candidate = base;
    for (int n = 2;; ++n) {
        const QVariant existing = defaults_.value(candidate);
        // An equal copy counts as a free slot, so the same value never fills two keys. With other
        // values in .backup and .backup.2, the result is .backup.3.
        if (!existing.isValid() || existing == value) return candidate;
        candidate = base + QLatin1Char('.') + QString::number(n);
    }
}

bool StoredValueBackup::beforeWrite(const QString& key) {
    const auto it = marked_.find(key);
    if (it == marked_.end()) return true;
    // Copied out first, because erasing the entry invalidates the iterator.
    const Mark mark = it.value();
    marked_.erase(it);
    // Someone else already replaced it: what is stored now decoded for them.
    if (defaults_.value(key) != mark.stored) return true;
    const QString backup = backupKey(key, mark.stored);
    if (defaults_.value(backup) == mark.stored) return true;
    const bool saved = defaults_.setValue(backup, mark.stored);
    WLOG(QStringLiteral("[Settings] %1 did not decode (%2); its stored value was copied to %3 before the first change")
             .arg(key, mark.error, backup));
    return saved;
}

QStringList StoredValueBackup::removeMoved(const QStringList& keys, const QList<std::pair<QString, QString>>& undecodable) {
    QStringList kept;
    for (const auto& [key, why] : undecodable) {
        markUndecodable(key, why);
        if (!beforeWrite(key)) kept.append(key);
    }
    QStringList moved;
    for (const QString& key : keys) {
        if (kept.contains(key)) continue;
        defaults_.remove(key);
        moved.append(key);
    }
    defaults_.synchronize();
    return moved;
}

}  // namespace wendlow
