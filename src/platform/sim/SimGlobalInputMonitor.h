#pragma once

#include "platform/GlobalInputMonitor.h"

namespace wendlow::platform::sim {

class SimInputState;

// Global input played by tests. Events of kinds nobody listens to are dropped, as a real
// desktop never reports them.
class SimGlobalInputMonitor final : public GlobalInputMonitor {
    Q_OBJECT
public:
    explicit SimGlobalInputMonitor(SimInputState* input, QObject* parent = nullptr);

    // --- driving API ---
    // Plays one event; location, buttons and modifiers are taken from the input state
    // where the event leaves them empty, and the input state follows the event.
    void play(GlobalInputEvent event);
    // How many times the backend was told to change what it listens to, and the last answer.
    int listenChanges() const { return listenChanges_; }

protected:
    void listenTo(InputKinds) override { ++listenChanges_; }

private:
    SimInputState* input_;
    int listenChanges_ = 0;
};

}  // namespace wendlow::platform::sim
