#include "views/common/AppPalette.h"

#include "services/core/AppearanceManager.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QSignalSpy>

namespace wendlow {
namespace WENDLOW_UNIT {

class AppPaletteTest : public test::WendlowTest {
protected:
    // The application palette outlives the test; the next one starts from the system's.
    void TearDown() override {
        SettingsManager::shared().setAppearanceMode(AppearanceMode::system);
        test::WendlowTest::TearDown();
    }
    static bool paletteIsDark() { return QApplication::palette().color(QPalette::Window).lightness() < 128; }
};

TEST_F(AppPaletteTest, TheForcedAppearanceSetsThePaletteAndFollowingTheSystemRestoresIt) {
    const QColor system = QApplication::palette().color(QPalette::Window);
    AppPalette::follow();
    SettingsManager::shared().setAppearanceMode(AppearanceMode::dark);
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
    EXPECT_GT(QApplication::palette().color(QPalette::ButtonText).lightness(), 200);
    SettingsManager::shared().setAppearanceMode(AppearanceMode::light);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 200);
    EXPECT_LT(QApplication::palette().color(QPalette::Text).lightness(), 80);
    SettingsManager::shared().setAppearanceMode(AppearanceMode::system);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), system);
}

// The stored raw value is read before anything is drawn, whichever object is made first, and
// a later choice turns the palette and every view that follows isDarkMode together, at once.
TEST_F(AppPaletteTest, AStoredDarkAppearanceIsTheAppsFromTheStartAndAChoiceTurnsEverythingAtOnce) {
    env().defaults().setValue(QStringLiteral("appearanceMode"), QStringLiteral("Dark"));
    AppPalette::follow();
    EXPECT_EQ(SettingsManager::shared().appearanceMode(), AppearanceMode::dark);
    EXPECT_TRUE(paletteIsDark());
    EXPECT_TRUE(AppearanceManager::shared().isDarkMode());

    const struct {
        AppearanceMode mode;
        bool systemDark;
        bool dark;
    } steps[] = {
        {AppearanceMode::light, false, false},
        {AppearanceMode::dark, false, true},
        {AppearanceMode::system, false, false},
        {AppearanceMode::system, true, true},  // the desktop turned dark
        {AppearanceMode::light, true, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << int(step.mode) << " system dark " << step.systemDark);
        if (desktop().appearance.systemIsDark() != step.systemDark) {
            desktop().appearance.setSystemDark(step.systemDark);
            env().advance(0.1);
        }
        bool paletteSeen = step.dark;
        QMetaObject::Connection seen = QObject::connect(
            &AppearanceManager::shared(), &AppearanceManager::isDarkModeChanged, [&](bool) { paletteSeen = paletteIsDark(); });
        SettingsManager::shared().setAppearanceMode(step.mode);
        QObject::disconnect(seen);
        EXPECT_EQ(AppearanceManager::shared().isDarkMode(), step.dark) << "no wait for a theme notification";
        EXPECT_EQ(paletteIsDark(), step.dark);
        EXPECT_EQ(paletteSeen, step.dark) << "views turning with isDarkMode find the new palette";
    }
}

}  // namespace
}  // namespace wendlow
