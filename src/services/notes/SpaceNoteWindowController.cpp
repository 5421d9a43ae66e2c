#include "services/notes/SpaceNoteWindowController.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(SpaceNoteWindowController)

SpaceNoteWindowController::SpaceNoteWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

void SpaceNoteWindowController::refreshNubs(qint64 spaceID) {
    calls_ << QStringLiteral("refreshNubs:%1").arg(spaceID);
    WLOG(QStringLiteral("nubs: refresh space %1 docked=0 live=0").arg(spaceID));
}

void SpaceNoteWindowController::toggleNotesForCurrentSpace() {
    calls_ << QStringLiteral("toggleNotesForCurrentSpace");
}

void SpaceNoteWindowController::noteNubsSettingChanged() { calls_ << QStringLiteral("noteNubsSettingChanged"); }

}  // namespace wendlow
