/*
 * Drives the sessions page and the history sheet it opens through the one shared usage tracker.
 * finishedSession lays down sessions on the test clock, and names reads back the rows a widget
 * holds in child order. The test changes the tracker, delivers the deferred deletes and then
 * compares rows, since a replaced widget stays findable until its delete has run.
 */
#include "views/usage/SessionHistoryView.h"

#include "UsageViewFixture.h"
#include "views/usage/SessionRow.h"
#include "views/usage/SessionsTrackingContent.h"

#include <QCoreApplication>
#include <QPushButton>

using wendlow::SessionRow;
using wendlow::UsageTracker;

namespace WENDLOW_UNIT {

class SessionHistoryViewTest : public wendlow::test::UsageViewTest {
protected:
    // The five seconds after the stop keep neighbouring sessions apart, so no two share a start or
    // end time and the order of the rows is certain.
    void finishedSession(const QString& name) {
        UsageTracker::shared().startSession(name);
        desktop().input.markInput();
        env().advance(60);
        UsageTracker::shared().stopSession();
        env().advance(5);
    }
    static QStringList names(const QWidget& w) {
        QStringList out;
        for (auto* row : w.findChildren<SessionRow*>()) out << row->session().name;
        return out;
    }
};

TEST_F(SessionHistoryViewTest, TheViewAllButtonOpensEveryFinishedSessionAndResumeLeavesTheSheetOpen) {
    for (int i = 1; i <= 5; ++i) finishedSession(QStringLiteral("S%1").arg(i));
    QWidget window;
    auto* view = new wendlow::SessionsTrackingContent(&window);
    window.show();
    const auto viewAll = [&] { return view->findChild<QPushButton*>(QStringLiteral("viewAllSessions")); };
    EXPECT_FALSE(viewAll()) << "five sessions fit the recent list";

    // Five finished and a running one: the button counts six, the history lists the five.
    UsageTracker::shared().startSession(QStringLiteral("Running"));
    // processEvents is not used here: deferred deletes are asked for by type, so that old rows and
    // buttons are gone before findChild looks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(viewAll());
    EXPECT_EQ(viewAll()->text(), "View all 6 sessions");
    UsageTracker::shared().stopSession();
    finishedSession(QStringLiteral("S7"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The recent list holds five rows, newest first, so S2 and S1 have dropped off.
    EXPECT_EQ(names(*view), QStringList({"S7", "Running", "S5", "S4", "S3"}));

    viewAll()->click();
    wendlow::SessionHistoryView* sheet = view->history();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->size(), QSize(350, 400));
    EXPECT_EQ(names(*sheet), QStringList({"S7", "Running", "S5", "S4", "S3", "S2", "S1"}));

    // Resuming from the history keeps the sheet and drops the row; a delete removes it too.
    UsageTracker::shared().resumeSession(UsageTracker::shared().sessions().last());
    // sessions() runs newest first: the one just resumed was S1, and the one deleted here is S7.
    // Seven rows less those two leave five.
    UsageTracker::shared().deleteSession(UsageTracker::shared().sessions().first().id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(view->history());
    EXPECT_EQ(names(*sheet), QStringList({"Running", "S5", "S4", "S3", "S2"}));
    sheet->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view->history());
}

}  // namespace
