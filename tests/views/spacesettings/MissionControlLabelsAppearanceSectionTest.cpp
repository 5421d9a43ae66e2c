/*
 * Tests the settings section that styles the Mission Control labels, together with its preview.
 * Controls write to the shared settings, and the section's rows, menu and cards follow changes
 * made there, so the tests push from either side and look at the other. Much depends on whether
 * the desktop has an overview: with it there are preset cards and a third label style, without it
 * a plain list of options.
 */
#include "views/spacesettings/MissionControlLabelsAppearanceSection.h"

#include "services/settings/SettingsManager.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/settingskit/SettingsSliderRow.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/spacesettings/MissionControlLabelPreview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>

using namespace wendlow;
using Section = MissionControlLabelsAppearanceSection;

namespace WENDLOW_UNIT {

class MissionControlLabelsAppearanceSectionTest : public test::WendlowTest {
protected:
    // Edits the desktop's capability values in place. The tests call it before building a section,
    // which picks its layout from this flag.
    void setOverview(bool on) {
        desktop().capabilities.edit([on](platform::CapabilityValues& v) { v.hasDesktopOverview = on; });
    }
    // Asks whether the row would be visible if the section were, so a row inside a collapsed
    // parent counts as not shown. A row that does not exist counts the same.
    static bool shown(Section& section, const char* label) {
        SettingsRow* row = section.row(QString::fromUtf8(label));
        return row && row->isVisibleTo(&section);
    }
};

TEST_F(MissionControlLabelsAppearanceSectionTest, PresetsApplyTheirValuesAndMatchWithoutWidthOrOpacity) {
    setOverview(true);
    Section section;
    section.show();
    SettingsManager& s = SettingsManager::shared();
    ASSERT_EQ(s.currentMCLabelPreset(), MCLabelPreset::framed);
    EXPECT_EQ(Section::presetRowLabel(), "All options");
    EXPECT_EQ(section.presetCards().size(), 4);

    s.setMcPreviewBorderWidth(5);
    EXPECT_EQ(s.currentMCLabelPreset(), MCLabelPreset::framed);  // width is not compared
    // This preset sets the opacity but leaves the width of 5 alone, whereas Bold and Framed below
    // bring their own widths, 4 and 3.
    static_cast<QAbstractButton*>(section.presetCards()[1])->click();                             // Names only
    EXPECT_EQ(s.mcPreviewBorderWidth(), 5);
    EXPECT_EQ(Section::opacityText(s.mcLabelsBgOpacity()), "90%");
    static_cast<QAbstractButton*>(section.presetCards()[3])->click();  // Bold
    EXPECT_EQ(s.mcPreviewBorderWidth(), 4);
    EXPECT_EQ(Section::opacityText(s.mcLabelsBgOpacity()), "85%");
    static_cast<QAbstractButton*>(section.presetCards()[0])->click();  // Framed
    EXPECT_EQ(s.mcPreviewBorderWidth(), 3);
    EXPECT_EQ(Section::opacityText(s.mcLabelsBgOpacity()), "100%");

    // "Fill preview" is Bold only with the borders on.
    Section::setLabelStyle(2);
    // The settings still hold Framed's width of 3 and opacity of 100%, not Bold's 4 and 85%. They
    // match Bold all the same, since neither value takes part in the comparison.
    EXPECT_EQ(s.currentMCLabelPreset(), MCLabelPreset::bold);
    s.setMcPreviewBordersEnabled(false);
    // With no preset matching, the result is empty and the preset row is found under "Custom
    // look".
    EXPECT_FALSE(s.currentMCLabelPreset());
    EXPECT_EQ(section.row("Custom look")->label(), "Custom look");
}

TEST_F(MissionControlLabelsAppearanceSectionTest, LabelStyleOnBothLayouts) {
    SettingsManager& s = SettingsManager::shared();
    for (bool overview : {true, false}) {
        SCOPED_TRACE(overview);
        setOverview(overview);
        // Both flags are set again on each pass because the menu choice further down clears them.
        s.setMcLabelsCoverDesktopNames(true);  // "Below preview", stored
        s.setMcLabelsFullScreen(false);
        Section section;
        section.show();
        QComboBox* menu = section.labelStyleMenu();
        EXPECT_EQ(menu->count(), overview ? 3 : 2);
        // Without an overview the menu has no "Below preview" entry, so the stored flag is passed
        // over and the full-screen flag decides. With an overview, "Below preview" wins even when
        // both flags are set, as the next check shows.
        EXPECT_EQ(menu->currentText(), overview ? "Below preview" : "Inside preview");
        s.setMcLabelsFullScreen(true);
        EXPECT_EQ(menu->currentText(), overview ? "Below preview" : "Fill preview");
        // Choosing either offered style writes both flags.
        menu->activated(0);
        EXPECT_FALSE(s.mcLabelsCoverDesktopNames());
        EXPECT_FALSE(s.mcLabelsFullScreen());
        EXPECT_EQ(menu->currentText(), "Inside preview");
        // Older layout: no cards, options and preview always shown; newer: behind Customize.
        EXPECT_EQ(section.presetCards().isEmpty(), !overview);
        EXPECT_EQ(shown(section, "Label style"), !overview);
        // Hidden at first in both layouts, though only the newer one can reveal it, through the
        // customize button.
        EXPECT_EQ(shown(section, "Colored preview borders"), false);
        if (overview) {
            section.customizeButton()->click();
            EXPECT_TRUE(shown(section, "Label style"));
            EXPECT_EQ(section.customizeButton()->text(), "Hide options");
            EXPECT_TRUE(shown(section, "Colored preview borders"));
        }
        EXPECT_TRUE(section.preview());
    }
}

TEST_F(MissionControlLabelsAppearanceSectionTest, DependentRowsHideWithTheirValuesKept) {
    setOverview(true);
    SettingsManager& s = SettingsManager::shared();
    s.setMcLabelsPosition(MCLabelPosition::top);
    s.setMcPreviewBorderWidth(6);
    Section section;
    section.show();
    section.toggleAllOptions();
    // Each flip takes true to mean that the row should be shown. Background and text color give
    // way to the space's own color, so their setting is negated; label position goes away under
    // style 2, where the label fills the preview.
    const struct {
        const char* row;
        std::function<void(bool)> flip;
    } steps[] = {
        {"Border thickness", [&](bool on) { s.setMcPreviewBordersEnabled(on); }},
        {"Background", [&](bool on) { s.setMcLabelsUseSpaceColor(!on); }},
        {"Text color", [&](bool on) { s.setMcLabelsUseSpaceColor(!on); }},
        {"Label position", [&](bool on) { Section::setLabelStyle(on ? 0 : 2); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        step.flip(false);
        EXPECT_TRUE(section.row(step.row)->isHidden());
        step.flip(true);
        EXPECT_FALSE(section.row(step.row)->isHidden());
    }
    // Hiding a row must not reset its value, so both still hold what was stored before the section
    // was built.
    EXPECT_EQ(s.mcLabelsPosition(), MCLabelPosition::top);
    EXPECT_EQ(s.mcPreviewBorderWidth(), 6);
    // "Label among windows" shows the opposite of what is stored.
    auto* among = qobject_cast<SettingsSwitchRow*>(section.row("Label among windows"));
    EXPECT_EQ(among->isOn(), !s.mcLabelsHideLargeLabels());
    // Flipping the switch and comparing again checks the inversion on writing as well as on
    // reading.
    among->setOn(!among->isOn());
    EXPECT_EQ(among->isOn(), !s.mcLabelsHideLargeLabels());
}

TEST_F(MissionControlLabelsAppearanceSectionTest, ValueTexts) {
    const struct {
        // 0.29 and 0.57 times 100 fall just below 29 and 57 in floating point, so cutting off the
        // decimals would show 28% and 56%. Rounding is needed, and 0.005 lands on a half that goes
        // up to 1%.
        double value;
        const char* opacity;
    } opacities[] = {{0.29, "29%"}, {0.57, "57%"}, {0.85, "85%"}, {0.9, "90%"}, {1.0, "100%"}, {0.0, "0%"}, {0.005, "1%"}};
    for (const auto& c : opacities) EXPECT_EQ(Section::opacityText(c.value), c.opacity) << c.value;
    EXPECT_EQ(Section::borderWidthText(3), "3 pt");
    EXPECT_EQ(Section::borderWidthText(3.5), "3.5 pt");
    EXPECT_EQ(Section::fontScaleText(1.1), "1.1x");
    EXPECT_EQ(Section::fontScaleText(0.4), "0.4x");
}

// The settings build up from step to step, so the order matters. At scale 2.0 the plain label
// measures 22 and the filled one 48. The argument says whether the overview's layout applies: with
// it, "below" overrides the fill and gives 22; without it, the fill stands and gives 48.
TEST_F(MissionControlLabelsAppearanceSectionTest, PreviewSampleFollowsTheSettings) {
    SettingsManager& s = SettingsManager::shared();
    EXPECT_EQ(MissionControlLabelPreview::sampleText(), "Work");
    s.setMcLabelsShowIndex(true);
    s.setMcLabelsIconStyle(MCLabelIconStyle::iconAndName);
    EXPECT_EQ(MissionControlLabelPreview::sampleText(), "(1) 🎯 Work");
    s.setMcLabelsIconStyle(MCLabelIconStyle::iconOnly);
    s.setMcLabelsFontScale(2.0);
    EXPECT_DOUBLE_EQ(MissionControlLabelPreview::sampleFontSize(true), 22);
    s.setMcLabelsFullScreen(true);
    EXPECT_DOUBLE_EQ(MissionControlLabelPreview::sampleFontSize(true), 48);
    s.setMcLabelsCoverDesktopNames(true);  // below, on the overview's own layout: no fill
    EXPECT_DOUBLE_EQ(MissionControlLabelPreview::sampleFontSize(true), 22);
    EXPECT_DOUBLE_EQ(MissionControlLabelPreview::sampleFontSize(false), 48);
}

}  // namespace
