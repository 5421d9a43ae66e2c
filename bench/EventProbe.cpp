// Times one action on a real X display from the outside, for the benchmark scripts: from the
// moment a key chord is played through XTEST, or a command is started, until the X event the
// action should cause. It listens before it acts, so no event is missed, and prints the
// microseconds to the first awaited event and to the last one of its burst (the burst ends
// after --quiet-ms without another; 0 stops at the first), e.g. "1830 2410".
//
//   wendlow_bench_event_probe (--configure WINDOW[,WINDOW...] | --property ATOM | --map [--damage])
//       [--quiet-ms N] [--timeout-ms N] (--key CHORD | -- COMMAND ARGS...)
//
// --configure waits for ConfigureNotify of a window (id in decimal or 0x hex), real or sent by
// the window manager after a move, or of any of several (ids joined by ","); with --changes
// only the notices that give a window another place or size count (a window manager answers
// every request with a notice, also one that changes nothing), and the line gets two more
// numbers: the first and the last notice of any kind; --property for a change of a root window property; --map for a window mapped on the
// root (a panel, or a window manager's frame). --map --damage prints the time it was mapped and
// the time of the first drawing into it (XDamage), so what its owner painted after the Expose:
// the first damage that covers a quarter of the window or more (the window manager's or a
// terminal's small strokes do not count). A chord is names joined by "+": ctrl, alt, shift,
// super, then one key (a letter, a digit, Left, Right, Up, Down, Escape, Return). Exit status 1
// when the event did not come in time, 2 for a usage fault.

#include "XcbChord.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>
#ifdef WENDLOW_HAVE_DAMAGE
#include <xcb/damage.h>
#endif

#include <array>
#include <map>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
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
using wendlow::bench::chordKeycodes;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

