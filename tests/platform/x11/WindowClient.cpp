// A test app with one top-level window, for the window control tests. It prints the window's
// id once the window is mapped and then stays until the window manager closes the window or
// its standard input ends.
//
//   wendlow_x11_window_client [--title T] [--class C] [--pid N|none] [--geometry X,Y,W,H]
//       [--type NORMAL|DIALOG|DOCK|...] [--min W,H] [--max W,H] [--inc W,H]
//       [--csd L,R,T,B] [--strut L,R,T,B] [--iconic] [--desktop N] [--transient-for ID]
//       [--name-type NET|STRING|UTF8_STRING|COMPOUND_TEXT] [--state ATOM,ATOM...]
//       [--class-parts 1|2]
//
// --pid none sets no _NET_WM_PID, as older programs do; --name-type other than NET stores the
// title in WM_NAME alone with that type (the title given as UTF-8, stored Latin-1 for STRING,
// and for COMPOUND_TEXT encoded by Xlib, as xterm and other Xlib programs store it); --state
// names _NET_WM_STATE_ atoms the window maps with; --class-parts 1 stores WM_CLASS with the
// instance part alone, as some older toolkits and scripts do.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <clocale>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

std::vector<uint32_t> numbers(const char* text) {
    std::vector<uint32_t> out;
    for (const char* p = text; *p;) {
        out.push_back(uint32_t(strtol(p, const_cast<char**>(&p), 10)));
        if (*p == ',') ++p;
        else break;
    }
    return out;
}

void set32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::vector<uint32_t>& v) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 32, uint32_t(v.size()), v.data());
}

}  // namespace

