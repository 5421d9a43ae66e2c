#pragma once

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

#include <optional>

namespace wendlow::platform::x11 {

// The one reader of a client window's title: _NET_WM_NAME (UTF-8), else WM_NAME decoded by
// the type it was stored with. Every title shown, saved or compared comes from here, so a
// title saved with a workspace matches the one read when it is restored.
class X11WindowTitle {
public:
    // A text property as the server gave it.
    struct Property {
        xcb_atom_t type = XCB_NONE;
        quint8 format = 0;
        QByteArray value;
        static Property of(const xcb_get_property_reply_t* reply);
    };
    // The atoms of the text types; STRING is predefined.
    struct Types {
        xcb_atom_t utf8String = XCB_NONE;
        xcb_atom_t compoundText = XCB_NONE;
    };

    // None when neither property holds a title. Control characters are dropped (see shown).
    static std::optional<QString> decode(const Property& netWmName, const Property& wmName, const Types& types);
    // A title as it is shown and saved: without control characters, which terminals and
    // scripts leave in titles. An escape sequence (CSI "ESC [ ... final", OSC "ESC ] ... BEL or
    // ESC \", or ESC and one character) goes whole; a tab or line break becomes a space; any
    // other C0 or C1 character and DEL go.
    static QString shown(const QString& title);
    // One WM_NAME value by its type: STRING is Latin-1, UTF8_STRING UTF-8, COMPOUND_TEXT as
    // `platform::decodeCompoundText` reads it (the clipboard's too); none for any other type.
    static std::optional<QString> decodeText(const Property& property, const Types& types);

    // Asks for both properties of `window` at once and decodes the answer.
    static std::optional<QString> read(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName,
                                       const Types& types);
    struct Cookies {
        xcb_get_property_cookie_t netWmName, wmName;
    };
    static Cookies request(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName, const Types& types);
    static std::optional<QString> reply(xcb_connection_t* c, const Cookies& cookies, const Types& types);

private:
    static std::optional<QString> decodeRaw(const Property& netWmName, const Property& wmName, const Types& types);
};

}  // namespace wendlow::platform::x11
