#pragma once

#include "platform/Hotkeys.h"
#include "platform/x11/X11Connection.h"

#include <QHash>

#include <optional>
#include <utility>

namespace wendlow::platform {
class Screens;
}

namespace wendlow::platform::x11 {

// Global hotkeys as passive key grabs on the root window. Each chord is grabbed once for every
// combination of the lock modifiers the keymap has (Caps Lock's Lock, and the modifiers that
// NumLock and Scroll Lock are on in the modifier map, which a change of the map is followed
// to), so that no lock key breaks it. A chord that
// another client holds is refused with HotKeyExists. The keyboard itself is never grabbed:
// the server hands it to us only from a grabbed chord's press to that key's release, which
// is the release event the chord's owner may ask for. A press carries the pointer's place
// from the key event itself, in the global coordinates of `screens`' scaling.
class X11Hotkeys final : public Hotkeys {
    Q_OBJECT
public:
    explicit X11Hotkeys(X11Connection* connection, const Screens* screens = nullptr, QObject* parent = nullptr);
    ~X11Hotkeys() override;

    int registerHotkey(quint32 keyCode, quint32 modifiers, quint32 signature, quint32 id, Ref* ref) override;
    int unregisterHotkey(Ref ref) override;
    QString serviceName() const override { return QStringLiteral("X11 key grab"); }
    quint32 modifiersKeptElsewhere() override;

    // The X keycode and modifier state of a stored chord (Command is Super/Mod4, Option is
    // Alt/Mod1); none when the key code names no key position.
    static std::optional<std::pair<xcb_keycode_t, quint16>> xChord(quint32 keyCode, quint32 modifiers);
    // Re-reads which modifiers NumLock and Scroll Lock are and, when that changed, grabs every
    // chord again (after a keymap change).
    void refreshLockMasks();
    // The lock modifier combinations each chord is grabbed with (0 among them).
    QList<quint16> lockVariants() const;

private:
    struct Registration {
        xcb_keycode_t key;
        quint16 modifiers;
        quint32 signature, id;
    };
    int grab(xcb_keycode_t key, quint16 modifiers);
    void ungrab(xcb_keycode_t key, quint16 modifiers);
    void onEvent(const xcb_generic_event_t* e);
    void followModifierMap();

    X11Connection* x_;
    const Screens* screens_;
    QHash<Ref, Registration> registrations_;
    QHash<xcb_keycode_t, Ref> held_;  // key -> the registration its press matched
    Ref nextRef_ = 1;
    quint16 numLockMask_ = XCB_MOD_MASK_2;
    quint16 scrollLockMask_ = 0;
    int xkbEvent_ = -1;  // XKB's event code on the connection; -1 without XKB
    bool refreshQueued_ = false;
};

}  // namespace wendlow::platform::x11
