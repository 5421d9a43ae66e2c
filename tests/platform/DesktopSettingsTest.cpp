#include "platform/DesktopSettings.h"

#include "platform/sim/SimServices.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace wendlow::platform {
namespace WENDLOW_UNIT {

const QString kColorScheme = QStringLiteral("org.gnome.desktop.interface color-scheme");
const QString kBanners = QStringLiteral("org.gnome.desktop.notifications show-banners");
const QString kNightLight = QStringLiteral("org.gnome.settings-daemon.plugins.color night-light-enabled");

// Which command turns each setting on, for the tool sets of the common desktops.
TEST(DesktopSettingsTest, AvailabilityFollowsTheToolsPresent) {
    using S = DesktopSetting;
    const DesktopCommand none;
    const struct {
        const char* desktop;
        DesktopTools tools;
        DesktopCommand mute, dark, focus, night;
    } cases[] = {
        {"bare X session", {}, none, none, none, none},
        {"PulseAudio only", {{"pactl"}, {}}, {"pactl", {"set-sink-mute", "@DEFAULT_SINK@", "1"}}, none, none, none},
        {"PipeWire and PulseAudio",
         {{"wpctl", "pactl"}, {}},
         {"wpctl", {"set-mute", "@DEFAULT_AUDIO_SINK@", "1"}}, none, none, none},
        {"GNOME",
         {{"wpctl", "gsettings"}, {kColorScheme, kBanners, kNightLight}},
         {"wpctl", {"set-mute", "@DEFAULT_AUDIO_SINK@", "1"}},
         {"gsettings", {"set", "org.gnome.desktop.interface", "color-scheme", "prefer-dark"}},
         {"gsettings", {"set", "org.gnome.desktop.notifications", "show-banners", "false"}},
         {"gsettings", {"set", "org.gnome.settings-daemon.plugins.color", "night-light-enabled", "true"}}},
        {"gsettings without the GNOME schemas", {{"gsettings"}, {}}, none, none, none, none},
        {"schemas without the gsettings tool", {{}, {kColorScheme, kBanners}}, none, none, none, none},
        {"KDE Plasma",
         {{"pactl", "plasma-apply-colorscheme"}, {}},
         {"pactl", {"set-sink-mute", "@DEFAULT_SINK@", "1"}},
         {"plasma-apply-colorscheme", {"BreezeDark"}}, none, none},
    };
    for (const auto& c : cases) {
        const auto command = [&c](S s) { return desktopWriteCommand(c.tools, s, true).value_or(DesktopCommand{}); };
        EXPECT_EQ(command(S::audioMuted), c.mute) << c.desktop;
        EXPECT_EQ(command(S::darkStyle), c.dark) << c.desktop;
        EXPECT_EQ(command(S::notificationsPaused), c.focus) << c.desktop;
        EXPECT_EQ(command(S::nightLight), c.night) << c.desktop;
    }
}

TEST(DesktopSettingsTest, ReadingTellsOnFromOffAndUnknown) {
    using S = DesktopSetting;
    const DesktopTools gnome{{"wpctl", "gsettings"}, {kColorScheme}};
    const DesktopTools pulse{{"pactl", "plasma-apply-colorscheme"}, {}};
    const struct {
        const DesktopTools* tools;
        S setting;
        const char* output;
        std::optional<bool> on;
    } cases[] = {
        {&gnome, S::audioMuted, "Volume: 0.40 [MUTED]\n", true},
        {&gnome, S::audioMuted, "Volume: 0.40\n", false},
        {&gnome, S::audioMuted, "", std::nullopt},
        {&pulse, S::audioMuted, "Mute: yes\n", true},
        {&pulse, S::audioMuted, "Mute: no\n", false},
        {&gnome, S::darkStyle, "'prefer-dark'\n", true},
        {&gnome, S::darkStyle, "'prefer-light'\n", false},
        {&pulse, S::darkStyle, " * BreezeDark (current color scheme)\n * BreezeLight\n", true},
        {&pulse, S::darkStyle, " * BreezeDark\n * BreezeLight (current color scheme)\n", false},
        {&pulse, S::darkStyle, "nothing\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopReadResult(*c.tools, c.setting, c.output), c.on) << c.output;
}

// The probe looks for the programs and asks gsettings which keys it can write, once.
TEST(DesktopSettingsTest, TheProbeFindsProgramsAndWritableKeys) {
    sim::SimProcesses processes;
    processes.setResponder([](const QString&, const QStringList& args) {
        ProcessResult r;
        r.started = true;
        // GNOME without night light: that schema is missing.
        r.exitCode = args.value(1).contains(QStringLiteral("plugins.color")) ? 1 : 0;
        r.standardOutput = r.exitCode == 0 ? "true\n" : "";
        return r;
    });
    CommandDesktopSettings settings(&processes);
    bool done = false;
    settings.probe([](const QString& program) { return program == "gsettings" || program == "wpctl" ? "/usr/bin/" + program : QString(); },
                   [&done] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(settings.tools(), (DesktopTools{{"gsettings", "wpctl"}, {kColorScheme, kBanners}}));
    EXPECT_TRUE(settings.offers(DesktopSetting::darkStyle));
    EXPECT_FALSE(settings.offers(DesktopSetting::nightLight));
    for (const auto& run : processes.runs()) {
        EXPECT_EQ(run.first, "gsettings");
        EXPECT_EQ(run.second.first(), "writable");
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::platform
