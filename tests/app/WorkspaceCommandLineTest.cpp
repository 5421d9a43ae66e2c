/*
 * Runs the built wendlow binary as a child process with the `workspace` subcommand and checks its
 * exit status, standard output and standard error. Each test has a temporary home, and the
 * environment of its commands is made from that home, so they meet the same app and the same
 * files. An app that a command starts outlives the command and serves the next one. In the last
 * test the test process takes the instance lock itself and answers on the socket from a script, so
 * the command talks to the test in place of an app.
 */
#include "app/InstanceLock.h"
#include "app/SingleInstance.h"
#include "HeadlessAppEnvironment.h"
#include "app/WorkspaceCommandLine.h"
#include "ScriptedListener.h"
#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace WENDLOW_UNIT {

struct Outcome {
    // -1 keeps an Outcome that was never filled from passing for success, which is 0.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// `wendlow workspace …` as a user types it, against a headless app on the simulated desktop
// that the first command starts.
class WorkspaceCommandLineTest : public ::testing::Test {
protected:
    // The app is not the test's child and would go on running, so it is ended here, while its home
    // still exists: home_ is removed only when the fixture is destroyed, after TearDown.
    void TearDown() override { wendlow::test::endAppRunningFor(home_.path()); }
    // Given both to the commands' environment and to SingleInstance, so that the test and the app
    // arrive at the same lock and socket.
    QString runtime() const { return home_.filePath("run"); }
    // Where the app started keeps its lock: beside its data.
    QString dataFolder() const { return home_.filePath(".local/share/Wendlow"); }
    // Blocks until the command has ended. A wait that runs out fails the test but still returns
    // what was collected.
    Outcome workspace(const QStringList& arguments) {
        QProcess p;
        p.setProcessEnvironment(wendlow::test::headlessAppEnvironment(home_.path(), runtime()));
        p.start(QStringLiteral(WENDLOW_APP_BINARY), QStringList{"workspace"} + arguments);
        // Ten seconds more than the command itself waits for an app to start, so a failed start is
        // reported by the command and not cut off here.
        EXPECT_TRUE(p.waitForFinished(wendlow::app::WorkspaceCommandLine::startTimeoutMs + 10000));
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }
    QTemporaryDir home_;
};

TEST_F(WorkspaceCommandLineTest, WrongArgumentsShowTheUsageAndStartNothing) {
    // The empty list is `workspace` alone. Since save takes a name and at most one icon, both no
    // word and three words after it are wrong.
    const QList<QStringList> wrong = {{},
                                      {"save"},
                                      {"save", "a", "b", "c"},
                                      {"list", "--all"},
                                      {"restore"},
                                      {"restore", "a", "b"},
                                      {"delete", "a"}};
    for (const QStringList& arguments : wrong) {
        const Outcome run = workspace(arguments);
        // Status 2 is for wrong usage; a well-formed command that fails gives 1.
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("usage: wendlow workspace save NAME [ICON]")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // This SingleInstance is made only to learn the path; without acquire() it does not take the
    // lock.
    EXPECT_FALSE(QFile::exists(wendlow::app::SingleInstance(dataFolder(), runtime()).lockPath())) << "no app was started";
}

TEST_F(WorkspaceCommandLineTest, SaveListAndRestoreThroughTheRunningApp) {
    // Nobody runs yet: the first command starts the app, apart from the caller (a session of
    // its own, no terminal), and then asks it.
    Outcome run = workspace({"list"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // An empty array in Qt's indented JSON is "[", a line break and "]"; trimmed() drops the final
    // line break.
    EXPECT_EQ(run.out.trimmed(), "[\n]") << "the started app's own output is not in the answer";
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const qint64 app = wendlow::test::appRunningFor(home_.path());
    ASSERT_GT(app, 0);
    // A process leads its session exactly when the session's id is its own pid.
    EXPECT_EQ(::getsid(pid_t(app)), pid_t(app)) << "the app leads a session of its own";

    // The blanks, the ampersand and the angle brackets must come back unescaped in the answer.
    run = workspace({"save", "Work & <play>", "W"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject entity = QJsonDocument::fromJson(run.out).object();
    // keys() is sorted, so this also shows that there are no further keys.
    EXPECT_EQ(entity.keys(), (QStringList{"icon", "id", "name"}));
    EXPECT_EQ(entity["name"].toString(), "Work & <play>");
    EXPECT_EQ(entity["icon"].toString(), "W");
    const QString id = entity["id"].toString();

    run = workspace({"list", "--compatible"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Parsed values are compared, so layout and key order do not matter, and the saved workspace
    // must be the only one.
    EXPECT_EQ(QJsonDocument::fromJson(run.out).array(), QJsonArray{entity});

    run = workspace({"restore", id});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("Restored ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(" windows; 0 unavailable or constrained.")) << run.out.toStdString();

    // Failures: one JSON object on standard error, status 1.
    const struct {
        QStringList arguments;
        QString domain;
        int code;
    } failures[] = {
        {{"restore", "5E1B2B7C-7F62-4C43-9C7E-1A2B3C4D5E6F"}, "Wendlow.Files", 4},
        {{"save", "  "}, "Wendlow.Windows", 1},
    };
    // The first id is well formed but was not saved; the second name is nothing but blanks.
    for (const auto& f : failures) {
        run = workspace(f.arguments);
        EXPECT_EQ(run.exitCode, 1) << f.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        // Other text around the object would make the parse fail and leave it empty, so the checks
        // below also show that the JSON stands alone.
        const QJsonObject error = QJsonDocument::fromJson(run.err).object();
        EXPECT_EQ(error["domain"].toString(), f.domain) << run.err.toStdString();
        EXPECT_EQ(error["code"].toInt(), f.code) << run.err.toStdString();
        EXPECT_FALSE(error["message"].toString().isEmpty());
    }
}

// A workspaces file that cannot be read is reported by every command, never shown as no
// workspaces, and kept as it is.
TEST_F(WorkspaceCommandLineTest, AnUnreadableWorkspacesFileIsReportedAndKept) {
    // Written before the first command, so the app started by that command already finds the file.
    const QString path = home_.filePath(".local/share/Wendlow/WindowLayout/workspaces.json");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // Valid JSON of the wrong shape: parsing succeeds, and only the check for a list can refuse
    // it.
    const QByteArray broken = R"({"id": "not a list"})";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(broken);
    file.close();

    // save is here too: it must fail and not replace the file with a list of one.
    for (const QStringList& arguments : QList<QStringList>{
             {"list"}, {"list", "--compatible"}, {"restore", "5E1B2B7C-7F62-4C43-9C7E-1A2B3C4D5E6F"}, {"save", "Work"}}) {
        const Outcome run = workspace(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        const QJsonObject error = QJsonDocument::fromJson(run.err).object();
        EXPECT_EQ(error["domain"].toString(), "Wendlow.Files") << run.err.toStdString();
        EXPECT_EQ(error["code"].toInt(), 259) << run.err.toStdString();
        EXPECT_TRUE(error["message"].toString().startsWith("Saved workspaces could not be read.")) << run.err.toStdString();
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), broken);
}

// An app too busy to take the command is asked again, and one that does not know it is reported
// as such; neither makes the command start another app.
TEST_F(WorkspaceCommandLineTest, ABusyAppIsAskedAgainAndOneThatDoesNotKnowTheCommandIsReported) {
    // The test plays the app: it holds the lock, which names the socket the script answers on.
    wendlow::app::SingleInstance holder(dataFolder(), runtime());
    QString error;
    // With the lock held, the commands find an app running and ask it over the socket.
    ASSERT_EQ(holder.acquire({}, &error), wendlow::app::SingleInstance::Role::Primary) << error.toStdString();
    const QString socket = holder.socketPath();
    ASSERT_TRUE(QDir().mkpath(runtime()));
    const struct {
        const char* name;
        // Given out in order, one for each time the command asks.
        QList<QByteArray> answers;
        int exitCode;
        QByteArray out;
        int errorCode;  // of "Wendlow.CommandLine"; 0 for none
    } cases[] = {
        {"busy, then free", {wendlow::app::SingleInstance::kBusyAnswer, "result {\"ok\": []}"}, 0, "[\n]\n", 0},
        {"an older app", {wendlow::app::SingleInstance::kUnknownAnswer}, 1, "", 2},
    };
    for (const auto& c : cases) {
        // A Unix socket cannot be bound to a path that exists, so what the previous case left is
        // removed first.
        QFile::remove(socket);
        wendlow::test::ScriptedListener app(socket, c.answers);
        ASSERT_TRUE(app.listening());
        const Outcome run = workspace({"list"});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, c.out) << c.name;
        const QJsonObject error = QJsonDocument::fromJson(run.err).object();
        // On success standard error is empty, so the parsed object is too: the domain reads as ""
        // and the code as 0.
        EXPECT_EQ(error["domain"].toString(), c.errorCode ? "Wendlow.CommandLine" : "") << c.name;
        EXPECT_EQ(error["code"].toInt(), c.errorCode) << c.name;
        // Two answers used up in the busy case show that the command did ask again.
        EXPECT_EQ(app.answered(), c.answers.size()) << c.name;
    }
    EXPECT_EQ(wendlow::app::InstanceLock(holder.lockPath()).holderPid(), qint64(getpid())) << "no app was started";
}

}  // namespace
