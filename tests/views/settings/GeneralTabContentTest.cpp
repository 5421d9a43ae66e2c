/*
 * Drives the General page through its switches and buttons and checks that the page,
 * SettingsManager and the simulated desktop end up agreeing. A click changes the setting, the
 * setting reaches the system service, and the page shows the resulting state, including changes
 * made elsewhere. File panel answers are scripted ahead of the clicks that use them, and result
 * marks fade as a test advances the clock.
 */
#include "views/settings/GeneralTabContent.h"

#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settingskit/SettingsNoticeRow.h"
#include "views/settingskit/SettingsSwitchRow.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace wendlow;

namespace WENDLOW_UNIT {

class GeneralTabContentTest : public test::WendlowTest {
protected:
    static void flip(SettingsSwitchRow* row) {
        QTest::mouseClick(row->toggle(), Qt::LeftButton, {}, row->toggle()->switchRect().center().toPoint());
    }
};

TEST_F(GeneralTabContentTest, TwoSwitchesChooseAmongThreeAppearances) {
    GeneralTabContent page;
    page.show();
    SettingsManager& s = SettingsManager::shared();
    // The steps below are toggles, so their outcome depends on this starting mode.
    ASSERT_EQ(s.appearanceMode(), AppearanceMode::system);
    EXPECT_FALSE(page.darkModeRow()->isVisible());

    // Two on/off rows cover three modes: while "match system" is on it decides alone, and once it
    // is off the dark row picks between light and dark.
    const struct {
        const char* step;
        AppearanceMode mode;
        bool darkRowShown;
        platform::AppAppearance applied;
    } steps[] = {
        {"match system off", AppearanceMode::light, true, platform::AppAppearance::Light},
        {"dark mode on", AppearanceMode::dark, true, platform::AppAppearance::Dark},
        {"dark mode off", AppearanceMode::light, true, platform::AppAppearance::Light},
        {"match system on", AppearanceMode::system, false, platform::AppAppearance::System},
    };
    // Entry i is the row flipped in step i. The order matters: each step starts from the state the
    // last one left, and the dark row is only shown between the first flip and the last.
    SettingsSwitchRow* rows[] = {page.matchSystemRow(), page.darkModeRow(), page.darkModeRow(), page.matchSystemRow()};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(steps[i].step);
        flip(rows[i]);
        EXPECT_EQ(s.appearanceMode(), steps[i].mode);
        EXPECT_EQ(page.darkModeRow()->isVisible(), steps[i].darkRowShown);
        EXPECT_EQ(page.matchSystemRow()->isOn(), steps[i].mode == AppearanceMode::system);
        EXPECT_EQ(page.darkModeRow()->isOn(), steps[i].mode == AppearanceMode::dark);
        EXPECT_EQ(desktop().appearance.appAppearance(), steps[i].applied);
    }
    // A change made elsewhere shows at once.
    s.setAppearanceMode(AppearanceMode::dark);
    EXPECT_TRUE(page.darkModeRow()->isOn());
}

TEST_F(GeneralTabContentTest, TheLoginSwitchShowsWhatWillHappenAtLogin) {
    SettingsManager& s = SettingsManager::shared();
    s.setLaunchAtLogin(false);
    GeneralTabContent page;
    page.show();
    EXPECT_FALSE(page.launchAtLoginRow()->isOn());
    // Calls are counted from here, so whatever the set-up caused does not matter.
    const int before = desktop().loginItems.registerCalls();
    flip(page.launchAtLoginRow());
    EXPECT_TRUE(s.launchAtLogin());
    EXPECT_EQ(desktop().loginItems.registerCalls(), before + 1);

    flip(page.launchAtLoginRow());
    // Set after the switch has been turned off, so that only turning it on again meets the
    // failure.
    desktop().loginItems.setFailure("Permission denied");
    env().clearCaptured();
    flip(page.launchAtLoginRow());
    EXPECT_FALSE(s.launchAtLogin());
    EXPECT_FALSE(page.launchAtLoginRow()->isOn());
    // The two calls are the first success and the failed attempt. The switch falling back to off
    // must not trigger a third.
    EXPECT_EQ(desktop().loginItems.registerCalls(), before + 2) << "showing the real status writes nothing";
    EXPECT_EQ(env().printedLines(), QStringList{"[Settings] Failed to update launch at login: Permission denied"});
}

