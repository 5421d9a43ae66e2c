/*
 * Clicks a switch row once enabled and once disabled, and checks that only the enabled one flips
 * and reports it.
 */
#include "views/settingskit/SettingsSwitchRow.h"

#include "support/TestEnvironment.h"
#include "views/common/VisibleSwitchToggleStyle.h"

#include <QMouseEvent>
#include <QTest>

namespace wendlow {
namespace WENDLOW_UNIT {

class SettingsSwitchRowTest : public test::WendlowTest {};

TEST_F(SettingsSwitchRowTest, AClickFlipsAnEnabledSwitchOnly) {
    for (bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "disabled" : "enabled");
        SettingsSwitchRow row(QStringLiteral("Show labels"), true, {}, disabled);
        row.resize(500, 42);
        row.show();
        QList<bool> changes;
        QObject::connect(&row, &SettingsSwitchRow::toggled, [&](bool on) { changes.append(on); });
        // Aims at the drawn switch, which may cover only part of the toggle widget.
        const QPoint centre = row.toggle()->switchRect().center().toPoint();
        QTest::mouseClick(row.toggle(), Qt::LeftButton, {}, centre);
        // The switch starts on: the click turns an enabled one off, and a disabled one stays on,
        // so the expected state equals the flag.
        EXPECT_EQ(row.isOn(), disabled);
        EXPECT_EQ(changes, disabled ? QList<bool>{} : QList<bool>{false});
        EXPECT_EQ(row.toggle()->accessibleName(), QStringLiteral("Show labels"));
    }
}

}  // namespace
}  // namespace wendlow
