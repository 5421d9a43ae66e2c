/*
 * Logs nub refreshes with both counts fixed at zero and follows the nubs setting from construction
 * on; the toggle and the setting's handler do nothing here.
 */
#include "services/notes/SpaceNoteWindowController.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/settings/SettingsManager.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(SpaceNoteWindowController)

SpaceNoteWindowController::SpaceNoteWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    // The lambda makes a virtual call when the signal arrives, so a subclass's override answers
    // it.
    connect(&SettingsManager::shared(), &SettingsManager::noteNubsEnabledChanged, this,
            [this] { noteNubsSettingChanged(); });
}

void SpaceNoteWindowController::refreshNubs(qint64 spaceID) {
    WLOG(QStringLiteral("nubs: refresh space %1 docked=0 live=0").arg(spaceID));
}

void SpaceNoteWindowController::toggleNotesForCurrentSpace() {}

void SpaceNoteWindowController::noteNubsSettingChanged() {}

}  // namespace wendlow
