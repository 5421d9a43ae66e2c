#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QUuid>

namespace wendlow {

// Which shortcut recorder is recording, if any. Only one records at a time in the whole app:
// starting another moves `activeID` to it, which stops the first. Main thread only.
class ShortcutRecordingState : public QObject {
    Q_OBJECT
public:
    static ShortcutRecordingState& shared();
    explicit ShortcutRecordingState(platform::Platform& platform, QObject* parent = nullptr);

    // The recording recorder's id; a null id when none records.
    QUuid activeID() const { return activeID_; }
    void setActiveID(const QUuid& id);

signals:
    // Emitted on every assignment, so every recorder redraws.
    void activeIDChanged();

private:
    QUuid activeID_;
};

}  // namespace wendlow
