#include "views/common/AppPalette.h"

#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <QApplication>

namespace wendlow {
namespace {

class AppPaletteTest : public test::WendlowTest {};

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

}  // namespace
}  // namespace wendlow
