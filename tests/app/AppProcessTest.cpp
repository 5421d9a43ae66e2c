/*
 * Checks how the running app starts, takes requests and ends, with a real SingleInstance and Qt
 * event loop over the simulated desktop. The fixture claims the runtime folder, then gives the
 * instance to AppProcess, which launches on a turn of the loop and holds URLs until it is ready.
 * Later starts are played by clients on other threads that use the same folder. Two clocks matter:
 * processEventsUntil drives Qt events in real time, while env().runPending() and env().advance()
 * drive the app's own scheduled work, so a test often needs both.
 */
#include "app/AppProcess.h"

#include "ForwardFromThread.h"
#include "support/TestEnvironment.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "services/integration/URLCommandHandler.h"
#include "services/settings/SettingsManager.h"
#include "views/settings/SettingsWindowController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <csignal>

using namespace wendlow;
using app::AppDelegate;
using app::AppProcess;
using app::SingleInstance;

namespace WENDLOW_UNIT {

class AppProcessTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        runtime_ = env().platform().folders.runtime;
        // The instance must be primary and listening before AppProcess takes ownership of it
        // below. The same runtime_ folder is what lets later clients find it.
        auto instance = std::make_unique<SingleInstance>(runtime_);
        QString error;
        ASSERT_EQ(instance->acquire({}, &error), SingleInstance::Role::Primary) << qPrintable(error);
        ASSERT_TRUE(instance->listen(env().clock(), &error)) << qPrintable(error);
        delegate_ = std::make_unique<AppDelegate>(env().platform());
        // Records URLs instead of carrying them out, so tests can compare what arrived and in
        // which order. Tests that need real effects replace this handler before launching.
        delegate_->urlCommandHandler = [this](const QString& url) { handled_ << url; };
        // A deadline far off: a test on a busy machine is not ended by it.
        process_ = std::make_unique<AppProcess>(*delegate_, std::move(instance), std::chrono::minutes(10));
        QObject::connect(process_.get(), &AppProcess::quitRequested, [this] { ++quits_; });
    }
    void TearDown() override {
        // AppProcess was built on a reference to the delegate, so it goes first. The delegate in
        // turn was built on env()'s platform, so it goes before the base class tears down.
        process_.reset();
        delegate_.reset();
        WendlowTest::TearDown();
    }
    // Runs the Qt event loop until `done` holds (or a generous deadline passes).
    template <class Done>
    void processEventsUntil(Done done) {
        // Expiry after 5 s is silent: the caller has to check the condition again to notice a
        // failure.
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Runs the first turn of the event loop (launching) and lets the tracker publish.
    void launchAndPublish(const QStringList& urls) {
        process_->launchWhenRunning(urls);
        // The launch has to be complete before runPending(), since the tracker publishes from the
        // work that the launch schedules. isReady() then turns true on a later turn of the Qt
        // loop.
        processEventsUntil([&] { return env().logContains("Application launch complete"); });
        env().runPending();
        processEventsUntil([&] { return process_->isReady(); });
    }

    QString runtime_;
    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<AppProcess> process_;
    QStringList handled_;
    int quits_ = 0;
};

TEST_F(AppProcessTest, LaunchesOnTheFirstTurnThenOpensTheUrlsOnceTheSpacesAreKnown) {
    process_->launchWhenRunning({"wendlow://list"});
    EXPECT_FALSE(env().logContains("Application launch complete"));
    processEventsUntil([&] { return env().logContains("Application launch complete"); });
    // One more turn gives a URL that was released too early the chance to show up in handled_.
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled_.isEmpty()) << "the space tracker has not published yet";
    // A later start that comes in meanwhile waits its turn too, and ends only once its URL has run.
    std::atomic<bool> forwarded{false};
    // acquire() blocks until its request is acknowledged, which needs this thread's event loop, so
    // the client has to run on another thread. Its 30 s timeout outlasts the 5 s waits here.
    QThread* later = QThread::create([&] {
        SingleInstance client(runtime_);
        QString error;
        forwarded = client.acquire({"wendlow://switch?space=2"}, &error, 30000) == SingleInstance::Role::Forwarded;
    });
    later->start();
    processEventsUntil([&] { return process_->waitingRequests() == 2; });
    EXPECT_EQ(process_->waitingRequests(), 2) << "the launching start's URL and the later start's";
    EXPECT_TRUE(handled_.isEmpty());
    EXPECT_FALSE(later->isFinished()) << "the later start returned before its URL ran";
    env().runPending();
    processEventsUntil([&] { return later->isFinished(); });
    // The thread writes to locals of this test by reference, so it must have ended before they go
    // out of scope.
    later->wait();
    delete later;
    EXPECT_TRUE(forwarded);
    EXPECT_EQ(handled_, (QStringList{"wendlow://list", "wendlow://switch?space=2"}));
}

