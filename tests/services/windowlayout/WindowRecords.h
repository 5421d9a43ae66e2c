#pragma once

#include "platform/sim/SimWindowControl.h"
#include "services/windowlayout/TileWindow.h"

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

}  // namespace wendlow::test
