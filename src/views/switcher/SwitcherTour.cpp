/*
 * Counts one tour start for each replay request, clearing the request first so that it counts only
 * once.
 */
#include "views/switcher/SwitcherTour.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(SwitcherTour)

SwitcherTour::SwitcherTour(platform::Platform&, QObject* parent) : QObject(parent) {}

void SwitcherTour::startIfUnseen() {
    if (!replayRequested) return;
    replayRequested = false;
    ++starts_;
}

}  // namespace wendlow
