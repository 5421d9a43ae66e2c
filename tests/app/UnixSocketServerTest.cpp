#include "app/UnixSocketConnection.h"
#include "app/UnixSocketServer.h"
#include "platform/sim/VirtualScheduler.h"
#include "RawPeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>

using wendlow::app::UnixSocketConnection;
using wendlow::app::UnixSocketServer;
using wendlow::platform::sim::VirtualScheduler;
using wendlow::test::RawPeer;

namespace WENDLOW_UNIT {

const QByteArray kBusy = "error busy\n";

// A server on virtual time; each connection is handed to `serve`, which the test sets.
class UnixSocketServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(server_.listen(path(), &error)) << qPrintable(error);
        QObject::connect(&server_, &UnixSocketServer::newConnection, [this](UnixSocketConnection* c) {
            accepted_.push_back(c);
            if (serve_) serve_(c);
        });
    }
    QString path() const { return dir_.filePath("test.sock"); }
    // Runs the event loop until `done` holds; false when it did not within a few seconds.
    static bool pumpUntil(const std::function<bool()>& done) {
        const QDeadlineTimer deadline(5000);
        while (!done()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    // Whatever `peer` has been sent, once the server has closed its end; pending the close,
    // an empty answer and a test failure.
    static QByteArray farewellOf(RawPeer& peer) {
        QByteArray all;
        EXPECT_TRUE(pumpUntil([&] {
            all += peer.takeAvailable();
            return peer.ended();
        }));
        return all;
    }

    QTemporaryDir dir_;
    VirtualScheduler clock_;
    UnixSocketServer server_{clock_, kBusy};
    std::deque<QPointer<UnixSocketConnection>> accepted_;
    std::function<void(UnixSocketConnection*)> serve_;
};

TEST_F(UnixSocketServerTest, AQuietPeerIsClosedAfterTheIdleTimeUnlessItIsOwedAnAnswer) {
    // "answer" is answered at once, "owe" starts an answer that takes its time.
    serve_ = [](UnixSocketConnection* c) {
        QObject::connect(c, &UnixSocketConnection::readyRead, c, [c] {
            const QByteArray data = c->read(4096);
            if (data.contains("answer")) c->write("ok\n");
            if (data.contains("owe")) c->setAnswerPending(true);
        });
    };
    struct Case {
        const char* name;
        QByteArray sends;
        bool closedAt5s;
        bool closedAt65s;
        QByteArray told;  // everything it was sent by the end
    };
    const Case cases[] = {
        {"connected and said nothing", "", true, true, kBusy},
        {"half a line", "open wendl", true, true, kBusy},
        {"answered, then lingering", "answer\n", true, true, "ok\n"},
        {"sent more three seconds in", "a", false, true, kBusy},
        {"owed an answer", "owe\n", false, false, ""},
    };
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (const Case& c : cases) {
        peers.push_back(std::make_unique<RawPeer>(path()));
        peers.back()->send(c.sends);
    }
    QByteArray told[std::size(cases)];
    ASSERT_TRUE(pumpUntil([&] {
        told[2] += peers[2]->takeAvailable();
        return server_.connectionCount() == int(std::size(cases)) && accepted_[4]->isAnswerPending() && told[2] == "ok\n";
    }));

    clock_.advance(std::chrono::milliseconds(3000));
    peers[3]->send("b");
    ASSERT_TRUE(pumpUntil([&] { return accepted_[3]->lastActivityMs() == 3000; }));
    clock_.advance(std::chrono::milliseconds(1999));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        told[i] += peers[i]->takeAvailable();
        EXPECT_FALSE(peers[i]->ended()) << cases[i].name << ": open until the idle time has passed";
    }
    clock_.advance(std::chrono::milliseconds(1));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        told[i] += peers[i]->takeAvailable();
        EXPECT_EQ(peers[i]->ended(), cases[i].closedAt5s) << cases[i].name;
    }
    clock_.advance(std::chrono::milliseconds(60000));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        told[i] += peers[i]->takeAvailable();
        EXPECT_EQ(peers[i]->ended(), cases[i].closedAt65s) << cases[i].name;
        EXPECT_EQ(told[i], cases[i].told) << cases[i].name;
    }
    EXPECT_EQ(server_.connectionCount(), 1);
}

