#include "app/Backend.h"

#include "platform/sim/SimDesktop.h"

#include <QProcessEnvironment>

namespace wendlow::app {

namespace {
class SimBackend final : public Backend {
public:
    SimBackend() : desktop(platform::sim::SimDesktop::Clock::Real) {}
    platform::Platform& platform() override { return desktop.platform(); }
    platform::sim::SimDesktop desktop;
};
}  // namespace

std::unique_ptr<Backend> chooseBackend(QString* reason, QString* error) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString requested = env.value("WENDLOW_PLATFORM");
    if (!requested.isEmpty() && requested != "sim") {
        *reason = QStringLiteral("WENDLOW_PLATFORM=%1 is not available in this build; using the simulated desktop")
                      .arg(requested);
    } else {
        *reason = requested.isEmpty() ? QStringLiteral("no desktop backend available; using the simulated desktop")
                                      : QStringLiteral("WENDLOW_PLATFORM=sim");
    }
    auto backend = std::make_unique<SimBackend>();
    const QString seed = env.value("WENDLOW_SIM_DESKTOP");
    if (!seed.isEmpty()) {
        if (!backend->desktop.loadSeedFile(seed, error)) return nullptr;
        *reason += QStringLiteral(", seeded from %1").arg(seed);
    }
    return backend;
}

}  // namespace wendlow::app
