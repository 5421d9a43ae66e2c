/*
 * Turns a media key into a keysym, finds a keycode for it in the server's current keymap and sends
 * that keycode down and up as synthetic input. A true result means both events were sent, not that
 * a client acted on them.
 */
#include "platform/x11/X11MediaKeys.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace wendlow::platform::x11 {

quint32 X11MediaKeys::keysym(MediaKey key) {
    switch (key) {
    case MediaKey::playPause: return 0x1008FF14;  // XF86AudioPlay
    case MediaKey::next: return 0x1008FF17;       // XF86AudioNext
    case MediaKey::previous: return 0x1008FF16;   // XF86AudioPrev
    }
    return 0;
}

std::optional<xcb_keycode_t> X11MediaKeys::keycodeOf(quint32 sym) {
    // The keymap is read at each press: presses are rare and the keymap may have changed.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x_->xcb());
    if (!symbols) return std::nullopt;
    std::optional<xcb_keycode_t> found;
    if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym)) {
        // The list ends with XCB_NO_SYMBOL, so finding it in first place means an empty list.
        if (codes[0] != XCB_NO_SYMBOL) found = codes[0];
        // The library allocates the list with malloc and leaves freeing it to the caller.
        free(codes);
    }
    xcb_key_symbols_free(symbols);
    return found;
}

bool X11MediaKeys::press(MediaKey key) {
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(x_->xcb(), &xcb_test_id);
    if (!xtest || !xtest->present) return false;
    const std::optional<xcb_keycode_t> code = keycodeOf(keysym(key));
    if (!code) return false;
    xcb_test_fake_input(x_->xcb(), XCB_KEY_PRESS, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(x_->xcb(), XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // xcb only queues requests; without the flush the key could wait for some later request.
    x_->flush();
    return true;
}

}  // namespace wendlow::platform::x11
