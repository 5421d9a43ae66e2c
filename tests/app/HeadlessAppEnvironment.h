#pragma once

#include "app/InstanceLock.h"

#include <QDeadlineTimer>
#include <QFile>

#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

namespace wendlow::test {

// The environment of a `wendlow` started by a test: headless on the simulated desktop, with its
// own HOME and runtime folder, nothing of the caller's desktop or folders.
inline QProcessEnvironment headlessAppEnvironment(const QString& home, const QString& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                             "XDG_DOCUMENTS_DIR", "WENDLOW_SIM_DESKTOP"})
        env.remove(name);
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("WENDLOW_PLATFORM", "sim");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// The pid of the app that `home`'s user runs (the holder of the lock beside its data), 0 when
// none runs: an app started apart from its starter is no child of the test.
inline qint64 appRunningFor(const QString& home) {
    const qint64 pid = app::InstanceLock(home + QStringLiteral("/.local/share/Wendlow/wendlow.lock")).holderPid();
    if (pid <= 0) return 0;
    // Only the app of this home, not whatever took the number of one that is gone.
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains("HOME=" + QFile::encodeName(home)))
        return 0;
    return pid;
}

// Ends the app `home`'s user runs, by SIGTERM, by SIGKILL when it does not go within 10 s.
inline void endAppRunningFor(const QString& home) {
    const qint64 pid = appRunningFor(home);
    if (pid <= 0) return;
    ::kill(pid_t(pid), SIGCONT);
    ::kill(pid_t(pid), SIGTERM);
    const QDeadlineTimer deadline(10000);
    while (::kill(pid_t(pid), 0) == 0 && !deadline.hasExpired()) QThread::msleep(20);
    if (::kill(pid_t(pid), 0) == 0) ::kill(pid_t(pid), SIGKILL);
}

}  // namespace wendlow::test
