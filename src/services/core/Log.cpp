#include "services/core/Log.h"

#include "platform/Platform.h"
#include "services/core/FileLogger.h"

#include <QDateTime>
#include <QMutex>
#include <QtGlobal>

#include <cstdio>

namespace wendlow {

namespace {
QMutex g_tapMutex;
std::function<void(const QString&)> g_logTap;
std::function<void(const QString&)> g_printTap;
QtMessageHandler g_previousQtHandler = nullptr;

// The log keeps the pointers it is given until the line is written: literals only.
const char* qtFunctionName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg: return "qDebug";
    case QtInfoMsg: return "qInfo";
    case QtWarningMsg: return "qWarning";
    case QtCriticalMsg: return "qCritical";
    case QtFatalMsg: return "qFatal";
    }
    return "qWarning";
}

void forwardQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtDebugMsg || verboseLogging()) {
        const QString category = context.category ? QString::fromUtf8(context.category) : QString();
        const QString origin = category.isEmpty() || category == QLatin1String("default")
                                   ? QString()
                                   : category + QStringLiteral(": ");
        logMessage(QStringLiteral("[Qt] ") + origin + text, "Qt", qtFunctionName(type), context.line);
        // A fatal message ends the process inside the next handler: the line must be on disk.
        if (type == QtFatalMsg) FileLogger::drain();
    }
    if (g_previousQtHandler) g_previousQtHandler(type, context, text);
}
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

void logQtMessages() {
    if (g_previousQtHandler) return;
    g_previousQtHandler = qInstallMessageHandler(forwardQtMessage);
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
