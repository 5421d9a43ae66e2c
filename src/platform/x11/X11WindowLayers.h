#pragma once

namespace wendlow::platform::x11 {

// Layers as the window list and the window control report them: normal windows 0, docks and
// windows kept above other windows higher, like the system they mimic.
struct X11WindowLayers {
    static constexpr int dock = 20;
    static constexpr int floating = 3;
};

}  // namespace wendlow::platform::x11
