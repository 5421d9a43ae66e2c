#include "platform/AppModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <dlfcn.h>

namespace wendlow::platform {

QString AppModules::path(const QString& module) {
    if (module.contains(QLatin1Char('/'))) return module;
    // Without an application object its folder comes from the kernel's link to the program.
    const QString programDir = QCoreApplication::instance()
                                   ? QCoreApplication::applicationDirPath()
                                   : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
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
    const QString key = module + QLatin1Char('/') + QLatin1String(symbol);
    auto found = entries.constFind(key);
    if (found == entries.cend()) {
        Entry loaded;
        if (void* handle = dlopen(QFile::encodeName(path(module)).constData(), RTLD_NOW | RTLD_LOCAL)) {
            loaded.entry = dlsym(handle, symbol);
            if (!loaded.entry) loaded.error = QString::fromLocal8Bit(dlerror());
        } else {
            loaded.error = QString::fromLocal8Bit(dlerror());
        }
        if (!loaded.entry) qWarning("%s: %s", unavailable, qPrintable(loaded.error));
        found = entries.insert(key, loaded);
    }
    if (error) *error = found->error;
    return found->entry;
}

}  // namespace wendlow::platform
