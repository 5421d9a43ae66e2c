#include "platform/x11/X11Hotkeys.h"

#include "platform/KeyCodes.h"
#include "platform/Screens.h"

#include "platform/x11/X11KeyboardLayout.h"

#include <QTimer>

#include <xcb/xcb_keysyms.h>
// xkb.h names a member "explicit"; C++ reserves the word.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace wendlow::platform::x11 {

namespace {
constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;
constexpr xcb_keysym_t kScrollLockKeysym = 0xff14;
constexpr quint16 kChordModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
}  // namespace

X11Hotkeys::X11Hotkeys(X11Connection* connection, const Screens* screens, QObject* parent)
    : Hotkeys(parent), x_(connection), screens_(screens) {
    followModifierMap();
    refreshLockMasks();
    connect(x_, &X11Connection::event, this, &X11Hotkeys::onEvent);
}

void X11Hotkeys::followModifierMap() {
    // A client that speaks XKB hears of a changed modifier map (xmodmap) through XKB's map
    // notice rather than the core one, and of a new keymap (setxkbmap) only through XKB.
    xcb_connection_t* c = x_->xcb();
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!xkb || !xkb->present) return;
    XcbReply<xcb_xkb_use_extension_reply_t> used(
        xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
    if (!used || !used->supported) return;
    xkbEvent_ = xkb->first_event;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    // Only these parts: the keyboard layout selects the others on the same connection.
    xcb_xkb_select_events_aux(c, XCB_XKB_ID_USE_CORE_KBD,
                              XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY, 0,
                              XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY, XCB_XKB_MAP_PART_MODIFIER_MAP,
                              XCB_XKB_MAP_PART_MODIFIER_MAP, &details);
    x_->flush();
}

X11Hotkeys::~X11Hotkeys() {
    for (const Registration& r : std::as_const(registrations_)) ungrab(r.key, r.modifiers);
    x_->flush();
}

std::optional<std::pair<xcb_keycode_t, quint16>> X11Hotkeys::xChord(quint32 keyCode, quint32 modifiers) {
    const KeyPosition* position = keyCode <= 0xFFFF ? keyPosition(quint16(keyCode)) : nullptr;
    if (!position || position->evdevCode + 8 > 255) return std::nullopt;
    quint16 state = 0;
    if (modifiers & Modifier::Command) state |= XCB_MOD_MASK_4;
    if (modifiers & Modifier::Shift) state |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Modifier::Option) state |= XCB_MOD_MASK_1;
    if (modifiers & Modifier::Control) state |= XCB_MOD_MASK_CONTROL;
    return std::make_pair(xcb_keycode_t(position->evdevCode + 8), state);
}

QList<quint16> X11Hotkeys::lockVariants() const {
    // Every combination of the lock modifiers the keymap has: a chord fires whichever are on.
    QList<quint16> locks{XCB_MOD_MASK_LOCK};
    for (quint16 mask : {numLockMask_, scrollLockMask_})
        if (mask && !(mask & kChordModifiers) && !locks.contains(mask)) locks.append(mask);
    QList<quint16> variants{0};
    for (quint16 lock : std::as_const(locks)) {
        const qsizetype n = variants.size();
        for (qsizetype i = 0; i < n; ++i) variants.append(quint16(variants[i] | lock));
    }
    return variants;
}

quint32 X11Hotkeys::modifiersKeptElsewhere() {
    // Grabbing a modifier key alone, as a window manager that opens its menu on Super does,
    // fails with BadAccess while another client holds that grab; a grab that succeeds is
    // released at once.
    static constexpr struct {
        quint32 modifier;
        xcb_keysym_t left, right;
    } kKeys[] = {
        {Modifier::Command, 0xffeb, 0xffec},  // Super_L, Super_R
        {Modifier::Option, 0xffe9, 0xffea},   // Alt_L, Alt_R
        {Modifier::Control, 0xffe3, 0xffe4},  // Control_L, Control_R
    };
    xcb_connection_t* c = x_->xcb();
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols) return 0;
    struct Probe {
        quint32 modifier;
        xcb_keycode_t key;
        xcb_void_cookie_t cookie;
    };
    QList<Probe> probes;
    for (const auto& k : kKeys)
        for (xcb_keysym_t sym : {k.left, k.right}) {
            XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, sym));
            for (const xcb_keycode_t* n = codes.get(); n && *n != XCB_NO_SYMBOL; ++n)
                probes.append({k.modifier, *n,
                               xcb_grab_key_checked(c, 1, x_->root(), 0, *n, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    xcb_key_symbols_free(symbols);
    quint32 kept = 0;
    for (const Probe& probe : std::as_const(probes)) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(c, probe.cookie));
        if (!error)
            xcb_ungrab_key(c, probe.key, x_->root(), 0);
        else if (error->error_code == XCB_ACCESS)
            kept |= probe.modifier;
    }
    x_->flush();
    return kept;
}

int X11Hotkeys::registerHotkey(quint32 keyCode, quint32 modifiers, quint32 signature, quint32 id, Ref* ref) {
    const auto chord = xChord(keyCode, modifiers);
    if (!chord) return HotkeyStatus::ParamError;
    // The chord's own grab would succeed, yet its modifier's press never reaches us.
    if (modifiers & modifiersKeptElsewhere()) return HotkeyStatus::HotKeyExists;
    for (const Registration& r : std::as_const(registrations_))
        if (r.key == chord->first && r.modifiers == chord->second) return HotkeyStatus::HotKeyExists;
    const int status = grab(chord->first, chord->second);
    if (status != HotkeyStatus::NoError) return status;
    const Ref r = nextRef_++;
    registrations_.insert(r, {chord->first, chord->second, signature, id});
    if (ref) *ref = r;
    return HotkeyStatus::NoError;
}

