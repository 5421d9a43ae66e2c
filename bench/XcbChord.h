// Key chords for the benchmark's own X clients ("super+0", "ctrl+alt+h"): names joined by "+",
// the modifiers ctrl, alt, shift, super, then one key (a letter, a digit, Left, Right, Up, Down,
// Escape, Return).
#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace wendlow::bench {

inline std::optional<xcb_keysym_t> chordKeysym(const std::string& name) {
    static const struct {
        const char* name;
        xcb_keysym_t sym;
    } named[] = {{"ctrl", 0xffe3},  {"alt", 0xffe9},   {"shift", 0xffe1}, {"super", 0xffeb},
                 {"Left", 0xff51},  {"Up", 0xff52},    {"Right", 0xff53}, {"Down", 0xff54},
                 {"Escape", 0xff1b}, {"Return", 0xff0d}};
    for (const auto& n : named)
        if (name == n.name) return n.sym;
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        return xcb_keysym_t(name[0]);
    return std::nullopt;
}

// The key codes of a chord in the order they are pressed; empty when a name is unknown.
inline std::vector<xcb_keycode_t> chordKeycodes(xcb_connection_t* c, const std::string& chord) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    std::vector<xcb_keycode_t> codes;
    size_t start = 0;
    for (;;) {
        const size_t plus = chord.find('+', start);
        const std::optional<xcb_keysym_t> sym = chordKeysym(chord.substr(start, plus - start));
        xcb_keycode_t* found = sym ? xcb_key_symbols_get_keycode(symbols, *sym) : nullptr;
        if (!found || *found == XCB_NO_SYMBOL) {
            free(found);
            codes.clear();
            break;
        }
        codes.push_back(*found);
        free(found);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    xcb_key_symbols_free(symbols);
    return codes;
}

// The modifier mask of a chord's modifier names (all but its last key).
inline uint16_t chordModifiers(const std::string& chord) {
    uint16_t mask = 0;
    size_t start = 0;
    for (size_t plus; (plus = chord.find('+', start)) != std::string::npos; start = plus + 1) {
        const std::string name = chord.substr(start, plus - start);
        if (name == "ctrl") mask |= XCB_MOD_MASK_CONTROL;
        else if (name == "alt") mask |= XCB_MOD_MASK_1;
        else if (name == "shift") mask |= XCB_MOD_MASK_SHIFT;
        else if (name == "super") mask |= XCB_MOD_MASK_4;
    }
    return mask;
}

}  // namespace wendlow::bench