int main(int argc, char** argv) {
    std::string title = "Test window", windowClass = "TestApp", type = "NORMAL";
    std::vector<uint32_t> geometry{100, 100, 400, 300}, min, max, inc, csd, strut;
    uint32_t pid = uint32_t(getpid());
    bool setPid = true;
    std::string nameType = "NET", states;
    bool iconic = false;
    long desktop = -1;
    long transientFor = 0;
    int classParts = 2;
    for (int i = 1; i + 1 < argc || (i < argc && std::string(argv[i]) == "--iconic"); ++i) {
        const std::string a = argv[i];
        if (a == "--iconic") {
            iconic = true;
            continue;
        }
        const char* v = argv[++i];
        if (a == "--title") title = v;
        else if (a == "--class") windowClass = v;
        else if (a == "--pid") setPid = std::string(v) != "none", pid = uint32_t(strtoul(v, nullptr, 10));
        else if (a == "--name-type") nameType = v;
        else if (a == "--state") states = v;
        else if (a == "--geometry") geometry = numbers(v);
        else if (a == "--type") type = v;
        else if (a == "--min") min = numbers(v);
        else if (a == "--max") max = numbers(v);
        else if (a == "--inc") inc = numbers(v);
        else if (a == "--csd") csd = numbers(v);
        else if (a == "--strut") strut = numbers(v);
        else if (a == "--desktop") desktop = strtol(v, nullptr, 10);
        else if (a == "--transient-for") transientFor = strtol(v, nullptr, 0);
        else if (a == "--class-parts") classParts = int(strtol(v, nullptr, 10));
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    const uint32_t values[] = {screen->white_pixel, mask};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(geometry[0]), int16_t(geometry[1]),
                      uint16_t(geometry[2]), uint16_t(geometry[3]), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);

    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    if (nameType == "NET") {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_NAME"), utf8, 8, uint32_t(title.size()),
                            title.data());
    } else if (nameType == "COMPOUND_TEXT") {
        // Xlib picks each character's ISO 2022 set from the UTF-8 locale's list.
        std::setlocale(LC_CTYPE, "C.UTF-8");
        Display* x = XOpenDisplay(nullptr);
        char* list[] = {title.data()};
        XTextProperty text{};
        if (!x || Xutf8TextListToTextProperty(x, list, 1, XCompoundTextStyle, &text) != Success) return 3;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, atom(c, "COMPOUND_TEXT"), 8,
                            uint32_t(text.nitems), text.value);
        XFree(text.value);
        XCloseDisplay(x);
    } else {
        std::string stored = title;
        if (nameType != "UTF8_STRING") {
            // Latin-1 from UTF-8 (two-byte sequences only, enough for the tests' titles).
            stored.clear();
            for (size_t i = 0; i < title.size(); ++i) {
                const unsigned char b = static_cast<unsigned char>(title[i]);
                if ((b & 0xE0) == 0xC0 && i + 1 < title.size())
                    stored += char(((b & 0x1F) << 6) | (static_cast<unsigned char>(title[++i]) & 0x3F));
                else
                    stored += char(b);
            }
        }
        const xcb_atom_t type = nameType == "STRING" ? xcb_atom_t(XCB_ATOM_STRING) : atom(c, nameType.c_str());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, type, 8, uint32_t(stored.size()),
                            stored.data());
    }
    const std::string classValue = classParts == 1 ? windowClass + '\0' : windowClass + '\0' + windowClass + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(classValue.size()),
                        classValue.data());
    if (setPid) set32(c, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, {pid});
    if (!states.empty()) {
        std::vector<uint32_t> stateAtoms;
        for (size_t start = 0; start <= states.size();) {
            const size_t end = std::min(states.find(',', start), states.size());
            stateAtoms.push_back(atom(c, ("_NET_WM_STATE_" + states.substr(start, end - start)).c_str()));
            start = end + 1;
        }
        set32(c, w, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, stateAtoms);
    }
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                        uint32_t(strlen(host)), host);
    const xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
    set32(c, w, atom(c, "WM_PROTOCOLS"), XCB_ATOM_ATOM, {deleteWindow});
    set32(c, w, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, {atom(c, ("_NET_WM_WINDOW_TYPE_" + type).c_str())});
    // WM_HINTS: input, and the initial state (1 normal, 3 iconic).
    set32(c, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, {1 | 2, 1, iconic ? 3u : 1u, 0, 0, 0, 0, 0, 0});
    // WM_NORMAL_HINTS: program position and size, minimum (16), maximum (32), increments (64).
    std::vector<uint32_t> hints(18, 0);
    hints[0] = 4 | 8;
    if (min.size() == 2) hints[0] |= 16, hints[5] = min[0], hints[6] = min[1];
    if (max.size() == 2) hints[0] |= 32, hints[7] = max[0], hints[8] = max[1];
    if (inc.size() == 2) hints[0] |= 64, hints[9] = inc[0], hints[10] = inc[1];
    set32(c, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints);
    if (csd.size() == 4) {
        // Drawn by the client: no frame from the window manager, a shadow margin of its own.
        set32(c, w, atom(c, "_MOTIF_WM_HINTS"), atom(c, "_MOTIF_WM_HINTS"), {2, 0, 0, 0, 0});
        set32(c, w, atom(c, "_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, csd);
    }
    if (strut.size() == 4) {
        set32(c, w, atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, strut);
        // The partial form spans the window's own extent along its edge.
        const uint32_t x0 = geometry[0], x1 = geometry[0] + geometry[2] - 1;
        const uint32_t y0 = geometry[1], y1 = geometry[1] + geometry[3] - 1;
        set32(c, w, atom(c, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL,
              {strut[0], strut[1], strut[2], strut[3], y0, y1, y0, y1, x0, x1, x0, x1});
    }
    if (desktop >= 0) set32(c, w, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, {uint32_t(desktop)});
    if (transientFor) set32(c, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, {uint32_t(transientFor)});
    xcb_map_window(c, w);
    xcb_flush(c);
    printf("0x%x\n", w);
    fflush(stdout);

    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) break;
        if (fds[1].revents) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
        }
        bool closed = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                closed = closed || m->data.data32[0] == deleteWindow;
            }
            free(e);
        }
        if (closed || xcb_connection_has_error(c)) break;
    }
    xcb_disconnect(c);
    return 0;
}
