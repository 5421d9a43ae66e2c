/*
 * Names an owner pid for a window with few round trips: resolve() stops at a usable property and
 * asks the server only without one, while choose() ranks the answers and makes no X call itself.
 */
#include "platform/x11/X11ClientPid.h"

#include "platform/x11/X11Connection.h"

#include <xcb/res.h>

namespace wendlow::platform::x11 {

qint64 X11ClientPid::choose(const QList<quint32>& property, std::optional<quint32> fromServer, xcb_window_t window) {
    if (!property.isEmpty() && property.first() != 0) return qint64(property.first());
    if (fromServer && *fromServer != 0) return qint64(*fromServer);
    // Window 0x1400007 becomes 0x101400007, so the same window gives the same number each time.
    return standIn(window);
}

bool X11ClientPid::serverKnowsPids(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_res_id);
    // A server older than 1.2 answers the query with an error, which reads as no pid.
    return ext && ext->present;
}

std::optional<quint32> X11ClientPid::fromServer(xcb_connection_t* c, xcb_window_t window) {
    if (!serverKnowsPids(c)) return std::nullopt;
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    XcbReply<xcb_res_query_client_ids_reply_t> r(
        xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr));
    if (!r) return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(r.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
        // The length counts 32-bit words; an entry with none holds no pid to read.
        if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
        return *xcb_res_client_id_value_value(it.data);
    }
    return std::nullopt;
}

qint64 X11ClientPid::resolve(xcb_connection_t* c, xcb_window_t window, const QList<quint32>& property) {
    // choose() would give the same answer, but its fromServer() argument would be worked out
    // first, at the cost of a round trip.
    if (!property.isEmpty() && property.first() != 0) return qint64(property.first());
    return choose(property, fromServer(c, window), window);
}

}  // namespace wendlow::platform::x11
