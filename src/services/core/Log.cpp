#include "services/core/Log.h"

#include "platform/Platform.h"
#include "services/core/FileLogger.h"

#include <QDateTime>
#include <QMutex>

#include <cstdio>

namespace wendlow {

namespace {
QMutex g_tapMutex;
std::function<void(const QString&)> g_logTap;
std::function<void(const QString&)> g_printTap;
}  // namespace

void logMessage(const QString& message, const char* file, const char* function, int line) {
    {
        QMutexLocker lock(&g_tapMutex);
        if (g_logTap) g_logTap(message);
    }
    FileLogger::log(message, file, function, line);
}

bool verboseLogging() {
    if (!platform::Platform::hasCurrent() || !platform::Platform::current().defaults) return false;
    return platform::Platform::current().defaults->standard().boolValue(QStringLiteral("debug.verboseLogging"), false);
}

void printLine(const QString& line) {
    {
        QMutexLocker lock(&g_tapMutex);
        if (g_printTap) g_printTap(line);
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setLogTap(std::function<void(const QString&)> tap) {
    QMutexLocker lock(&g_tapMutex);
    g_logTap = std::move(tap);
}

void setPrintTap(std::function<void(const QString&)> tap) {
    QMutexLocker lock(&g_tapMutex);
    g_printTap = std::move(tap);
}

}  // namespace wendlow
