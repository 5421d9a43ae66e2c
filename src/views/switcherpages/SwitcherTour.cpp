/*
 * Starting here only clears the replay request; stopping a tour that is not running does nothing
 * and emits no signal.
 */
#include "views/switcherpages/SwitcherTour.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(SwitcherTour)

SwitcherTour::SwitcherTour(platform::Platform&, QObject* parent) : QObject(parent) {}

void SwitcherTour::startIfUnseen() { replayRequested = false; }

void SwitcherTour::stop() {
    if (!active_) return;
    active_ = false;
    emit activeChanged();
}

}  // namespace wendlow
