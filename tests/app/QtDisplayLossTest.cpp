/*
 * Checks how QtDisplayLoss recognises the warning Qt logs when its X11 connection breaks, and what
 * its installed callback does then. One test gives types and texts straight to reportsLoss(); the
 * other sends real warnings through Qt's message handler, with a recording handler installed
 * first. That handler belongs to the whole process, so the test puts the original back at its end.
 */
#include "app/QtDisplayLoss.h"

#include <QStringList>

#include <gtest/gtest.h>

using wendlow::app::QtDisplayLoss;

namespace WENDLOW_UNIT {

// Both reports of Qt's X11 plugin, and nothing else, tell of the loss.
TEST(QtDisplayLossTest, OnlyTheReportsOfABrokenConnectionCount) {
    struct Case {
        QtMsgType type;
        const char* text;
        bool loss;
    };
    // The type counts as well as the text: the third row repeats the first one's text as QtInfoMsg
    // and is no loss.
    const Case cases[] = {
        {QtWarningMsg, "The X11 connection broke (error 1). Did the X11 server die?", true},
        {QtWarningMsg, "The X11 connection broke: I/O error (code 1)", true},
        {QtInfoMsg, "The X11 connection broke (error 1). Did the X11 server die?", false},
        {QtWarningMsg, "QXcbConnection: XCB error: 3 (BadWindow)", false},
        {QtWarningMsg, "the X11 connection broke", false},
    };
    for (const Case& c : cases) EXPECT_EQ(QtDisplayLoss::reportsLoss(c.type, QString::fromUtf8(c.text)), c.loss) << c.text;
}

// The report reaches the handler before and then runs the loss, once.
TEST(QtDisplayLossTest, TheReportRunsTheLossOnceAfterTheHandlerBefore) {
    // A message handler is a plain function pointer, so the lambda cannot capture and the list
    // must be static. It is cleared because it outlives a run of the test.
    static QStringList seen;
    seen.clear();
    const QtMessageHandler original =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { seen << text; });
    int lost = 0;
    // Installed after the recorder, which makes the recorder the handler before.
    QtDisplayLoss::install([&] {
        seen << QStringLiteral("lost");
        ++lost;
    });
    qWarning("QXcbConnection: XCB error: 3 (BadWindow)");
    EXPECT_EQ(lost, 0);
    qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
    // A second report is still passed on to the recorder, but the count stays at 1.
    qWarning("The X11 connection broke: %s (code %d)", "I/O error", 1);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(seen, (QStringList{"QXcbConnection: XCB error: 3 (BadWindow)",
                                 "The X11 connection broke (error 1). Did the X11 server die?", "lost",
                                 "The X11 connection broke: I/O error (code 1)"}));
    // The callback refers to locals of this test, so it is replaced before they go out of scope.
    QtDisplayLoss::install({});
    qInstallMessageHandler(original);
}

}  // namespace