TEST_F(AppProcessTest, LaterStartsHandOverTheirUrlsOrAReopen) {
    launchAndPublish({});
    // Only the wendlow URL reaches the handler, though the start as a whole still counts as
    // forwarded. A hand-over with URLs opens no settings window; the empty one below does.
    EXPECT_TRUE(test::forwardFromThread(runtime_, {"wendlow://switch?space=2", "other://x"}));
    EXPECT_EQ(handled_, QStringList{"wendlow://switch?space=2"});
    EXPECT_FALSE(SettingsWindowController::shared().window());
    EXPECT_TRUE(test::forwardFromThread(runtime_, {}));
    EXPECT_TRUE(SettingsWindowController::shared().isWindowVisible());
}

TEST_F(AppProcessTest, CommandsGivenToTheLaunchingStartAreCarriedOutInOrder) {
    delegate_->urlCommandHandler = [](const QString& url) { URLCommandHandler::shared().handleURLCommand(url); };
    // Both renames address the second Space, so the order shows in the result: "Post" remains only
    // if it ran after "Mail". URL numbers count from 1, hence space=2 is spaces[1] below.
    launchAndPublish({"wendlow://rename?space=2&name=Mail", "wendlow://rename?space=2&name=Post",
                      "wendlow://setcolor?space=3&color=4", "wendlow://switch?space=3"});
    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    ASSERT_GE(spaces.size(), 3);
    EXPECT_EQ(SettingsManager::shared().customName(spaces[1].id), std::optional<QString>("Post"));
    EXPECT_EQ(SettingsManager::shared().colorIndex(spaces[2].id), std::optional<qint64>(4));
    // The switch completes over simulated time, unlike the name and colour, which can be read at
    // once.
    env().advance(2);
    EXPECT_EQ(SpaceTracker::shared().currentSpaceID(), spaces[2].id);
}

// A start given a switch (a script's `wendlow-open`, the login's first start) runs it once the
// Spaces have their anchors, which a switch focuses: before that it could not happen.
TEST_F(AppProcessTest, TheLaunchingStartsURLsRunOnceEverySpaceHasItsAnchor) {
    // The count is taken inside the handler, because one taken after the launch would also include
    // anchors made too late.
    QList<int> anchoredWhenRun;
    delegate_->urlCommandHandler = [&](const QString&) {
        anchoredWhenRun << int(SpaceSwitcher::shared().anchorWindowNumbers().size());
    };
    launchAndPublish({"wendlow://switch?space=3"});
    ASSERT_EQ(anchoredWhenRun.size(), 1);
    EXPECT_EQ(anchoredWhenRun.first(), int(SpaceTracker::shared().allSpaces().size()));
}

TEST_F(AppProcessTest, ASignalBeforeTheFirstTurnShutsDownWithoutLaunching) {
    process_->launchWhenRunning({"wendlow://list"});
    delegate_->terminate();
    processEventsUntil([&] { return quits_ > 0; });
    // A launch still queued after the quit request would run on this turn and leave its log line.
    QCoreApplication::processEvents();
    EXPECT_FALSE(env().logContains("Application launching..."));
    EXPECT_TRUE(handled_.isEmpty());
}

TEST_F(AppProcessTest, TerminationSignalsRunTheShutdownSequenceAndEndTheLoop) {
    // One process takes all three signals. The quit count must stay at 1, not climb to 3, and the
    // shutdown is logged once.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        std::raise(sig);
        processEventsUntil([&] { return quits_ > 0; });
        EXPECT_EQ(quits_, 1) << sig;
    }
    EXPECT_EQ(env().logLines().count("Shutdown complete"), 1);
    EXPECT_TRUE(delegate_->isTerminated());
}

}  // namespace
