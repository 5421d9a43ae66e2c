#include "services/core/Shared.h"

#include <mutex>
#include <vector>

namespace wendlow {

namespace {
// The log writer registers from whichever thread logs first; everything else from the main thread.
std::mutex g_resetsMutex;
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void SharedRegistry::add(std::function<void()> reset) {
    std::lock_guard lock(g_resetsMutex);
    resets().push_back(std::move(reset));
}

void SharedRegistry::resetAll() {
    // Destructors may create or reset others; take the list first.
    std::vector<std::function<void()>> list;
    {
        std::lock_guard lock(g_resetsMutex);
        list.swap(resets());
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}

}  // namespace wendlow
