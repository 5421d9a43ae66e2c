/*
 * Turns raw XInput2 events, XKB state changes and structure events of the root window into
 * GlobalInputEvents. listenTo matches the server's selections to the wanted kinds and reads the
 * starting state. onEvent queues input, modifier changes and frame moves in pending_, but applies
 * created, destroyed and reparented windows to frames_ at once. When the connection reports a
 * batch as handled, onBatch replays the queue in order, updating buttons_, modifiers_ and the held
 * keys as it goes, so each event carries the state of its own place in the queue. send converts
 * device pixels to logical coordinates just before delivery.
 */
#include "platform/x11/X11GlobalInputMonitor.h"

#include "platform/KeyCodes.h"
#include "platform/x11/X11Screens.h"

#include <xcb/xinput.h>

#include <algorithm>
// xkb.h names a member "explicit"; C++ reserves the word.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace wendlow::platform::x11 {

namespace {

// X numbers the middle button 2 and the right one 3, while buttons_ keeps right before middle:
// detail 3 gives 2 and detail 2 gives 4. Further buttons give 0, so holding one leaves buttons_
// unchanged.
quint32 buttonBit(quint32 detail) {
    switch (detail) {
    case 1: return 1u;       // left
    case 3: return 1u << 1;  // right
    case 2: return 1u << 2;  // middle
    default: return 0;
    }
}

// Side buttons come out as Other, so their presses are still delivered although buttonBit has no
// bit for them.
MouseButton buttonOf(quint32 detail) {
    switch (detail) {
    case 1: return MouseButton::Left;
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    default: return MouseButton::Other;
    }
}

// X reports wheel steps as presses and releases of buttons 4 to 7, which must not pass for clicks.
bool isWheel(quint32 detail) { return detail >= 4 && detail <= 7; }

}  // namespace

X11GlobalInputMonitor::X11GlobalInputMonitor(X11Connection* connection, const Screens* screens, QObject* parent)
    : GlobalInputMonitor(parent), x_(connection), screens_(screens) {
    xcb_connection_t* c = x_->xcb();
    // Both versions are asked before either answer is waited for.
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    std::optional<xcb_input_xi_query_version_cookie_t> xiAsked;
    std::optional<xcb_xkb_use_extension_cookie_t> xkbAsked;
    if (xi && xi->present) xiAsked = xcb_input_xi_query_version(c, 2, 2);
    if (xkb && xkb->present) xkbAsked = xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION);
    if (xiAsked) {
        XcbReply<xcb_input_xi_query_version_reply_t> v(xcb_input_xi_query_version_reply(c, *xiAsked, nullptr));
        // 2.1 fails this test, 2.2 and 3.0 pass it. Otherwise xiOpcode_ stays 0, which available()
        // and listenTo take as no XInput.
        if (v && (v->major_version > 2 || (v->major_version == 2 && v->minor_version >= 2))) xiOpcode_ = xi->major_opcode;
    }
    if (xkbAsked) {
        XcbReply<xcb_xkb_use_extension_reply_t> u(xcb_xkb_use_extension_reply(c, *xkbAsked, nullptr));
        hasXkb_ = u && u->supported;
        // XKB uses a single event code for all its events; onEvent tells them apart by xkbType.
        xkbEventBase_ = xkb->first_event;
    }
    connect(x_, &X11Connection::event, this, &X11GlobalInputMonitor::onEvent);
    connect(x_, &X11Connection::batchHandled, this, &X11GlobalInputMonitor::onBatch);
}

X11GlobalInputMonitor::~X11GlobalInputMonitor() {
    // Withdraws the selections, which needs a connection that still works.
    if (!x_->hasError()) listenTo(0);
}

std::optional<qint64> X11GlobalInputMonitor::msSinceLastKeyDown() const {
    // The timer is started in onBatch, so the time counts from when the press was handled here,
    // not from the server's timestamp.
    if (!sinceKeyDown_.isValid()) return std::nullopt;
    return sinceKeyDown_.elapsed();
}

