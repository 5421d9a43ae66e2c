#pragma once

#include "services/core/SpaceTracker.h"

#include <QString>

#include <optional>

namespace wendlow {

// HOOK: the tiling manager's arrange-on-entry members (hasEnabledArrangeAutomation,
// setArrangeOnEnter), which the Space settings pages' branch adds, take this place once they
// land; these keep the same rule until then.

// True when one of the Space's arrange-windows automations on entry is enabled.
bool hasEnabledArrangeAutomation(const SpaceTracker::SpaceInfo& space);
// On: unless one is enabled already, enables the first of them (or adds one) with the single
// config entry "layoutID": the id given, or "" (the Space's own layout) for none or for the
// id the Space's own window defaults name. Off: removes every one of them.
void setArrangeOnEnter(bool on, const SpaceTracker::SpaceInfo& space, const std::optional<QString>& layoutID);

}  // namespace wendlow
