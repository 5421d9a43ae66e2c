#include "services/core/Log.h"

#include "support/TestEnvironment.h"

#include <QLoggingCategory>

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

}  // namespace