// `kinds` is the whole set wanted, not an addition: whatever it leaves out is deselected, and 0
// deselects everything. Each part compares with what is already selected, so an unchanged part
// keeps its state.
void X11GlobalInputMonitor::listenTo(InputKinds kinds) {
    using namespace InputKind;
    xcb_connection_t* c = x_->xcb();
    const bool frames = kinds & WindowDrag;
    quint32 xi = 0;
    // Window drags need the buttons too: onFrame reports a move only with the left button held,
    // and its release ends the drag.
    if (kinds & (ButtonDown | ButtonUp | DragMotion | WindowDrag))
        xi |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    if (kinds & (Motion | DragMotion)) xi |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    if (kinds & Keys) xi |= XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    if (!xiOpcode_) xi = 0;

    if (xi != selectedXi_) {
        // The request expects the mask bits right behind the header, so both sit in one struct.
        // The 1 is the mask's length in 4-byte units.
        struct {
            xcb_input_event_mask_t head;
            quint32 bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, xi};
        xcb_input_xi_select_events(c, x_->root(), 1, &mask.head);
        // Read before selectedXi_ is overwritten. The held keys are loaded only when key events go
        // from off to on; adding motion later must not reset them.
        const bool keysBefore = selectedXi_ & kKeyMask;
        selectedXi_ = xi;
        if ((xi & kKeyMask) && !keysBefore) {
            // Keys held before listening count as held, so their next press is a repeat.
            keysDown_.clear();
            XcbReply<xcb_query_keymap_reply_t> km(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
            // The keymap is one bit per keycode, 8 to a byte: keycode 38 is bit 6 of byte 4. X
            // keycodes start at 8.
            if (km)
                for (int code = 8; code < 256; ++code)
                    if (km->keys[code / 8] & (1 << (code % 8))) keysDown_.insert(quint32(code));
        }
        // Releases are no longer seen from here on, so remembered keys would wrongly stay held.
        if (!(xi & kKeyMask)) keysDown_.clear();
        if (!xi) pending_.clear();
    }

    const bool modifiers = hasXkb_ && (kinds & ModifiersChanged);
    if (modifiers != watchingModifiers_) {
        watchingModifiers_ = modifiers;
        xcb_xkb_select_events_details_t details{};
        // affectState names the bits to change and stateDetails their new value, so the same
        // request turns the reports on and, with 0, off.
        details.affectState = XCB_XKB_STATE_PART_MODIFIER_STATE;
        details.stateDetails = modifiers ? XCB_XKB_STATE_PART_MODIFIER_STATE : 0;
        xcb_xkb_select_events_aux(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0, 0, &details);
    }

    if (frames != watchingFrames_) {
        watchingFrames_ = frames;
        // Comes before loadFrames reads the tree, so that a window created in between is reported
        // instead of missed.
        x_->setRootEventExtras(frames ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : 0);
        // Geometry from an earlier watch is out of date, and comparing against it would make a
        // still window look moved.
        frames_.clear();
        clients_.clear();
        dragFrame_ = dragClient_ = XCB_NONE;
        if (frames) loadFrames();
    }

    if (kinds) {
        // The state the events start from.
        XcbReply<xcb_query_pointer_reply_t> p(xcb_query_pointer_reply(c, xcb_query_pointer(c, x_->root()), nullptr));
        if (p) {
            location_ = QPointF(p->root_x, p->root_y);
            modifiers_ = X11InputState::modifiersFromState(p->mask);
            // Maps the core button mask to the bits of buttons_: buttons 1 and 3 held give 1 | 2 =
            // 3. A button pressed before listening began thus counts as held.
            buttons_ = ((p->mask & XCB_BUTTON_MASK_1) ? 1u : 0u) | ((p->mask & XCB_BUTTON_MASK_3) ? 2u : 0u) |
                       ((p->mask & XCB_BUTTON_MASK_2) ? 4u : 0u);
        }
    }
    // The selection requests have no reply to wait for, so with `kinds` 0 nothing else here would
    // push them out.
    x_->flush();
}

// onFrame needs each frame's previous position to recognise a move, so the windows that already
// exist are recorded up front.
void X11GlobalInputMonitor::loadFrames() {
    xcb_connection_t* c = x_->xcb();
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x_->root()), nullptr));
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_geometry_cookie_t> cookies;
    cookies.reserve(n);
    // All requests go out before the first reply is awaited, which costs about one round trip
    // instead of one per window.
    for (int i = 0; i < n; ++i) cookies.push_back(xcb_get_geometry(c, children[i]));
    for (int i = 0; i < n; ++i) {
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, cookies[i], nullptr));
        // A window destroyed since the tree was read has no geometry reply and is left out.
        if (g) frames_.insert(children[i], QRect(g->x, g->y, g->width, g->height));
    }
}

