#include "services/core/Log.h"

#include "services/core/FileLogger.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QLoggingCategory>

#include <cstdio>
#include <unistd.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

Q_LOGGING_CATEGORY(sessionCategory, "wendlow.session")

class LogTest : public test::WendlowTest {};

// Qt's messages reach the log as well as the handler before: an app started at login keeps
// its warnings. Debug messages only while verbose logging is on.
TEST_F(LogTest, QtMessagesGoToTheLogToo) {
    QStringList before;
    static QStringList* passedOn = nullptr;
    passedOn = &before;
    const QtMessageHandler original =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { passedOn->append(text); });
    logQtMessages();

    qWarning("no system bus; sleep, wake and screen-lock signals are unavailable");
    qCWarning(sessionCategory, "lock signal lost");
    qCritical("cannot open the display");
    qInfo("desktop portal answered");
    qDebug("a detail");
    env().defaults().setValue(QStringLiteral("debug.verboseLogging"), true);
    qDebug("a verbose detail");

    EXPECT_EQ(env().logLines().filter("[Qt]"),
              (QStringList{"[Qt] no system bus; sleep, wake and screen-lock signals are unavailable",
                           "[Qt] wendlow.session: lock signal lost", "[Qt] cannot open the display",
                           "[Qt] desktop portal answered", "[Qt] a verbose detail"}));
    EXPECT_EQ(before.size(), 6) << "every message still goes on to the handler before";
    qInstallMessageHandler(original);
}

// A caller that prints a trace line, as the hotkey registration does.
// Answers the line it printed on.
int registerTheHotkeys() {
    printLine(QStringLiteral("[Hotkey] Registered hotkey Super+0 successfully")); return __LINE__;
}

// The traced lines of a long-running app go to the log file, which rotates, with the caller's
// file, function and line as every log line has them; standard output gets nothing.
TEST_F(LogTest, PrintedLinesGoToTheLogFileNotToStandardOutput) {
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    std::FILE* captured = std::tmpfile();
    ASSERT_NE(captured, nullptr);
    ::dup2(::fileno(captured), STDOUT_FILENO);
    const int line = registerTheHotkeys();
    FileLogger::drain();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    const off_t printed = ::lseek(::fileno(captured), 0, SEEK_END);
    std::fclose(captured);
    EXPECT_EQ(printed, 0) << "nothing reaches standard output";

    EXPECT_TRUE(env().printedLines().contains("[Hotkey] Registered hotkey Super+0 successfully"));
    QFile log(FileLogger::shared().logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    const QByteArray expected = "[LogTest.cpp:" + QByteArray::number(line) +
                                "] registerTheHotkeys(): [Hotkey] Registered hotkey Super+0 successfully";
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
}

}  // namespace
