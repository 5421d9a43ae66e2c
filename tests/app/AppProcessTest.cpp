#include "app/AppProcess.h"

#include "ForwardFromThread.h"
#include "support/TestEnvironment.h"
#include "views/settings/SettingsWindowController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>

using namespace wendlow;
using app::AppDelegate;
using app::AppProcess;
using app::SingleInstance;

namespace {

class AppProcessTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        socketPath_ = SingleInstance::defaultSocketPath(env().platform().folders.runtime);
        auto instance = std::make_unique<SingleInstance>(socketPath_);
        QString error;
        ASSERT_TRUE(instance->listen(&error)) << qPrintable(error);
        delegate_ = std::make_unique<AppDelegate>(env().platform());
        delegate_->urlCommandHandler = [this](const QString& url) { handled_ << url; };
        process_ = std::make_unique<AppProcess>(*delegate_, std::move(instance));
        QObject::connect(process_.get(), &AppProcess::quitRequested, [this] { ++quits_; });
    }
    void TearDown() override {
        process_.reset();
        delegate_.reset();
        WendlowTest::TearDown();
    }
    // Runs the Qt event loop until `done` holds (or a generous deadline passes).
    template <class Done>
    void processEventsUntil(Done done) {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    QString socketPath_;
    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<AppProcess> process_;
    QStringList handled_;
    int quits_ = 0;
};

TEST_F(AppProcessTest, LaunchesOnTheFirstTurnThenOpensTheUrlsOfThisStart) {
    process_->launchWhenRunning({"wendlow://list"});
    EXPECT_FALSE(env().logContains("Application launch complete"));
    processEventsUntil([&] { return !handled_.isEmpty(); });
    EXPECT_TRUE(env().logContains("Application launch complete"));
    EXPECT_EQ(handled_, QStringList{"wendlow://list"});
}

TEST_F(AppProcessTest, LaterStartsHandOverTheirUrlsOrAReopen) {
    process_->launchWhenRunning({});
    EXPECT_TRUE(test::forwardFromThread(socketPath_, {"wendlow://switch?space=2", "other://x"}));
    EXPECT_EQ(handled_, QStringList{"wendlow://switch?space=2"});
    EXPECT_TRUE(SettingsWindowController::shared().requests().isEmpty());
    EXPECT_TRUE(test::forwardFromThread(socketPath_, {}));
    EXPECT_EQ(SettingsWindowController::shared().requests().size(), 1);
}

TEST_F(AppProcessTest, ASignalBeforeTheFirstTurnShutsDownWithoutLaunching) {
    process_->launchWhenRunning({"wendlow://list"});
    delegate_->terminate();
    processEventsUntil([&] { return quits_ > 0; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(env().logContains("Application launching..."));
    EXPECT_TRUE(handled_.isEmpty());
}

TEST_F(AppProcessTest, TerminationSignalsRunTheShutdownSequenceAndEndTheLoop) {
    for (int sig : {SIGTERM, SIGINT}) {
        std::raise(sig);
        processEventsUntil([&] { return quits_ > 0; });
        EXPECT_EQ(quits_, 1) << sig;
    }
    EXPECT_EQ(env().logLines().count("Shutdown complete"), 1);
    EXPECT_TRUE(delegate_->isTerminated());
}

}  // namespace
