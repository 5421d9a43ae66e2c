#pragma once

#include "platform/sim/SimWindowControl.h"
#include "services/layoutmodel/TileWindow.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"

namespace wendlow::test {

// Simulated window traits that differ from the defaults by what `change` sets.
template <typename F>
platform::sim::SimWindowTraits with(F change) {
    platform::sim::SimWindowTraits t;
    change(t);
    return t;
}

// A window record with only its number and owner.
inline TileWindow tile(quint32 id, qint64 pid) {
    TileWindow w;
    w.id = id;
    w.pid = pid;
    return w;
}

// Starts another window command that runs until the returned function ends it.
inline std::function<void()> holdWindowCommand(TestEnvironment& env, WindowTilingManager& tiling) {
    std::function<void()> done;
    tiling.runWindowCommand([&done](std::function<void()> d) { done = std::move(d); });
    env.runPending();
    EXPECT_TRUE(done);
    return done ? done : [] {};
}

}  // namespace wendlow::test
