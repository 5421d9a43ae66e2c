#include "platform/AppModules.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <dlfcn.h>

namespace wendlow::platform {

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
        if (void* handle = dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL)) {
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