TEST_F(GeneralTabContentTest, BackupMarksShowForTwoSecondsOnVirtualTime) {
    GeneralTabContent page;
    const QString file = QDir(env().home()).filePath("Wendlow_Settings.json");
    // Export: cancelled (nothing), then saved (a check mark for 2 s).
    desktop().filePanels.scriptAnswers({QString(), file});
    page.exportButton()->click();
    EXPECT_FALSE(page.exportResult());
    page.exportButton()->click();
    EXPECT_EQ(page.exportMark(), "checkmark.circle.fill");
    // 1.9 s falls just inside the two seconds, and the next 0.1 s completes them.
    env().advance(1.9);
    EXPECT_EQ(page.exportResult(), true);
    env().advance(0.1);
    EXPECT_FALSE(page.exportResult());
    EXPECT_EQ(page.exportMark(), "");

    // Import: a cancel shows the failure mark; a second result 1.5 s later is cleared by the
    // first one's task, 0.5 s after it was shown.
    desktop().filePanels.scriptAnswers({QString(), file});
    page.importButton()->click();
    EXPECT_EQ(page.importMark(), "xmark.circle.fill");
    env().advance(1.5);
    page.importButton()->click();
    EXPECT_EQ(page.importResult(), true);
    EXPECT_EQ(page.importMark(), "checkmark.circle.fill");
    env().advance(0.5);
    EXPECT_FALSE(page.importResult());
    // The second result's own task comes due here, 3.5 s after the first import, and finds the
    // mark already cleared.
    env().advance(2);
    EXPECT_FALSE(page.importResult());
    EXPECT_FALSE(page.exportResult());
}

// A file that cannot be imported says why on the page, and keeps saying it after the mark has
// faded, until an import succeeds or is cancelled.
TEST_F(GeneralTabContentTest, AnImportThatFailsShowsWhyInTheWindow) {
    GeneralTabContent page;
    page.show();
    const QString bad = QDir(env().home()).filePath("notes.json"), good = QDir(env().home()).filePath("Wendlow_Settings.json");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This is valid JSON whose version is a string, so the import has to reject the content rather
    // than fail to parse it.
    file.write("{\"version\": \"three\"}");
    // Closing flushes the bytes, so the import reads the complete file.
    file.close();
    desktop().filePanels.scriptAnswers({good});
    // The good file is made by the page's own export, so the last step also checks that an export
    // can be imported again.
    page.exportButton()->click();
    ASSERT_TRUE(QFile::exists(good));

    EXPECT_FALSE(page.importFailure()->isVisible());
    // The steps share one page, and the order counts: the cancel clears the notice left by the
    // missing file, and the second bad file brings it back so that the final import has something
    // to clear.
    const struct {
        QString answer;
        QString reason;  // what the notice begins with; empty: hidden
    } steps[] = {
        {bad, "This is not a Wendlow settings backup, or it is damaged ("},
        {QDir(env().home()).filePath("gone.json"), "The file could not be read: "},
        {QString(), ""},
        {bad, "This is not a Wendlow settings backup"},
        {good, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.answer.toStdString());
        desktop().filePanels.scriptAnswers({step.answer});
        page.importButton()->click();
        // One second past the mark's lifetime, so each step also begins with no mark left from the
        // one before.
        env().advance(GeneralTabContent::resultMarkSeconds + 1);
        EXPECT_EQ(page.importFailure()->isVisible(), !step.reason.isEmpty()) << "it stays after the mark has gone";
        if (!step.reason.isEmpty()) {
            // Only the beginning is compared, as the rest carries the detail of the particular
            // failure.
            EXPECT_TRUE(page.importFailure()->text().startsWith(step.reason)) << page.importFailure()->text().toStdString();
        }
    }
}

}  // namespace
