/*
 * Forwards a request for the settings window to one installed function pointer, and does nothing
 * while none is installed.
 */
#include "views/settingskit/SettingsWindowOpener.h"

namespace wendlow {

namespace {

// A local static is initialised on first use, so install can run during another source's static
// initialisation, whatever the order.
SettingsWindowOpener::Show& installedSettingsWindowShow() {
    static SettingsWindowOpener::Show show = nullptr;
    return show;
}

}  // namespace

void SettingsWindowOpener::show(std::optional<SettingsSection> section, std::optional<SpaceSettingsPage> spacePage,
                                std::optional<WindowSettingsPage> windowPage, std::optional<qint64> automationSpaceID,
                                qint64 automationSpaceIndex, std::optional<WindowLayoutRequest> layoutRequest) {
    if (Show show = installedSettingsWindowShow())
        show(section, spacePage, windowPage, automationSpaceID, automationSpaceIndex, std::move(layoutRequest));
}

// A later call replaces the earlier function.
void SettingsWindowOpener::install(Show show) { installedSettingsWindowShow() = show; }

}  // namespace wendlow
