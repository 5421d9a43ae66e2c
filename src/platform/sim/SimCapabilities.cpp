/*
 * Each flag set here starts true except reordersSpaces; they go in together through one
 * setValues() call, as later edits do.
 */
#include "platform/sim/SimCapabilities.h"

namespace wendlow::platform::sim {

SimCapabilities::SimCapabilities(QObject* parent) : Capabilities(parent) {
    CapabilityValues v;
    v.canMoveOtherWindows = true;
    v.canCaptureWindows = true;
    v.hasTray = true;
    v.hasCompositor = true;
    v.hasDesktopOverview = true;
    v.reordersSpaces = false;
    v.hasSwitchAnimation = true;
    v.hasShortcuts = true;
    setValues(v);
}

}  // namespace wendlow::platform::sim

#include "moc_SimCapabilities.cpp"
