#include "app/Backend.h"

#include "platform/SystemMedia.h"
#include "platform/sim/SimDesktop.h"

#ifdef WENDLOW_HAVE_X11
#include "platform/x11/X11Desktop.h"
#endif

#include <QGuiApplication>
#include <QProcessEnvironment>

namespace wendlow::app {

namespace {
class SimBackend final : public Backend {
public:
    SimBackend() : desktop(platform::sim::SimDesktop::Clock::Real) { desktop.platform().media = media.get(); }
    platform::Platform& platform() override { return desktop.platform(); }
    platform::sim::SimDesktop desktop;
    // Clips play for real also on the simulated desktop.
    std::unique_ptr<platform::Media> media = platform::makeSystemMedia(desktop.platform().scheduler);
};

std::unique_ptr<Backend> simBackend(const QProcessEnvironment& env, QString* reason, QString* error) {
    auto backend = std::make_unique<SimBackend>();
    // Without a screen (Qt's offscreen platform) nobody sees our windows: clips stay still.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") && backend->platform().surfaces)
        backend->platform().surfaces->setNothingSeen(true);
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
    explicit X11Backend(std::unique_ptr<platform::x11::X11Desktop> d) : desktop(std::move(d)) {
        desktop->platform().media = media.get();
    }
    platform::Platform& platform() override { return desktop->platform(); }
    void finishOpening() override { desktop->finishOpening(); }
    void onDisplayLost(std::function<void()> lost) override {
        QObject::connect(&desktop->connection(), &platform::x11::X11Connection::connectionLost, &desktop->connection(),
                         std::move(lost));
    }
    std::unique_ptr<platform::x11::X11Desktop> desktop;
    std::unique_ptr<platform::Media> media = platform::makeSystemMedia(desktop->platform().scheduler);
};

QString describe(const QString& display, const platform::x11::X11Desktop::Probe& probe) {
    const QString wm = probe.windowManager.isEmpty() ? QStringLiteral("the window manager") : probe.windowManager;
    return probe.ewmhDesktops ? QStringLiteral("display %1, %2 announces EWMH desktops").arg(display, wm)
                              : QStringLiteral("display %1, %2 does not announce EWMH desktops").arg(display, wm);
}
#endif
}  // namespace

BackendDecision decideBackend(const QProcessEnvironment& env, bool x11Built) {
    const QString requested = env.value("WENDLOW_PLATFORM");
    if (requested == QLatin1String("sim")) return {BackendPick::Sim, QStringLiteral("WENDLOW_PLATFORM=sim")};
    if (!x11Built) {
        return {BackendPick::Sim,
                requested.isEmpty()
                    ? QStringLiteral("no desktop backend available; using the simulated desktop")
                    : QStringLiteral("WENDLOW_PLATFORM=%1 is not available in this build; using the simulated desktop")
                          .arg(requested)};
    }
    if (requested == QLatin1String("x11")) return {BackendPick::X11, QStringLiteral("WENDLOW_PLATFORM=x11")};
    if (!requested.isEmpty())
        return {BackendPick::Sim,
                QStringLiteral("WENDLOW_PLATFORM=%1 is not a backend (sim, x11); using the simulated desktop").arg(requested)};
    if (!env.value("WENDLOW_SIM_DESKTOP").isEmpty())
        return {BackendPick::Sim, QStringLiteral("a simulated desktop seed is given; using the simulated desktop")};
    const QString session = env.value("XDG_SESSION_TYPE");
    const QString wayland = env.value("WAYLAND_DISPLAY");
    if (session.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 || !wayland.isEmpty()) {
        const QString which = !wayland.isEmpty() ? QStringLiteral("WAYLAND_DISPLAY=%1").arg(wayland)
                                                 : QStringLiteral("XDG_SESSION_TYPE=%1").arg(session);
        return {BackendPick::Sim, QStringLiteral("a Wayland session (%1): through XWayland only part of the desktop "
                                                 "is visible, so X11 is not picked by itself (WENDLOW_PLATFORM=x11 "
                                                 "forces it); using the simulated desktop")
                                      .arg(which)};
    }
    if (env.value("DISPLAY").isEmpty())
        return {BackendPick::Sim, QStringLiteral("no X display (DISPLAY is not set); using the simulated desktop")};
    return {BackendPick::ProbeX11, QString()};
}

namespace {
#ifdef WENDLOW_HAVE_X11
constexpr bool kX11Built = true;
#else
constexpr bool kX11Built = false;
#endif
}  // namespace

bool mayPickX11() { return decideBackend(QProcessEnvironment::systemEnvironment(), kX11Built).pick != BackendPick::Sim; }

std::unique_ptr<Backend> chooseBackend(QString* reason, QString* error) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const BackendDecision decision = decideBackend(env, kX11Built);
    *reason = decision.reason;
    if (decision.pick == BackendPick::Sim) return simBackend(env, reason, error);
#ifdef WENDLOW_HAVE_X11
    const QString display = env.value("DISPLAY");
    QString connectError;
    std::unique_ptr<platform::x11::X11Connection> connection = platform::x11::X11Connection::open(QString(), &connectError);
    if (decision.pick == BackendPick::X11) {
        if (!connection) {
            *error = QStringLiteral("WENDLOW_PLATFORM=x11: %1").arg(connectError);
            return nullptr;
        }
        auto desktop = platform::x11::X11Desktop::open(platform::UserFolders::fromEnvironment(), std::move(connection));
        *reason = QStringLiteral("WENDLOW_PLATFORM=x11, %1")
                      .arg(describe(display, platform::x11::X11Desktop::probe(desktop->connection())));
        return std::make_unique<X11Backend>(std::move(desktop));
    }
    // The connection the display is probed on is the desktop's own when it is picked.
    if (!connection) {
        *reason = QStringLiteral("%1; using the simulated desktop").arg(connectError);
        return simBackend(env, reason, error);
    }
    const platform::x11::X11Desktop::Probe probe = platform::x11::X11Desktop::probe(*connection);
    if (!probe.ewmhDesktops) {
        *reason = QStringLiteral("%1; using the simulated desktop").arg(describe(display, probe));
        return simBackend(env, reason, error);
    }
    *reason = describe(display, probe);
    return std::make_unique<X11Backend>(
        platform::x11::X11Desktop::open(platform::UserFolders::fromEnvironment(), std::move(connection)));
#else
    return simBackend(env, reason, error);
#endif
}

}  // namespace wendlow::app
