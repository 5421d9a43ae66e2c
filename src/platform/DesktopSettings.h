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

// The commands that read and write each setting with the tools at hand, the first one that
// is present winning: PipeWire's wpctl before PulseAudio's pactl, GSettings before Plasma.
std::optional<DesktopCommand> desktopWriteCommand(const DesktopTools& tools, DesktopSetting setting, bool on);
std::optional<DesktopCommand> desktopReadCommand(const DesktopTools& tools, DesktopSetting setting);
// Whether a read command's output says the setting is on; none when it cannot be told.
std::optional<bool> desktopReadResult(const DesktopTools& tools, DesktopSetting setting, const QByteArray& output);

// Reads and changes the desktop settings. Which ones this desktop has is found out once at
// start; until then none is offered.
class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    virtual bool offers(DesktopSetting setting) const = 0;
    // `done` gets whether it is on, none when it cannot be read.
    virtual void read(DesktopSetting setting, std::function<void(std::optional<bool>)> done) = 0;
    // `done` gets an empty text on success, else why it failed.
    virtual void write(DesktopSetting setting, bool on, std::function<void(const QString& error)> done) = 0;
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
    void read(DesktopSetting setting, std::function<void(std::optional<bool>)> done) override;
    void write(DesktopSetting setting, bool on, std::function<void(const QString& error)> done) override;

private:
    Processes* processes_;
    DesktopTools tools_;
    // Probe answers that come after the settings are gone are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace wendlow::platform
