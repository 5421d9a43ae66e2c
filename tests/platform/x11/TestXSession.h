#pragma once

// A private X session for tests and benchmarks: Xvfb on a free display and a window manager
// with four desktops, all torn down with the session. The window manager is openbox, or the
// one WENDLOW_TEST_WM names (openbox, xfwm4, kwin_x11, kwin_x11-xrender for KWin with its
// XRender compositor, jwm, metacity, metacity-xrender for metacity compositing, or fluxbox).
// Every wait is on a file descriptor or an X event with a time-out.

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace wendlow::test {

class TestXSession {
public:
    // KWin on a machine busy with other test sessions has been seen to need more than 15 s.
    static constexpr int kStartTimeoutMs = 40000;
    static constexpr int kDesktops = 4;

    // The window manager the sessions run: WENDLOW_TEST_WM, openbox when unset.
    static QString windowManager() {
        const QString named = qEnvironmentVariable("WENDLOW_TEST_WM");
        return named.isEmpty() ? QStringLiteral("openbox") : named;
    }

    static bool isKWin() { return windowManager().startsWith(QLatin1String("kwin_x11")); }
    static bool isMetacity() { return windowManager().startsWith(QLatin1String("metacity")); }

    // True when Xvfb and the window manager (with the session bus xfwm4, KWin and metacity
    // keep their settings through) are installed.
    static bool toolsInstalled() {
        QStringList programs{"Xvfb", isKWin()       ? QStringLiteral("kwin_x11")
                                     : isMetacity() ? QStringLiteral("metacity")
                                                    : windowManager()};
        if (windowManager() == "xfwm4" || isKWin() || isMetacity()) programs << "dbus-daemon";
        return std::all_of(programs.cbegin(), programs.cend(),
                           [](const QString& p) { return !QStandardPaths::findExecutable(p).isEmpty(); });
    }

    // Starts the session, with its window manager unless asked not to; null with `*error`
    // set when it could not.
    static std::unique_ptr<TestXSession> start(QString* error, bool withWindowManager = true) {
        std::unique_ptr<TestXSession> s(new TestXSession);
        if (!s->dir_.isValid()) return fail(error, "no temporary folder");
        if (!s->startServer(error) || (withWindowManager && !s->startWindowManager(error))) return nullptr;
        return s;
    }

    ~TestXSession() {
        // The server first: every client of it ends with its connection at once, where a
        // window manager asked to end may first tidy up for seconds (fluxbox).
        for (QProcess* p : {&server_, &wm_, &bus_}) {
            // The window manager and the bus each lead a process group of their own, which
            // holds what they started: KWin that loses its server may crash and start itself
            // again a second later, on a display number the next session may hold by then;
            // the bus starts services on demand (KWin's global shortcuts). They end with it.
            const pid_t group = p == &server_ ? 0 : groups_.value(p);
            if (p->state() != QProcess::NotRunning) {
                if (group > 0) ::kill(-group, SIGTERM);
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
            if (group > 0) endGroup(group);
        }
        if (watch_) xcb_disconnect(watch_);
    }

    QString display() const { return display_; }

    // Ends the X server at once (SIGKILL), as a crash or a killed session does; its clients,
    // the window manager among them, lose their connections.
    void killServer() {
        server_.kill();
        server_.waitForFinished(5000);
        // What the window manager leaves or starts once its server is gone (KWin starting itself
        // again) would reach the next server given the same display number.
        if (groups_.value(&wm_) > 0) {
            wm_.waitForFinished(5000);
            endGroup(groups_.value(&wm_));
        }
    }

    // The screen's size in device pixels: WENDLOW_TEST_SCREEN ("2560x1600"), else 1280×800.
    static QString screenSize() {
        const QString named = qEnvironmentVariable("WENDLOW_TEST_SCREEN");
        return named.isEmpty() ? QStringLiteral("1280x800") : named;
    }

    // Splits the screen into RandR monitors named by `monitors` ("left" → "1280x800+0+0"),
    // the first keeping Xvfb's output; false when xrandr is missing or refused one.
    bool setMonitors(const QList<std::pair<QString, QRect>>& monitors) const {
        if (QStandardPaths::findExecutable("xrandr").isEmpty()) return false;
        bool first = true;
        for (const auto& [name, r] : monitors) {
            // Sizes in millimetres at 96 dots per inch, as Xvfb reports its own.
            const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                         .arg(r.width()).arg((r.width() * 254 + 480) / 960).arg(r.height())
                                         .arg((r.height() * 254 + 480) / 960).arg(r.x()).arg(r.y());
            if (run("xrandr", {"--setmonitor", name, geometry, first ? "screen" : "none"}) != 0) return false;
            first = false;
        }
        return true;
    }

    // A private session bus for the session, started on first call; its address, or empty
    // with `*error` set. A test program whose own Qt joins it never reaches the user's bus.
    QString sessionBus(QString* error) {
        if (busAddress_.isEmpty()) startSessionBus(error);
        return busAddress_;
    }
    QString folder() const { return dir_.path(); }

    // Runs a helper program (wmctrl, xdotool) against the session; its exit code, or -1.
    int run(const QString& program, const QStringList& arguments) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, arguments);
        if (!p.waitForFinished(10000)) return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        env.insert("XDG_CONFIG_HOME", dir_.path());
        env.insert("XDG_CACHE_HOME", dir_.path());
        env.insert("XDG_DATA_HOME", dir_.path());
        return env;
    }

    // Kills the window manager, as a crash would: it leaves the desktops' properties on the
    // root behind. True once it has ended.
    bool killWindowManager() {
        if (wm_.state() == QProcess::NotRunning) return false;
        wm_.kill();
        return wm_.waitForFinished(10000);
    }

    // Starts the window manager (on a session started without it); ready once it takes on
    // new windows.
    bool startWindowManager(QString* error) {
        if (windowManager() == "openbox") return startOpenbox(error);
        if (windowManager() == "xfwm4") return startXfwm4(error);
        if (isKWin()) return startKWin(error);
        if (windowManager() == "jwm") return startJwm(error);
        if (isMetacity()) return startMetacity(error);
        if (windowManager() == "fluxbox") return startFluxbox(error);
        return fail(error, "unknown window manager " + windowManager()), false;
    }

private:
    TestXSession() = default;

    bool startOpenbox(QString* error) {
        const QString rc = dir_.filePath("rc.xml");
        QFile file(rc);
        if (!file.open(QIODevice::WriteOnly)) return fail(error, "cannot write rc.xml"), false;
        // A left drag on a title bar moves the window, so tests can drag real windows.
        file.write(QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
            "  <desktops><number>4</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>\n"
            "  <keyboard></keyboard>\n"
            "  <mouse><dragThreshold>1</dragThreshold><context name=\"Titlebar\">\n"
            "    <mousebind button=\"Left\" action=\"Press\"><action name=\"Focus\"/><action name=\"Raise\"/></mousebind>\n"
            "    <mousebind button=\"Left\" action=\"Drag\"><action name=\"Move\"/></mousebind>\n"
            "  </context></mouse>\n"
            "</openbox_config>\n"));
        file.close();
        return launchWindowManager("openbox", {"--sm-disable", "--config-file", rc}, environment(), error);
    }

    // xfwm4 reads its settings through xfconf, which it reaches on a session bus: a private
    // bus for the session, with the settings channel written beforehand. Moving a window
    // past the screen's edge would switch desktops; that is turned off.
    bool startXfwm4(QString* error) {
        const QString channels = dir_.filePath("xfce4/xfconf/xfce-perchannel-xml");
        if (!QDir().mkpath(channels)) return fail(error, "cannot make the xfconf folder"), false;
        QFile file(channels + "/xfwm4.xml");
        if (!file.open(QIODevice::WriteOnly)) return fail(error, "cannot write xfwm4.xml"), false;
        file.write(QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<channel name=\"xfwm4\" version=\"1.0\">\n"
            "  <property name=\"general\" type=\"empty\">\n"
            "    <property name=\"workspace_count\" type=\"int\" value=\"4\"/>\n"
            "    <property name=\"wrap_windows\" type=\"bool\" value=\"false\"/>\n"
            "    <property name=\"wrap_workspaces\" type=\"bool\" value=\"false\"/>\n"
            "  </property>\n"
            "</channel>\n"));
        file.close();

        if (!startSessionBus(error)) return false;
        QProcessEnvironment env = environment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
        env.insert("NO_AT_BRIDGE", "1");  // no accessibility bus to start
        return launchWindowManager("xfwm4", {"--compositor=off", "--sm-client-disable"}, env, error);
    }

    // KWin as a KDE session starts it, but for its settings: four desktops, and its
    // compositor off or XRender (OpenGL has nothing to draw with on Xvfb). Its own edge
    // handling (quick tiling on a drag to an edge) stays as it ships. It reaches its global
    // shortcuts service on the session's own bus.
    bool startKWin(QString* error) {
        QFile file(dir_.filePath("kwinrc"));
        if (!file.open(QIODevice::WriteOnly)) return fail(error, "cannot write kwinrc"), false;
        const bool xrender = windowManager() == "kwin_x11-xrender";
        file.write(QByteArrayLiteral("[Desktops]\nNumber=4\nRows=1\n\n[Compositing]\nEnabled=") +
                   (xrender ? "true\nBackend=XRender\n" : "false\n"));
        file.close();
        if (!startSessionBus(error)) return false;
        QProcessEnvironment env = environment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
        env.insert("KWIN_COMPOSE", xrender ? "X" : "N");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_RUNTIME_DIR", dir_.path());
        env.insert("NO_AT_BRIDGE", "1");
        env.insert("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
        return launchWindowManager("kwin_x11", {"--replace"}, env, error);
    }

    // JWM as it ships, but for its four desktops.
    bool startJwm(QString* error) {
        const QString rc = dir_.filePath("jwmrc");
        QFile file(rc);
        if (!file.open(QIODevice::WriteOnly)) return fail(error, "cannot write jwmrc"), false;
        file.write(QByteArrayLiteral("<?xml version=\"1.0\"?>\n<JWM>\n  <Desktops width=\"4\" height=\"1\"/>\n</JWM>\n"));
        file.close();
        return launchWindowManager("jwm", {"-f", rc}, environment(), error);
    }

    // metacity as GNOME Flashback runs it, with its settings as they ship (edge tiling on, four
    // workspaces), kept in memory for the session, and a session bus of its own. Its compositor
    // is off, or XRender for metacity-xrender.
    bool startMetacity(QString* error) {
        if (!startSessionBus(error)) return false;
        QProcessEnvironment env = environment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
        env.insert("GSETTINGS_BACKEND", "memory");
        env.insert("XDG_RUNTIME_DIR", dir_.path());
        env.insert("NO_AT_BRIDGE", "1");
        const bool xrender = windowManager() == "metacity-xrender";
        return launchWindowManager("metacity", {"--sm-disable", xrender ? "--compositor=xrender" : "--compositor=none"},
                                   env, error);
    }

    // fluxbox as it ships (four workspaces, a title bar drag moves, and a window dragged past
    // the left or right screen edge carries on to the next workspace), its files in the
    // session's folder, but for its style's wallpaper, which it would set with a program that
    // reports failing on Xvfb in a window of its own.
    bool startFluxbox(QString* error) {
        const QString home = dir_.filePath("fluxbox-home");
        if (!QDir().mkpath(home + "/.fluxbox")) return fail(error, "cannot make the fluxbox folder"), false;
        QFile init(home + "/.fluxbox/init"), overlay(home + "/.fluxbox/overlay");
        if (!init.open(QIODevice::WriteOnly) || !overlay.open(QIODevice::WriteOnly))
            return fail(error, "cannot write the fluxbox settings"), false;
        init.write("session.screen0.workspaces: 4\nsession.styleOverlay: ~/.fluxbox/overlay\n");
        overlay.write("background: none\n");
        init.close();
        overlay.close();
        QProcessEnvironment env = environment();
        env.insert("HOME", home);
        return launchWindowManager("fluxbox", {}, env, error);
    }

    bool startSessionBus(QString* error) {
        if (!busAddress_.isEmpty()) return true;
        const pid_t parent = getpid();
        bus_.setChildProcessModifier([parent] {
            setpgid(0, 0);  // its group holds what it starts, so the session can end them all
            dieWithParent(parent);
        });
        bus_.setProcessEnvironment(environment());
        bus_.setStandardErrorFile(QProcess::nullDevice());  // its warnings about fd limits are noise here
        bus_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        groups_[&bus_] = pid_t(bus_.processId());
        QByteArray address;
        QDeadlineTimer deadline(kStartTimeoutMs);
        while (!address.endsWith('\n') && bus_.waitForReadyRead(int(deadline.remainingTime())))
            address += bus_.readAllStandardOutput();
        if (!address.endsWith('\n')) return fail(error, "dbus-daemon did not report its address"), false;
        busAddress_ = QString::fromLatin1(address.trimmed());
        return true;
    }

    // In the forked child before exec: a test program that crashes or is killed runs no
    // destructor, and a server left behind would keep ctest waiting on its output pipe.
    static void dieWithParent(pid_t parent) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);  // the parent died before the line above
    }

    // The processes of `group` still running (a zombie that nobody reaped yet has ended).
    static QList<pid_t> liveMembers(pid_t group) {
        QList<pid_t> live;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const pid_t pid = pid_t(entry.toInt(&number));
            if (!number) continue;
            QFile stat("/proc/" + entry + "/stat");
            if (!stat.open(QIODevice::ReadOnly)) continue;
            // "pid (name) state ppid pgrp ...": the name may hold spaces, so read after its ')'.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 2 && fields[2].toInt() == group && fields[0] != "Z") live.append(pid);
        }
        return live;
    }

    // Asks the processes of `group` left after its leader ended to end, waits up to 5 s, then
    // kills any left.
    static void endGroup(pid_t group) {
        ::kill(-group, SIGTERM);
        QDeadlineTimer deadline(5000);
        // No event tells of another parent's process ending; a short poll does.
        while (!liveMembers(group).isEmpty() && !deadline.hasExpired()) poll(nullptr, 0, 20);
        for (pid_t pid : liveMembers(group)) ::kill(pid, SIGKILL);
    }

    static std::nullptr_t fail(QString* error, const QString& why) {
        if (error) *error = why;
        return nullptr;
    }

    bool startServer(QString* error) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return fail(error, "pipe failed"), false;
        const int writeEnd = fds[1];
        server_.setProgram("Xvfb");
        server_.setArguments({"-displayfd", QString::number(writeEnd), "-nolisten", "tcp", "-noreset", "-screen", "0",
                              screenSize() + "x24"});
        const pid_t parent = getpid();
        server_.setChildProcessModifier([writeEnd, parent] {
            fcntl(writeEnd, F_SETFD, 0);
            dieWithParent(parent);
        });
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.start();
        close(writeEnd);
        QByteArray number;
        QDeadlineTimer deadline(kStartTimeoutMs);
        while (!number.endsWith('\n') && !deadline.hasExpired()) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, int(deadline.remainingTime())) <= 0) break;
            char buffer[32];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, int(n));
        }
        close(fds[0]);
        if (!number.endsWith('\n')) return fail(error, "Xvfb did not report a display"), false;
        display_ = ":" + QString::fromLatin1(number.trimmed());
        return true;
    }

    bool launchWindowManager(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                             QString* error) {
        // Watch the root before starting the window manager so no announcement is missed.
        const QByteArray name = display_.toLatin1();
        xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return fail(error, "cannot connect to Xvfb"), false;
        }
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);

        const pid_t parent = getpid();
        wm_.setChildProcessModifier([parent] {
            setpgid(0, 0);  // its group holds what it starts, so the session can end them all
            dieWithParent(parent);
        });
        wm_.setProgram(program);
        wm_.setArguments(arguments);
        wm_.setProcessEnvironment(env);
        wm_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        wm_.setStandardOutputFile(QProcess::nullDevice());
        // Ready once it announces the four desktops and the current one.
        if (groups_.value(&wm_) > 0) endGroup(groups_.value(&wm_));  // what the last one left, when started again
        wm_.start();
        groups_[&wm_] = pid_t(wm_.processId());
        bool ready = waitForRoot(c, root, [&] {
            return rootCardinal(c, root, "_NET_NUMBER_OF_DESKTOPS") == kDesktops &&
                   rootCardinal(c, root, "_NET_CURRENT_DESKTOP") == 0;
        });
        const bool announced = ready;
        // And once it takes on new windows: a probe window gets reparented into a frame. A
        // window mapped while the window manager is still starting can be passed over, so a fresh
        // probe is mapped each second; the earlier ones stay, as a window manager slowed by a busy
        // machine may frame one well after the second (destroyed, none would ever be framed).
        QDeadlineTimer deadline(kStartTimeoutMs);
        bool reparented = false;
        QList<xcb_window_t> probes;
        while (ready && !reparented) {
            if (deadline.hasExpired()) ready = false;
            const xcb_window_t probe = xcb_generate_id(c);
            const uint32_t probeMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &probeMask);
            xcb_map_window(c, probe);
            xcb_flush(c);
            probes << probe;
            waitForEvents(
                c,
                [&](const xcb_generic_event_t* e) {
                    if ((e->response_type & 0x7f) == XCB_REPARENT_NOTIFY &&
                        probes.contains(reinterpret_cast<const xcb_reparent_notify_event_t*>(e)->window))
                        reparented = true;
                },
                [&] { return reparented; }, 1000);
        }
        for (const xcb_window_t probe : probes) xcb_destroy_window(c, probe);
        xcb_flush(c);
        // The connection stays open with the session: closed, the server would hand its window
        // ids to the next client, and a window manager still catching up on a probe's map
        // request (fluxbox) would take on that client's own unmapped window under the same id.
        const uint32_t none = 0;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &none);
        xcb_flush(c);
        if (watch_) xcb_disconnect(watch_);  // a window manager started again: the last one's probes are long done
        watch_ = c;
        if (!announced) return fail(error, program + " did not announce four desktops"), false;
        if (!ready) return fail(error, program + " did not frame a new window"), false;
        return true;
    }

    // A 32-bit root property, -1 when it is missing.
    static qint64 rootCardinal(xcb_connection_t* c, xcb_window_t root, const char* name) {
        xcb_intern_atom_reply_t* a =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        if (!a) return -1;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, a->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
        free(a);
        qint64 n = -1;
        if (r && r->format == 32 && xcb_get_property_value_length(r) == 4)
            n = *static_cast<uint32_t*>(xcb_get_property_value(r));
        free(r);
        return n;
    }

    // QProcess learns of a child's exit from the event loop, which these waits do not run.
    bool windowManagerExited() { return wm_.state() == QProcess::NotRunning || wm_.waitForFinished(0); }

    // Waits for `ready`, re-checking after every root property change, up to the time-out.
    bool waitForRoot(xcb_connection_t* c, xcb_window_t, const std::function<bool()>& ready) {
        return waitForEvents(c, [](const xcb_generic_event_t*) {}, ready);
    }

    // Hands every event to `seen` until `ready` holds; false at the time-out or when the
    // window manager exits.
    bool waitForEvents(xcb_connection_t* c, const std::function<void(const xcb_generic_event_t*)>& seen,
                       const std::function<bool()>& ready, int timeoutMs = kStartTimeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                seen(e);
                free(e);
            }
            if (ready()) return true;
            if (deadline.hasExpired() || windowManagerExited()) return false;
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            // Woken by the next event; the bound only notices a window manager that died.
            poll(&p, 1, int(std::min<qint64>(deadline.remainingTime(), 200)));
        }
    }

    QTemporaryDir dir_;
    QProcess server_;
    QProcess bus_;  // the session bus, for a window manager or a test program that needs one
    QString busAddress_;
    QProcess wm_;
    QString display_;
    xcb_connection_t* watch_ = nullptr;  // the connection that watched the window manager start
    QHash<const QProcess*, pid_t> groups_;  // the process group each of the window manager and the bus leads
};

// Runs the Qt event loop until `condition` holds or `timeoutMs` passed; blocks between
// events instead of sleeping. Returns the condition's last value.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return condition();
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(int(deadline.remainingTime()));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace wendlow::test
