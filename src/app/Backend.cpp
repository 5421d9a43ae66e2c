#include "app/Backend.h"

#include "platform/sim/SimDesktop.h"

#ifdef WENDLOW_HAVE_X11
#include "platform/x11/X11Desktop.h"
#endif

#include <QProcessEnvironment>

namespace wendlow::app {

namespace {
class SimBackend final : public Backend {
public:
    SimBackend() : desktop(platform::sim::SimDesktop::Clock::Real) {}
    platform::Platform& platform() override { return desktop.platform(); }
    platform::sim::SimDesktop desktop;
};

std::unique_ptr<Backend> simBackend(const QProcessEnvironment& env, QString* reason, QString* error) {
    auto backend = std::make_unique<SimBackend>();
    const QString seed = env.value("WENDLOW_SIM_DESKTOP");
    if (!seed.isEmpty()) {
        if (!backend->desktop.loadSeedFile(seed, error)) return nullptr;
        *reason += QStringLiteral(", seeded from %1").arg(seed);
    }
    return backend;
}

#ifdef WENDLOW_HAVE_X11
class X11Backend final : public Backend {
public:
    explicit X11Backend(std::unique_ptr<platform::x11::X11Desktop> d) : desktop(std::move(d)) {}
    platform::Platform& platform() override { return desktop->platform(); }
    std::unique_ptr<platform::x11::X11Desktop> desktop;
};

QString describe(const QString& display, const platform::x11::X11Desktop::Probe& probe) {
    const QString wm = probe.windowManager.isEmpty() ? QStringLiteral("the window manager") : probe.windowManager;
    return probe.ewmhDesktops ? QStringLiteral("display %1, %2 announces EWMH desktops").arg(display, wm)
                              : QStringLiteral("display %1, %2 does not announce EWMH desktops").arg(display, wm);
}
#endif
}  // namespace

std::unique_ptr<Backend> chooseBackend(QString* reason, QString* error) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString requested = env.value("WENDLOW_PLATFORM");
    if (requested == QLatin1String("sim")) {
        *reason = QStringLiteral("WENDLOW_PLATFORM=sim");
        return simBackend(env, reason, error);
    }
#ifdef WENDLOW_HAVE_X11
    const QString display = env.value("DISPLAY");
    if (requested == QLatin1String("x11")) {
        QString connectError;
        auto desktop = platform::x11::X11Desktop::open(platform::UserFolders::fromEnvironment(), QString(), &connectError);
        if (!desktop) {
            *error = QStringLiteral("WENDLOW_PLATFORM=x11: %1").arg(connectError);
            return nullptr;
        }
        *reason = QStringLiteral("WENDLOW_PLATFORM=x11, %1").arg(describe(display, platform::x11::X11Desktop::probe()));
        return std::make_unique<X11Backend>(std::move(desktop));
    }
    if (requested.isEmpty()) {
        if (!env.value("WENDLOW_SIM_DESKTOP").isEmpty()) {
            *reason = QStringLiteral("a simulated desktop seed is given; using the simulated desktop");
            return simBackend(env, reason, error);
        }
        if (display.isEmpty()) {
            *reason = QStringLiteral("no X display (DISPLAY is not set); using the simulated desktop");
            return simBackend(env, reason, error);
        }
        const platform::x11::X11Desktop::Probe probe = platform::x11::X11Desktop::probe();
        if (!probe.reachable) {
            *reason = QStringLiteral("%1; using the simulated desktop").arg(probe.error);
            return simBackend(env, reason, error);
        }
        if (!probe.ewmhDesktops) {
            *reason = QStringLiteral("%1; using the simulated desktop").arg(describe(display, probe));
            return simBackend(env, reason, error);
        }
        QString connectError;
        auto desktop = platform::x11::X11Desktop::open(platform::UserFolders::fromEnvironment(), QString(), &connectError);
        if (!desktop) {
            *reason = QStringLiteral("%1; using the simulated desktop").arg(connectError);
            return simBackend(env, reason, error);
        }
        *reason = describe(display, probe);
        return std::make_unique<X11Backend>(std::move(desktop));
    }
#endif
    *reason = requested.isEmpty()
                  ? QStringLiteral("no desktop backend available; using the simulated desktop")
                  : QStringLiteral("WENDLOW_PLATFORM=%1 is not available in this build; using the simulated desktop")
                        .arg(requested);
    return simBackend(env, reason, error);
}

}  // namespace wendlow::app
