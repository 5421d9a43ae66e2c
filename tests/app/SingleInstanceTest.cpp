#include "app/SingleInstance.h"
#include "app/UnixSocketServer.h"
#include "platform/sim/VirtualScheduler.h"
#include "HeadlessAppEnvironment.h"
#include "ForwardFromThread.h"
#include "RawPeer.h"
#include "ScriptedListener.h"
#include "TestPaths.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using wendlow::app::RequestDone;
using wendlow::app::SingleInstance;
using wendlow::platform::sim::VirtualScheduler;
using wendlow::test::forwardFromThread;
using wendlow::test::RawPeer;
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

// An instance that holds the lock and listens, in a runtime folder of its own, on virtual time.
struct Listening {
    QTemporaryDir dir;
    VirtualScheduler clock;
    SingleInstance instance{dir.path()};
    QString error;
    bool listening = instance.acquire({}, &error) == Role::Primary && instance.listen(clock, &error);
};

// Runs `peer` on a thread of its own while this thread's event loop serves the instance.
void onPeerThread(const std::function<void()>& peer) {
    QThread* t = QThread::create(peer);
    t->start();
    while (!t->isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t->wait();
    delete t;
}

// Runs what later starts hand over as the app does: the URLs into `received`, reopens counted.
void takeRequests(SingleInstance& running, QStringList* received, int* reopens) {
    QObject::connect(&running, &SingleInstance::urlsReceived, [received](const QStringList& u, const RequestDone& done) {
        *received += u;
        done();
    });
    QObject::connect(&running, &SingleInstance::reopenRequested, [reopens](const RequestDone& done) {
        ++*reopens;
        done();
    });
}

TEST(SingleInstance, ALaterStartHandsOverUrlsAndReopenAndNeverRunsBeside) {
    Listening it;
    ASSERT_TRUE(it.listening) << qPrintable(it.error);
    SingleInstance& running = it.instance;
    const QTemporaryDir& dir = it.dir;
    QString error;

    QStringList received;
    int reopens = 0;
    takeRequests(running, &received, &reopens);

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
    Listening it;
    ASSERT_TRUE(it.listening) << qPrintable(it.error);
    SingleInstance& running = it.instance;
    const QTemporaryDir& dir = it.dir;
    QString error;
    QStringList received;
    QObject::connect(&running, &SingleInstance::urlsReceived, [&](const QStringList& u, const RequestDone& done) {
        received += u;
        done();
    });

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
    Listening it;
    ASSERT_TRUE(it.listening) << qPrintable(it.error);
    SingleInstance& running = it.instance;
    const QTemporaryDir& dir = it.dir;
    QString error;
    EXPECT_EQ(modeOf(running.socketPath()), mode_t(0600)) << "the socket is the user's alone";
    QStringList received;
    int batches = 0;
    QObject::connect(&running, &SingleInstance::urlsReceived, [&](const QStringList& u, const RequestDone& done) {
        received += u;
        ++batches;
        done();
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
    Listening it;
    ASSERT_TRUE(it.listening) << qPrintable(it.error);
    SingleInstance& running = it.instance;
    const QTemporaryDir& dir = it.dir;
    QString error;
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
    VirtualScheduler clock;
    {
        SingleInstance gone(dir.path());
        QString error;
        ASSERT_EQ(gone.acquire({}, &error), Role::Primary);
    }
    // A crash leaves the socket file, and may leave a lock file its holder never filled in.
    leaveDeadSocket(SingleInstance(dir.path()).socketPath());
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
    ASSERT_TRUE(next.listen(clock, &error)) << qPrintable(error);
    // A start that fails to listen never takes a live instance's socket or lock away.
    SingleInstance third(dir.path());
    EXPECT_FALSE(third.listen(clock, &error));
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
    // The lock beside the data decides who runs; a runtime folder it cannot use only keeps
    // later starts from reaching it.
    QTemporaryDir data;
    VirtualScheduler clock;
    SingleInstance refused(data.path(), link);
    QString error;
    ASSERT_EQ(refused.acquire({}, &error), Role::Primary) << qPrintable(error);
    EXPECT_FALSE(refused.listen(clock, &error));
    EXPECT_TRUE(error.contains("not a folder")) << qPrintable(error);
}

TEST(SingleInstance, RequestsItDoesNotKnowAreAnsweredSoAndRunNothing) {
    Listening it;
    ASSERT_TRUE(it.listening) << qPrintable(it.error);
    SingleInstance& running = it.instance;
    QStringList received;
    int reopens = 0;
    takeRequests(running, &received, &reopens);

    const struct {
        QByteArray request;
        QByteArray answer;
    } cases[] = {
        {"frobnicate\n", SingleInstance::kUnknownAnswer},
        {"open wendlow://a\nfrobnicate\nreopen\n", SingleInstance::kUnknownAnswer},  // none of it runs
        {"OPEN wendlow://a\n", SingleInstance::kUnknownAnswer},
        {"\n", SingleInstance::kUnknownAnswer},
        {"open wendlow://b\n\nreopen\n", "ok"},
    };
    for (const auto& c : cases) {
        QByteArray answer;
        onPeerThread([&] {
            RawPeer peer(running.socketPath());
            peer.send(c.request);
            answer = peer.answer();
        });
        EXPECT_EQ(answer, c.answer) << c.request.toStdString();
    }
    EXPECT_EQ(received, QStringList{"wendlow://b"});
    EXPECT_EQ(reopens, 1);
}

// What a later start makes of the answers a running instance gives only under load, or when it
// is of a version that does not know the request.
TEST(SingleInstance, ALaterStartAsksABusyInstanceAgainAndReportsOneThatDoesNotKnowTheRequest) {
    QTemporaryDir dir;
    SingleInstance holder(dir.path());
    QString error;
    ASSERT_EQ(holder.acquire({}, &error), Role::Primary);
    const QByteArray busy = SingleInstance::kBusyAnswer, unknown = SingleInstance::kUnknownAnswer;
    const struct {
        const char* name;
        QList<QByteArray> answers;
        Role role;
        int asked;
        const char* says;
    } cases[] = {
        {"busy, then free", {busy, busy, "ok"}, Role::Forwarded, 3, ""},
        {"busy throughout", {busy}, Role::Failed, -1, "could not be reached within 0.3 s (it was too busy with other requests); this start does nothing"},
        {"an older version", {unknown}, Role::Failed, 1, "the running instance did not know the request"},
    };
    for (const auto& c : cases) {
        QFile::remove(holder.socketPath());
        wendlow::test::ScriptedListener listener(holder.socketPath(), c.answers);
        ASSERT_TRUE(listener.listening());
        SingleInstance later(dir.path());
        error.clear();
        EXPECT_EQ(later.acquire({"wendlow://list"}, &error, 300), c.role) << c.name;
        EXPECT_TRUE(error.contains(c.says)) << c.name << ": " << qPrintable(error);
        if (c.asked >= 0) {
            EXPECT_EQ(listener.answered(), c.asked) << c.name << ": a refusal is not asked again";
        }
    }
    QByteArray result;
    QFile::remove(holder.socketPath());
    wendlow::test::ScriptedListener older(holder.socketPath(), {unknown});
    EXPECT_EQ(holder.askWorkspace({"list"}, 1000, &result, &error), SingleInstance::Handover::NotUnderstood);
}

// A holder that takes the request and closes without an answer was ending (a crash, a quit):
// once its lock is free nobody can still run the request, so the later start runs as the app.
// Only a holder still there may have it, and is not asked again.
TEST(SingleInstance, AHolderThatTookTheRequestAndWentAwayLeavesItToTheLaterStart) {
    const struct {
        const char* name;
        bool lockFreed;
        Role role;
        const char* says;
    } cases[] = {
        {"it went away", true, Role::Primary, ""},
        {"it is still there", false, Role::Unconfirmed, "did not confirm it within 0.5 s; it may still run, so do not repeat it"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        SingleInstance holder(dir.path());
        QString error;
        ASSERT_EQ(holder.acquire({}, &error), Role::Primary);
        wendlow::test::ScriptedListener dying(holder.socketPath(), {""}, [&] {
            if (c.lockFreed) holder.release();
        });
        ASSERT_TRUE(dying.listening());
        SingleInstance later(dir.path());
        error.clear();
        EXPECT_EQ(later.acquire({"wendlow://switch?space=2"}, &error, 500), c.role) << c.name << ": " << qPrintable(error);
        EXPECT_TRUE(error.contains(c.says)) << c.name << ": " << qPrintable(error);
        EXPECT_GE(dying.answered(), 1) << c.name;
    }
}

TEST(SingleInstance, WhateverOfTheUsersIsAtTheSocketPathMakesWayAndAnythingElseIsReported) {
    QTemporaryDir elsewhere;
    const struct {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* says;  // empty: replaced by the socket
    } cases[] = {
        {"a dead socket", [](const QString& path) { leaveDeadSocket(path); }, ""},
        {"a file", [](const QString& path) { QFile(path).open(QIODevice::WriteOnly); }, ""},
        {"a link", [&](const QString& path) { QFile::link(elsewhere.path(), path); }, ""},
        {"an empty folder", [](const QString& path) { QDir().mkpath(path); }, ""},
        {"a folder with something in it", [](const QString& path) { QDir().mkpath(path + "/kept"); },
         "is taken by a folder that is not empty"},
        {"another user's file",
         [](const QString& path) {
             QFile(path).open(QIODevice::WriteOnly);
             ASSERT_EQ(chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
         },
         "is taken by a file of another user"},
    };
    for (const auto& c : cases) {
        if (c.says == std::string("is taken by a file of another user") && getuid() != 0) continue;  // needs chown
        QTemporaryDir dir;
        VirtualScheduler clock;
        SingleInstance running(dir.path());
        QString error;
        ASSERT_EQ(running.acquire({}, &error), Role::Primary);
        c.make(running.socketPath());
        const bool listening = running.listen(clock, &error);
        EXPECT_EQ(listening, *c.says == 0) << c.name;
        EXPECT_TRUE(error.contains(c.says)) << c.name << ": " << qPrintable(error);
        if (listening) {
            EXPECT_TRUE(forwardFromThread(dir.path(), {"wendlow://list"})) << c.name;
            EXPECT_TRUE(QDir(elsewhere.path()).exists()) << c.name << ": a link goes, not what it points to";
            continue;
        }
        // A later start says what is in the way rather than only that it got no answer.
        EXPECT_EQ(startFromThread(dir.path(), {"wendlow://list"}, &error, 300), Role::Failed);
        EXPECT_TRUE(error.contains(running.socketPath() + " is not a socket; remove it and restart Wendlow"))
            << qPrintable(error);
    }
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
        wendlow::test::endAppRunningFor(home_.path());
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
    // Where the app keeps its lock: beside its data.
    QString dataFolder() const { return home_.filePath(".local/share/Wendlow"); }
    // Whether a harmless command reaches the running instance `p` (which may still be starting).
    bool reachable(QProcess* p, int timeoutMs = 5000) {
        SingleInstance probe(dataFolder(), runtime());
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

TEST_F(AppInstances, AKilledInstancesLockIsTakenByTheNextStart) {
    QProcess* first = start();
    ASSERT_TRUE(reachable(first, 15000));
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGKILL), 0);
    ASSERT_TRUE(first->waitForFinished(10000));
    // Its lock file and socket are left where they were.
    QProcess* next = start({"wendlow://ping"});
    EXPECT_TRUE(reachable(next, 15000));
    EXPECT_TRUE(running(next));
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

// Nobody runs: the forwarder (what scripts and the URL handler run) starts the app apart from
// itself, waits until it has run the URLs, and ends as a start that found it running does.
TEST_F(AppInstances, TheForwarderStartsTheAppApartOrHandsItsURLsOver) {
    QProcess* first = start({"wendlow://rename?space=2&name=Mail"}, QStringLiteral(WENDLOW_FORWARDER_BINARY));
    ASSERT_TRUE(first->waitForFinished(30000)) << "it became the app";
    EXPECT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();
    const qint64 app = wendlow::test::appRunningFor(home_.path());
    ASSERT_GT(app, 0) << "no app runs";
    EXPECT_EQ(::getsid(pid_t(app)), pid_t(app)) << "the app leads a session of its own";
    for (int fd = 0; fd < 3; ++fd)
        EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/fd/%2").arg(app).arg(fd)).symLinkTarget(), "/dev/null")
            << "standard stream " << fd << " is the caller's";
    // The names as stored: a JSON object in a data value.
    const auto storedNames = [&] {
        QFile settings(home_.filePath(".config/Wendlow/com.corvalen.wendlow.json"));
        if (!settings.open(QIODevice::ReadOnly)) return QByteArray();
        const QJsonObject names = QJsonDocument::fromJson(settings.readAll()).object().value("spaceNamesByID").toObject();
        return QByteArray::fromBase64(names.value("v").toString().toLatin1());
    };
    const QDeadlineTimer written(10000);
    while (!storedNames().contains("\"Mail\"") && !written.hasExpired()) QThread::msleep(20);
    EXPECT_TRUE(storedNames().contains("\"Mail\"")) << "the URL did not run";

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
    ASSERT_EQ(::kill(pid_t(app), SIGSTOP), 0);
    QProcess* stoppedLater = start({"wendlow://switch?space=2"}, QStringLiteral(WENDLOW_FORWARDER_BINARY));
    ASSERT_TRUE(stoppedLater->waitForFinished(SingleInstance::kDefaultTimeoutMs + 10000));
    EXPECT_EQ(stoppedLater->exitCode(), SingleInstance::kUnconfirmedStatus);
    ASSERT_EQ(::kill(pid_t(app), SIGCONT), 0);
    EXPECT_EQ(wendlow::test::appRunningFor(home_.path()), app) << "one app, still running";
}

// One app per user's data, whatever runtime folder a later start is given (`su -l`, an ssh
// session, cron): each finds the running app through the lock beside the data and hands over.
TEST_F(AppInstances, ALaterStartWithAnotherRuntimeFolderOrNoneHandsOverToTheRunningApp) {
    QProcess* first = start();
    ASSERT_TRUE(reachable(first, 15000));
    QTemporaryDir other;
    const struct {
        const char* name;
        std::optional<QString> runtime;  // none: XDG_RUNTIME_DIR unset
        const char* program;
    } starts[] = {
        {"the app, another runtime folder", other.filePath("run"), WENDLOW_APP_BINARY},
        {"the app, no runtime folder", std::nullopt, WENDLOW_APP_BINARY},
        {"the forwarder, another runtime folder", other.filePath("run"), WENDLOW_FORWARDER_BINARY},
        {"the forwarder, no runtime folder", std::nullopt, WENDLOW_FORWARDER_BINARY},
    };
    for (const auto& s : starts) {
        QProcess later;
        QProcessEnvironment env = wendlow::test::headlessAppEnvironment(home_.path(), s.runtime.value_or(QString()));
        if (!s.runtime) env.remove("XDG_RUNTIME_DIR");
        later.setProcessEnvironment(env);
        later.start(QString::fromUtf8(s.program), {"wendlow://ping"});
        ASSERT_TRUE(later.waitForFinished(15000)) << s.name << ": it runs beside the first";
        EXPECT_EQ(later.exitCode(), 0) << s.name << ": " << later.readAllStandardError().toStdString();
    }
    EXPECT_TRUE(running(first));
    EXPECT_EQ(wendlow::test::appRunningFor(home_.path()), first->processId());
}

// CPU seconds the process `pid` has used so far.
double cpuSecondsOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    // utime and stime, the 14th and 15th fields of the line (the 12th and 13th after the name).
    return fields.size() > 12 ? double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK)) : 0;
}

int descriptorsOf(qint64 pid) {
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::Files | QDir::System).size());
}

// The process's descriptors once its start is over: a count that held for two and a half
// seconds (the app makes the switcher's first showing ready a moment after it started, loading
// its fonts), within fifteen.
int steadyDescriptorsOf(qint64 pid) {
    const QDeadlineTimer deadline(15000);
    int count = descriptorsOf(pid), held = 0;
    while (held < 5 && !deadline.hasExpired()) {
        QThread::msleep(500);
        const int now = descriptorsOf(pid);
        held = now == count ? held + 1 : 0;
        count = now;
    }
    return count;
}

// Whether the process goes back to rest: a quarter second in which it used under a tenth of a
// core, within ten seconds. A process spinning on a socket never has one, however busy the
// machine.
bool settles(qint64 pid) {
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const double before = cpuSecondsOf(pid);
        QThread::msleep(250);
        if (cpuSecondsOf(pid) - before < 0.025) return true;
    }
    return false;
}

