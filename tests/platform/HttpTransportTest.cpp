/*
 * Sends requests through an HttpTransport and pins what the caller gets back: one Reply for each
 * request with a callback, delivered from the event loop. A test hands the callback from Answers
 * to get or postJson, then turns the loop in waitFor before it looks at the replies. A Reply
 * carries either a status with its body or a transportError, and the tests cover both sides. The
 * first two tests talk to a loopback server; the last one creates the transport with a module name
 * that cannot be loaded.
 */
#include "platform/HttpTransport.h"

#include "support/LoopbackHttpServer.h"
#include "support/Printers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>

#include <gtest/gtest.h>

using wendlow::platform::HttpTransport;
using wendlow::test::LoopbackHttpServer;

namespace WENDLOW_UNIT {

// The answers a request got, once the event loop has delivered them (or the limit passed).
struct Answers {
    QList<HttpTransport::Reply> replies;
    // The callback keeps a pointer to this object, so the Answers must stay in place for as long
    // as a request may still answer. Replies are appended, so one object can collect several
    // requests.
    HttpTransport::Done done() {
        return [this](HttpTransport::Reply reply) { replies << reply; };
    }
    void waitFor(int count) {
        // After 20 seconds the wait gives up, so a lost answer fails the caller's size check
        // instead of hanging the run.
        QDeadlineTimer limit(20000);
        while (replies.size() < count && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST(HttpTransport, TheModuleGetsBodyAndStatusOfAnyAnswer) {
    LoopbackHttpServer server;
    const std::unique_ptr<HttpTransport> http = HttpTransport::create();
    const struct {
        QByteArray status;
        QByteArray body;
        int code;
    } cases[] = {
        {"200 OK", "{\"version\": 1}", 200},
        {"404 Not Found", "<html>Not here</html>", 404},  // an answer, not a transport error
    };
    for (const auto& c : cases) {
        server.status = c.status;
        server.body = c.body;
        Answers answers;
        http->get(QUrl(server.url()), 5000, answers.done());
        answers.waitFor(1);
        ASSERT_EQ(answers.replies.size(), 1) << c.code;
        EXPECT_EQ(answers.replies[0].status, c.code);
        EXPECT_EQ(answers.replies[0].body, c.body);
        EXPECT_FALSE(answers.replies[0].transportError);
        EXPECT_TRUE(server.lastRequest.startsWith("GET /catalog.json ")) << server.lastRequest.toStdString();
    }

    // Closing the server first leaves a URL where nobody listens, so the request ends in a
    // transport error with no status.
    LoopbackHttpServer closed;
    closed.close();
    Answers unreachable;
    http->get(QUrl(closed.url()), 5000, unreachable.done());
    unreachable.waitFor(1);
    ASSERT_EQ(unreachable.replies.size(), 1);
    EXPECT_TRUE(unreachable.replies[0].transportError);
    EXPECT_FALSE(unreachable.replies[0].status);
}

TEST(HttpTransport, TheModulePostsJson) {
    LoopbackHttpServer server;
    const std::unique_ptr<HttpTransport> http = HttpTransport::create();
    http->postJson(QUrl(server.url("/capture/")), "{}", {});  // nobody waits for this answer
    Answers posted;
    http->postJson(QUrl(server.url("/capture/")), "{\"event\":\"e\"}", posted.done());
    posted.waitFor(1);
    ASSERT_EQ(posted.replies.size(), 1);
    EXPECT_EQ(posted.replies[0].status, 200);
    // The post with an empty callback is still sent and counted, while lastRequest holds the
    // second one.
    EXPECT_EQ(server.requests, 2);
    EXPECT_TRUE(server.lastRequest.startsWith("POST /capture/ ")) << server.lastRequest.toStdString();
    // Header names ignore case, so the request is lowered before the search.
    EXPECT_TRUE(server.lastRequest.toLower().contains("content-type: application/json\r\n"));
    EXPECT_TRUE(server.lastRequest.endsWith("\r\n\r\n{\"event\":\"e\"}"));
}

// A Qt message handler is a plain function pointer and its lambda can capture nothing, so the
// count lives outside the test.
int warningsAboutTheNetwork = 0;

TEST(HttpTransport, WithoutItsModuleEachRequestFailsLaterAndSaysWhy) {
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.startsWith("the network cannot be reached")) ++warningsAboutTheNetwork;
    });
    // Puts the old handler back even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    const std::unique_ptr<HttpTransport> http = HttpTransport::create(QStringLiteral("libwendlow_no_such_module.so"));
    Answers answers;
    http->get(QUrl(QStringLiteral("http://127.0.0.1:1/")), 5000, answers.done());
    http->postJson(QUrl(QStringLiteral("https://127.0.0.1:1/capture/")), "{}", answers.done());
    http->postJson(QUrl(QStringLiteral("https://127.0.0.1:1/capture/")), "{}", {});  // as the analytics post
    // The loop has not turned yet, so a callback run from inside get or postJson would show up
    // here.
    EXPECT_TRUE(answers.replies.isEmpty()) << "answered on a later turn, as the network would";
    answers.waitFor(2);
    ASSERT_EQ(answers.replies.size(), 2);
    for (const HttpTransport::Reply& reply : answers.replies) {
        ASSERT_TRUE(reply.transportError);
        EXPECT_TRUE(reply.transportError->contains("the network module cannot be loaded")) << reply.transportError->toStdString();
        EXPECT_FALSE(reply.status);
    }

    // A transport that goes first leaves no answer behind.
    Answers dropped;
    {
        // This transport is destroyed before the loop turns, with its answer still pending, while
        // the Answers it would write to lives on.
        const std::unique_ptr<HttpTransport> gone = HttpTransport::create(QStringLiteral("libwendlow_no_such_module.so"));
        gone->get(QUrl(QStringLiteral("http://127.0.0.1:1/")), 5000, dropped.done());
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dropped.replies.isEmpty());
    // Four requests on two transports give one warning, so it is repeated neither for each request
    // nor for each transport.
    EXPECT_EQ(warningsAboutTheNetwork, 1) << "the missing module is told once";
}

}  // namespace WENDLOW_UNIT
