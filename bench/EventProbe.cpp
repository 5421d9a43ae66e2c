// Times one action on a real X display from the outside, for the benchmark scripts: from the
// moment a key chord is played through XTEST, or a command is started, until the X event the
// action should cause. It listens before it acts, so no event is missed, and prints the
// microseconds to the first awaited event and to the last one of its burst (the burst ends
// after --quiet-ms without another; 0 stops at the first), e.g. "1830 2410".
//
//   wendlow_bench_event_probe (--configure WINDOW | --property ATOM | --map)
//       [--quiet-ms N] [--timeout-ms N] (--key CHORD | -- COMMAND ARGS...)
//
// --configure waits for ConfigureNotify of a window (id in decimal or 0x hex), real or sent by
// the window manager after a move; --property for a change of a root window property; --map for
// a window mapped on the root (a panel, or a window manager's frame). A chord is names joined
// by "+": ctrl, alt, shift, super, then one key (a letter, a digit, Left, Right, Up, Down,
// Escape, Return). Exit status 1 when the event did not come in time, 2 for a usage fault.

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::optional<xcb_keysym_t> keysym(const std::string& name) {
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
std::vector<xcb_keycode_t> chordKeycodes(xcb_connection_t* c, const std::string& chord) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    std::vector<xcb_keycode_t> codes;
    size_t start = 0;
    for (;;) {
        const size_t plus = chord.find('+', start);
        const std::optional<xcb_keysym_t> sym = keysym(chord.substr(start, plus - start));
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

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

int usage() {
    std::fputs("usage: wendlow_bench_event_probe (--configure WINDOW | --property ATOM | --map) "
               "[--quiet-ms N] [--timeout-ms N] (--key CHORD | -- COMMAND ARGS...)\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    enum class Await { none, configure, property, map } await = Await::none;
    xcb_window_t window = 0;
    std::string atomName, chord;
    long quietMs = 0, timeoutMs = 5000;
    char** command = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--configure" && hasValue) {
            await = Await::configure;
            window = xcb_window_t(std::strtoul(argv[++i], nullptr, 0));
        } else if (a == "--property" && hasValue) {
            await = Await::property;
            atomName = argv[++i];
        } else if (a == "--map") {
            await = Await::map;
        } else if (a == "--quiet-ms" && hasValue) {
            quietMs = std::atol(argv[++i]);
        } else if (a == "--timeout-ms" && hasValue) {
            timeoutMs = std::atol(argv[++i]);
        } else if (a == "--key" && hasValue) {
            chord = argv[++i];
        } else if (a == "--" && i + 1 < argc) {
            command = argv + i + 1;
            break;
        } else {
            return usage();
        }
    }
    if (await == Await::none || (chord.empty() == (command == nullptr)) || (await == Await::configure && !window))
        return usage();

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("wendlow_bench_event_probe: cannot open the display\n", stderr);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t atom = await == Await::property ? internAtom(c, atomName.c_str()) : xcb_atom_t(XCB_ATOM_NONE);
    std::vector<xcb_keycode_t> keys;
    if (!chord.empty() && (keys = chordKeycodes(c, chord)).empty()) {
        std::fprintf(stderr, "wendlow_bench_event_probe: unknown key in \"%s\"\n", chord.c_str());
        return 2;
    }

    // Listen first; the round trip makes sure the server has the mask before anything happens.
    const uint32_t mask = await == Await::configure  ? XCB_EVENT_MASK_STRUCTURE_NOTIFY
                          : await == Await::property ? XCB_EVENT_MASK_PROPERTY_CHANGE
                                                     : XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    const xcb_window_t watched = await == Await::configure ? window : root;
    if (xcb_generic_error_t* e = xcb_request_check(c, xcb_change_window_attributes_checked(c, watched, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "wendlow_bench_event_probe: cannot watch window 0x%x\n", watched);
        free(e);
        return 2;
    }

    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (command) {
        if (posix_spawnp(&child, command[0], nullptr, nullptr, command, environ) != 0) {
            std::fprintf(stderr, "wendlow_bench_event_probe: cannot start %s\n", command[0]);
            return 2;
        }
    } else {
        for (xcb_keycode_t k : keys) xcb_test_fake_input(c, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, root, 0, 0, 0);
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            xcb_test_fake_input(c, XCB_KEY_RELEASE, *k, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(c);
    }

    std::optional<Clock::time_point> first, last;
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const uint8_t type = event->response_type & 0x7f;
            bool match = false;
            if (await == Await::configure && type == XCB_CONFIGURE_NOTIFY)
                match = reinterpret_cast<xcb_configure_notify_event_t*>(event)->window == window;
            else if (await == Await::property && type == XCB_PROPERTY_NOTIFY)
                match = reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == atom;
            else if (await == Await::map && type == XCB_MAP_NOTIFY)
                match = reinterpret_cast<xcb_map_notify_event_t*>(event)->event == root;
            free(event);
            if (match) {
                last = Clock::now();
                if (!first) first = last;
            }
        }
        if (xcb_connection_has_error(c)) break;
        const Clock::time_point now = Clock::now();
        Clock::time_point until = deadline;
        if (last) {
            const Clock::time_point quietEnd = *last + std::chrono::milliseconds(quietMs);
            if (quietMs == 0 || now >= quietEnd) break;
            until = std::min(until, quietEnd);
        }
        if (now >= until) break;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()) + 1);
    }
    if (child) waitpid(child, nullptr, 0);
    xcb_disconnect(c);
    if (!first) {
        std::fputs("wendlow_bench_event_probe: the event did not come\n", stderr);
        return 1;
    }
    const auto us = [&](Clock::time_point t) {
        return long(std::chrono::duration_cast<std::chrono::microseconds>(t - start).count());
    };
    std::printf("%ld %ld\n", us(*first), us(*last));
    return 0;
}
