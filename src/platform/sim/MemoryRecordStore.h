#pragma once

#include "platform/RecordStore.h"

#include <QMap>
#include <QPair>

#include <optional>

namespace wendlow::platform::sim {

// The record store in memory, for tests and the simulated desktop. `setFailing(true)` makes
// every change and commit fail as a full or broken disk would.
class MemoryRecordStore final : public RecordStore {
public:
    QList<Row> rows(const QString& kind) const override;
    QList<Row> rowsBetween(const QString& kind, const QString& firstGroup, const QString& lastGroup) const override;
    std::optional<QByteArray> value(const QString& kind, const QString& group, const QString& key) const override;
    QStringList groups(const QString& kind) const override;
    bool put(const QString& kind, const QString& group, const QString& key, const QByteArray& value) override;
    bool remove(const QString& kind, const QString& group, const QString& key) override;
    bool removeGroup(const QString& kind, const QString& group) override;
    bool removeKey(const QString& kind, const QString& key) override;
    bool removeKind(const QString& kind) override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    void rollbackTransaction() override;
    QString lastError() const override { return error_; }
    QString keptAsidePath() const override { return keptAside_; }

    void setFailing(bool failing) { failing_ = failing; }
    // Plays a store that keeps its changes in memory for now, for `reason` (empty: stored again).
    void setHeld(const QString& reason) {
        held_ = reason;
        if (heldChanged_) heldChanged_();
    }
    QString heldReason() const override { return held_; }
    void setHeldChanged(std::function<void()> changed) override { heldChanged_ = std::move(changed); }
    // Plays a store that could not be opened at start: kept at `path`, a new one begun.
    void setKeptAside(const QString& path, const QString& error) {
        keptAside_ = path;
        error_ = error;
    }

private:
    using Table = QMap<QPair<QString, QString>, QByteArray>;  // (group, key) → value
    bool writable();

    QMap<QString, Table> kinds_;
    std::optional<QMap<QString, Table>> transaction_;  // the rows at begin
    bool failing_ = false;
    QString error_;
    QString keptAside_;
    QString held_;
    std::function<void()> heldChanged_;
};

}  // namespace wendlow::platform::sim
