/*
 * Holds the one id that decides which recorder records and signals each write.
 */
#include "views/settingskit/ShortcutRecordingState.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(ShortcutRecordingState)

ShortcutRecordingState::ShortcutRecordingState(platform::Platform&, QObject* parent) : QObject(parent) {}

void ShortcutRecordingState::setActiveID(const QUuid& id) {
    // Stored before the signal, since recorders read it back while it is emitted.
    activeID_ = id;
    emit activeIDChanged();
}

}  // namespace wendlow

#include "moc_ShortcutRecordingState.cpp"
