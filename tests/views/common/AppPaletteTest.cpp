/*
 * Checks that the application palette follows the appearance setting and that its colours can be
 * read. Two tests call AppPalette::follow, choose modes through SettingsManager and compare the
 * application palette, and in one of them AppearanceManager too, with what the mode asks for. The
 * third changes no mode: it takes the light and dark colours directly, blends each text colour
 * over its background and measures the contrast.
 */
#include "views/common/AppPalette.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/common/Tone.h"

#include "services/core/AppearanceManager.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QSignalSpy>

#include <functional>

namespace wendlow {
namespace WENDLOW_UNIT {

class AppPaletteTest : public test::WendlowTest {
protected:
    // The application palette outlives the test; the next one starts from the system's.
    void TearDown() override {
        // Reset before the base tear-down, while the test's own surroundings still stand.
        SettingsManager::shared().setAppearanceMode(AppearanceMode::system);
        test::WendlowTest::TearDown();
    }
    // Lightness runs from 0 to 255, so the window colour counts as dark in the lower half.
    static bool paletteIsDark() { return QApplication::palette().color(QPalette::Window).lightness() < 128; }
};

TEST_F(AppPaletteTest, TheForcedAppearanceSetsThePaletteAndFollowingTheSystemRestoresIt) {
    // Taken before follow() can touch the palette, so it is the desktop's own colour to compare
    // with at the end.
    const QColor system = QApplication::palette().color(QPalette::Window);
    AppPalette::follow();
    SettingsManager::shared().setAppearanceMode(AppearanceMode::dark);
    // The limits 80 and 200 lie far apart, so a middling grey passes as neither dark nor light
    // while the exact shades stay free to change.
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
    // Written straight to the stored settings and not through the setter, so the dark mode below
    // can only come from reading the stored value.
    env().defaults().setValue(QStringLiteral("appearanceMode"), QStringLiteral("Dark"));
    AppPalette::follow();
    EXPECT_EQ(SettingsManager::shared().appearanceMode(), AppearanceMode::dark);
    EXPECT_TRUE(paletteIsDark());
    EXPECT_TRUE(AppearanceManager::shared().isDarkMode());

    // The order matters, as each step starts from the state the one before it left. The fourth
    // keeps the mode at system and only turns the desktop dark; the fifth shows that a forced
    // light wins over that dark desktop.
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
        // Only a turn of the desktop is given time to arrive. The mode chosen further down gets
        // none, so its effect has to be there when the setter returns.
        if (desktop().appearance.systemIsDark() != step.systemDark) {
            desktop().appearance.setSystemDark(step.systemDark);
            env().advance(0.1);
        }
        // Starts at the expected value because a step may send no signal: in the fourth, the
        // desktop has already turned everything dark before the connection is made.
        bool paletteSeen = step.dark;
        // Reads the palette at the moment the signal arrives. If the signal came before the
        // palette was set, this would record the old colours even though the checks after the call
        // pass.
        QMetaObject::Connection seen = QObject::connect(
            &AppearanceManager::shared(), &AppearanceManager::isDarkModeChanged, [&](bool) { paletteSeen = paletteIsDark(); });
        SettingsManager::shared().setAppearanceMode(step.mode);
        // The lambda refers to this round's paletteSeen, so a connection left in place would write
        // to a dead variable in the next round.
        QObject::disconnect(seen);
        EXPECT_EQ(AppearanceManager::shared().isDarkMode(), step.dark) << "no wait for a theme notification";
        EXPECT_EQ(paletteIsDark(), step.dark);
        EXPECT_EQ(paletteSeen, step.dark) << "views turning with isDarkMode find the new palette";
    }
}


// Text reads over what it is drawn on, in light and dark: 4.5:1 for every text role on each
// background it meets (3:1 for the large tone words), white on a control filled with a tone.
// Disabled text alone may be fainter.
TEST_F(AppPaletteTest, EveryTextRoleReadsOnItsBackgroundInLightAndDark) {
    // Colours are held as functions of dark, so one entry serves both appearances. An entry that
    // gives no minimum is held to 4.5.
    struct Pair {
        const char* what;
        std::function<QColor(bool dark)> text, background;
        double minimum = 4.5;
    };
    auto app = [](const DynamicColor& (*role)()) {
        return [role](bool dark) { return qColor(dark ? role().dark : role().light); };
    };
    // Builds the palette for the asked appearance without making it the application's, so the test
    // leaves the running palette alone.
    auto palette = [](QPalette::ColorRole role) {
        return [role](bool dark) { return AppPalette::palette(dark).color(role); };
    };
    auto fixed = [](QColor c) { return [c](bool) { return c; }; };
    // Filled with 12 app pairs (3 texts on 4 backgrounds), 9 palette pairs, 2 for each of the 3
    // tones and 1 for the accent: 28 pairs, or 56 checks over light and dark.
    QList<Pair> pairs;
    for (auto text : {&AppColors::textPrimary, &AppColors::textSecondary, &AppColors::textTertiary})
        for (auto background : {&AppColors::background, &AppColors::surfaceBackground, &AppColors::cardBackground,
                                &AppColors::fieldBackground})
            pairs.append({"an app text colour on an app background", app(text), app(background)});
    // The first pair is spelled out to give the list its element type; the bare braces after it
    // are converted to that type.
    for (auto [text, background] : {std::pair{QPalette::WindowText, QPalette::Window}, {QPalette::Text, QPalette::Base},
                                    {QPalette::Text, QPalette::AlternateBase}, {QPalette::ButtonText, QPalette::Button},
                                    {QPalette::PlaceholderText, QPalette::Base}, {QPalette::Link, QPalette::Base},
                                    {QPalette::Link, QPalette::Window}, {QPalette::ToolTipText, QPalette::ToolTipBase},
                                    {QPalette::HighlightedText, QPalette::Highlight}})
        pairs.append({"a palette text role on its background", palette(text), palette(background)});
    for (Tone tone : {Tone::Spaces, Tone::Windows, Tone::Both}) {
        const auto fill = [tone](bool dark) {
            return qColor(dark ? toneFillBehindWhite(tone).dark : toneFillBehindWhite(tone).light);
        };
        pairs.append({"white on a tone's fill", fixed(Qt::white), fill});
        const auto word = [tone](bool dark) { return qColor(dark ? toneColor(tone).dark : toneColor(tone).light); };
        // The tone's own colour is the text here, not the fill made to go behind white, and it has
        // the lower limit of 3.
        pairs.append({"a large tone word on the window", word, app(&AppColors::background), 3});
    }
    // No tone at all selects the accent's fill.
    pairs.append({"white on the accent's fill", fixed(Qt::white), [](bool dark) {
                      return qColor(dark ? toneFillBehindWhite(std::nullopt).dark : toneFillBehindWhite(std::nullopt).light);
                  }});
    for (const Pair& pair : pairs) {
        for (bool dark : {false, true}) {
            const QColor background = pair.background(dark);
            // A text colour may be translucent, so it is blended over its background first; the
            // contrast is then that of the colour really seen.
            const QColor text = composite(pair.text(dark), background);
            EXPECT_GE(contrastRatio(text, background), pair.minimum)
                << pair.what << (dark ? " in dark: " : " in light: ") << pair.text(dark).name(QColor::HexArgb).toStdString()
                << " on " << background.name().toStdString();
        }
    }
}

}  // namespace
}  // namespace wendlow
