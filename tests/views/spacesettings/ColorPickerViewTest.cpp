/*
 * Checks which swatch the colour picker marks, which name it shows and what a click does. With no
 * stored index the position picks the colour; otherwise the stored index decides. Clicks write to
 * the shared settings, so results are read back there as well as from the picker.
 */
#include "views/spacesettings/ColorPickerView.h"

#include "services/settings/SettingsManager.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace wendlow;

namespace WENDLOW_UNIT {

class ColorPickerViewTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
    }
};

TEST_F(ColorPickerViewTest, MarksAndNamesWhatTheIndexResolvesTo) {
    // Automatic colours repeat after eight: position 8 marks index 7 and position 9 is back at 0.
    // A stored index outside 0 to 17 marks no swatch, yet its caption wraps by 18, so 20 leaves 2,
    // Teal, and 18 leaves 0, Purple.
    const struct {
        qint64 position;
        std::optional<qint64> stored;
        std::optional<int> marked;
        const char* caption;
    } cases[] = {
        {1, std::nullopt, 0, "Purple"},  {3, std::nullopt, 2, "Teal"},      {8, std::nullopt, 7, "Pink"},
        {9, std::nullopt, 0, "Purple"},  {0, std::nullopt, 0, "Purple"},    {2, 17, 17, "Charcoal"},
        {2, 0, 0, "Purple"},             {2, 20, std::nullopt, "Teal"},     {2, -1, std::nullopt, "Blue"},
        {2, 18, std::nullopt, "Purple"}, {2, std::numeric_limits<qint64>::min(), std::nullopt, "Indigo"},
        {2, std::numeric_limits<qint64>::max(), std::nullopt, "Pink"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " / " << (c.stored ? *c.stored : -99));
        // Passing nullopt clears what the previous case stored for the same space, so the position
        // decides again.
        SettingsManager::shared().setColorIndex(c.stored, 5);
        ColorPickerView picker(5, c.position, true);
        EXPECT_EQ(picker.markedIndex(), c.marked);
        EXPECT_EQ(picker.captionLabel()->text(), c.caption);
    }
}

TEST_F(ColorPickerViewTest, PopoverChoicesCloseItEmbeddedOnesMoveTheMark) {
    int dismissed = 0;
    ColorPickerView popover(6, 3, false, [&] { ++dismissed; });
    EXPECT_EQ(popover.width(), ColorPickerView::popoverWidth);
    // Choosing the marked automatic colour stores it, so it no longer follows the position.
    QTest::mouseClick(static_cast<QAbstractButton*>(popover.swatches()[2]), Qt::LeftButton);
    EXPECT_EQ(SettingsManager::shared().colorIndex(6), 2);
    EXPECT_EQ(dismissed, 1);
    QTest::mouseClick(static_cast<QAbstractButton*>(popover.resetButton()), Qt::LeftButton);
    EXPECT_FALSE(SettingsManager::shared().colorIndex(6));
    EXPECT_EQ(dismissed, 2);

    ColorPickerView embedded(6, 3, true, [&] { ++dismissed; });
    // Index 4 is among the eight automatic colours and 11 lies past them.
    for (int index : {4, 11}) {
        QTest::mouseClick(static_cast<QAbstractButton*>(embedded.swatches()[index]), Qt::LeftButton);
        EXPECT_EQ(embedded.markedIndex(), index);
        EXPECT_EQ(embedded.captionLabel()->text(), QString::fromLatin1(spaceColorPalette[size_t(index)].name));
    }
    EXPECT_EQ(dismissed, 2);
}

}  // namespace