TEST_F(UnixSocketServerTest, BeyondTheCapTheIdlestMakesRoomOrTheNewcomerIsTurnedAway) {
    serve_ = [](UnixSocketConnection* c) {
        QObject::connect(c, &UnixSocketConnection::readyRead, c, [c] { c->read(4096); });
    };
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < UnixSocketServer::kMaxConnections; ++i) {
        peers.push_back(std::make_unique<RawPeer>(path()));
        ASSERT_TRUE(pumpUntil([&] { return server_.connectionCount() == i + 1; })) << i << " " << server_.connectionCount() << " " << accepted_.size();
        clock_.advance(std::chrono::milliseconds(1));
    }
    // The first one is still talking, so the second is the one idle longest.
    peers[0]->send("x");
    ASSERT_TRUE(pumpUntil([&] { return accepted_[0]->lastActivityMs() == UnixSocketServer::kMaxConnections; }));

    RawPeer newcomer(path());
    EXPECT_EQ(farewellOf(*peers[1]), kBusy) << "told that nothing it sent ran";
    ASSERT_TRUE(pumpUntil([&] { return accepted_.size() == std::size_t(UnixSocketServer::kMaxConnections) + 1; }));
    EXPECT_EQ(server_.connectionCount(), UnixSocketServer::kMaxConnections);
    for (int i = 0; i < UnixSocketServer::kMaxConnections; ++i) EXPECT_EQ(peers[i]->ended(), i == 1) << i;

    // When every open one is owed an answer, none is dropped: the newcomer is turned away.
    for (const QPointer<UnixSocketConnection>& c : accepted_)
        if (c) c->setAnswerPending(true);
    RawPeer turnedAway(path());
    EXPECT_EQ(farewellOf(turnedAway), kBusy);
    EXPECT_EQ(accepted_.size(), std::size_t(UnixSocketServer::kMaxConnections) + 1);
    EXPECT_EQ(server_.connectionCount(), UnixSocketServer::kMaxConnections);
}

// The process's descriptor table made full for a while: no new descriptor can be had until one
// in use is let go.
class DescriptorTableFull {
public:
    DescriptorTableFull() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit full = saved_;
        full.rlim_cur = rlim_t(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &full);
    }
    ~DescriptorTableFull() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(UnixSocketServerTest, OutOfDescriptorsAnIdlePeerMakesRoomElseAcceptingPauses) {
    // UndefinedBehaviorSanitizer's type check opens a pipe the first time it meets a kind of
    // call, which it cannot while the table is full: one connection dismissed and freed first
    // lets it meet them in time.
    {
        RawPeer early(path());
        ASSERT_TRUE(pumpUntil([&] { return server_.connectionCount() == 1; }));
        clock_.advance(UnixSocketServer::kIdleTimeout);
        ASSERT_TRUE(pumpUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return server_.connectionCount() == 0 && !accepted_.front();
        }));
        accepted_.clear();
    }
    RawPeer idle(path());
    ASSERT_TRUE(pumpUntil([&] { return server_.connectionCount() == 1; }));
    RawPeer next(path());
    {
        const DescriptorTableFull full;
        EXPECT_EQ(farewellOf(idle), kBusy);
        EXPECT_TRUE(pumpUntil([&] { return accepted_.size() == 2 && server_.connectionCount() == 1; }))
            << "the idle one's descriptor went to the next peer";
    }

    // Nothing to let go (the one open is owed an answer): accepting stops for a moment rather
    // than failing again and again while the peer waits.
    accepted_[1]->setAnswerPending(true);
    RawPeer waiting(path());
    {
        const DescriptorTableFull full;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Descriptors are free again, and the waiting peer is ready to be taken, yet the pause holds.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(accepted_.size(), 2u);
    EXPECT_TRUE(waiting.takeAvailable().isEmpty());
    clock_.advance(UnixSocketServer::kAcceptPause);
    EXPECT_TRUE(pumpUntil([&] { return accepted_.size() == 3; }));
    EXPECT_FALSE(waiting.ended());
}

TEST_F(UnixSocketServerTest, APeerThatLeavesItsAnswersUnreadIsNotReadFromUntilItTakesThem) {
    // Every batch of lines read is answered.
    serve_ = [](UnixSocketConnection* c) {
        QObject::connect(c, &UnixSocketConnection::readyRead, c, [c] {
            if (!c->read(64 * 1024).isEmpty()) c->write("ok\n");
        });
    };
    RawPeer writer(path());
    ::fcntl(writer.descriptor(), F_SETFL, ::fcntl(writer.descriptor(), F_GETFL) | O_NONBLOCK);
    const QByteArray lines = QByteArray("reopen\n").repeated(1024);
    constexpr qint64 kUnbounded = 64 * 1024 * 1024;
    qint64 pushed = 0;
    // Each turn the server reads what it will; a server still reading frees room within a few.
    int turnsWithoutRoom = 0;
    while (turnsWithoutRoom < 50 && pushed < kUnbounded) {
        ssize_t n;
        bool room = false;
        while ((n = ::send(writer.descriptor(), lines.constData(), size_t(lines.size()), MSG_NOSIGNAL)) > 0) {
            pushed += n;
            room = true;
        }
        ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
        turnsWithoutRoom = room ? 0 : turnsWithoutRoom + 1;
        QCoreApplication::processEvents();
    }
    EXPECT_LT(pushed, 4 * 1024 * 1024) << "the server kept reading while its answers piled up";

    // Taking the answers lets it read on.
    QByteArray answers = writer.takeAvailable();
    EXPECT_TRUE(answers.startsWith("ok\n")) << answers.toStdString();
    EXPECT_TRUE(pumpUntil([&] { return !writer.takeAvailable().isEmpty(); }));
    EXPECT_FALSE(writer.ended());
}

}  // namespace