void X11GlobalInputMonitor::onEvent(const xcb_generic_event_t* e) {
    // The top bit only marks events sent by another client; without the mask those would match no
    // type.
    const quint8 type = e->response_type & 0x7f;
    if (type == XCB_GE_GENERIC) {
        const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
        // Other extensions send generic events as well, so the opcode decides whether this one is
        // XInput's.
        if (!xiOpcode_ || ge->extension != xiOpcode_ || !selectedXi_) return;
        switch (ge->event_type) {
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE:
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE:
        case XCB_INPUT_RAW_MOTION: {
            // The raw key, button and motion events have the same layout for the fields read here,
            // so one cast serves them all.
            const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(e);
            pending_.push_back({ge->event_type, raw->detail, raw->time, {}});
            break;
        }
        default:
            break;
        }
        return;
    }
    if (watchingModifiers_ && hasXkb_ && type == xkbEventBase_) {
        const auto* any = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(e);
        if (any->xkbType != XCB_XKB_STATE_NOTIFY) return;
        pending_.push_back({kModifiersChanged, X11InputState::modifiersFromState(any->mods), any->time, {}});
        return;
    }
    if (watchingFrames_) {
        switch (type) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
            // Events selected on the root name it in `event`; a window's own structure events name
            // the window and would count the same move twice. Override-redirect windows, such as
            // menus, are not moved by the window manager.
            if (c->event == x_->root() && !c->override_redirect)
                pending_.push_back({kFrameMoved, c->window, 0,
                                    QRect(c->x, c->y, c->width + 2 * c->border_width, c->height + 2 * c->border_width)});
            break;
        }
        case XCB_CREATE_NOTIFY: {
            const auto* c = reinterpret_cast<const xcb_create_notify_event_t*>(e);
            // Recorded at once, so the starting position is known when a move queued after it is
            // handled.
            if (c->parent == x_->root()) frames_.insert(c->window, QRect(c->x, c->y, c->width, c->height));
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t w = reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window;
            frames_.remove(w);
            clients_.remove(w);
            if (w == dragFrame_) dragFrame_ = dragClient_ = XCB_NONE;
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* r = reinterpret_cast<const xcb_reparent_notify_event_t*>(e);
            clients_.remove(r->window);
            // The event carries no size. The empty one does no harm, as onFrame compares positions
            // only and stores the full geometry before it reports a drag. A window put inside
            // another is no longer top-level.
            if (r->parent == x_->root()) frames_.insert(r->window, QRect(r->x, r->y, 0, 0));
            else frames_.remove(r->window);
            break;
        }
        default:
            break;
        }
    }
}

void X11GlobalInputMonitor::onFrame(xcb_window_t frame, const QRect& now) {
    const auto it = frames_.find(frame);
    // Only the top left corner counts: going from (100, 50) to (110, 50) is a move, growing from
    // 800 to 900 wide at the same corner is not. A frame not recorded yet has nothing to compare
    // with.
    const bool moved = it != frames_.end() && it->topLeft() != now.topLeft();
    // Stored even when no button is held, so the next drag is measured from where the window
    // really is.
    frames_.insert(frame, now);
    if (!moved || !(buttons_ & 1u)) return;
    if (dragFrame_ != frame) {
        // Must precede the change of dragFrame_, because emitDrag reads the frame and client of
        // the drag being ended from the members.
        if (dragFrame_ != XCB_NONE) emitDrag(DragPhase::Ended, 0);
        dragFrame_ = frame;
        dragClient_ = clientOf(frame);
        emitDrag(DragPhase::Began, 0);
    } else {
        emitDrag(DragPhase::Moved, 0);
    }
}

// Searches level by level: the frame, its children, then its grandchildren. Each window looked at
// costs round trips, so the result is cached, including the fallback to the frame itself when no
// WM_STATE is found.
xcb_window_t X11GlobalInputMonitor::clientOf(xcb_window_t frame) {
    const auto cached = clients_.constFind(frame);
    if (cached != clients_.constEnd()) return *cached;
    xcb_connection_t* c = x_->xcb();
    const xcb_atom_t wmState = x_->atoms().wmState;
    xcb_window_t client = frame;
    // The client is the frame itself (no reparenting) or the descendant carrying WM_STATE.
    QList<xcb_window_t> queue{frame};
    for (int depth = 0; depth < 3 && !queue.isEmpty(); ++depth) {
        QList<xcb_window_t> next;
        bool found = false;
        for (xcb_window_t w : queue) {
            XcbReply<xcb_get_property_reply_t> p(x_->reply(x_->requestProperty(w, wmState, wmState, 2)));
            // A property that is not set comes back with type None, so the type alone shows that
            // WM_STATE exists.
            if (p && p->type == wmState) {
                client = w;
                found = true;
                break;
            }
            XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
            if (!tree) continue;
            const xcb_window_t* kids = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) next.append(kids[i]);
        }
        if (found) break;
        queue = next;
    }
    clients_.insert(frame, client);
    return client;
}

// The members stay in device pixels and are converted only here, once per event; `ev` is changed
// in place, so it must not be sent twice.
void X11GlobalInputMonitor::send(GlobalInputEvent& ev) {
    const ScreenScaling scaling = screens_->scaling();
    ev.location = scaling.toLogical(ev.location);
    if (!ev.frame.isNull()) ev.frame = scaling.toLogical(ev.frame);
    deliver(ev);
}

void X11GlobalInputMonitor::emitDrag(DragPhase phase, quint32 time) {
    GlobalInputEvent ev;
    ev.kind = InputKind::WindowDrag;
    ev.phase = phase;
    ev.window = dragClient_;
    ev.frame = frames_.value(dragFrame_);
    ev.location = location_;
    ev.buttons = buttons_;
    ev.modifiers = modifiers_;
    ev.time = time;
    send(ev);
}