int usage() {
    std::fputs("usage: wendlow_bench_event_probe (--configure WINDOW [--changes] | --property ATOM | --map) "
               "[--quiet-ms N] [--timeout-ms N] (--key CHORD | -- COMMAND ARGS...)\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    enum class Await { none, configure, property, map } await = Await::none;
    std::vector<xcb_window_t> windows;
    bool damage = false, changes = false;
    std::string atomName, chord;
    long quietMs = 0, timeoutMs = 5000;
    char** command = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--configure" && hasValue) {
            await = Await::configure;
            for (char* w = argv[++i]; *w;) {
                char* end = nullptr;
                const xcb_window_t id = xcb_window_t(std::strtoul(w, &end, 0));
                if (end == w || !id) return usage();
                windows.push_back(id);
                w = *end == ',' ? end + 1 : end;
            }
        } else if (a == "--property" && hasValue) {
            await = Await::property;
            atomName = argv[++i];
        } else if (a == "--map") {
            await = Await::map;
        } else if (a == "--changes") {
            changes = true;
        } else if (a == "--damage") {
            damage = true;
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
    if (await == Await::none || (chord.empty() == (command == nullptr)) ||
        (await == Await::configure && windows.empty()) || (damage && await != Await::map) ||
        (changes && await != Await::configure))
        return usage();
#ifndef WENDLOW_HAVE_DAMAGE
    if (damage) {
        std::fputs("wendlow_bench_event_probe: built without XDamage\n", stderr);
        return 2;
    }
#endif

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
    const std::vector<xcb_window_t> watched = await == Await::configure ? windows : std::vector<xcb_window_t>{root};
    for (xcb_window_t w : watched)
        if (xcb_generic_error_t* e = xcb_request_check(c, xcb_change_window_attributes_checked(c, w, XCB_CW_EVENT_MASK, &mask))) {
            std::fprintf(stderr, "wendlow_bench_event_probe: cannot watch window 0x%x\n", w);
            free(e);
            return 2;
        }

    // Each window's frame as the server's notices give it, a real notice relative to the
    // window manager's frame, one it sent in root coordinates: what a notice is compared with.
    std::map<std::pair<xcb_window_t, bool>, std::array<int, 4>> seen;
    if (changes)
        for (xcb_window_t w : windows) {
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
            xcb_translate_coordinates_reply_t* t =
                xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
            if (g) seen[{w, false}] = {g->x, g->y, g->width, g->height};
            if (g && t) seen[{w, true}] = {t->dst_x, t->dst_y, g->width, g->height};
            free(g);
            free(t);
        }
    std::optional<Clock::time_point> firstAny, lastAny;

#ifdef WENDLOW_HAVE_DAMAGE
    // Drawing anywhere on the screen is reported against the root (its inferiors included),
    // rectangle by rectangle; the one into the mapped window is picked out below.
    uint8_t damageEvent = 0;
    if (damage) {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
        if (!ext || !ext->present) {
            std::fputs("wendlow_bench_event_probe: the display has no XDamage\n", stderr);
            return 2;
        }
        damageEvent = uint8_t(ext->first_event + XCB_DAMAGE_NOTIFY);
        free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        const xcb_damage_damage_t d = xcb_generate_id(c);
        if (xcb_generic_error_t* e = xcb_request_check(
                c, xcb_damage_create_checked(c, d, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES))) {
            std::fputs("wendlow_bench_event_probe: cannot watch drawing\n", stderr);
            free(e);
            return 2;
        }
    }
    std::optional<xcb_rectangle_t> mapped;
#endif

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
            if (await == Await::configure && type == XCB_CONFIGURE_NOTIFY) {
                const auto* n = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                match = std::find(windows.begin(), windows.end(), n->window) != windows.end();
                if (match && changes) {
                    lastAny = Clock::now();
                    if (!firstAny) firstAny = lastAny;
                    const std::array<int, 4> frame{n->x, n->y, n->width, n->height};
                    auto& before = seen[{n->window, (event->response_type & 0x80) != 0}];
                    match = before != frame;
                    before = frame;
                }
            }
            else if (await == Await::property && type == XCB_PROPERTY_NOTIFY)
                match = reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == atom;
            else if (await == Await::map && type == XCB_MAP_NOTIFY)
                match = reinterpret_cast<xcb_map_notify_event_t*>(event)->event == root;
#ifdef WENDLOW_HAVE_DAMAGE
            if (damage && match && !mapped) {
                const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                first = Clock::now();
                match = false;
                xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
                if (g) mapped = xcb_rectangle_t{g->x, g->y, g->width, g->height};
                free(g);
            } else if (damage) {
                match = false;
                if (mapped && type == damageEvent) {
                    const xcb_rectangle_t a = reinterpret_cast<xcb_damage_notify_event_t*>(event)->area;
                    const int left = std::max<int>(a.x, mapped->x), top = std::max<int>(a.y, mapped->y);
                    const int right = std::min<int>(a.x + a.width, mapped->x + mapped->width);
                    const int bottom = std::min<int>(a.y + a.height, mapped->y + mapped->height);
                    const long inside = long(std::max(0, right - left)) * std::max(0, bottom - top);
                    match = inside * 4 >= long(mapped->width) * mapped->height;
                }
            }
#endif
            free(event);
            if (match) {
                last = Clock::now();
                if (!first) first = last;
                if (damage) break;
            }
        }
        if (xcb_connection_has_error(c)) break;
        const Clock::time_point now = Clock::now();
        Clock::time_point until = deadline;
        if (damage && last) break;
        if (last && !damage) {
            // The burst goes on while notices come, also those that change nothing.
            const Clock::time_point latest = lastAny ? std::max(*last, *lastAny) : *last;
            const Clock::time_point quietEnd = latest + std::chrono::milliseconds(quietMs);
            if (quietMs == 0 || now >= quietEnd) break;
            until = std::min(until, quietEnd);
        }
        if (now >= until) break;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()) + 1);
    }
    if (child) waitpid(child, nullptr, 0);
    xcb_disconnect(c);
    if (!first || (damage && !last)) {
        std::fputs("wendlow_bench_event_probe: the event did not come\n", stderr);
        return 1;
    }
    const auto us = [&](Clock::time_point t) {
        return long(std::chrono::duration_cast<std::chrono::microseconds>(t - start).count());
    };
    if (changes)
        std::printf("%ld %ld %ld %ld\n", us(*first), us(*last), us(*firstAny), us(*lastAny));
    else
        std::printf("%ld %ld\n", us(*first), us(*last));
    return 0;
}
