#include "services/core/Log.h"

#include "platform/Platform.h"
#include "services/core/FileLogger.h"

#include <QDateTime>
#include <QMutex>
#include <QtGlobal>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <unordered_map>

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

// The bare name of a function in the compiler's full signature ("void wendlow::A::run(int)"
// gives "run"), as __func__ names it. Kept for the process's life: the log holds the pointer
// until the line is written, and there are only as many as there are callers.
const char* functionName(const char* signature) {
    static QMutex mutex;
    static std::unordered_map<const char*, std::string> names;
    QMutexLocker lock(&mutex);
    auto known = names.find(signature);
    if (known != names.end()) return known->second.c_str();
    const std::string_view text(signature);
    const size_t paren = std::min(text.find('('), text.size());
    size_t begin = paren;
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_' ||
                         text[begin - 1] == '~'))
        --begin;
    std::string name(text.substr(begin, paren - begin));
    if (name.empty()) name = signature;
    return names.emplace(signature, std::move(name)).first->second.c_str();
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

void printLine(const QString& line, std::source_location where) {
    {
        QMutexLocker lock(&g_tapMutex);
        if (g_printTap) g_printTap(line);
    }
    FileLogger::log(line, where.file_name(), functionName(where.function_name()), int(where.line()));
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
