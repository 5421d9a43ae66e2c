#pragma once

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

namespace wendlow::platform {

// Status codes of the hotkey service (the values callers print and compare).
namespace HotkeyStatus {
inline constexpr int NoError = 0;
inline constexpr int EventNotHandled = -9874;
inline constexpr int HotKeyExists = -9878;   // the chord is taken by this or another client
inline constexpr int ParamError = -50;
}  // namespace HotkeyStatus

// Makes a four-character signature ("SLAB") into its big-endian 32-bit number.
constexpr quint32 fourCharCode(const char (&s)[5]) {
    return (quint32(quint8(s[0])) << 24) | (quint32(quint8(s[1])) << 16) | (quint32(quint8(s[2])) << 8) |
           quint32(quint8(s[3]));
}

// One press or release of a registered chord.
struct HotkeyEvent {
    quint32 signature = 0;
    quint32 id = 0;
    bool pressed = true;
    // The key event's server time in milliseconds (on X11 the event's `time`). Taking the
    // keyboard focus for the user's action must name it; 0 when the backend knows none.
    quint32 timestamp = 0;
    // Where the pointer was at the press, in global coordinates, as the key event tells it;
    // none when the backend does not know. Whoever places a window under the pointer reads it
    // here rather than asking the desktop again on the key's path.
    std::optional<QPointF> pointer = std::nullopt;
};

// System-wide hotkeys. Key codes and modifier masks are the stored ones (virtual key codes;
// command 0x100, shift 0x200, option 0x800, control 0x1000).
//
// Several owners share the service: each installs one handler under its four-character
// signature and registers its chords under that signature; an event reaches only the owner
// of its chord's signature. A chord may be added or dropped at any time, also while one of
// the app's own windows has the keyboard: each is a grab of that one chord, never of the
// whole keyboard.
class Hotkeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Answers an event: NoError when it was acted on, EventNotHandled when not.
    using Handler = std::function<int(const HotkeyEvent& event)>;
    using Ref = quint64;  // 0 is never a valid registration

    // Makes `handler` the owner of the chords registered under `signature`, replacing an
    // earlier handler of that signature. With `releases` the owner also receives the release
    // of each of its chords. Returns a status (0 on success).
    virtual int installHandler(quint32 signature, Handler handler, bool releases = false);
    // Removes the owner of `signature`; its chords' events are then not handled.
    void removeHandler(quint32 signature);
    bool hasHandler(quint32 signature) const { return owners_.contains(signature); }

    // Registers a chord under a signature and number. Returns a status; on success `*ref`
    // receives the registration. A chord that is already taken returns HotKeyExists.
    virtual int registerHotkey(quint32 keyCode, quint32 modifiers, quint32 signature, quint32 id, Ref* ref) = 0;
    // Removes a registration. Returns a status; unknown refs give ParamError.
    virtual int unregisterHotkey(Ref ref) = 0;

    // The chord modifiers (Modifier flags) whose keys another client, mostly the window
    // manager, grabs on their own: a press of such a key goes to that client, so no chord
    // holding the modifier ever arrives. Asked afresh on every call.
    virtual quint32 modifiersKeptElsewhere() { return 0; }

    // The name of the service that delivers the hotkeys, as the hotkey lines print it.
    virtual QString serviceName() const = 0;

protected:
    // Hands an event to the owner of its signature and returns the owner's answer;
    // EventNotHandled when nobody owns the signature or the owner takes no releases.
    int dispatch(const HotkeyEvent& event) const;

private:
    struct Owner {
        Handler handler;
        bool releases = false;
    };
    QHash<quint32, Owner> owners_;
};

}  // namespace wendlow::platform