int X11Hotkeys::unregisterHotkey(Ref ref) {
    auto it = registrations_.find(ref);
    if (it == registrations_.end()) return HotkeyStatus::ParamError;
    ungrab(it->key, it->modifiers);
    registrations_.erase(it);
    x_->flush();
    return HotkeyStatus::NoError;
}

int X11Hotkeys::grab(xcb_keycode_t key, quint16 modifiers) {
    xcb_connection_t* c = x_->xcb();
    QList<xcb_void_cookie_t> cookies;
    for (quint16 lock : lockVariants())
        cookies.append(xcb_grab_key_checked(c, 1, x_->root(), modifiers | lock, key, XCB_GRAB_MODE_ASYNC,
                                            XCB_GRAB_MODE_ASYNC));
    int status = HotkeyStatus::NoError;
    for (const xcb_void_cookie_t& cookie : cookies) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
        if (!error || status != HotkeyStatus::NoError) continue;
        // BadAccess: another client grabbed the chord first.
        status = error->error_code == XCB_ACCESS ? HotkeyStatus::HotKeyExists : HotkeyStatus::ParamError;
    }
    if (status != HotkeyStatus::NoError) {
        ungrab(key, modifiers);  // releases only this client's own partial grabs
        x_->flush();
    }
    return status;
}

void X11Hotkeys::ungrab(xcb_keycode_t key, quint16 modifiers) {
    for (quint16 lock : lockVariants()) xcb_ungrab_key(x_->xcb(), key, x_->root(), modifiers | lock);
}

void X11Hotkeys::refreshLockMasks() {
    xcb_connection_t* c = x_->xcb();
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    XcbReply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    // The modifier a lock key's keycodes are on in the modifier map; `fallback` without one.
    const auto modifierOf = [&](xcb_keysym_t sym, quint16 fallback) {
        XcbReply<xcb_keycode_t> keys(symbols ? xcb_key_symbols_get_keycode(symbols, sym) : nullptr);
        if (!keys || !map) return fallback;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
        const int perModifier = map->keycodes_per_modifier;
        for (int m = 0; m < 8; ++m)
            for (int k = 0; k < perModifier; ++k)
                for (const xcb_keycode_t* n = keys.get(); *n != XCB_NO_SYMBOL; ++n)
                    if (codes[m * perModifier + k] == *n && *n != 0) return quint16(1 << m);
        return fallback;
    };
    const quint16 numLock = modifierOf(kNumLockKeysym, XCB_MOD_MASK_2);
    const quint16 scrollLock = modifierOf(kScrollLockKeysym, 0);
    if (symbols) xcb_key_symbols_free(symbols);
    if (numLock == numLockMask_ && scrollLock == scrollLockMask_) return;
    for (const Registration& r : std::as_const(registrations_)) ungrab(r.key, r.modifiers);
    numLockMask_ = numLock;
    scrollLockMask_ = scrollLock;
    for (const Registration& r : std::as_const(registrations_))
        if (grab(r.key, r.modifiers) != HotkeyStatus::NoError)
            qWarning("wendlow: hotkey keycode %d lost to another client after a keymap change", r.key);
    x_->flush();
}

void X11Hotkeys::onEvent(const xcb_generic_event_t* e) {
    const int type = e->response_type & 0x7f;
    if (xkbEvent_ >= 0 && type == xkbEvent_) {
        const quint8 kind = reinterpret_cast<const quint8*>(e)[1];
        if (kind == XCB_XKB_MAP_NOTIFY &&
            (reinterpret_cast<const xcb_xkb_map_notify_event_t*>(e)->changed & XCB_XKB_MAP_PART_MODIFIER_MAP))
            refreshLockMasks();
        // A new keymap is also announced each time another keyboard types than the one before,
        // just ahead of its first key, which may be a chord: read a moment later, once.
        if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY && !refreshQueued_) {
            refreshQueued_ = true;
            QTimer::singleShot(X11KeyboardLayout::kReadDelay, this, [this] {
                refreshQueued_ = false;
                refreshLockMasks();
            });
        }
        return;
    }
    if (type == XCB_MAPPING_NOTIFY) {
        auto* m = reinterpret_cast<const xcb_mapping_notify_event_t*>(e);
        if (m->request == XCB_MAPPING_MODIFIER || m->request == XCB_MAPPING_KEYBOARD) refreshLockMasks();
        return;
    }
    if (type == XCB_KEY_RELEASE) {
        auto* k = reinterpret_cast<const xcb_key_release_event_t*>(e);
        const auto held = held_.constFind(k->detail);
        if (held == held_.cend()) return;
        const Ref ref = held.value();
        held_.erase(held);
        // The modifiers may already be up: the release belongs to the chord its press matched.
        const auto r = registrations_.constFind(ref);
        if (r != registrations_.cend()) dispatch({r->signature, r->id, false, k->time, std::nullopt});
        return;
    }
    if (type != XCB_KEY_PRESS) return;
    auto* k = reinterpret_cast<const xcb_key_press_event_t*>(e);
    const quint16 state = k->state & kChordModifiers;
    for (auto r = registrations_.cbegin(); r != registrations_.cend(); ++r) {
        if (r->key != k->detail || r->modifiers != state) continue;
        held_.insert(k->detail, r.key());
        // The grab is on the root, so the press says where the pointer is on it.
        const QPointF root(k->root_x, k->root_y);
        dispatch({r->signature, r->id, true, k->time, screens_ ? screens_->scaling().toLogical(root) : root});
        return;
    }
}

}  // namespace wendlow::platform::x11

#include "moc_X11Hotkeys.cpp"
