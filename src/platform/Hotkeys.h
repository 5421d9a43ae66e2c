#pragma once

#include <QObject>

#include <functional>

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

// System-wide hotkeys. Key codes and modifier masks are the stored ones (virtual key codes;
// command 0x100, shift 0x200, option 0x800, control 0x1000).
class Hotkeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    using Handler = std::function<int(quint32 signature, quint32 id)>;
    using Ref = quint64;  // 0 is never a valid registration

    // Installs the one handler for hotkey-pressed events. Returns a status (0 on success).
    virtual int installHandler(Handler handler) = 0;
    // Registers a chord under a signature and number. Returns a status; on success `*ref`
    // receives the registration. A chord that is already taken returns HotKeyExists.
    virtual int registerHotkey(quint32 keyCode, quint32 modifiers, quint32 signature, quint32 id, Ref* ref) = 0;
    // Removes a registration. Returns a status; unknown refs give ParamError.
    virtual int unregisterHotkey(Ref ref) = 0;
};

}  // namespace wendlow::platform
