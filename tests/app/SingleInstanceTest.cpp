#include "app/SingleInstance.h"
#include "HeadlessAppEnvironment.h"
#include "ForwardFromThread.h"
#include "TestPaths.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using wendlow::app::SingleInstance;
using wendlow::test::forwardFromThread;
using wendlow::test::startFromThread;
using Role = SingleInstance::Role;

namespace WENDLOW_UNIT {

mode_t modeOf(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A socket file whose server is gone, as a crash leaves it.
void leaveDeadSocket(const QString& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    close(fd);
}

// A peer that speaks the wire format by hand, connected to the socket at `path`.
class RawPeer {
public:
    explicit RawPeer(const QString& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~RawPeer() { close(); }
    bool connected() const { return connected_; }
    // Sends all of `data` (or as much as the server takes before it closes).
    void send(const QByteArray& data) {
        for (qsizetype sent = 0; sent < data.size();) {
            const ssize_t n = ::send(fd_, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += n;
        }
    }
    // The first line the server answers (without its end), or what came before it closed or
    // `timeoutMs` passed.
    QByteArray answer(int timeoutMs = 5000) {
        QByteArray reply;
        pollfd p{fd_, POLLIN, 0};
        char buffer[512];
        while (!reply.contains('\n') && ::poll(&p, 1, timeoutMs) > 0) {
            const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            reply.append(buffer, n);
        }
        return reply.left(reply.indexOf('\n'));
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool connected_ = false;
};

// Runs `peer` on a thread of its own while this thread's event loop serves the instance.
void onPeerThread(const std::function<void()>& peer) {
    QThread* t = QThread::create(peer);
    t->start();
    while (!t->isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t->wait();
    delete t;
}

TEST(SingleInstance, ALaterStartHandsOverUrlsAndReopenAndNeverRunsBeside) {
    QTemporaryDir dir;
    SingleInstance running(dir.path());
    QString error;
    ASSERT_EQ(running.acquire({}, &error), Role::Primary) << qPrintable(error);
    ASSERT_TRUE(running.listen(&error)) << qPrintable(error);

    QStringList received;
    int reopens = 0;
    QObject::connect(&running, &SingleInstance::urlsReceived, [&](const QStringList& u) { received += u; });
    QObject::connect(&running, &SingleInstance::reopenRequested, [&] { ++reopens; });

    EXPECT_TRUE(forwardFromThread(dir.path(), {"wendlow://switch?space=2", "wendlow://list"}));
    EXPECT_EQ(received, (QStringList{"wendlow://switch?space=2", "wendlow://list"}));
    EXPECT_TRUE(forwardFromThread(dir.path(), {}));
    EXPECT_EQ(reopens, 1);

    // Busy: the request is handed over but not acknowledged in time. The later start says so
    // rather than that it did nothing, since the request runs once the instance answers again.
    SingleInstance busy(dir.path());
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(busy.acquire({"wendlow://list"}, &error, 300), Role::Unconfirmed);  // nobody answers on this thread
    EXPECT_GE(waited.elapsed(), 250);
    EXPECT_TRUE(error.contains("was handed this request, but did not confirm it within 0.3 s")) << qPrintable(error);
    received.clear();
    EXPECT_TRUE(forwardFromThread(dir.path(), {"wendlow://after"})) << "the running one stays reachable";
    EXPECT_EQ(received, (QStringList{"wendlow://list", "wendlow://after"})) << "the unconfirmed request ran once";

    // Not listening yet (still starting up): nothing is handed over, and the start says so.
    QTemporaryDir starting;
    SingleInstance holder(starting.path());
    ASSERT_EQ(holder.acquire({}, &error), Role::Primary);
    SingleInstance later(starting.path());
    EXPECT_EQ(later.acquire({"wendlow://list"}, &error, 300), Role::Failed);
    EXPECT_TRUE(error.contains("could not be reached within 0.3 s; this start does nothing")) << qPrintable(error);
}

TEST(SingleInstance, OversizedRequestsAreRefusedAndTheInstanceStaysReachable) {
    QTemporaryDir dir;
    SingleInstance running(dir.path());
    QString error;
    ASSERT_EQ(running.acquire({}, &error), Role::Primary);
    ASSERT_TRUE(running.listen(&error));
    QStringList received;
    QObject::connect(&running, &SingleInstance::urlsReceived, [&](const QStringList& u) { received += u; });

    const QString huge = "wendlow://rename?space=1&name=" + QString(SingleInstance::kMaxMessageBytes, 'x');
    EXPECT_EQ(startFromThread(dir.path(), {huge}, &error), Role::Failed);
    EXPECT_TRUE(error.contains("too long")) << qPrintable(error);

    // A peer that ignores the limit gets a refusal, not a stalled or a dead server.
    QByteArray reply;
    onPeerThread([&] {
        RawPeer peer(running.socketPath());
        peer.send("open " + QByteArray(SingleInstance::kMaxMessageBytes + 10, 'y') + "\n");
        reply = peer.answer();
    });
    EXPECT_TRUE(reply.startsWith("error ")) << reply.toStdString();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(forwardFromThread(dir.path(), {"wendlow://list"}));
    EXPECT_EQ(received, QStringList{"wendlow://list"});
}

// Descriptors this process holds, to see connections freed.
int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size()); }

void serveFor(int turns) {
    for (int i = 0; i < turns; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(SingleInstance, EachPeerIsServedOnItsOwnWithoutBlockingTheOthers) {
    QTemporaryDir dir;
    SingleInstance running(dir.path());
    QString error;
    ASSERT_EQ(running.acquire({}, &error), Role::Primary);
    ASSERT_TRUE(running.listen(&error)) << qPrintable(error);
    EXPECT_EQ(modeOf(running.socketPath()), mode_t(0600)) << "the socket is the user's alone";
    QStringList received;
    int batches = 0;
    QObject::connect(&running, &SingleInstance::urlsReceived, [&](const QStringList& u) {
        received += u;
        ++batches;
    });
    const int descriptorsBefore = openDescriptors();

    // A request in two writes, with the server reading between them.
    RawPeer split(running.socketPath());
    ASSERT_TRUE(split.connected());
    split.send("open wendlow://swi");
    serveFor(10);
    EXPECT_TRUE(received.isEmpty()) << "half a line is no request";

    // Meanwhile peers that go without a word, and one that sends too much, are dealt with.
    for (int i = 0; i < 5; ++i) RawPeer(running.socketPath()).connected();
    QByteArray refusal;
    onPeerThread([&] {
        RawPeer greedy(running.socketPath());
        greedy.send("open " + QByteArray(SingleInstance::kMaxMessageBytes, 'z') + "\n");
        refusal = greedy.answer();
    });
    EXPECT_EQ(refusal, "error the request is longer than " + QByteArray::number(SingleInstance::kMaxMessageBytes) + " bytes");

    split.send("tch?space=2\n");
    QDeadlineTimer deadline(5000);
    while (received.isEmpty() && !deadline.hasExpired()) serveFor(1);
    EXPECT_EQ(received, QStringList{"wendlow://switch?space=2"});
    EXPECT_EQ(split.answer(), "ok");
    split.close();
    serveFor(10);
    EXPECT_EQ(batches, 1) << "answered once";
    EXPECT_EQ(openDescriptors(), descriptorsBefore) << "every connection that ended was freed";
    EXPECT_TRUE(forwardFromThread(dir.path(), {"wendlow://list"}));
    EXPECT_EQ(received.last(), "wendlow://list");
}

TEST(SingleInstance, AWorkspaceAnswerReachesItsAskerAndNothingOnceItHasGone) {
    QTemporaryDir dir;
    SingleInstance running(dir.path());
    QString error;
    ASSERT_EQ(running.acquire({}, &error), Role::Primary);
    ASSERT_TRUE(running.listen(&error));
    QList<QStringList> asked;
    QList<wendlow::app::WorkspaceReply> replies;
    QObject::connect(&running, &SingleInstance::workspaceRequested,
                     [&](const QStringList& arguments, const wendlow::app::WorkspaceReply& reply) {
                         asked << arguments;
                         replies << reply;
                     });

    RawPeer gone(running.socketPath());
    gone.send("workspace [\"list\"]\n");
    QDeadlineTimer deadline(5000);
    while (replies.isEmpty() && !deadline.hasExpired()) serveFor(1);
    ASSERT_EQ(asked, QList<QStringList>{{"list"}});
    gone.close();
    serveFor(10);
    replies[0]("{\"late\": true}");  // nobody to tell; must not fail

    QByteArray result;
    QThread* asker = QThread::create([&] {
        SingleInstance client(dir.path());
        QString why;
        client.askWorkspace({"save", "Work"}, 5000, &result, &why);
    });
    asker->start();
    deadline = QDeadlineTimer(5000);
    while (replies.size() < 2 && !deadline.hasExpired()) serveFor(1);
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(asked[1], (QStringList{"save", "Work"}));
    replies[1]("{\"saved\":\n1}");
    while (!asker->isFinished()) serveFor(1);
    asker->wait();
    delete asker;
    EXPECT_EQ(result, "{\"saved\": 1}") << "one line, whatever the answer holds";
}

TEST(SingleInstance, LeftoversOfAGoneInstanceAreReplacedAndALiveOnesAreKept) {
    QTemporaryDir dir;
    {
        SingleInstance gone(dir.path());
        QString error;
        ASSERT_EQ(gone.acquire({}, &error), Role::Primary);
    }
    // A crash leaves the socket file, and may leave a lock file its holder never filled in.
    leaveDeadSocket(QDir(dir.path()).filePath("wendlow.sock"));
    QFile lock(QDir(dir.path()).filePath("wendlow.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(old, QFileDevice::FileModificationTime));
    lock.close();

    SingleInstance next(dir.path());
    QString error;
    ASSERT_EQ(next.acquire({"wendlow://list"}, &error, 2000), Role::Primary) << qPrintable(error);
    ASSERT_TRUE(next.listen(&error)) << qPrintable(error);
    // A start that fails to listen never takes a live instance's socket or lock away.
    SingleInstance third(dir.path());
    EXPECT_FALSE(third.listen(&error));
    EXPECT_TRUE(forwardFromThread(dir.path(), {}));
}

TEST(SingleInstance, TheRuntimeFolderMustBeTheUsersOwnAndPrivate) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("a/b/run");
    const QString open = dir.filePath("open");
    QDir().mkpath(open);
    chmod(QFile::encodeName(open).constData(), 0777);
    const QString link = dir.filePath("link");
    QFile::link(open, link);
    const QString file = dir.filePath("file");
    QFile(file).open(QIODevice::WriteOnly);
    const QString foreign = dir.filePath("foreign");
    QDir().mkpath(foreign);
    const bool canChown = chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0;

    struct Case {
        QString folder;
        bool accepted;
        const char* says;
    } cases[] = {
        {missing, true, ""},
        {open, true, ""},
        {link, false, "not a folder"},
        {file, false, "not a folder"},
        {foreign, !canChown, canChown ? "another user" : ""},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(SingleInstance::ensurePrivateFolder(c.folder, &error), c.accepted) << qPrintable(c.folder);
        EXPECT_TRUE(error.contains(c.says)) << qPrintable(error);
        if (c.accepted) {
            EXPECT_EQ(modeOf(c.folder), mode_t(0700)) << qPrintable(c.folder);
        }
    }
    EXPECT_EQ(modeOf(open), mode_t(0700));
    SingleInstance refused(link);
    QString error;
    EXPECT_EQ(refused.acquire({}, &error), Role::Failed);
}

// --- The app itself, started as separate processes ---

class AppInstances : public ::testing::Test {
protected:
    void TearDown() override {
        for (QProcess* p : processes_) {
            if (p->state() != QProcess::NotRunning) {
                ::kill(pid_t(p->processId()), SIGCONT);
                p->terminate();
                if (!p->waitForFinished(10000)) p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }
    QProcess* start(const QStringList& urls = {}, const QString& program = QStringLiteral(WENDLOW_APP_BINARY)) {
        auto* p = new QProcess;
        p->setProcessEnvironment(wendlow::test::headlessAppEnvironment(home_.path(), runtime()));
        p->start(program, urls);
        EXPECT_TRUE(p->waitForStarted(10000));
        processes_.append(p);
        return p;
    }
    QString runtime() const { return home_.filePath("run"); }
    // Whether a harmless command reaches the running instance `p` (which may still be starting).
    bool reachable(QProcess* p, int timeoutMs = 5000) {
        SingleInstance probe(runtime());
        QDeadlineTimer deadline(timeoutMs);
        QString error;
        while (!deadline.hasExpired()) {
            if (probe.forward({"wendlow://ping"}, 1000, &error) == SingleInstance::Handover::Done) return true;
            if (p->waitForFinished(20)) return false;
        }
        return false;
    }
    static bool running(QProcess* p) { return p->state() == QProcess::Running; }

    QTemporaryDir home_;
    QList<QProcess*> processes_;
};

TEST_F(AppInstances, TwoStartsRacingLeaveOneInstance) {
    QProcess* a = start();
    QProcess* b = start();
    QDeadlineTimer deadline(20000);
    while (running(a) && running(b) && !deadline.hasExpired()) {
        a->waitForFinished(50);
        b->waitForFinished(50);
    }
    ASSERT_NE(running(a), running(b)) << "exactly one keeps running";
    QProcess* later = running(a) ? b : a;
    EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later->exitCode(), 0) << later->readAllStandardError().toStdString();
    EXPECT_TRUE(reachable(running(a) ? a : b));
}

TEST_F(AppInstances, AStoppedInstanceIsNeitherJoinedNorReplaced) {
    QProcess* first = start();
    ASSERT_TRUE(reachable(first, 15000));
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGSTOP), 0);
    QProcess* later = start({"wendlow://switch?space=2"});
    ASSERT_TRUE(later->waitForFinished(SingleInstance::kDefaultTimeoutMs + 10000));
    EXPECT_EQ(later->exitCode(), SingleInstance::kUnconfirmedStatus);
    EXPECT_TRUE(later->readAllStandardError().contains("was handed this request, but did not confirm it"));
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGCONT), 0);
    EXPECT_TRUE(running(first));
    EXPECT_TRUE(reachable(first));
}

TEST_F(AppInstances, AnOversizedHandOverIsRefusedWithAClearError) {
    QProcess* first = start();
    ASSERT_TRUE(reachable(first, 15000));
    // Each argument stays below the system's limit for one argument; together they exceed ours.
    const QString part = "wendlow://rename?space=1&name=" + QString(100 * 1024, 'x');
    QProcess* later = start({part, part, part});
    ASSERT_TRUE(later->waitForFinished(10000));
    EXPECT_EQ(later->exitCode(), 1);
    EXPECT_TRUE(later->readAllStandardError().contains("too long"));
    EXPECT_TRUE(running(first));
    EXPECT_TRUE(reachable(first));
}

TEST_F(AppInstances, TheForwarderBecomesTheAppOrHandsItsURLsOver) {
    // Nobody runs: the forwarder turns into the app.
    QProcess* first = start({}, QStringLiteral(WENDLOW_FORWARDER_BINARY));
    ASSERT_TRUE(reachable(first, 15000));
    // Now it hands over and ends, as the app's own later start does.
    QProcess* later = start({"wendlow://ping"}, QStringLiteral(WENDLOW_FORWARDER_BINARY));
    ASSERT_TRUE(later->waitForFinished(10000));
    EXPECT_EQ(later->exitCode(), 0) << later->readAllStandardError().toStdString();
    // Its failures read as the app's: a refusal is reported, a stopped instance not asked twice.
    const QString part = "wendlow://rename?space=1&name=" + QString(100 * 1024, 'x');
    QProcess* oversized = start({part, part, part}, QStringLiteral(WENDLOW_FORWARDER_BINARY));
    ASSERT_TRUE(oversized->waitForFinished(10000));
    EXPECT_EQ(oversized->exitCode(), 1);
    EXPECT_TRUE(oversized->readAllStandardError().contains("too long"));
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGSTOP), 0);
    QProcess* stoppedLater = start({"wendlow://switch?space=2"}, QStringLiteral(WENDLOW_FORWARDER_BINARY));
    ASSERT_TRUE(stoppedLater->waitForFinished(SingleInstance::kDefaultTimeoutMs + 10000));
    EXPECT_EQ(stoppedLater->exitCode(), SingleInstance::kUnconfirmedStatus);
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGCONT), 0);
    EXPECT_TRUE(running(first));
    EXPECT_TRUE(reachable(first));
}

}  // namespace
