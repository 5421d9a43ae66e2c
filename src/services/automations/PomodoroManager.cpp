#include "services/automations/PomodoroManager.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(PomodoroManager)

PomodoroManager::PomodoroManager(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

}  // namespace wendlow
