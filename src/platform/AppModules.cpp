/*
 * Finds the app's modules on disk, loads them and looks up entry points, keeping each outcome for
 * the life of the process. A request first checks a table under a lock; on a miss it goes through
 * the path search and the dynamic loader. Failures are kept like successes, so a module that
 * failed once is not tried again until the program restarts.
 */
#include "platform/AppModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QtGlobal>

#include <dlfcn.h>

namespace wendlow::platform {

namespace {

// Opens `module` and finds `symbol` in it; on failure the handle is closed again and `why`
// says what went wrong.
std::pair<void*, void*> openModule(const QString& module, const char* symbol, QString& why) {
    // RTLD_NOW makes an unresolved function fail here, where the reason can be reported, instead
    // of at a later call.
    void* handle = dlopen(QFile::encodeName(AppModules::path(module)).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        why = QString::fromLocal8Bit(dlerror());
        return {};
    }
    void* entry = dlsym(handle, symbol);
    if (!entry) {
        // The text is copied before dlclose, which may replace the loader's last error.
        why = QString::fromLocal8Bit(dlerror());
        dlclose(handle);
        return {};
    }
    return {handle, entry};
}

void logOnce(const QString& key, const char* unavailable, const QString& why) {
    static QMutex mutex;
    static QSet<QString> logged;
    const QMutexLocker lock(&mutex);
    if (logged.contains(key)) return;
    logged.insert(key);
    qWarning("%s: %s", unavailable, qPrintable(why));
}

}  // namespace

QString AppModules::path(const QString& module) {
    if (module.contains(QLatin1Char('/'))) return module;
    // Without an application object its folder comes from the kernel's link to the program.
    const QString programDir = QCoreApplication::instance()
                                   ? QCoreApplication::applicationDirPath()
                                   : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    // Order decides: an installed copy wins over one beside the program, and that over the
    // build's.
    QStringList folders;
    if (!programDir.isEmpty()) {
        folders << QDir(programDir).filePath(QStringLiteral(WENDLOW_INSTALLED_MODULE_DIR)) << programDir;
    }
    folders << QStringLiteral(WENDLOW_BUILD_MODULE_DIR);
    for (const QString& folder : std::as_const(folders)) {
        const QFileInfo candidate(QDir(folder).filePath(module));
        if (candidate.isFile()) return candidate.absoluteFilePath();
    }
    return module;
}

void* AppModules::entryPoint(const QString& module, const char* symbol, const char* unavailable, QString* error) {
    struct Entry {
        void* entry = nullptr;
        QString error;  // why it could not be loaded
    };
    static QMutex mutex;
    static QHash<QString, Entry> entries;
    const QMutexLocker lock(&mutex);
    // Two symbols of one module get separate entries, such as "a.so/x" and "a.so/y".
    const QString key = module + QLatin1Char('/') + QLatin1String(symbol);
    auto found = entries.constFind(key);
    if (found == entries.cend()) {
        Entry loaded;
        // The handle is dropped without dlclose, so the module stays mapped and the cached pointer
        // stays valid.
        loaded.entry = openModule(module, symbol, loaded.error).second;
        if (!loaded.entry) logOnce(key, unavailable, loaded.error);
        found = entries.insert(key, loaded);
    }
    if (error) *error = found->error;
    return found->entry;
}

}  // namespace wendlow::platform
