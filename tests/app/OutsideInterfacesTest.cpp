// The launched app with its outside interfaces: the URL commands, the state file and the
// review of desktop names.

#include "app/AppDelegate.h"

#include "services/core/SpaceTracker.h"
#include "services/integration/WendlowState.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/menubar/MenuBarController.h"
#include "views/menubar/MenuBarView.h"
#include "views/onboarding/OnboardingSpaceRow.h"
#include "views/recovery/LegacyDesktopNameRecoveryView.h"
#include "views/recovery/LegacyDesktopNameRecoveryWindowController.h"
#include "views/spacesettings/SpaceNameRow.h"
#include "views/switcher/SwitcherTheme.h"
#include "views/switcherpages/SpaceEditPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace wendlow;
using app::AppDelegate;

namespace WENDLOW_UNIT {

// Launches the app with its own controllers and judges it mostly from outside, by the JSON it
// writes to the state path.
class OutsideInterfacesTest : public test::WendlowTest {
protected:
    void TearDown() override {
        delegate_.reset();
        WendlowTest::TearDown();
    }
    AppDelegate& launch() {
        delegate_ = std::make_unique<AppDelegate>(env().platform());
        delegate_->applicationDidFinishLaunching();
        // Runs what is already due without moving the simulated clock, so a test can measure a
        // delay from the launch itself.
        env().runPending();
        return *delegate_;
    }
    // A missing file or broken JSON gives an empty array, so a size check fails plainly.
    QJsonArray stateFile() {
        QFile f(WendlowState::shared().statePath());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).array() : QJsonArray();
    }
    // Looks the Space up by id, so the caller need not know its position. An unknown id gives an
    // empty object, whose values read as an empty string or 0.
    QJsonObject stateOf(qint64 id) {
        for (const QJsonValue& v : stateFile())
            if (v.toObject().value("id").toInteger() == id) return v.toObject();
        return {};
    }
    // Needs launch() first, as it dereferences the delegate without building one.
    AppDelegate& app() { return *delegate_; }

private:
    std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(OutsideInterfacesTest, URLsRenameAndSwitchAndTheStateFileFollows) {
    AppDelegate& app = launch();
    // Waits out the first write, so that what is read later reflects the URLs.
    env().advance(2.0);
    ASSERT_EQ(stateFile().size(), 5);

    // Spaces in URLs count from 1: space=2 is entry [1] of the file. The command in capitals must
    // do nothing; if it were accepted, entry [0] would read "Nope" instead of "Desktop 1".
    app.applicationOpenURLs({"wendlow://rename?space=2&name=Mail", "wendlow://RENAME?space=1&name=Nope"});
    env().runPending();
    EXPECT_EQ(stateFile()[1].toObject().value("name").toString(), "Mail");
    EXPECT_EQ(stateFile()[0].toObject().value("name").toString(), "Desktop 1");

    // Unlike the command, the name is matched without regard to case: "mail" finds the Space just
    // renamed "Mail".
    app.applicationOpenURLs({"wendlow://switch?name=mail"});
    env().advance(1.0);
    // The switch must also leave the first entry's flag clear, not only set the second's.
    EXPECT_TRUE(stateFile()[1].toObject().value("isCurrent").toBool());
    EXPECT_FALSE(stateFile()[0].toObject().value("isCurrent").toBool());
}

// Names, icons and colours change in many places; the state file follows each change at once,
// not only at the next Space change.
TEST_F(OutsideInterfacesTest, TheStateFileFollowsARenameFromEveryPlace) {
    launch();
    env().advance(2.0);  // past the first write
    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    ASSERT_EQ(spaces.size(), 5);
    using Rename = std::function<qint64(const QString& name)>;  // answers the Space renamed
    // Each entry renames through another part of the interface and answers the id to look up. The
    // first three take spaces[1], [2] and [3], and each name contains its place, so an earlier
    // rename cannot satisfy a later check.
    const struct {
        const char* place;
        Rename rename;
    } places[] = {
        {"onboarding", [&](const QString& name) {
             OnboardingSpaceRow row(spaces[1], 1);
             row.nameField()->setText(name);
             row.saveName();
             return spaces[1].id;
         }},
        {"settings page", [&](const QString& name) {
             SpaceNameRow row(spaces[2], [] {});
             row.nameField()->setText(name);
             row.commitName();
             return spaces[2].id;
         }},
        {"switcher's Space page", [&](const QString& name) {
             SpaceEditPage page(spaces[3], SwitcherTheme{true}, [] {}, [](qint64, std::optional<SettingsSection>) {});
             // The old name is selected and deleted first, or the typed text would be added to it.
             // Key events are used because QLineEdit emits textEdited for them but not for
             // setText().
             page.nameField()->selectAll();
             QTest::keyClick(page.nameField(), Qt::Key_Backspace);
             QTest::keyClicks(page.nameField(), name);
             // Nothing commits the name explicitly here: it has to be saved by the typing or by
             // leaving the page.
             page.leave(std::nullopt);
             return spaces[3].id;
         }},
        {"dropdown", [&](const QString& name) {
             desktop().statusItem.click();
             MenuBarView* view = app().menuBar().popoverView();
             EXPECT_NE(view, nullptr);
             // The ASSERT macros return void and cannot be used in a lambda that answers an id.
             // With -1 no Space is found, so the name check in the loop fails as well.
             if (!view) return qint64(-1);
             view->startRename();
             view->setEditingName(name);
             view->commitRename();
             // The dropdown's header renames the current Space, so the id comes from the tracker
             // and not from the list.
             return SpaceTracker::shared().currentSpaceID();
         }},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.place);
        const QString name = QStringLiteral("From ") + p.place;
        const qint64 id = p.rename(name);
        env().runPending();  // no time passes: no Space change rewrites the file meanwhile
        EXPECT_EQ(stateOf(id).value("name").toString(), name);
    }

