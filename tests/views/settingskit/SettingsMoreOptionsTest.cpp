/*
 * Clicks the header of a collapsible block twice and checks that its content starts hidden,
 * appears and hides again.
 */
#include "views/settingskit/SettingsMoreOptions.h"

#include "support/TestEnvironment.h"
#include "views/settingskit/SettingsSwitchRow.h"

#include <QTest>

namespace wendlow {
namespace WENDLOW_UNIT {

class SettingsMoreOptionsTest : public test::WendlowTest {};

TEST_F(SettingsMoreOptionsTest, MoreOptionsStartClosedAndEachClickToggles) {
    SettingsMoreOptions more(QStringLiteral("More options"));
    more.addRow(new SettingsSwitchRow(QStringLiteral("Hidden"), false));
    more.show();
    EXPECT_FALSE(more.isOpen());
    EXPECT_FALSE(more.content()->isVisible());
    // The click goes to the header widget itself, so the header's own mouse handling is tested,
    // not just a setter.
    QTest::mouseClick(more.header(), Qt::LeftButton);
    EXPECT_TRUE(more.content()->isVisible());
    QTest::mouseClick(more.header(), Qt::LeftButton);
    EXPECT_FALSE(more.isOpen());
}

}  // namespace
}  // namespace wendlow
