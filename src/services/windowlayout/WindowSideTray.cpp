/*
 * Keeps one shown flag and emits activeChanged only when it changes; begin and recoverFromJournal
 * do nothing, and finish clears the flag whatever its argument.
 */
#include "services/windowlayout/WindowSideTray.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(WindowSideTray)

WindowSideTray::WindowSideTray(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

void WindowSideTray::begin() {}

void WindowSideTray::finish(bool) { setActive(false); }

void WindowSideTray::recoverFromJournal() {}

void WindowSideTray::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    emit activeChanged();
}

}  // namespace wendlow
