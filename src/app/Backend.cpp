/*
 * Picks the desktop the app drives, simulated or a real X11 one, and returns it behind the Backend
 * interface. The choice has two stages: decideBackend() weighs only the environment and the build,
 * then chooseBackend() opens the X connection if the decision allows it. An automatic X11 pick
 * falls back to the simulated desktop when the connection fails, while a forced one ends in an
 * error. The reason text travels along and is extended on the way, so it has to be set before
 * simBackend() runs.
 */
#include "app/Backend.h"

#include "platform/KeyFormatter.h"
#include "platform/SystemMedia.h"
#include "services/core/Log.h"
#include "platform/sim/SimDesktop.h"

#ifdef WENDLOW_HAVE_X11
#include "platform/x11/X11Desktop.h"
#endif

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QSysInfo>

namespace wendlow::app {

namespace {
// Owns a simulated desktop on the real clock together with the media player plugged into its
// platform.
class SimBackend final : public Backend {
public:
    SimBackend() : desktop(platform::sim::SimDesktop::Clock::Real) {
        desktop.platform().media = media.get();
        // The app runs on Linux whichever desktop it drives: keys read Super, Ctrl and Alt.
        static const platform::KeyFormatter linuxKeyNames(platform::KeyFormatter::Style::words);
        desktop.platform().keyFormatter = &linuxKeyNames;
        // The desktop is simulated, the system it runs on is not: the log and the usage events
        // name the system as it is.
        desktop.system.setOSName(QStringLiteral("Linux"));
        // Only the version text is replaced; the major version is read back and passed in
        // unchanged.
        desktop.system.setOSVersion(QSysInfo::prettyProductName() + QStringLiteral(" (simulated desktop)"),
                                    desktop.system.osMajorVersion());
    }
    platform::Platform& platform() override { return desktop.platform(); }
    // Declared before `media`, which is built from this desktop's scheduler and is destroyed
    // first, while that scheduler still exists.
    platform::sim::SimDesktop desktop;
    // Clips play for real also on the simulated desktop.
    std::unique_ptr<platform::Media> media = platform::makeSystemMedia(desktop.platform().scheduler);
};

// Appends to `reason` instead of replacing it: "WENDLOW_PLATFORM=sim" becomes
// "WENDLOW_PLATFORM=sim, seeded from a.json" with that seed.
std::unique_ptr<Backend> simBackend(const QProcessEnvironment& env, QString* reason, QString* error) {
    auto backend = std::make_unique<SimBackend>();
    // Without a screen (Qt's offscreen platform) nobody sees our windows: clips stay still.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") && backend->platform().surfaces)
        backend->platform().surfaces->setNothingSeen(true);
    const QString seed = env.value("WENDLOW_SIM_DESKTOP");
    if (!seed.isEmpty()) {
        // A seed that fails to load gives no backend at all, not an unseeded desktop;
        // loadSeedFile() is handed `error` for the cause.
        if (!backend->desktop.loadSeedFile(seed, error)) return nullptr;
        *reason += QStringLiteral(", seeded from %1").arg(seed);
    }
    return backend;
}

#ifdef WENDLOW_HAVE_X11
// What the log says of the window manager: it may come after the app, and another may replace it.
QString windowManagerText(const platform::x11::X11Capabilities& capabilities, bool ewmhDesktops) {
    if (!capabilities.windowManagerRuns())
        return QStringLiteral("no window manager runs; the desktops are taken up once one announces them");
    const QString wm = capabilities.windowManager().isEmpty() ? QStringLiteral("the window manager")
                                                              : capabilities.windowManager();
    return ewmhDesktops ? QStringLiteral("%1 announces EWMH desktops").arg(wm)
                        : QStringLiteral("%1 does not announce EWMH desktops; the desktops are taken up once it does")
                              .arg(wm);
}

class X11Backend final : public Backend {
public:
    explicit X11Backend(std::unique_ptr<platform::x11::X11Desktop> d) : desktop(std::move(d)) {
        desktop->platform().media = media.get();
        // The start logged the window manager it met; each later one is logged as it comes.
        QObject::connect(&desktop->capabilities(), &platform::x11::X11Capabilities::windowManagerChanged,
                         &desktop->capabilities(), [this] {
                             WLOG(QStringLiteral("[Platform] window manager: %1").arg(describeWindowManager()));
                         });
    }
    platform::Platform& platform() override { return desktop->platform(); }
    void finishOpening() override { desktop->finishOpening(); }
    // Probes the connection again on each call, so a log line written after a change of window
    // manager tells the state at that moment.
    QString describeWindowManager() {
        return windowManagerText(desktop->capabilities(),
                                      platform::x11::X11Desktop::probe(desktop->connection()).ewmhDesktops);
    }
    // Has to stay ahead of `media`, which takes its scheduler from this desktop.
    std::unique_ptr<platform::x11::X11Desktop> desktop;
    std::unique_ptr<platform::Media> media = platform::makeSystemMedia(desktop->platform().scheduler);
};
#endif
}  // namespace

// The first matching rule wins, so explicit requests come before anything detected. A variable
// that is set but empty counts as unset. With WENDLOW_PLATFORM=x11 and WAYLAND_DISPLAY=wayland-0
// the answer is X11, because the request returns before the Wayland test.
BackendDecision decideBackend(const QProcessEnvironment& env, bool x11Built) {
    const QString requested = env.value("WENDLOW_PLATFORM");
    if (requested == QLatin1String("sim")) return {BackendPick::Sim, QStringLiteral("WENDLOW_PLATFORM=sim")};
    // Comes before the x11 request, so a build without X11 gets Sim whatever was asked for.
    if (!x11Built) {
        return {BackendPick::Sim,
                requested.isEmpty()
                    ? QStringLiteral("no desktop backend available; using the simulated desktop")
                    : QStringLiteral("WENDLOW_PLATFORM=%1 is not available in this build; using the simulated desktop")
                          .arg(requested)};
    }
    if (requested == QLatin1String("x11")) return {BackendPick::X11, QStringLiteral("WENDLOW_PLATFORM=x11")};
    // The comparisons are case-sensitive: "X11" ends here and gets the simulated desktop.
    if (!requested.isEmpty())
        return {BackendPick::Sim,
                QStringLiteral("WENDLOW_PLATFORM=%1 is not a backend (sim, x11); using the simulated desktop").arg(requested)};
    if (!env.value("WENDLOW_SIM_DESKTOP").isEmpty())
        return {BackendPick::Sim, QStringLiteral("a simulated desktop seed is given; using the simulated desktop")};
    const QString session = env.value("XDG_SESSION_TYPE");
    const QString wayland = env.value("WAYLAND_DISPLAY");
    // Either sign is enough: XDG_SESSION_TYPE=x11 with WAYLAND_DISPLAY set still counts as
    // Wayland.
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
    // The reason stays empty because it depends on the connection attempt; chooseBackend() fills
    // it in.
    return {BackendPick::X11IfReachable, QString()};
}

namespace {
#ifdef WENDLOW_HAVE_X11
constexpr bool kX11Built = true;
#else
constexpr bool kX11Built = false;
#endif
}  // namespace

// Opens no connection: true also covers X11IfReachable, which may still end on the simulated
// desktop.
bool mayPickX11() { return decideBackend(QProcessEnvironment::systemEnvironment(), kX11Built).pick != BackendPick::Sim; }

// Both pointers must be non-null. A null result means a seed did not load or a forced X11 could
// not connect.
std::unique_ptr<Backend> chooseBackend(QString* reason, QString* error) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const BackendDecision decision = decideBackend(env, kX11Built);
    *reason = decision.reason;
    if (decision.pick == BackendPick::Sim) return simBackend(env, reason, error);
#ifdef WENDLOW_HAVE_X11
    const QString display = env.value("DISPLAY");
    QString connectError;
    std::unique_ptr<platform::x11::X11Connection> connection = platform::x11::X11Connection::open(QString(), &connectError);
    if (!connection) {
        if (decision.pick == BackendPick::X11) {
            *error = QStringLiteral("WENDLOW_PLATFORM=x11: %1").arg(connectError);
            return nullptr;
        }
        *reason = QStringLiteral("%1; using the simulated desktop").arg(connectError);
        // Reached only without a seed, since a given one has already decided for Sim.
        return simBackend(env, reason, error);
    }
    auto backend = std::make_unique<X11Backend>(
        platform::x11::X11Desktop::open(platform::UserFolders::fromEnvironment(), std::move(connection)));
    const QString what = QStringLiteral("display %1, %2").arg(display, backend->describeWindowManager());
    *reason = decision.pick == BackendPick::X11 ? QStringLiteral("WENDLOW_PLATFORM=x11, %1").arg(what) : what;
    return backend;
#else
    return simBackend(env, reason, error);
#endif
}

}  // namespace wendlow::app
