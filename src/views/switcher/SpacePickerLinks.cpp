#include "views/switcher/SpacePickerLinks.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/SpaceSwitcher.h"
#include "services/notes/SpaceNoteWindowController.h"

namespace wendlow {

void SpacePickerLinks::switchTo(qint64 spaceID) { SpaceSwitcher::shared().switchTo(spaceID); }

void SpacePickerLinks::trackSpaceSwitch(qint64 from, qint64 to, const QString& method) {
    AnalyticsManager::shared().trackSpaceSwitch(from, to, method);
}

void SpacePickerLinks::toggleNotesForCurrentSpace() { SpaceNoteWindowController::shared().toggleNotesForCurrentSpace(); }

}  // namespace wendlow
