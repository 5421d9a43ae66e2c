#pragma once

#include "platform/Processes.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace wendlow::platform {

// Desktop-wide settings the quick actions turn on and off.
enum class DesktopSetting {
    audioMuted,           // the default audio output is muted
    darkStyle,            // the desktop prefers the dark colour scheme
    notificationsPaused,  // notification banners are held back
    nightLight,           // the screen's colours are warmed
};

// One command with a fixed argument list; run directly, never through a shell.
struct DesktopCommand {
    QString program;
    QStringList arguments;
    bool operator==(const DesktopCommand&) const = default;
};

// What the desktop has that the settings can be changed with: programs on the PATH (by
// name) and GSettings keys that can be written ("schema key").
struct DesktopTools {
    QSet<QString> programs;
    QSet<QString> gsettingsKeys;
    bool operator==(const DesktopTools&) const = default;
};

// What a setting was found at: whether that counts as on, and the value itself as the tool
// names it ("'prefer-light'" for a GSettings key, the scheme's name for Plasma, "1" or "0"
// for the mute), so that it can be put back exactly.
struct DesktopValue {
    bool on = false;
    QString value;
    bool operator==(const DesktopValue&) const = default;
};

// The commands that read and write each setting with the tools at hand, the first one that
// is present winning: PipeWire's wpctl before PulseAudio's pactl, GSettings before Plasma.
std::optional<DesktopCommand> desktopWriteCommand(const DesktopTools& tools, DesktopSetting setting, bool on);
// The command that puts back a value read before.
std::optional<DesktopCommand> desktopRestoreCommand(const DesktopTools& tools, DesktopSetting setting,
                                                    const DesktopValue& value);
std::optional<DesktopCommand> desktopReadCommand(const DesktopTools& tools, DesktopSetting setting);
// What a read command's output says the setting is at; none when it cannot be told.
std::optional<DesktopValue> desktopReadResult(const DesktopTools& tools, DesktopSetting setting,
                                              const QByteArray& output);

// Reads and changes the desktop settings. Which ones this desktop has is found out once at
// start; until then none is offered.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    virtual bool offers(DesktopSetting setting) const = 0;
    // `done` gets what it is at, none when it cannot be read.
    virtual void read(DesktopSetting setting, std::function<void(std::optional<DesktopValue>)> done) = 0;
    // `done` gets an empty text on success, else why it failed.
    virtual void write(DesktopSetting setting, bool on, std::function<void(const QString& error)> done) = 0;
    // Puts back a value `read` gave.
    virtual void restore(DesktopSetting setting, const DesktopValue& value,
                         std::function<void(const QString& error)> done) = 0;
};

// The settings through the desktop's command-line tools, run by `processes`.
class CommandDesktopSettings final : public DesktopSettings {
public:
    explicit CommandDesktopSettings(Processes* processes) : processes_(processes) {}
    // Finds the tools: programs on the PATH through `findProgram` (empty: not found), the
    // GSettings keys through "gsettings writable". Answers `done` when every question has.
    void probe(std::function<QString(const QString&)> findProgram, std::function<void()> done = {});
    void setTools(const DesktopTools& tools) { tools_ = tools; }
    const DesktopTools& tools() const { return tools_; }

    bool offers(DesktopSetting setting) const override;
    void read(DesktopSetting setting, std::function<void(std::optional<DesktopValue>)> done) override;
    void write(DesktopSetting setting, bool on, std::function<void(const QString& error)> done) override;
    void restore(DesktopSetting setting, const DesktopValue& value,
                 std::function<void(const QString& error)> done) override;

private:
    void runWrite(const std::optional<DesktopCommand>& command, std::function<void(const QString& error)> done);

    Processes* processes_;
    DesktopTools tools_;
    // Probe answers that come after the settings are gone are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace wendlow::platform
