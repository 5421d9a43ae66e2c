#include "services/core/Shared.h"

#include <vector>

namespace wendlow {

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void SharedRegistry::add(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void SharedRegistry::resetAll() {
    // Destructors may create or reset others; take the list first.
    std::vector<std::function<void()>> list;
    list.swap(resets());
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}

}  // namespace wendlow
