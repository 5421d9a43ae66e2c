#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <optional>

namespace wendlow {

// One selectable row of the switcher's Windows tab.
struct WindowTabRow {
    enum class Kind { layout, allLayouts, thisWindow, saveLayout, manageLayouts };
    Kind kind = Kind::layout;
    std::optional<WindowGridLayout> layout;  // for `layout`
    int layoutCount = 0;                     // for `allLayouts`

    static WindowTabRow forLayout(const WindowGridLayout& layout) { return {Kind::layout, layout, 0}; }
    static WindowTabRow allLayoutsRow(int count) { return {Kind::allLayouts, std::nullopt, count}; }
    static WindowTabRow action(Kind kind) { return {kind, std::nullopt, 0}; }
    bool operator==(const WindowTabRow&) const = default;
};

}  // namespace wendlow
