#include "platform/x11/X11WindowTitle.h"

#include "platform/x11/X11Connection.h"

#include <QStringDecoder>


namespace wendlow::platform::x11 {

namespace {

constexpr quint32 kTitleLength = 16384;  // in 32-bit units, as the protocol counts

QString latin1(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

// The ISO 8859 part whose right half the final byte of "ESC - F" selects.
int latinPart(char final) {
    switch (final) {
    case 'A': return 1;
    case 'B': return 2;
    case 'C': return 3;
    case 'D': return 4;
    case 'L': return 5;
    case 'G': return 6;
    case 'F': return 7;
    case 'H': return 8;
    case 'M': return 9;
    case 'b': return 15;
    default: return 0;
    }
}

}  // namespace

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
    if (property.format != 8 || property.type == XCB_NONE) return std::nullopt;
    // A title ends at its first NUL (a list of texts names the window by its first).
    const QByteArray value = property.value.left(property.value.indexOf('\0') < 0 ? property.value.size()
                                                                                   : property.value.indexOf('\0'));
    if (property.type == XCB_ATOM_STRING) return latin1(value);
    if (types.utf8String != XCB_NONE && property.type == types.utf8String) return QString::fromUtf8(value);
    if (types.compoundText != XCB_NONE && property.type == types.compoundText) return decodeCompoundText(value);
    return std::nullopt;
}

std::optional<QString> X11WindowTitle::decode(const Property& netWmName, const Property& wmName, const Types& types) {
    if (types.utf8String != XCB_NONE && netWmName.type == types.utf8String && netWmName.format == 8 &&
        !netWmName.value.isEmpty())
        return QString::fromUtf8(netWmName.value);
    if (std::optional<QString> legacy = decodeText(wmName, types)) return legacy;
    // An empty UTF-8 name is still the window's name when nothing else names it.
    if (types.utf8String != XCB_NONE && netWmName.type == types.utf8String && netWmName.format == 8) return QString();
    return std::nullopt;
}

QString X11WindowTitle::decodeCompoundText(const QByteArray& bytes) {
    QString out;
    int right = 1;        // the ISO 8859 part of the right half; 0 for a set not known here
    bool leftAscii = true;  // false while a left set other than ASCII is chosen
    bool utf8 = false;
    QByteArray utf8Run;
    const auto flushUtf8 = [&] {
        out += QString::fromUtf8(utf8Run);
        utf8Run.clear();
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            // ESC, intermediate bytes (0x20–0x2F), a final byte (0x30–0x7E).
            qsizetype j = i + 1;
            while (j < bytes.size() && (static_cast<unsigned char>(bytes[j]) & 0xF0) == 0x20) ++j;
            if (j >= bytes.size()) break;
            const QByteArray intermediate = bytes.mid(i + 1, j - i - 1);
            const char final = bytes[j];
            if (utf8) {
                if (intermediate == "%" && final == '@') {
                    flushUtf8();
                    utf8 = false;
                }
                i = j;
                continue;
            }
            if (intermediate == "%" && final == 'G') utf8 = true;
            else if (intermediate == "(") leftAscii = final == 'B';
            else if (intermediate == "-") right = latinPart(final);
            else if (intermediate.startsWith('$')) {
                // A multi-byte set (CJK): not decoded here.
                leftAscii = false;
                right = 0;
            }
            i = j;
            continue;
        }
        if (utf8) {
            utf8Run += char(b);
            continue;
        }
        if (b < 0x80) {
            out += (leftAscii || b < 0x20 || b == 0x7F) ? QChar(b) : QChar(QChar::ReplacementCharacter);
        } else if (b < 0xA0) {
            // C1 controls are not text.
        } else if (right == 1) {
            out += QChar(b);
        } else if (right > 0) {
            auto decoder = QStringDecoder(QStringLiteral("ISO-8859-%1").arg(right).toLatin1().constData());
            const QString piece = decoder.isValid() ? QString(decoder(QByteArray(1, char(b)))) : QString();
            out += piece.isEmpty() || decoder.hasError() ? QString(QChar(QChar::ReplacementCharacter)) : piece;
        } else {
            out += QChar(QChar::ReplacementCharacter);
        }
    }
    if (utf8) flushUtf8();
    return out;
}

X11WindowTitle::Cookies X11WindowTitle::request(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName,
                                                const Types& types) {
    return {xcb_get_property(c, 0, window, netWmName, types.utf8String, 0, kTitleLength),
            xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kTitleLength)};
}

std::optional<QString> X11WindowTitle::reply(xcb_connection_t* c, const Cookies& cookies, const Types& types) {
    const XcbReply<xcb_get_property_reply_t> net(xcb_get_property_reply(c, cookies.netWmName, nullptr));
    const XcbReply<xcb_get_property_reply_t> name(xcb_get_property_reply(c, cookies.wmName, nullptr));
    return decode(Property::of(net.get()), Property::of(name.get()), types);
}

std::optional<QString> X11WindowTitle::read(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName,
                                            const Types& types) {
    return reply(c, request(c, window, netWmName, types), types);
}

}  // namespace wendlow::platform::x11
