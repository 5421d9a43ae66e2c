#pragma once

#include "platform/MediaKeys.h"
#include "platform/x11/X11Connection.h"

#include <optional>

namespace wendlow::platform::x11 {

// Media keys pressed through the XTest extension: the server treats the press as the
// keyboard's, so the client that grabbed the key (a media player, the desktop's sound
// daemon) receives it.
class X11MediaKeys final : public MediaKeys {
public:
    explicit X11MediaKeys(X11Connection* connection) : x_(connection) {}
    bool press(MediaKey key) override;

    // The keysym of each key (XF86AudioPlay, XF86AudioNext, XF86AudioPrev).
    static quint32 keysym(MediaKey key);

private:
    // The first keycode of the current keymap that types `sym`; none when no key does.
    std::optional<xcb_keycode_t> keycodeOf(quint32 sym);
    X11Connection* x_;
};

}  // namespace wendlow::platform::x11
