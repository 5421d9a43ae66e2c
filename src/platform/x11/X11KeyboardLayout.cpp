#include "platform/x11/X11KeyboardLayout.h"

#include "platform/KeyCodes.h"

#include <QTimer>

// xkb.h names a member "explicit"; C++ reserves the word.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace wendlow::platform::x11 {

namespace {
// Keypad keysyms: without NumLock the first level is a motion key that types nothing, so
// the digit of the second level names the key.
bool isKeypad(xkb_keysym_t sym) { return sym >= 0xff80 && sym <= 0xffbd; }

// The mark a dead key makes when it is followed by the space bar, which names the key.
QString deadKeyMark(xkb_keysym_t sym) {
    static constexpr struct {
        xkb_keysym_t sym;
        char16_t mark;
    } kMarks[] = {
        {0xfe50, u'`'},    {0xfe51, u'\u00b4'}, {0xfe52, u'^'},      {0xfe53, u'~'},      {0xfe54, u'\u00af'},
        {0xfe55, u'\u02d8'}, {0xfe56, u'\u02d9'}, {0xfe57, u'\u00a8'}, {0xfe58, u'\u02da'}, {0xfe59, u'\u02dd'},
        {0xfe5a, u'\u02c7'}, {0xfe5b, u'\u00b8'}, {0xfe5c, u'\u02db'}, {0xfe5d, u'\u037a'}, {0xfe60, u'.'},
        {0xfe63, u'/'},    {0xfe64, u'\u2019'}, {0xfe65, u'\u2018'}, {0xfe6f, u'\u00a4'}, {0xfe8c, u'\u00b5'},
    };
    for (const auto& m : kMarks)
        if (m.sym == sym) return QString(QChar(m.mark));
    return {};
}

// What a keysym types, a dead key's mark included; empty for control characters and keys
// that type nothing (Return, Tab, Escape and the like are named, not typed).
QString textOf(xkb_keysym_t sym) {
    if (const QString mark = deadKeyMark(sym); !mark.isEmpty()) return mark;
    char text[16] = {};
    if (xkb_keysym_to_utf8(sym, text, sizeof text) <= 1) return {};
    const QString result = QString::fromUtf8(text);
    if (result.size() == 1 && (result[0].unicode() < 0x20 || result[0].unicode() == 0x7f)) return {};
    return result;
}

// xkb events share one event code and carry their kind in the second byte.
struct XkbAnyEvent {
    uint8_t response_type;
    uint8_t xkbType;
    uint16_t sequence;
    xcb_timestamp_t time;
    uint8_t deviceID;
};
}  // namespace

X11KeyboardLayout::X11KeyboardLayout(X11Connection* connection, QObject* parent)
    : KeyboardLayout(parent), x_(connection) {
    connect(x_, &X11Connection::event, this, &X11KeyboardLayout::onEvent);
}

void X11KeyboardLayout::start() const {
    if (started_) return;
    started_ = true;
    quint8 eventBase = 0;
    if (!xkb_x11_setup_xkb_extension(x_->xcb(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &eventBase, nullptr))
        return;
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    device_ = xkb_x11_get_core_keyboard_device_id(x_->xcb());
    if (!context_ || device_ < 0) return;
    eventBase_ = eventBase;
    const quint16 events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const quint16 mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                             XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                             XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = XCB_XKB_STATE_PART_GROUP_BASE | XCB_XKB_STATE_PART_GROUP_LATCH |
                          XCB_XKB_STATE_PART_GROUP_LOCK;
    details.stateDetails = details.affectState;
    xcb_xkb_select_events_aux(x_->xcb(), xcb_xkb_device_spec_t(device_), events, 0, 0, mapParts, mapParts,
                              &details);
    reload();
}

X11KeyboardLayout::~X11KeyboardLayout() {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

bool X11KeyboardLayout::reload() const {
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, x_->xcb(), device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    xkb_state* state = xkb_x11_state_new_from_device(keymap, x_->xcb(), device_);
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    return true;
}

void X11KeyboardLayout::reloadSoon() {
    // The notices of one change make one read, of the keymap as it is by then.
    if (reloadQueued_) return;
    reloadQueued_ = true;
    QTimer::singleShot(kReadDelay, this, [this] {
        reloadQueued_ = false;
        if (reload()) emit layoutChanged();
    });
}

quint32 X11KeyboardLayout::currentGroup() const {
    return state_ ? xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE) : 0;
}

QString X11KeyboardLayout::translate(quint16 keyCode) const {
    start();
    const KeyPosition* position = keyPosition(keyCode);
    if (!keymap_ || !position) return {};
    const xkb_keycode_t key = position->evdevCode + 8;
    // A key the group leaves empty takes the first group's symbols, as the server does.
    xkb_layout_index_t group = currentGroup();
    if (group >= xkb_keymap_num_layouts_for_key(keymap_, key)) group = 0;
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap_, key, group, 0, &syms) < 1) return {};
    xkb_keysym_t sym = syms[0];
    if (isKeypad(sym) && xkb_keymap_key_get_syms_by_level(keymap_, key, group, 1, &syms) >= 1) sym = syms[0];
    return textOf(sym);
}

QString X11KeyboardLayout::currentLayoutID() const {
    start();
    if (!keymap_) return {};
    const char* name = xkb_keymap_layout_get_name(keymap_, currentGroup());
    return name ? QString::fromUtf8(name) : QString::number(currentGroup());
}

QString X11KeyboardLayout::currentLayoutCode() const {
    start();
    // rules, model, layouts ("us,de"), variants, options: strings ended by NUL.
    const QList<QByteArray> names = x_->bytes(x_->root(), x_->intern("_XKB_RULES_NAMES")).split('\0');
    if (names.size() < 3) return {};
    const QList<QByteArray> layouts = names[2].split(',');
    const quint32 group = currentGroup();
    if (group >= quint32(layouts.size())) return {};
    return QString::fromUtf8(layouts[qsizetype(group)]).trimmed();
}

void X11KeyboardLayout::onEvent(const xcb_generic_event_t* e) {
    if (eventBase_ < 0 || (e->response_type & 0x7f) != eventBase_) return;
    auto* any = reinterpret_cast<const XkbAnyEvent*>(e);
    if (any->deviceID != device_) return;
    switch (any->xkbType) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY: {
        auto* n = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(e);
        if (n->changed & XCB_XKB_NKN_DETAIL_KEYCODES) reloadSoon();
        break;
    }
    case XCB_XKB_MAP_NOTIFY:
        reloadSoon();
        break;
    case XCB_XKB_STATE_NOTIFY: {
        auto* s = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(e);
        const quint32 before = currentGroup();
        xkb_state_update_mask(state_, s->baseMods, s->latchedMods, s->lockedMods, xkb_layout_index_t(s->baseGroup),
                              xkb_layout_index_t(s->latchedGroup), s->lockedGroup);
        if (currentGroup() != before) emit layoutChanged();
        break;
    }
    default:
        break;
    }
}

}  // namespace wendlow::platform::x11

#include "moc_X11KeyboardLayout.cpp"
