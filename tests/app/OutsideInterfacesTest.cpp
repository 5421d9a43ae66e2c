// The launched app with its outside interfaces: the URL commands, the state file and the
// review of desktop names.

#include "app/AppDelegate.h"

#include "services/integration/WendlowState.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/recovery/LegacyDesktopNameRecoveryView.h"
#include "views/recovery/LegacyDesktopNameRecoveryWindowController.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace wendlow;
using app::AppDelegate;

namespace {

class OutsideInterfacesTest : public test::WendlowTest {
protected:
    void TearDown() override {
        delegate_.reset();
        WendlowTest::TearDown();
    }
    AppDelegate& launch() {
        delegate_ = std::make_unique<AppDelegate>(env().platform());
        delegate_->applicationDidFinishLaunching();
        env().runPending();
        return *delegate_;
    }
    QJsonArray stateFile() {
        QFile f(WendlowState::shared().statePath());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).array() : QJsonArray();
    }

private:
    std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(OutsideInterfacesTest, URLsRenameAndSwitchAndTheStateFileFollows) {
    AppDelegate& app = launch();
    env().advance(2.0);
    ASSERT_EQ(stateFile().size(), 5);

    app.applicationOpenURLs({"wendlow://rename?space=2&name=Mail", "wendlow://RENAME?space=1&name=Nope"});
    env().runPending();
    EXPECT_EQ(stateFile()[1].toObject().value("name").toString(), "Mail");
    EXPECT_EQ(stateFile()[0].toObject().value("name").toString(), "Desktop 1");

    app.applicationOpenURLs({"wendlow://switch?name=mail"});
    env().advance(1.0);
    EXPECT_TRUE(stateFile()[1].toObject().value("isCurrent").toBool());
    EXPECT_FALSE(stateFile()[0].toObject().value("isCurrent").toBool());
}

TEST_F(OutsideInterfacesTest, ReviewOpensAfterLaunchOnlyWithSomethingToRecover) {
    env().defaults().setValue("spaceNamesByID", QByteArray(R"({"5": "Mail"})"));
    launch();
    LegacyDesktopNameRecoveryWindowController& review = LegacyDesktopNameRecoveryWindowController::shared();
    env().advance(0.74);
    EXPECT_FALSE(review.window());
    env().advance(0.01);
    ASSERT_TRUE(review.window());
    EXPECT_TRUE(review.window()->isVisible());
    EXPECT_EQ(review.view()->items().size(), 5);
}

TEST_F(OutsideInterfacesTest, NoReviewWithoutLegacyNames) {
    env().defaults().setValue("spaceNamesByID", QByteArray(R"({"uuid:X": "Mail"})"));
    launch();
    env().advance(1.0);
    EXPECT_FALSE(LegacyDesktopNameRecoveryWindowController::shared().window());
}

}  // namespace
