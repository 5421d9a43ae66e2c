/*
 * Wraps an in-memory record store behind the RecordStore interface: calls go straight through to
 * `inner` and their results come back unchanged. On the way `puts` and `removes` tally calls to
 * put, remove and removeGroup, so a test can tell how often the code under test wrote.
 */
#pragma once

#include "platform/sim/MemoryRecordStore.h"

namespace wendlow::test {

// Counts the changes that reach the store underneath.
class CountingRecordStore final : public platform::RecordStore {
public:
    // Public, so a test can fill or read rows here directly without moving the counters.
    platform::sim::MemoryRecordStore inner;
    int puts = 0, removes = 0;

    QList<Row> rows(const QString& kind) const override { return inner.rows(kind); }
    QList<Row> rowsBetween(const QString& kind, const QString& first, const QString& last) const override {
        return inner.rowsBetween(kind, first, last);
    }
    std::optional<QByteArray> value(const QString& kind, const QString& group, const QString& key) const override {
        return inner.value(kind, group, key);
    }
    QStringList groups(const QString& kind) const override { return inner.groups(kind); }
    // Counts the call before its outcome is known, so a put that the inner store refuses still
    // adds one.
    bool put(const QString& kind, const QString& group, const QString& key, const QByteArray& value) override {
        ++puts;
        return inner.put(kind, group, key, value);
    }
    bool remove(const QString& kind, const QString& group, const QString& key) override {
        ++removes;
        return inner.remove(kind, group, key);
    }
    // A group counts as one removal however many rows it held: one remove and one removeGroup
    // leave `removes` at 2.
    bool removeGroup(const QString& kind, const QString& group) override {
        ++removes;
        return inner.removeGroup(kind, group);
    }
    bool removeKey(const QString& kind, const QString& key) override { return inner.removeKey(kind, key); }
    bool removeKind(const QString& kind) override { return inner.removeKind(kind); }
    bool beginTransaction() override { return inner.beginTransaction(); }
    bool commitTransaction() override { return inner.commitTransaction(); }
    void rollbackTransaction() override { inner.rollbackTransaction(); }
    QString lastError() const override { return inner.lastError(); }
};

}  // namespace wendlow::test
