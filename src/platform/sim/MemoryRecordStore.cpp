/*
 * Keeps the records of each kind in a sorted map keyed by (group, key). The put and remove methods
 * ask writable() first, so a failing store refuses a change before touching a row. A transaction
 * is a copy of the maps taken at begin: changes go straight into the live maps, where reads see
 * them at once, and a rollback puts the copy back.
 */
#include "platform/sim/MemoryRecordStore.h"

namespace wendlow::platform::sim {

namespace {

template <class Table, class Match>
void removeWhere(Table& table, Match match) {
    // erase() returns the entry after the removed one; stepping on from the erased iterator would
    // be invalid.
    for (auto it = table.begin(); it != table.end();) it = match(it.key()) ? table.erase(it) : std::next(it);
}

}  // namespace

QList<RecordStore::Row> MemoryRecordStore::rows(const QString& kind) const {
    QList<Row> out;
    const Table table = kinds_.value(kind);
    for (auto it = table.cbegin(); it != table.cend(); ++it) out.append({it.key().first, it.key().second, it.value()});
    return out;
}

QList<RecordStore::Row> MemoryRecordStore::rowsBetween(const QString& kind, const QString& firstGroup,
                                                       const QString& lastGroup) const {
    QList<Row> out;
    const Table table = kinds_.value(kind);
    // Pairs sort by group, then key, so the scan starts at the first row of firstGroup and can
    // stop at the first group past lastGroup. Both ends are included: "b" to "c" over groups a, b,
    // c, d gives the rows of b and c.
    for (auto it = table.lowerBound({firstGroup, QString()}); it != table.cend() && it.key().first <= lastGroup; ++it)
        out.append({it.key().first, it.key().second, it.value()});
    return out;
}

std::optional<QByteArray> MemoryRecordStore::value(const QString& kind, const QString& group, const QString& key) const {
    const auto table = kinds_.constFind(kind);
    if (table == kinds_.cend()) return std::nullopt;
    const auto it = table->constFind({group, key});
    if (it == table->cend()) return std::nullopt;
    return it.value();
}

QStringList MemoryRecordStore::groups(const QString& kind) const {
    QStringList out;
    const Table table = kinds_.value(kind);
    // Rows of one group are adjacent in the sorted map, so comparing with the last group added is
    // enough to list each once.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (out.isEmpty() || out.last() != it.key().first) out.append(it.key().first);
    return out;
}

bool MemoryRecordStore::writable() {
    if (!failing_) return true;
    error_ = QStringLiteral("the store cannot be written");
    return false;
}

bool MemoryRecordStore::put(const QString& kind, const QString& group, const QString& key, const QByteArray& value) {
    if (!writable()) return false;
    kinds_[kind].insert({group, key}, value);
    return true;
}

bool MemoryRecordStore::remove(const QString& kind, const QString& group, const QString& key) {
    if (!writable()) return false;
    // The contains() check keeps operator[] from adding an empty kind; removing an absent row
    // still succeeds.
    if (kinds_.contains(kind)) kinds_[kind].remove({group, key});
    return true;
}

bool MemoryRecordStore::removeGroup(const QString& kind, const QString& group) {
    if (!writable()) return false;
    if (kinds_.contains(kind)) removeWhere(kinds_[kind], [&](const QPair<QString, QString>& k) { return k.first == group; });
    return true;
}

bool MemoryRecordStore::removeKey(const QString& kind, const QString& key) {
    if (!writable()) return false;
    if (kinds_.contains(kind)) removeWhere(kinds_[kind], [&](const QPair<QString, QString>& k) { return k.second == key; });
    return true;
}

bool MemoryRecordStore::removeKind(const QString& kind) {
    if (!writable()) return false;
    kinds_.remove(kind);
    return true;
}

bool MemoryRecordStore::beginTransaction() {
    // Transactions do not nest: a second begin fails and leaves the first copy in force.
    if (transaction_) return false;
    transaction_ = kinds_;
    return true;
}

bool MemoryRecordStore::commitTransaction() {
    if (!transaction_) return false;
    // A failed commit also ends the transaction and restores the rows from begin, so the caller
    // has nothing left to roll back.
    if (!writable()) {
        rollbackTransaction();
        return false;
    }
    transaction_.reset();
    return true;
}

void MemoryRecordStore::rollbackTransaction() {
    if (!transaction_) return;
    kinds_ = std::move(*transaction_);
    transaction_.reset();
}

}  // namespace wendlow::platform::sim