void X11GlobalInputMonitor::onBatch() {
    if (pending_.empty()) return;
    std::vector<Raw> batch;
    // Delivery runs on a separate list, so changes to pending_ meanwhile, such as listenTo
    // clearing it, cannot disturb the loop.
    batch.swap(pending_);
    // Raw input events and frame moves say nothing of the pointer, so a batch holding one reads
    // it. Modifier changes carry their own state: a round trip for them alone would hold back
    // what runs next, as a hotkey's panel with Super pressed just before.
    const bool onlyModifiers = std::all_of(batch.cbegin(), batch.cend(), [](const Raw& r) { return r.type == kModifiersChanged; });
    xcb_connection_t* c = x_->xcb();
    XcbReply<xcb_query_pointer_reply_t> p(
        onlyModifiers ? nullptr : xcb_query_pointer_reply(c, xcb_query_pointer(c, x_->root()), nullptr));
    if (p) {
        location_ = QPointF(p->root_x, p->root_y);
        // The pointer's state is the state after the whole batch; with the XKB changes
        // watched, each event carries the modifiers of its own moment instead, and a change
        // is never lost for having been seen early here.
        if (!watchingModifiers_) modifiers_ = X11InputState::modifiersFromState(p->mask);
    }
    // Several motions in one batch are one move to where the pointer is now.
    int lastMotion = -1;
    // For motion, press, motion only the last is sent, after the press, and so as a DragMotion
    // when the left button went down.
    for (int i = 0; i < int(batch.size()); ++i)
        if (batch[i].type == XCB_INPUT_RAW_MOTION) lastMotion = i;

    for (int i = 0; i < int(batch.size()); ++i) {
        const Raw& r = batch[i];
        GlobalInputEvent ev;
        ev.location = location_;
        ev.modifiers = modifiers_;
        ev.time = r.time;
        switch (r.type) {
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE: {
            const bool down = r.type == XCB_INPUT_RAW_KEY_PRESS;
            // A press of a key already held is a repeat: press, press, release gives KeyDown,
            // KeyDown with isRepeat, KeyUp.
            const bool wasDown = keysDown_.contains(r.detail);
            if (down) keysDown_.insert(r.detail);
            else keysDown_.remove(r.detail);
            // X keycodes are evdev codes plus 8, so 38 becomes 30. The check keeps smaller values
            // from wrapping around.
            const std::optional<quint16> vk =
                r.detail >= 8 ? virtualKeyCodeForEvdev(quint16(r.detail - 8)) : std::nullopt;
            // A modifier key reaches subscribers as the modifier change alone.
            if (vk && isModifierKey(*vk)) continue;
            // Placed after the modifier check and before the one for unknown keys: modifiers do
            // not restart the timer, keys without a virtual code do.
            if (down) sinceKeyDown_.start();
            if (!vk) continue;
            ev.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
            ev.keyCode = *vk;
            ev.isRepeat = down && wasDown;
            break;
        }
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE: {
            if (isWheel(r.detail)) continue;
            const bool down = r.type == XCB_INPUT_RAW_BUTTON_PRESS;
            // Updated before the event is filled in: with left held (1), pressing right gives 3,
            // and releasing left then gives 2.
            buttons_ = down ? buttons_ | buttonBit(r.detail) : buttons_ & ~buttonBit(r.detail);
            ev.kind = down ? InputKind::ButtonDown : InputKind::ButtonUp;
            ev.button = buttonOf(r.detail);
            // The release of the left button goes out first, then the end of the drag. dragFrame_
            // is cleared last, since emitDrag still needs it.
            if (!down && dragFrame_ != XCB_NONE && !(buttons_ & 1u)) {
                ev.buttons = buttons_;
                send(ev);
                emitDrag(DragPhase::Ended, r.time);
                dragFrame_ = dragClient_ = XCB_NONE;
                continue;
            }
            break;
        }
        case kFrameMoved:
            onFrame(r.detail, r.frame);
            continue;
        case kModifiersChanged:
            // listenTo's pointer query may already have taken in this change, and then there is
            // nothing new to report.
            if (r.detail == modifiers_) continue;
            modifiers_ = r.detail;
            ev.kind = InputKind::ModifiersChanged;
            ev.modifiers = modifiers_;
            break;
        case XCB_INPUT_RAW_MOTION:
            if (i != lastMotion) continue;
            ev.kind = buttons_ ? InputKind::DragMotion : InputKind::Motion;
            break;
        default:
            continue;
        }
        ev.buttons = buttons_;
        send(ev);
    }
}

}  // namespace wendlow::platform::x11

#include "moc_X11GlobalInputMonitor.cpp"
