#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/Async.h"
#include "services/windowlayout/TilingHotkeyAction.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace wendlow {

class WindowTilingManager;

// The tiling hotkeys of the tiling manager: registers the user's bindings as global hotkeys
// and runs the action of a pressed one. Main thread only.
class WindowTilingHotkeys : public QObject {
    Q_OBJECT
public:
    WindowTilingHotkeys(WindowTilingManager& manager, platform::Platform& platform);
    ~WindowTilingHotkeys() override;

    // The signature of every tiling hotkey.
    static constexpr quint32 tilingHotkeySignature = platform::fourCharCode("WLTL");

    // Unregisters every tiling hotkey; then, when started, enabled and not suspended,
    // registers one per action whose shortcut holds Command or Control (with tiling off only
    // the actions available without it). The first registration that gets this far makes
    // the manager the owner of its signature.
    void registerHotkeys();
    // The actions of the registered hotkeys: a hotkey's number is its position here.
    const QStringList& registeredActions() const { return registeredActions_; }
    // Runs a tiling hotkey's action; unknown ids do nothing.
    void performHotkeyAction(const QString& actionID);
    // A problem with the tiling shortcuts, in words; none when the last registration had none.
    const std::optional<QString>& hotkeyMessage() const { return hotkeyMessage_; }

    static const QString duplicateShortcutMessage;
    static QString refusedShortcutMessage(const QString& shortcut);

signals:
    void hotkeyMessageChanged();

private:
    void setHotkeyMessage(const std::optional<QString>& message);
    int handleHotkeyEvent(const platform::HotkeyEvent& event);

    WindowTilingManager& manager_;
    platform::Platform& platform_;
    QList<platform::Hotkeys::Ref> hotkeyRefs_;
    QStringList registeredActions_;
    bool handlerInstalled_ = false;
    std::optional<QString> hotkeyMessage_;
    // The chords the last registration found refused or doubled: registering again (at start
    // and on every suspension change) announces only what is new.
    QSet<QString> announcedChordProblems_;
    // Started work not yet finished; declared last so it ends before the state it uses goes.
    AsyncScope work_;
};

}  // namespace wendlow
