#pragma once

#include "platform/Platform.h"
#include "services/settings/KeyboardShortcut.h"
#include "services/windowlayout/WindowGridLayout.h"
#include "services/windowlayout/WindowSetup.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace wendlow {

class WindowLayoutStore;
class WindowTilingEngine;

// The tiling manager that every window feature goes through. Main thread only.
class WindowTilingManager : public QObject {
    Q_OBJECT
public:
    static WindowTilingManager& shared();
    explicit WindowTilingManager(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowTilingManager() override;

    // ---- Start-up and tiling hotkeys ----

    // The signature of every tiling hotkey.
    static constexpr quint32 tilingHotkeySignature = platform::fourCharCode("WLTL");

    // One tiling command that can carry a global shortcut.
    struct HotkeyAction {
        QString id;
        std::optional<KeyboardShortcut> shortcut;
    };

    // Runs once: registers the tiling hotkeys.
    void start();
    bool isStarted() const { return started_; }

    // While true the tiling hotkeys stay unregistered.
    bool suspended() const { return suspended_; }
    void setSuspended(bool suspended) { suspended_ = suspended; }

    // Whether the tiling commands take global shortcuts at all.
    bool shortcutsEnabled() const { return shortcutsEnabled_; }
    void setShortcutsEnabled(bool enabled) { shortcutsEnabled_ = enabled; }

    // Unregisters every tiling hotkey; then, when started, enabled and not suspended,
    // registers one per action whose shortcut holds Command or Control. The first
    // registration that gets this far makes the manager the owner of its signature.
    void registerHotkeys();
    // The actions of the registered hotkeys: a hotkey's number is its position here.
    const QStringList& registeredActions() const { return registeredActions_; }
    // Runs a tiling hotkey's action. The window commands come with tiling itself; until then
    // no action has a command and nothing runs.
    void performHotkeyAction(const QString& actionID);
    // The tiling commands with their shortcuts, in registration order.
    QList<HotkeyAction> hotkeyActions() const;
    // A problem with the tiling shortcuts, in words; none when the last registration had none.
    const std::optional<QString>& hotkeyMessage() const { return hotkeyMessage_; }

    static inline const QString duplicateShortcutMessage =
        QStringLiteral("A window shortcut is assigned twice. Choose a different shortcut.");
    static QString refusedShortcutMessage(const QString& shortcut);

signals:
    void hotkeyMessageChanged();

private:
    void setHotkeyMessage(const std::optional<QString>& message);
    int handleHotkeyEvent(const platform::HotkeyEvent& event);

    platform::Platform& platform_;
    bool started_ = false;
    bool suspended_ = false;
    bool shortcutsEnabled_ = true;
    QList<platform::Hotkeys::Ref> hotkeyRefs_;
    QStringList registeredActions_;
    bool handlerInstalled_ = false;
    std::optional<QString> hotkeyMessage_;
    // ---- end of start-up and tiling hotkeys ----

public:
    // ---- Layout store (WindowTilingManagerLayouts.cpp) ----
    // The stored grid layouts, their aliases and the per-Space window defaults.
    WindowLayoutStore& layoutStore() const;
    // The complete list of layouts the manager offers; empty while unread or unreadable.
    const QList<WindowGridLayout>& layoutList() const;
    // Set when the layout file exists but could not be read; the settings export then refuses.
    const std::optional<QString>& layoutStorageError() const;
    // A settings import's layouts and setups, all or nothing (see WindowLayoutStore).
    bool restoreWindowBackup(const std::optional<QList<WindowGridLayout>>& layouts,
                             const std::optional<QList<WindowSetup>>& setups, QString* error);

private:
    mutable WindowLayoutStore* layoutStore_ = nullptr;  // a child, made on first use
    // ---- end of layout store ----

public:
    // ---- Window mover (WindowTilingManagerEngine.cpp) ----
    // The one window mover, through which every command moves other apps' windows.
    WindowTilingEngine& engine() const;

private:
    mutable WindowTilingEngine* engine_ = nullptr;  // a child, made on first use
    // ---- end of window mover ----
};

}  // namespace wendlow
