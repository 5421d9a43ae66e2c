// Windows of COUNT processes for the benchmark scripts, one window each, as terminals and
// browsers have them: every child connects to the display on its own and maps a normal
// window that names its own pid (_NET_WM_PID), its class ("benchowner<i>", "BenchOwner<i>")
// and its desktop (window i on desktop i % DESKTOPS, set before the map, as the window manager
// honours it then). With --one-process, one process maps all COUNT windows instead, the
// reference for the same windows without as many processes. The parent prints "ready" once
// every window is mapped and managed, then waits; ending it (SIGTERM) ends the children.
//
//   wendlow_bench_window_owners COUNT [DESKTOPS] [--one-process]     (DISPLAY names the display)
//
// Exit status 1 when the display cannot be opened or a child could not start.

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// Maps window `index` of `c`, owned by this process.
xcb_window_t mapWindow(xcb_connection_t* c, int index, int desktops) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(20 + index % 40 * 25), int16_t(20 + index % 25 * 25),
                      320, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const uint32_t pid = uint32_t(getpid());
    const uint32_t desktop = uint32_t(index % desktops);
    const std::string title = "bench owner " + std::to_string(index);
    const std::string instance = "benchowner" + std::to_string(index);
    const std::string klass = "BenchOwner" + std::to_string(index);
    std::string wmClass = instance;
    wmClass.push_back('\0');
    wmClass += klass;
    wmClass.push_back('\0');
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, internAtom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, internAtom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &desktop);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(title.size()),
                        title.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(wmClass.size()),
                        wmClass.data());
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                        uint32_t(strlen(host)), host);
    xcb_map_window(c, w);
    return w;
}

// Maps windows `first` to `first + count - 1` on a connection of its own, tells `readyFd` once
// the window manager has taken each (framed it: reparented), then waits until the display goes.
[[noreturn]] void own(int first, int count, int desktops, int readyFd) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) _exit(1);
    for (int i = 0; i < count; ++i) mapWindow(c, first + i, desktops);
    xcb_flush(c);
    int framed = 0;
    while (framed < count) {
        xcb_generic_event_t* e = xcb_wait_for_event(c);
        if (!e) _exit(1);
        if ((e->response_type & 0x7f) == XCB_REPARENT_NOTIFY) ++framed;
        free(e);
    }
    const char byte = 1;
    for (int i = 0; i < count; ++i)
        if (write(readyFd, &byte, 1) != 1) _exit(1);
    close(readyFd);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) free(e);
    _exit(0);
}

std::vector<pid_t> g_children;

[[noreturn]] void endChildren(int status) {
    for (pid_t p : g_children) kill(p, SIGTERM);
    while (wait(nullptr) > 0) {}
    _exit(status);
}

void onSignal(int) { endChildren(0); }

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 0;
    const int desktops = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const bool oneProcess = argc > 3 && std::strcmp(argv[3], "--one-process") == 0;
    if (count <= 0) {
        std::fprintf(stderr, "usage: wendlow_bench_window_owners COUNT [DESKTOPS] [--one-process]\n");
        return 1;
    }
    int ready[2];
    if (pipe(ready) != 0) return 1;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    for (int i = 0; i < (oneProcess ? 1 : count); ++i) {
        const pid_t child = fork();
        if (child < 0) endChildren(1);
        if (child == 0) {
            close(ready[0]);
            own(i, oneProcess ? count : 1, desktops, ready[1]);
        }
        g_children.push_back(child);
    }
    close(ready[1]);
    int mapped = 0;
    char byte = 0;
    while (mapped < count && read(ready[0], &byte, 1) == 1) ++mapped;
    if (mapped < count) {
        std::fprintf(stderr, "window owners: %d of %d windows mapped\n", mapped, count);
        endChildren(1);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) pause();
}