    // Icon and colour are set straight in the settings, and one pass of pending work must bring
    // both to the file.
    SettingsManager::shared().setIcon(QStringLiteral("star.fill"), spaces[4].id);
    SettingsManager::shared().setColorIndex(3, spaces[4].id);
    env().runPending();
    EXPECT_EQ(stateOf(spaces[4].id).value("icon").toString(), "star.fill");
    EXPECT_EQ(stateOf(spaces[4].id).value("colorIndex").toInt(), 3);
}

TEST_F(OutsideInterfacesTest, ReviewOpensAfterLaunchOnlyWithSomethingToRecover) {
    // Stored before the launch, so that the app finds it when it starts. The key is a bare number,
    // the older form that calls for a review.
    env().defaults().setValue("spaceNamesByID", QByteArray(R"({"5": "Mail"})"));
    launch();
    LegacyDesktopNameRecoveryWindowController& review = LegacyDesktopNameRecoveryWindowController::shared();
    // Brackets the delay: nothing at 0.74 seconds, the window open at 0.74 + 0.01 = 0.75.
    env().advance(0.74);
    EXPECT_FALSE(review.window());
    env().advance(0.01);
    ASSERT_TRUE(review.window());
    EXPECT_TRUE(review.window()->isVisible());
    // One old name is enough to open the review, yet it lists all five Spaces, not just the one
    // with a name to recover.
    EXPECT_EQ(review.view()->items().size(), 5);
}

TEST_F(OutsideInterfacesTest, NoReviewWithoutLegacyNames) {
    // The key has the "uuid:" form instead of a bare number, so there is nothing to recover. The
    // full second below is well past the 0.75 at which a review would open.
    env().defaults().setValue("spaceNamesByID", QByteArray(R"({"uuid:X": "Mail"})"));
    launch();
    env().advance(1.0);
    EXPECT_FALSE(LegacyDesktopNameRecoveryWindowController::shared().window());
}

}  // namespace
