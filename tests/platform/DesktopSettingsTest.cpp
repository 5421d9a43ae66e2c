/*
 * Checks how four desktop settings are turned into command lines for the tools that are present,
 * and how a tool's output is turned back into a value. The first two tests call plain functions on
 * a tool set and a text, so no program is run. The third drives CommandDesktopSettings over
 * simulated processes: its probe fills the tool set, and offers() answers from what was found. A
 * value read is kept as an on/off flag together with its text, and restoring writes that text.
 */
#include "platform/DesktopSettings.h"

#include "platform/sim/SimServices.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace wendlow::platform {
namespace WENDLOW_UNIT {

// A schema and a key joined by one blank, the form in which a tool set lists the keys that can be
// written.
const QString kColorScheme = QStringLiteral("org.gnome.desktop.interface color-scheme");
const QString kBanners = QStringLiteral("org.gnome.desktop.notifications show-banners");
const QString kNightLight = QStringLiteral("org.gnome.settings-daemon.plugins.color night-light-enabled");

// Which command turns each setting on, for the tool sets of the common desktops.
TEST(DesktopSettingsTest, AvailabilityFollowsTheToolsPresent) {
    using S = DesktopSetting;
    // An empty command stands for a setting that these tools cannot change.
    const DesktopCommand none;
    // Where both sound tools are present, wpctl is chosen before pactl. The gsettings commands
    // need the tool and the key together; the two rows that have only one of them get nothing.
    const struct {
        const char* desktop;
        // The programs found come first, then the writable keys.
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
        // The last argument asks for the setting to be on. For paused notifications this writes
        // "false", because the key says whether banners are shown.
        const auto command = [&c](S s) { return desktopWriteCommand(c.tools, s, true).value_or(DesktopCommand{}); };
        EXPECT_EQ(command(S::audioMuted), c.mute) << c.desktop;
        EXPECT_EQ(command(S::darkStyle), c.dark) << c.desktop;
        EXPECT_EQ(command(S::notificationsPaused), c.focus) << c.desktop;
        EXPECT_EQ(command(S::nightLight), c.night) << c.desktop;
    }
}

// What is read is the value itself, and the command that puts it back writes exactly that.
TEST(DesktopSettingsTest, WhatIsReadIsPutBackAsItWas) {
    using S = DesktopSetting;
    const DesktopTools gnome{{"wpctl", "gsettings"}, {kColorScheme, kBanners}};
    const DesktopTools pulse{{"pactl", "plasma-apply-colorscheme"}, {}};
    const DesktopCommand none;
    // 'prefer-light' and 'default' both read as off, yet each has to come back as itself, which
    // the flag alone could not do. The quotes that gsettings prints are kept, since it accepts
    // them when setting. From the Plasma list the name on the line marked as current is taken,
    // blanks included: "Oxygen Cold". The sound tools' answers are reduced to "1" or "0", the form
    // in which their commands take them.
    const struct {
        const DesktopTools* tools;
        S setting;
        const char* output;
        // No value where the output does not tell the state, as with an empty answer; it must not
        // be taken for off.
        std::optional<DesktopValue> value;
        DesktopCommand putBack;
    } cases[] = {
        {&gnome, S::audioMuted, "Volume: 0.40 [MUTED]\n", DesktopValue{true, "1"},
         {"wpctl", {"set-mute", "@DEFAULT_AUDIO_SINK@", "1"}}},
        {&gnome, S::audioMuted, "Volume: 0.40\n", DesktopValue{false, "0"},
         {"wpctl", {"set-mute", "@DEFAULT_AUDIO_SINK@", "0"}}},
        {&gnome, S::audioMuted, "", std::nullopt, none},
        {&pulse, S::audioMuted, "Mute: yes\n", DesktopValue{true, "1"}, {"pactl", {"set-sink-mute", "@DEFAULT_SINK@", "1"}}},
        {&pulse, S::audioMuted, "Mute: no\n", DesktopValue{false, "0"}, {"pactl", {"set-sink-mute", "@DEFAULT_SINK@", "0"}}},
        {&gnome, S::darkStyle, "'prefer-dark'\n", DesktopValue{true, "'prefer-dark'"},
         {"gsettings", {"set", "org.gnome.desktop.interface", "color-scheme", "'prefer-dark'"}}},
        {&gnome, S::darkStyle, "'prefer-light'\n", DesktopValue{false, "'prefer-light'"},
         {"gsettings", {"set", "org.gnome.desktop.interface", "color-scheme", "'prefer-light'"}}},
        {&gnome, S::darkStyle, "'default'\n", DesktopValue{false, "'default'"},
         {"gsettings", {"set", "org.gnome.desktop.interface", "color-scheme", "'default'"}}},
        {&gnome, S::darkStyle, "\n", std::nullopt, none},
        {&gnome, S::notificationsPaused, "false\n", DesktopValue{true, "false"},
         {"gsettings", {"set", "org.gnome.desktop.notifications", "show-banners", "false"}}},
        {&pulse, S::darkStyle, " * BreezeDark (current color scheme)\n * BreezeLight\n", DesktopValue{true, "BreezeDark"},
         {"plasma-apply-colorscheme", {"BreezeDark"}}},
        {&pulse, S::darkStyle, " * BreezeDark\n * Oxygen Cold (current color scheme)\n", DesktopValue{false, "Oxygen Cold"},
         {"plasma-apply-colorscheme", {"Oxygen Cold"}}},
        {&pulse, S::darkStyle, "nothing\n", std::nullopt, none},
    };
    for (const auto& c : cases) {
        const std::optional<DesktopValue> value = desktopReadResult(*c.tools, c.setting, c.output);
        EXPECT_EQ(value, c.value) << c.output;
        // Without a value there is nothing to put back, so the last column of those rows is not
        // compared.
        if (value) {
            EXPECT_EQ(desktopRestoreCommand(*c.tools, c.setting, *value), c.putBack) << c.output;
        }
    }
    // A value that could not be read puts back the plain other state.
    EXPECT_EQ(desktopRestoreCommand(gnome, S::darkStyle, DesktopValue{false, {}}),
              (DesktopCommand{"gsettings", {"set", "org.gnome.desktop.interface", "color-scheme", "default"}}));
}

// The probe looks for the programs and asks gsettings which keys it can write, once.
TEST(DesktopSettingsTest, TheProbeFindsProgramsAndWritableKeys) {
    // Declared before the settings object, which holds a pointer to it, and so destroyed after it.
    sim::SimProcesses processes;
    // Plays gsettings: args holds "writable", the schema and the key, so index 1 is the schema.
    // value() gives an empty string when there is no such argument.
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
    // Only these two programs are found, so the other tools must not appear in the result.
    settings.probe([](const QString& program) { return program == "gsettings" || program == "wpctl" ? "/usr/bin/" + program : QString(); },
                   [&done] { done = true; });
    // The simulated processes answer at once, so the probe has finished by the time it returns and
    // no event loop is needed.
    EXPECT_TRUE(done);
    EXPECT_EQ(settings.tools(), (DesktopTools{{"gsettings", "wpctl"}, {kColorScheme, kBanners}}));
    EXPECT_TRUE(settings.offers(DesktopSetting::darkStyle));
    // gsettings itself was found, so the missing key alone is what rules this out.
    EXPECT_FALSE(settings.offers(DesktopSetting::nightLight));
    // The probe may only ask: nothing is set, and wpctl is found without being run.
    for (const auto& run : processes.runs()) {
        EXPECT_EQ(run.first, "gsettings");
        EXPECT_EQ(run.second.first(), "writable");
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::platform
