/*
 * Checks the two things a segmented control takes from outside: the colour of its selected segment
 * and a mouse click. The colour comes from the tone scope around the control, with the accent
 * colour when the scope has no tone. The click is sent as a press and a release to the centre of a
 * segment, and must change the index, the signal and the accessible description together.
 */
#include "views/settingskit/SettingsSegmentedControl.h"

#include "services/core/AppColors.h"
#include "support/TestEnvironment.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsToneScope.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace wendlow {
namespace WENDLOW_UNIT {

class SettingsSegmentedControlTest : public test::WendlowTest {};

TEST_F(SettingsSegmentedControlTest, TheSelectedSegmentTakesThePageTone) {
    struct Case {
        std::optional<Tone> tone;
        QColor expected;
    };
    for (const Case& c : QList<Case>{{std::nullopt, qColor(AppColors::accent())},
                                     {Tone::Spaces, qColor(toneColor(Tone::Spaces))},
                                     {Tone::Windows, qColor(toneColor(Tone::Windows))}}) {
        auto* control = new SettingsSegmentedControl({QStringLiteral("Off"), QStringLiteral("Icon"), QStringLiteral("Both")}, 1);
        // The control exists before its scope, so it has to take the colour from its surroundings
        // later than in its constructor.
        SettingsToneScope scope(c.tone, control);
        EXPECT_EQ(control->selectedColor(), c.expected);
    }
}

TEST_F(SettingsSegmentedControlTest, AClickOnASegmentChoosesIt) {
    // Starts on index 2, so that choosing index 0 is a real change and must be reported.
    SettingsSegmentedControl control({QStringLiteral("Top"), QStringLiteral("Centre"), QStringLiteral("Bottom")}, 2);
    control.resize(control.sizeHint());
    control.show();
    QList<int> chosen;
    QObject::connect(&control, &SettingsSegmentedControl::selectedIndexChanged, [&](int i) { chosen.append(i); });
    const QPointF centre = control.segmentRect(0).center();
    // The held buttons differ: the left button is down during the press and no longer held in the
    // release.
    QMouseEvent press(QEvent::MouseButtonPress, centre, control.mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, centre, control.mapToGlobal(centre), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(&control, &press);
    QCoreApplication::sendEvent(&control, &release);
    EXPECT_EQ(control.selectedIndex(), 0);
    // Press and release together report the choice once, not once each.
    EXPECT_EQ(chosen, QList<int>{0});
    EXPECT_EQ(control.accessibleDescription(), QStringLiteral("Top"));
}

}  // namespace
}  // namespace wendlow
