/*
 * Brings the shared input state and a played event into agreement before delivering it, so a
 * listener that queries the state sees what the event reports.
 */
#include "platform/sim/SimGlobalInputMonitor.h"

#include "platform/sim/SimWorkspace.h"

namespace wendlow::platform::sim {

SimGlobalInputMonitor::SimGlobalInputMonitor(SimInputState* input, QObject* parent)
    : GlobalInputMonitor(parent), input_(input) {}

void SimGlobalInputMonitor::play(GlobalInputEvent event) {
    using namespace InputKind;
    input_->markInput();
    // A location of exactly (0, 0) also counts as empty.
    if (event.location.isNull()) event.location = input_->mouseLocation();
    else input_->setMouseLocation(event.location);
    if (event.kind & (KeyDown | KeyUp)) input_->setKeyDown(event.keyCode, event.kind == KeyDown);
    if (event.kind == KeyDown) input_->setSecondsSinceLastKeyDown(0);
    if (event.kind == ModifiersChanged) input_->setModifierFlags(event.modifiers);
    else event.modifiers = input_->modifierFlags();
    if (event.kind & (ButtonDown | ButtonUp)) {
        // Buttons count from 1: button 3 gives 1u << 2, which is 4.
        const quint32 bit = 1u << (int(event.button) - 1);
        input_->setPressedMouseButtons(event.kind == ButtonDown ? input_->pressedMouseButtons() | bit
                                                                : input_->pressedMouseButtons() & ~bit);
    }
    // Read after the update, so a press includes its own button and a release does not.
    event.buttons = input_->pressedMouseButtons();
    deliver(event);
}

}  // namespace wendlow::platform::sim

#include "moc_SimGlobalInputMonitor.cpp"
