#include "services/core/QuickSwitcherAllowed.h"

#include "services/core/Shared.h"

namespace wendlow {

namespace {
bool g_allowed = false;
bool g_resetRegistered = false;
}  // namespace

bool quickSwitcherAllowed() { return g_allowed; }

void setQuickSwitcherAllowed(bool allowed) {
    g_allowed = allowed;
    // Each test starts again from a fresh process's value.
    if (!g_resetRegistered) {
        g_resetRegistered = true;
        SharedRegistry::add([] {
            g_allowed = false;
            g_resetRegistered = false;
        });
    }
}

}  // namespace wendlow
