/*
 * Builds the surroundings of one test and takes them down again. The constructor points the
 * environment variables into a temporary home, empties the captured lines, installs the taps that
 * fill them, and makes a simulated desktop the current platform; the destructor undoes this. The
 * variables, the captured lines and the current platform belong to the whole process, so two
 * environments must not overlap.
 */
#include "support/TestEnvironment.h"

#include "services/core/FileLogger.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace wendlow::test {

namespace {
// Held for each read and write of the two lists below, as lines may be logged off the test's
// thread.
QMutex g_captureMutex;
QStringList g_log;
QStringList g_printed;
const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME",
                                  "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR"};
}  // namespace

TestEnvironment::TestEnvironment() {
    for (const char* name : kVariables) savedEnv_.insert(name, qgetenv(name));
    const QString root = home_.path();
    // The variables change before the folders and the desktop are made below, so that those start
    // from the temporary home.
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/.local/share").toUtf8());
    qputenv("XDG_STATE_HOME", (root + "/.local/state").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (root + "/.cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + "/run").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (root + "/Documents").toUtf8());
    QDir().mkpath(root + "/run");
    {
        QMutexLocker lock(&g_captureMutex);
        g_log.clear();
        g_printed.clear();
    }
    setLogTap([](const QString& m) {
        QMutexLocker lock(&g_captureMutex);
        g_log.append(m);
    });
    setPrintTap([](const QString& m) {
        QMutexLocker lock(&g_captureMutex);
        g_printed.append(m);
    });
    // Files meant for the temporary folder (the state file) stay inside the test's HOME.
    platform::UserFolders folders = platform::UserFolders::fromEnvironment();
    folders.temporary = root + "/tmp";
    QDir().mkpath(folders.temporary);
    desktop_ = std::make_unique<platform::sim::SimDesktop>(platform::sim::SimDesktop::Clock::Virtual, folders);
    platform::Platform::setCurrent(&desktop_->platform());
}

TestEnvironment::~TestEnvironment() {
    // Shared objects go first, while the desktop and the current platform they may use still
    // exist.
    SharedRegistry::resetAll();
    FileLogger::drain();
    setLogTap({});
    setPrintTap({});
    // Windows the test let go with deleteLater still reach its desktop as they go, so they
    // go now, before it does, not in a later test's event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cleared before the desktop is destroyed, so the current platform does not point at a dead
    // object.
    platform::Platform::setCurrent(nullptr);
    desktop_.reset();
    for (auto it = savedEnv_.cbegin(); it != savedEnv_.cend(); ++it) {
        // qgetenv gave a null array for a variable that was not set and an empty one for a
        // variable set to nothing; the first is unset again, the second put back empty.
        if (it.value().isNull()) qunsetenv(it.key().toUtf8().constData());
        else qputenv(it.key().toUtf8().constData(), it.value());
    }
}

QStringList TestEnvironment::logLines() const {
    QMutexLocker lock(&g_captureMutex);
    return g_log;
}

QStringList TestEnvironment::printedLines() const {
    QMutexLocker lock(&g_captureMutex);
    return g_printed;
}

void TestEnvironment::clearCaptured() {
    QMutexLocker lock(&g_captureMutex);
    g_log.clear();
    g_printed.clear();
}

bool TestEnvironment::logContains(const QString& fragment) const {
    // logLines() returns a copy, so the lock is free again while the lines are searched.
    for (const QString& line : logLines())
        if (line.contains(fragment)) return true;
    return false;
}

}  // namespace wendlow::test
