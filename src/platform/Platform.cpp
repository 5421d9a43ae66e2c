/*
 * Keeps one process-wide pointer to the installed platform without owning it; setCurrent has to
 * come before current(), which aborts the process when none is set.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace wendlow::platform {

namespace {
Platform* g_current = nullptr;
}

Platform& Platform::current() {
    if (!g_current) {
        std::fprintf(stderr, "wendlow: no platform backend installed\n");
        std::abort();
    }
    return *g_current;
}

void Platform::setCurrent(Platform* platform) { g_current = platform; }

bool Platform::hasCurrent() { return g_current != nullptr; }

}  // namespace wendlow::platform
