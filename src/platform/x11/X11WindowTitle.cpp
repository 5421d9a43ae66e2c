/*
 * Reads a window's title from _NET_WM_NAME and WM_NAME, decodes it by the type the property
 * declares, and strips control characters so that it can be shown. request and reply are separate
 * so that a caller can batch many windows; read joins them for one window. Replies are first
 * copied into Property values, so the choice between the two names and the decoding need no
 * connection.
 */
#include "platform/x11/X11WindowTitle.h"

#include "platform/CompoundText.h"
#include "platform/x11/X11Connection.h"

#include <algorithm>

namespace wendlow::platform::x11 {

namespace {

// 16384 units are 65536 bytes; a longer title is cut there.
constexpr quint32 kTitleLength = 16384;  // in 32-bit units, as the protocol counts

QString latin1(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

}  // namespace

// A failed request and a missing property both give an empty Property with type XCB_NONE, which
// the decoders take as no name. The bytes are copied, so the reply can be freed afterwards.
X11WindowTitle::Property X11WindowTitle::Property::of(const xcb_get_property_reply_t* reply) {
    Property p;
    if (!reply || reply->type == XCB_NONE) return p;
    p.type = reply->type;
    p.format = reply->format;
    p.value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
    return p;
}

std::optional<QString> X11WindowTitle::decodeText(const Property& property, const Types& types) {
    // Text properties use 8-bit units. Other formats and unknown types give no title, rather than
    // an empty one.
    if (property.format != 8 || property.type == XCB_NONE) return std::nullopt;
    // A title ends at its first NUL (a list of texts names the window by its first).
    const QByteArray value = property.value.left(property.value.indexOf('\0') < 0 ? property.value.size()
                                                                                   : property.value.indexOf('\0'));
    if (property.type == XCB_ATOM_STRING) return latin1(value);
    if (types.utf8String != XCB_NONE && property.type == types.utf8String) return QString::fromUtf8(value);
    if (types.compoundText != XCB_NONE && property.type == types.compoundText)
        return platform::decodeCompoundText(value);
    return std::nullopt;
}

// Drops escape sequences whole, not just their control character, so that no parameters are left
// as text: ESC [31m, red, ESC [0m becomes red. A title without control characters is returned as
// it is.
QString X11WindowTitle::shown(const QString& title) {
    const auto isControl = [](char16_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); };
    if (std::none_of(title.cbegin(), title.cend(), [&](QChar c) { return isControl(c.unicode()); })) return title;
    constexpr char16_t kEsc = 0x1b, kCsi = 0x9b, kOsc = 0x9d, kBel = 0x07, kSt = 0x9c;
    QString out;
    out.reserve(title.size());
    const qsizetype n = title.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = title.at(i).unicode();
        if (!isControl(c)) {
            out.append(QChar(c));
            continue;
        }
        // Each of these becomes its own space, so words stay apart; a carriage return with a line
        // feed gives two.
        if (c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r') {
            out.append(QLatin1Char(' '));
            continue;
        }
        char16_t kind = c;
        // The two-character forms are mapped to their single-character equivalents, so the loops
        // below handle both. An ESC at the very end is simply dropped.
        if (c == kEsc && i + 1 < n) {
            const char16_t next = title.at(i + 1).unicode();
            if (next == u'[') kind = kCsi, ++i;
            else if (next == u']') kind = kOsc, ++i;
            else ++i;  // a two-character sequence
        }
        if (kind == kCsi) {
            // Parameter and intermediate bytes up to the final byte (0x40 to 0x7e).
            while (i + 1 < n) {
                const char16_t b = title.at(++i).unicode();
                if (b >= 0x40 && b <= 0x7e) break;
            }
        } else if (kind == kOsc) {
            // Up to BEL, ST or ESC backslash.
            while (i + 1 < n) {
                const char16_t b = title.at(++i).unicode();
                if (b == kBel || b == kSt) break;
                // An ESC ends the string even without a backslash. It is consumed itself, but the
                // character after it is kept.
                if (b == kEsc) {
                    if (i + 1 < n && title.at(i + 1) == u'\\') ++i;
                    break;
                }
            }
        }
    }
    return out;
}

std::optional<QString> X11WindowTitle::decode(const Property& netWmName, const Property& wmName, const Types& types) {
    std::optional<QString> raw = decodeRaw(netWmName, wmName, types);
    if (raw) *raw = shown(*raw);
    return raw;
}

std::optional<QString> X11WindowTitle::decodeRaw(const Property& netWmName, const Property& wmName, const Types& types) {
    // A filled UTF-8 name wins over WM_NAME. The type is checked because a property of another
    // type comes back with its real type and no value.
    if (types.utf8String != XCB_NONE && netWmName.type == types.utf8String && netWmName.format == 8 &&
        !netWmName.value.isEmpty())
        return QString::fromUtf8(netWmName.value);
    if (std::optional<QString> legacy = decodeText(wmName, types)) return legacy;
    // An empty UTF-8 name is still the window's name when nothing else names it.
    if (types.utf8String != XCB_NONE && netWmName.type == types.utf8String && netWmName.format == 8) return QString();
    return std::nullopt;
}

X11WindowTitle::Cookies X11WindowTitle::request(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName,
                                                const Types& types) {
    // WM_NAME is asked for with any type, since it may be STRING, COMPOUND_TEXT or UTF-8;
    // decodeText then goes by the type returned.
    return {xcb_get_property(c, 0, window, netWmName, types.utf8String, 0, kTitleLength),
            xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kTitleLength)};
}

std::optional<QString> X11WindowTitle::reply(xcb_connection_t* c, const Cookies& cookies, const Types& types) {
    // Both replies are taken even when the first would do, so that neither stays queued in the
    // connection.
    const XcbReply<xcb_get_property_reply_t> net(xcb_get_property_reply(c, cookies.netWmName, nullptr));
    const XcbReply<xcb_get_property_reply_t> name(xcb_get_property_reply(c, cookies.wmName, nullptr));
    return decode(Property::of(net.get()), Property::of(name.get()), types);
}

std::optional<QString> X11WindowTitle::read(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName,
                                            const Types& types) {
    return reply(c, request(c, window, netWmName, types), types);
}

}  // namespace wendlow::platform::x11
