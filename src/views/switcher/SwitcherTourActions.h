#pragma once

#include "platform/Scheduler.h"
#include "services/switcher/SwitcherTour.h"

namespace wendlow {

class SpacePickerModel;

// Carries out a step of the switcher tour on one opening of the switcher: shows a tab,
// selects a row, opens or closes a page, reveals the bottom of the list. False when the
// switcher is not in a state for it (nothing then changes).
bool handleTourAction(SpacePickerModel& model, SwitcherTour::Action action, platform::Scheduler& scheduler);

}  // namespace wendlow