TEST_F(AppInstances, AfterAFloodOfPeersTheAppAnswersAtOnceAndGoesBackToRest) {
    // Past the first-run window, whose clips would keep it busy anyway.
    ASSERT_TRUE(QDir().mkpath(home_.filePath(".config/Wendlow")));
    QFile settings(home_.filePath(".config/Wendlow/com.corvalen.wendlow.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"hasCompletedOnboarding": {"t": "bool", "v": true}})");
    settings.close();
    QProcess* app = start();
    ASSERT_TRUE(reachable(app, 15000));
    const qint64 pid = app->processId();
    ASSERT_TRUE(settles(pid));
    const int restingDescriptors = steadyDescriptorsOf(pid);
    rlimit descriptorLimit{};
    ASSERT_EQ(prlimit(pid_t(pid), RLIMIT_NOFILE, nullptr, &descriptorLimit), 0);
    const QString socket = SingleInstance(dataFolder(), runtime()).socketPath();
    using Peers = std::vector<std::unique_ptr<RawPeer>>;
    const auto idle = [&](Peers& held, int count) {
        for (int i = 0; i < count; ++i) held.push_back(std::make_unique<RawPeer>(socket));
    };
    const struct {
        const char* name;
        std::function<void(Peers& held)> flood;
    } floods[] = {
        {"idle connections beyond the cap", [&](Peers& held) { idle(held, 3 * wendlow::app::UnixSocketServer::kMaxConnections); }},
        {"idle connections beyond the descriptors left",
         [&](Peers& held) {
             // Cheaper than filling a table of thousands: a few descriptors left to the app.
             rlimit few = descriptorLimit;
             few.rlim_cur = rlim_t(descriptorsOf(pid) + 8);
             ASSERT_EQ(prlimit(pid_t(pid), RLIMIT_NOFILE, &few, nullptr), 0);
             idle(held, 100);
         }},
        {"a writer that never reads",
         [&](Peers& held) {
             held.push_back(std::make_unique<RawPeer>(socket));
             const int fd = held.back()->descriptor();
             ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
             const QByteArray lines = QByteArray("open wendlow://ping\n").repeated(512);
             qint64 pushed = 0;
             pollfd room{fd, POLLOUT, 0};
             // Until it finds no room for a while, or is cut off.
             while (pushed < 64 * 1024 * 1024) {
                 const ssize_t n = ::send(fd, lines.constData(), size_t(lines.size()), MSG_NOSIGNAL);
                 if (n > 0) pushed += n;
                 else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&room, 1, 300) > 0) continue;
                 else break;
             }
             EXPECT_LT(pushed, 4 * 1024 * 1024) << "the app kept taking requests whose answers pile up";
         }},
        {"requests it does not know",
         [&](Peers&) {
             for (int i = 0; i < 200; ++i) {
                 RawPeer peer(socket);
                 peer.send("frobnicate\n");
                 ASSERT_EQ(peer.answer(), SingleInstance::kUnknownAnswer);
             }
         }},
        {"a workspace name of 200,000 characters",
         [&](Peers&) {
             RawPeer peer(socket);
             peer.send("workspace " + QJsonDocument(QJsonArray{"save", QString(200000, 'x')}).toJson(QJsonDocument::Compact) + "\n");
             EXPECT_EQ(peer.answer(),
                       R"(result {"error":{"code":1,"domain":"Wendlow.CommandLine","message":"The workspace name is longer than 80 characters."}})");
         }},
    };
    for (const auto& f : floods) {
        Peers held;
        f.flood(held);
        SingleInstance later(dataFolder(), runtime());
        QString error;
        EXPECT_EQ(later.forward({"wendlow://ping"}, 1000, &error), SingleInstance::Handover::Done) << f.name << ": " << qPrintable(error);
        EXPECT_LE(descriptorsOf(pid), restingDescriptors + wendlow::app::UnixSocketServer::kMaxConnections + 2) << f.name;
        EXPECT_TRUE(settles(pid)) << f.name;
        ASSERT_EQ(prlimit(pid_t(pid), RLIMIT_NOFILE, &descriptorLimit, nullptr), 0);
        // Every connection its peer closed is let go.
        held.clear();
        const QDeadlineTimer deadline(5000);
        while (descriptorsOf(pid) > restingDescriptors && !deadline.hasExpired()) QThread::msleep(20);
        EXPECT_LE(descriptorsOf(pid), restingDescriptors) << f.name;
    }
    EXPECT_TRUE(running(app));
}

}  // namespace
