// The floor the switcher's hotkey is measured against: the least an X client can do to show a
// window on a key. It grabs a chord on the root (e.g. super+9), keeps one undecorated window of
// the switcher's size made ahead, and maps it on a press (unmaps it on the next), filling it on
// each Expose, so a probe sees the same MapNotify and first Damage the switcher causes. Prints
// "ready" once the grab holds; runs until killed.
//
//   wendlow_bench_hotkey_window CHORD [WIDTH HEIGHT]

#include "XcbChord.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: wendlow_bench_hotkey_window CHORD [WIDTH HEIGHT]\n", stderr);
        return 2;
    }
    const std::string chord = argv[1];
    const uint16_t width = argc > 3 ? uint16_t(std::atoi(argv[2])) : 600;
    const uint16_t height = argc > 3 ? uint16_t(std::atoi(argv[3])) : 520;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("wendlow_bench_hotkey_window: cannot open the display\n", stderr);
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::vector<xcb_keycode_t> keys = wendlow::bench::chordKeycodes(c, chord);
    if (keys.empty()) {
        std::fprintf(stderr, "wendlow_bench_hotkey_window: unknown key in \"%s\"\n", chord.c_str());
        return 2;
    }
    const uint16_t modifiers = wendlow::bench::chordModifiers(chord);
    // With and without Num Lock and Caps Lock, as a desktop's hotkeys are grabbed.
    for (const int locks : {0, int(XCB_MOD_MASK_2), int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK)})
        if (xcb_generic_error_t* e = xcb_request_check(
                c, xcb_grab_key_checked(c, 0, screen->root, uint16_t(modifiers | locks), keys.back(),
                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))) {
            std::fputs("wendlow_bench_hotkey_window: the chord is taken\n", stderr);
            free(e);
            return 1;
        }

    // No background: the server paints nothing, so the first drawing is this client's own.
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, int16_t((screen->width_in_pixels - width) / 2),
                      int16_t((screen->height_in_pixels - height) / 2), width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    const char title[] = "wendlow hotkey reference";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1, title);
    // Undecorated, as the switcher's panel is (Motif hints: decorations given, none).
    const char motif[] = "_MOTIF_WM_HINTS";
    if (xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof motif - 1, motif), nullptr)) {
        const uint32_t hints[] = {2, 0, 0, 0, 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, r->atom, r->atom, 32, 5, hints);
        free(r);
    }
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t fill = 0x303040;
    xcb_create_gc(c, gc, window, XCB_GC_FOREGROUND, &fill);
    xcb_flush(c);
    std::puts("ready");
    std::fflush(stdout);

    bool shown = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            shown = !shown;
            if (shown) xcb_map_window(c, window);
            else xcb_unmap_window(c, window);
        } else if (type == XCB_EXPOSE) {
            const auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
            const xcb_rectangle_t r{int16_t(e->x), int16_t(e->y), e->width, e->height};
            xcb_poly_fill_rectangle(c, window, gc, 1, &r);
        }
        free(event);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return 0;
}
