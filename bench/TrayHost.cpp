// A minimal system tray for the benchmark scripts: it owns the X tray selection
// (_NET_SYSTEM_TRAY_S<screen>), announces itself on the root window as a tray does, and docks
// every icon that asks (reparented into a panel of its own, told it is embedded, mapped), so an
// app's tray icon is drawn and kept as on a desktop with a panel. For each dock request it
// prints a line "dock WINDOW NANOSECONDS" (the wall clock, CLOCK_REALTIME, when the request
// came) to standard output, so a script can time a start from its own clock; where XDamage is
// built in, also "drawn WINDOW NANOSECONDS" when the icon first shows something its owner drew
// (a blank icon does not count), so what the user sees. It runs until it is ended.
//
//   wendlow_bench_tray_host        (DISPLAY names the display)
//
// Exit status 1 when the display cannot be opened or another tray owns the selection.

#include <xcb/xcb.h>
#ifdef WENDLOW_HAVE_DAMAGE
#include <xcb/damage.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

namespace {

constexpr uint32_t kRequestDock = 0;
constexpr uint32_t kXembedEmbeddedNotify = 0;
constexpr uint16_t kIconSide = 24;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

long long wallClockNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (long long)now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void sendClientMessage(xcb_connection_t* c, xcb_window_t to, xcb_window_t about, xcb_atom_t type,
                       const uint32_t (&data)[5], uint32_t mask) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = about;
    m.type = type;
    std::memcpy(m.data.data32, data, sizeof data);
    xcb_send_event(c, 0, to, mask, reinterpret_cast<const char*>(&m));
}

// True when every pixel of the window is the same: nothing is drawn in it yet. A window that
// cannot be read counts as drawn.
bool isBlank(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, kIconSide, kIconSide, ~0u), nullptr);
    if (!image) return false;
    const uint8_t* data = xcb_get_image_data(image);
    const int length = xcb_get_image_data_length(image);
    const int pixel = image->depth > 16 ? 4 : image->depth > 8 ? 2 : 1;
    bool blank = true;
    for (int i = pixel; i + pixel <= length && blank; i += pixel) blank = std::memcmp(data, data + i, pixel) == 0;
    free(image);
    return blank;
}

}  // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "tray host: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;

    const std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber);
    const xcb_atom_t selection = internAtom(c, selectionName.c_str());
    const xcb_atom_t manager = internAtom(c, "MANAGER");
    const xcb_atom_t opcode = internAtom(c, "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_atom_t orientation = internAtom(c, "_NET_SYSTEM_TRAY_ORIENTATION");
    const xcb_atom_t visual = internAtom(c, "_NET_SYSTEM_TRAY_VISUAL");
    const xcb_atom_t xembed = internAtom(c, "_XEMBED");

    // The panel the icons sit in: a strip at the top left, above nothing the benchmarks watch.
    const xcb_window_t panel = xcb_generate_id(c);
    const uint32_t panelValues[] = {screen->black_pixel, 1u, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, screen->root, 0, 0, kIconSide * 8, kIconSide, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, panelValues);
    const uint32_t horizontal = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, orientation, XCB_ATOM_CARDINAL, 32, 1, &horizontal);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, visual, XCB_ATOM_VISUALID, 32, 1, &screen->root_visual);
    xcb_map_window(c, panel);

    xcb_set_selection_owner(c, panel, selection, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = owner && owner->owner == panel;
    free(owner);
    if (!owned) {
        std::fprintf(stderr, "tray host: another tray owns %s\n", selectionName.c_str());
        return 1;
    }
    // Icons already waiting for a tray dock when it announces itself.
    sendClientMessage(c, screen->root, screen->root, manager, {XCB_CURRENT_TIME, selection, panel, 0, 0},
                      XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    xcb_flush(c);

#ifdef WENDLOW_HAVE_DAMAGE
    uint8_t damageEvent = 0;
    if (const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id); ext && ext->present) {
        damageEvent = uint8_t(ext->first_event + XCB_DAMAGE_NOTIFY);
        free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    }
    std::set<xcb_damage_damage_t> initialSeen;
#endif

    int docked = 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
#ifdef WENDLOW_HAVE_DAMAGE
        if (damageEvent && event->response_type == damageEvent) {
            const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            // The server reports the whole window as damaged when the watch begins; after that
            // each notice is a drawing of the owner's, and the first that shows something
            // (not one colour all over, as a blank icon or the panel's background) counts.
            if (!initialSeen.insert(d->damage).second && !isBlank(c, d->drawable)) {
                std::printf("drawn %u %lld\n", d->drawable, wallClockNs());
                std::fflush(stdout);
                initialSeen.erase(d->damage);
                xcb_damage_destroy(c, d->damage);
            } else {
                xcb_damage_subtract(c, d->damage, XCB_NONE, XCB_NONE);
            }
            xcb_flush(c);
        }
#endif
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (m->type == opcode && m->format == 32 && m->data.data32[1] == kRequestDock) {
                const long long at = wallClockNs();
                const xcb_window_t icon = m->data.data32[2];
                std::printf("dock %u %lld\n", icon, at);
                std::fflush(stdout);
                xcb_reparent_window(c, icon, panel, int16_t(kIconSide * (docked++ % 8)), 0);
                const uint32_t size[] = {kIconSide, kIconSide};
                xcb_configure_window(c, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
                sendClientMessage(c, icon, icon, xembed, {XCB_CURRENT_TIME, kXembedEmbeddedNotify, 0, panel, 0}, 0);
                xcb_map_window(c, icon);
#ifdef WENDLOW_HAVE_DAMAGE
                // Watched from after the map, which paints the window's background.
                if (damageEvent)
                    xcb_damage_create(c, xcb_generate_id(c), icon, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
#endif
                xcb_flush(c);
            }
        }
        free(event);
    }
    return 0;
}
