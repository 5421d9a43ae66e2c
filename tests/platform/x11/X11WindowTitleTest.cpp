/*
 * Checks how a window title is decoded from its two X11 name properties and how control characters
 * are taken out of it. The tests build the properties in memory, so no X server is needed. Each
 * test runs a table of named cases through one static function and prints the case's name on
 * failure. The second test then feeds escape sequences through the decoder too, tying both halves
 * together.
 */
#include "platform/x11/X11WindowTitle.h"

#include <gtest/gtest.h>

namespace wendlow::platform::x11 {
namespace WENDLOW_UNIT {

// X predefines atoms only up to 68, so these numbers cannot collide with XCB_ATOM_STRING, which is
// 31.
constexpr xcb_atom_t kUtf8 = 300, kCompound = 301, kOther = 302;
const X11WindowTitle::Types kTypes{kUtf8, kCompound};

// A plain literal passed as the value ends at its first NUL, so a case with an embedded NUL must
// build its QByteArray with an explicit length.
X11WindowTitle::Property prop(xcb_atom_t type, const QByteArray& value, quint8 format = 8) {
    return {type, format, value};
}

TEST(X11WindowTitleTest, TheTitleComesFromTheUtf8NameElseTheLegacyNameByItsType) {
    const X11WindowTitle::Property none;
    // The é is two bytes in UTF-8 but one in Latin-1, so reading either array with the wrong
    // encoding fails the comparison.
    const QByteArray cafeUtf8("Caf\xc3\xa9 Docs"), cafeLatin1("Caf\xe9 Docs");
    const QString cafe = QStringLiteral("Caf\u00e9 Docs");
    const struct {
        const char* name;
        X11WindowTitle::Property netWmName, wmName;
        // nullopt means no title could be read, while an empty string is a title that is present
        // but blank.
        std::optional<QString> expected;
    } cases[] = {
        {"UTF-8 name wins", prop(kUtf8, cafeUtf8), prop(XCB_ATOM_STRING, "Other"), cafe},
        {"no UTF-8 name: STRING is Latin-1", none, prop(XCB_ATOM_STRING, cafeLatin1), cafe},
        {"empty UTF-8 name: the legacy name", prop(kUtf8, ""), prop(XCB_ATOM_STRING, "xterm"), QStringLiteral("xterm")},
        {"empty UTF-8 name alone still names", prop(kUtf8, ""), none, QString()},
        {"legacy UTF8_STRING", none, prop(kUtf8, cafeUtf8), cafe},
        {"legacy COMPOUND_TEXT, Latin-1 by default", none, prop(kCompound, cafeLatin1), cafe},
        {"a legacy list names the window by its first", none, prop(XCB_ATOM_STRING, QByteArray("one\0two", 7)),
         QStringLiteral("one")},
        {"an unknown type", none, prop(kOther, "x"), std::nullopt},
        {"not 8-bit", none, prop(XCB_ATOM_STRING, QByteArray(4, 'a'), 32), std::nullopt},
        {"nothing", none, none, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(X11WindowTitle::decode(c.netWmName, c.wmName, kTypes), c.expected) << c.name;
}

// Terminals and scripts leave control characters in titles; what is shown and saved has none.
TEST(X11WindowTitleTest, ControlCharactersAndEscapeSequencesAreDropped) {
    const struct {
        const char* name;
        // Some literals are split because a hex escape takes every hex digit after it: "\x1b7b"
        // would be a single character. Each line-break character becomes its own space, so "\r\n"
        // gives two.
        QString raw, shown;
    } cases[] = {
        {"plain", QStringLiteral("Caf\u00e9 Docs"), QStringLiteral("Caf\u00e9 Docs")},
        {"colour sequences", QStringLiteral("build \x1b[1;32mok\x1b[0m"), QStringLiteral("build ok")},
        {"a title sequence ended by BEL", QStringLiteral("\x1b]0;inner\x07vim"), QStringLiteral("vim")},
        {"a title sequence ended by ESC backslash", QStringLiteral("a\x1b]2;x\x1b\\b"), QStringLiteral("ab")},
        {"a two-character sequence", QStringLiteral("a\x1b" "7b"), QStringLiteral("ab")},
        {"tabs and line breaks become spaces", QStringLiteral("one\ttwo\r\nthree"), QStringLiteral("one two  three")},
        {"bell, NUL-free C0, DEL and C1 go", QStringLiteral("a\x07" "b\x01" "c\x7f" "d\u0085e"), QStringLiteral("abcde")},
        {"C1 CSI", QStringLiteral("x\u009b31my"), QStringLiteral("xy")},
        {"a sequence cut short at the end", QStringLiteral("tail\x1b[12"), QStringLiteral("tail")},
        {"a lone escape at the end", QStringLiteral("tail\x1b"), QStringLiteral("tail")},
    };
    for (const auto& c : cases) EXPECT_EQ(X11WindowTitle::shown(c.raw), c.shown) << c.name;
    // Both readers give the shown title.
    const QByteArray colouredUtf8("\x1b[31mred\x1b[0m log");
    EXPECT_EQ(X11WindowTitle::decode(prop(kUtf8, colouredUtf8), {}, kTypes), QStringLiteral("red log"));
    // The bytes are all ASCII, so they read the same as Latin-1.
    EXPECT_EQ(X11WindowTitle::decode({}, prop(XCB_ATOM_STRING, colouredUtf8), kTypes), QStringLiteral("red log"));
}

}  // namespace
}  // namespace wendlow::platform::x11
