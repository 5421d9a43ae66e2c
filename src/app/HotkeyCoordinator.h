#pragma once

#include "platform/Platform.h"
#include "services/core/HotkeySuspension.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

namespace wendlow {
class SettingsManager;
class SpaceTracker;
struct KeyboardShortcut;
}  // namespace wendlow

namespace wendlow::app {

// The app's own global hotkeys: the quick switcher, the toggle to the previous Space, the
// notes of the current Space and one per Space. It owns their signatures on the hotkey
// service, registers their chords from the settings store, answers their events, and
// suspends and resumes every hotkey of the app (the tiling manager's too) while a shortcut
// is being recorded or a remote-control app is frontmost. Main thread only.
class HotkeyCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 hotkeySignature = platform::fourCharCode("SLAB");
    static constexpr quint32 toggleHotkeySignature = platform::fourCharCode("TOGL");
    static constexpr quint32 noteHotkeySignature = platform::fourCharCode("NOTE");
    static constexpr quint32 spaceHotkeySignature = platform::fourCharCode("SPAC");

    explicit HotkeyCoordinator(platform::Platform& platform, QObject* parent = nullptr);
    ~HotkeyCoordinator() override;

    // Makes shortcut recorders suspend and resume the hotkeys through this coordinator.
    void listenToRecorders();
    // Installs the handler of the app's signatures once, then registers all four groups.
    void setupGlobalHotkey();
    void registerPickerHotkeys();
    void registerToggleHotkey();
    void registerNoteHotkey();
    // Unregisters the per-Space group, then registers it again unless suspended.
    void registerSpaceHotkeys();
    // Suspends the tiling hotkeys and unregisters every hotkey of the app.
    void unregisterAllHotkeys();
    // Applies a change of `hotkeySuspension`; only a change of the combined state acts.
    void applyHotkeySuspension();
    // Follows the frontmost app: suspends while it is a remote-control app.
    void remoteControlCheck(const std::optional<QString>& bundleID);
    // Lets the tiling manager's hotkeys follow the current suspension (at launch).
    void applySuspensionToTiling();
    // The stored chords changed: unregisters everything and, unless suspended, registers
    // all groups and the tiling hotkeys again.
    void shortcutsChanged();
    // Answers one event of the app's signatures: 0 when it was acted on, else EventNotHandled.
    int handleHotkeyEvent(const platform::HotkeyEvent& event);
    // The app-activation observer that runs the remote-control check.
    void bindRemoteControlApps();

    HotkeySuspension hotkeySuspension;
    bool hotkeysSuspendedApplied() const { return hotkeysSuspendedApplied_; }
    // Per-Space hotkey number to Space ID, as last registered.
    const QHash<quint32, qint64>& spaceHotkeyIDs() const { return spaceHotkeyIDs_; }

private:
    class RegistrationScope;
    friend class RegistrationScope;

    SpaceTracker& spaceTracker();
    SettingsManager& settings();

    void registerAllGroups();
    void resumeTilingHotkeys();
    // Why a refused chord can never arrive, for its log line: empty unless a modifier of it is
    // kept by another client.
    QString keptModifierNote(const KeyboardShortcut& chord) const;
    int registerChord(const KeyboardShortcut& chord, quint32 signature, quint32 id, platform::Hotkeys::Ref* ref);
    // Registers one chord of the quick-switcher, toggle or note group and prints the result;
    // `kind` names the group in that line.
    void registerGroupChord(const KeyboardShortcut& chord, quint32 signature, quint32 id, const QString& kind);
    void unregisterRefs(QList<platform::Hotkeys::Ref>& refs);

    void quickSwitcherAction(quint32 eventTime, std::optional<QPointF> pointer);
    void toggleAction();
    void spaceAction(quint32 number);

    platform::Platform& platform_;
    QList<platform::Hotkeys::Ref> hotKeyRefs_;
    QList<platform::Hotkeys::Ref> spaceHotkeyRefs_;
    QHash<quint32, qint64> spaceHotkeyIDs_;
    bool eventHandlerInstalled_ = false;
    bool listeningToRecorders_ = false;
    bool hotkeysSuspendedApplied_ = false;
    // Registration can re-enter itself: reading a Space's chord may carry an old chord
    // forward, which stores the chords and calls the change handler in the middle of a
    // registration loop. A nested change is put off until the outer registration is done.
    int registrationDepth_ = 0;
    bool reregistrationPending_ = false;
};

}  // namespace wendlow::app
