#include "services/windowlayout/WindowAutoPlacer.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(WindowAutoPlacer)

WindowAutoPlacer::WindowAutoPlacer(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

void WindowAutoPlacer::start() { started_ = true; }

void WindowAutoPlacer::refresh() {}

}  // namespace wendlow
