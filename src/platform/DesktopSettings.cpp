/*
 * Changes desktop-wide settings by running the desktop's own command-line tools. The free
 * functions keep no state: given the tools at hand they build a write, restore or read command, or
 * interpret what a read printed. CommandDesktopSettings holds the tools that probe() found and
 * passes the commands to Processes, whose results come back through callbacks. The functions test
 * for the tools in the same order, and they have to stay in step, because output is interpreted by
 * the tool that is assumed to have printed it.
 */
#include "platform/DesktopSettings.h"

#include "platform/ProgramFailure.h"

#include <memory>

namespace wendlow::platform {

namespace {

// These names are both the entries in DesktopTools::programs and the program given to Processes;
// the path that probe() finds is not kept.
const QString kWpctl = QStringLiteral("wpctl");
const QString kPactl = QStringLiteral("pactl");
const QString kGsettings = QStringLiteral("gsettings");
const QString kPlasmaScheme = QStringLiteral("plasma-apply-colorscheme");

// Ties a setting to the GSettings key behind it. The values carry the quotes gsettings prints,
// because desktopReadResult() compares its output with onValue character by character.
struct GsettingsKey {
    DesktopSetting setting;
    const char* schema;
    const char* key;
    const char* onValue;   // as gsettings prints and takes it
    const char* offValue;
};

// notifications: banners shown is the setting off.
constexpr GsettingsKey kGsettingsKeys[] = {
    {DesktopSetting::darkStyle, "org.gnome.desktop.interface", "color-scheme", "'prefer-dark'", "'default'"},
    {DesktopSetting::notificationsPaused, "org.gnome.desktop.notifications", "show-banners", "false", "true"},
    {DesktopSetting::nightLight, "org.gnome.settings-daemon.plugins.color", "night-light-enabled", "true", "false"},
};

QString gsettingsKeyName(const GsettingsKey& k) { return QString::fromLatin1(k.schema) + QLatin1Char(' ') + QString::fromLatin1(k.key); }

// Null when gsettings is absent, the key was not found writable, or the setting has no row in the
// table, as with audioMuted. Callers then try another tool. The pointer leads into the constant
// table and stays valid.
const GsettingsKey* gsettingsKey(const DesktopTools& tools, DesktopSetting setting) {
    if (!tools.programs.contains(kGsettings)) return nullptr;
    for (const GsettingsKey& k : kGsettingsKeys)
        if (k.setting == setting && tools.gsettingsKeys.contains(gsettingsKeyName(k))) return &k;
    return nullptr;
}

}  // namespace

// Also decides what offers() reports, so a setting counts as available exactly when a command
// comes out of here.
std::optional<DesktopCommand> desktopWriteCommand(const DesktopTools& tools, DesktopSetting setting, bool on) {
    const QString flag = on ? QStringLiteral("1") : QStringLiteral("0");
    if (setting == DesktopSetting::audioMuted) {
        if (tools.programs.contains(kWpctl))
            return DesktopCommand{kWpctl, {QStringLiteral("set-mute"), QStringLiteral("@DEFAULT_AUDIO_SINK@"), flag}};
        if (tools.programs.contains(kPactl))
            return DesktopCommand{kPactl, {QStringLiteral("set-sink-mute"), QStringLiteral("@DEFAULT_SINK@"), flag}};
        return std::nullopt;
    }
    if (const GsettingsKey* k = gsettingsKey(tools, setting)) {
        // For notificationsPaused the sense is reversed by the table: turning it on sets
        // show-banners to false.
        QString value = QString::fromLatin1(on ? k->onValue : k->offValue);
        value.remove(QLatin1Char('\''));  // gsettings parses a bare word as a string
        return DesktopCommand{kGsettings, {QStringLiteral("set"), QString::fromLatin1(k->schema),
                                           QString::fromLatin1(k->key), value}};
    }
    // Only two fixed schemes are written here, so a user's own scheme comes back only through
    // desktopRestoreCommand().
    if (setting == DesktopSetting::darkStyle && tools.programs.contains(kPlasmaScheme))
        return DesktopCommand{kPlasmaScheme, {on ? QStringLiteral("BreezeDark") : QStringLiteral("BreezeLight")}};
    return std::nullopt;
}

// The value must come from a read made with the same tools, since its text is handed on as it is:
// a Plasma scheme name means nothing to gsettings. This keeps states that on and off cannot
// express, such as 'prefer-light', which a plain write of off would turn into 'default'.
std::optional<DesktopCommand> desktopRestoreCommand(const DesktopTools& tools, DesktopSetting setting,
                                                    const DesktopValue& value) {
    // Without the tool's own text the on flag is all there is to go by.
    if (value.value.isEmpty()) return desktopWriteCommand(tools, setting, value.on);
    // Mute has just two states, so the flag already says everything.
    if (setting == DesktopSetting::audioMuted) return desktopWriteCommand(tools, setting, value.on);
    // gsettings takes the value in the form it printed it ("'prefer-light'", "true").
    if (const GsettingsKey* k = gsettingsKey(tools, setting))
        return DesktopCommand{kGsettings,
                              {QStringLiteral("set"), QString::fromLatin1(k->schema), QString::fromLatin1(k->key), value.value}};
    if (setting == DesktopSetting::darkStyle && tools.programs.contains(kPlasmaScheme))
        return DesktopCommand{kPlasmaScheme, {value.value}};
    return std::nullopt;
}

std::optional<DesktopCommand> desktopReadCommand(const DesktopTools& tools, DesktopSetting setting) {
    if (setting == DesktopSetting::audioMuted) {
        if (tools.programs.contains(kWpctl))
            return DesktopCommand{kWpctl, {QStringLiteral("get-volume"), QStringLiteral("@DEFAULT_AUDIO_SINK@")}};
        if (tools.programs.contains(kPactl))
            return DesktopCommand{kPactl, {QStringLiteral("get-sink-mute"), QStringLiteral("@DEFAULT_SINK@")}};
        return std::nullopt;
    }
    if (const GsettingsKey* k = gsettingsKey(tools, setting))
        return DesktopCommand{kGsettings,
                              {QStringLiteral("get"), QString::fromLatin1(k->schema), QString::fromLatin1(k->key)}};
    // The list marks the scheme in use, and desktopReadResult() picks that line out.
    if (setting == DesktopSetting::darkStyle && tools.programs.contains(kPlasmaScheme))
        return DesktopCommand{kPlasmaScheme, {QStringLiteral("--list-schemes")}};
    return std::nullopt;
}

std::optional<DesktopValue> desktopReadResult(const DesktopTools& tools, DesktopSetting setting,
                                              const QByteArray& output) {
    const QString text = QString::fromUtf8(output).trimmed();
    // The text is the same "1" or "0" that the mute commands take.
    const auto flag = [](bool on) { return DesktopValue{on, on ? QStringLiteral("1") : QStringLiteral("0")}; };
    if (setting == DesktopSetting::audioMuted) {
        if (tools.programs.contains(kWpctl)) {
            // "Volume: 0.40 [MUTED]" is on, and "Volume: 0.40" is off. Output of another form
            // gives none instead of passing for unmuted.
            if (!text.startsWith(QStringLiteral("Volume:"))) return std::nullopt;
            return flag(text.contains(QStringLiteral("[MUTED]")));
        }
        // The whole text has to match, so a translated answer is reported as unknown and not as
        // unmuted.
        if (text == QStringLiteral("Mute: yes")) return flag(true);
        if (text == QStringLiteral("Mute: no")) return flag(false);
        return std::nullopt;
    }
    if (const GsettingsKey* k = gsettingsKey(tools, setting)) {
        // A key's value is expected on one line; nothing or several lines cannot be told.
        if (text.isEmpty() || text.contains(QLatin1Char('\n'))) return std::nullopt;
        // Any other value (GNOME's 'prefer-light', say) is not the setting's "on".
        return DesktopValue{text == QString::fromLatin1(k->onValue), text};
    }
    if (setting == DesktopSetting::darkStyle && tools.programs.contains(kPlasmaScheme)) {
        const QString current = QStringLiteral("(current color scheme)");
        // A line like "* BreezeDark (current color scheme)" loses the marker, the blanks and the
        // star, which leaves "BreezeDark". That name is kept for restoring, and "Dark" anywhere in
        // it, in any case, counts as on.
        for (QString line : text.split(QLatin1Char('\n'))) {
            if (!line.contains(current)) continue;
            line.remove(current);
            line = line.trimmed();
            if (line.startsWith(QLatin1Char('*'))) line = line.mid(1).trimmed();
            if (line.isEmpty()) return std::nullopt;
            return DesktopValue{line.contains(QStringLiteral("Dark"), Qt::CaseInsensitive), line};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void CommandDesktopSettings::probe(std::function<QString(const QString&)> findProgram, std::function<void()> done) {
    // Emptied first, so during a repeated probe nothing is offered on the strength of old answers.
    tools_ = {};
    for (const QString& program : {kWpctl, kPactl, kGsettings, kPlasmaScheme})
        if (!findProgram(program).isEmpty()) tools_.programs.insert(program);
    // With no GSettings question to ask, `done` is called before probe() returns.
    if (!tools_.programs.contains(kGsettings) || !processes_) {
        if (done) done();
        return;
    }
    // The callbacks share this one count, set to the full 3 before the first question goes out, so
    // an early answer cannot bring it to 0 while others are still to be asked.
    auto left = std::make_shared<int>(int(std::size(kGsettingsKeys)));
    for (const GsettingsKey& k : kGsettingsKeys) {
        const QString name = gsettingsKeyName(k);
        processes_->run(kGsettings,
                        {QStringLiteral("writable"), QString::fromLatin1(k.schema), QString::fromLatin1(k.key)},
                        [this, alive = std::weak_ptr<bool>(alive_), name, left, done](const ProcessResult& result) {
            // Must come before anything that touches the object. When the settings are gone,
            // `done` is not called either.
            if (alive.expired()) return;
            // A missing schema or key is an error; a locked key answers "false".
            if (result.started && result.exitCode == 0 && result.standardOutput.trimmed() == "true")
                tools_.gsettingsKeys.insert(name);
            // Failed questions count down too, so `done` still comes when no key is writable.
            if (--*left == 0 && done) done();
        });
    }
}

bool CommandDesktopSettings::offers(DesktopSetting setting) const {
    // Asking for on is enough, because the choice of tool does not depend on the direction.
    return desktopWriteCommand(tools_, setting, true).has_value();
}

// Unlike in probe(), `done` is called without a test and must be set.
void CommandDesktopSettings::read(DesktopSetting setting, std::function<void(std::optional<DesktopValue>)> done) {
    const auto command = desktopReadCommand(tools_, setting);
    if (!command || !processes_) {
        done(std::nullopt);
        return;
    }
    // The callback takes a copy of the tools and not the object: the output is interpreted by the
    // choice that built the command even if the tools change meanwhile, and the answer does not
    // need the settings to be alive.
    processes_->run(command->program, command->arguments,
                    [tools = tools_, setting, done](const ProcessResult& result) {
        if (!result.started || result.exitCode != 0) done(std::nullopt);
        else done(desktopReadResult(tools, setting, result.standardOutput));
    });
}

void CommandDesktopSettings::write(DesktopSetting setting, bool on, std::function<void(const QString& error)> done) {
    runWrite(desktopWriteCommand(tools_, setting, on), std::move(done));
}

void CommandDesktopSettings::restore(DesktopSetting setting, const DesktopValue& value,
                                     std::function<void(const QString& error)> done) {
    runWrite(desktopRestoreCommand(tools_, setting, value), std::move(done));
}

// Shared end of write() and restore(). With no command or no Processes the error is reported
// before returning.
void CommandDesktopSettings::runWrite(const std::optional<DesktopCommand>& command,
                                      std::function<void(const QString& error)> done) {
    if (!command || !processes_) {
        done(QStringLiteral("not available on this desktop"));
        return;
    }
    processes_->run(command->program, command->arguments, [program = command->program, done](const ProcessResult& result) {
        // A program that did not start has no exit code to speak of, so the reason comes from
        // result.error; otherwise the message names the program and its code. What the program
        // printed as an error goes along in both cases.
        if (!result.started)
            done(ProgramFailure::withDetail(result.error, QString::fromUtf8(result.standardError)));
        else if (result.exitCode != 0)
            done(ProgramFailure::withDetail(ProgramFailure::ended(program, result.exitCode),
                                            QString::fromUtf8(result.standardError)));
        else done({});
    });
}

}  // namespace wendlow::platform
