#pragma once

#include "platform/Platform.h"

#include <QString>

#include <memory>

namespace wendlow::app {

// The platform backend the app runs on, chosen at start.
class Backend {
public:
    virtual ~Backend() = default;
    virtual platform::Platform& platform() = 0;
};

// Picks the backend from WENDLOW_PLATFORM ("sim", later "x11") and the environment, and
// says why in `*reason`. Returns null with `*error` set when the chosen backend cannot start
// (for example an unreadable WENDLOW_SIM_DESKTOP seed).
std::unique_ptr<Backend> chooseBackend(QString* reason, QString* error);

}  // namespace wendlow::app
