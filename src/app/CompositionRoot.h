#pragma once

#include <functional>

namespace wendlow {
class SettingsManager;
}

namespace wendlow::app {

// The one place that brings the long-lived shared objects to life, in a fixed order: each
// after the objects it builds on. They are reached through their `shared()` accessors from
// then on. Main thread only.
class CompositionRoot {
public:
    // The settings store comes first: its creation runs the one-time migration of an old
    // store, which may ask for a relaunch before anything else is started.
    static SettingsManager& createSettingsStore();
    // Every other shared object: the core, the features built on the settings store, the
    // outside interfaces, then the window controllers. `appearanceReady` runs as soon as the
    // settings store and the app's light or dark appearance exist, before the rest is made:
    // the status item needs no more, and the start shows it first.
    static void createSharedObjects(const std::function<void()>& appearanceReady = {});
};

}  // namespace wendlow::app
