#pragma once

#include "views/settingskit/SettingsRequest.h"

#include <optional>

namespace wendlow {

// Shows the settings window for the views below it, which cannot name the window's
// controller: the controller installs how it shows the window when its source is linked,
// so every program that holds the settings window can open it from anywhere.
class SettingsWindowOpener {
public:
    using Show = void (*)(std::optional<SettingsSection> section, std::optional<SpaceSettingsPage> spacePage,
                          std::optional<WindowSettingsPage> windowPage, std::optional<qint64> automationSpaceID,
                          qint64 automationSpaceIndex, std::optional<WindowLayoutRequest> layoutRequest);

    // Takes the same destination as the controller's `show`; nothing without a settings window.
    static void show(std::optional<SettingsSection> section = std::nullopt,
                     std::optional<SpaceSettingsPage> spacePage = std::nullopt,
                     std::optional<WindowSettingsPage> windowPage = std::nullopt,
                     std::optional<qint64> automationSpaceID = std::nullopt, qint64 automationSpaceIndex = 0,
                     std::optional<WindowLayoutRequest> layoutRequest = std::nullopt);
    static void install(Show show);
};

}  // namespace wendlow
