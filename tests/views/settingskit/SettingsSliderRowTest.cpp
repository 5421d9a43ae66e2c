/*
 * Checks how a slider row maps whole slider positions to stepped values, and that its slider and
 * value text keep fixed widths. Moving the slider emits valueChanged, while setValue() from
 * outside updates the row silently, so the two ways in must not be confused.
 */
#include "views/settingskit/SettingsSliderRow.h"

#include "support/TestEnvironment.h"

#include <QLabel>
#include <QSlider>

namespace wendlow {
namespace WENDLOW_UNIT {

class SettingsSliderRowTest : public test::WendlowTest {};

TEST_F(SettingsSliderRowTest, TheSliderMovesInStepsAndTheTextFollows) {
    // Starts at 3 in a range of 1 to 8 with steps of 0.5, so one slider position is worth 0.5: 3
    // becomes 3.5.
    SettingsSliderRow row(QStringLiteral("Border width"), 3, 1, 8, 0.5,
                          [](double v) { return QString::number(v, 'f', 1) + QStringLiteral(" pt"); });
    QList<double> values;
    QObject::connect(&row, &SettingsSliderRow::valueChanged, [&](double v) { values.append(v); });
    EXPECT_EQ(row.valueText(), QStringLiteral("3.0 pt"));
    EXPECT_EQ(row.slider()->width(), 110);
    EXPECT_EQ(row.valueLabel()->width(), 50);

    row.slider()->setValue(row.slider()->value() + 1);  // one step while dragging
    EXPECT_EQ(values, QList<double>{3.5});
    EXPECT_EQ(row.valueText(), QStringLiteral("3.5 pt"));

    row.setValue(100);  // shown from elsewhere: clamped, nothing reported
    EXPECT_DOUBLE_EQ(row.value(), 8);
    EXPECT_EQ(values.size(), 1);
    // Values snap to the nearest step: 2.3 is 0.2 away from 2.5 but 0.3 away from 2.0.
    row.setValue(2.3);
    EXPECT_DOUBLE_EQ(row.value(), 2.5);
}

TEST_F(SettingsSliderRowTest, AWideValueTextKeepsItsFrame) {
    // The formatter ignores the number and returns a text too wide for the label, which must
    // neither widen nor push the slider.
    SettingsSliderRow row(QStringLiteral("Scale"), 1, 0, 2, 0.1, [](double) { return QStringLiteral("a very long value"); });
    row.resize(500, 42);
    row.show();
    const QRect slider = row.slider()->geometry();
    EXPECT_EQ(row.valueLabel()->width(), 50);
    row.setValue(1.5);
    EXPECT_EQ(row.slider()->geometry(), slider);
}

}  // namespace
}  // namespace wendlow
