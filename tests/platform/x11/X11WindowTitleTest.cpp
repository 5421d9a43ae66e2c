#include "platform/x11/X11WindowTitle.h"

#include <gtest/gtest.h>

namespace wendlow::platform::x11 {
namespace WENDLOW_UNIT {

constexpr xcb_atom_t kUtf8 = 300, kCompound = 301, kOther = 302;
const X11WindowTitle::Types kTypes{kUtf8, kCompound};

X11WindowTitle::Property prop(xcb_atom_t type, const QByteArray& value, quint8 format = 8) {
    return {type, format, value};
}

TEST(X11WindowTitleTest, TheTitleComesFromTheUtf8NameElseTheLegacyNameByItsType) {
    const X11WindowTitle::Property none;
    const QByteArray cafeUtf8("Caf\xc3\xa9 Docs"), cafeLatin1("Caf\xe9 Docs");
    const QString cafe = QStringLiteral("Caf\u00e9 Docs");
    const struct {
        const char* name;
        X11WindowTitle::Property netWmName, wmName;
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

TEST(X11WindowTitleTest, CompoundTextFollowsItsEscapeSequences) {
    const struct {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"ASCII", "xterm", QStringLiteral("xterm")},
        {"Latin-1 right half by default", "na\xefve", QStringLiteral("na\u00efve")},
        {"Latin-1 chosen explicitly", "\x1b-Ana\xefve", QStringLiteral("na\u00efve")},
        {"Latin-2 right half", "\x1b-B\xb5", QStringLiteral("\u013e")},
        {"Latin-9 right half (the euro)", "\x1b-b\xa4", QStringLiteral("\u20ac")},
        {"a UTF-8 segment", "a\x1b%G\xe2\x82\xac\x1b%@b", QStringLiteral("a\u20acb")},
        {"an unended UTF-8 segment", "\x1b%G\xc3\xa9", QStringLiteral("\u00e9")},
        {"back to ASCII on the left", "\x1b(Bok", QStringLiteral("ok")},
        {"a multi-byte set is not guessed", "\x1b$(A\xb0\xa1", QStringLiteral("\ufffd\ufffd")},
        {"a cut escape ends the text", "ab\x1b", QStringLiteral("ab")},
    };
    for (const auto& c : cases) EXPECT_EQ(X11WindowTitle::decodeCompoundText(c.bytes), c.expected) << c.name;
}

}  // namespace
}  // namespace wendlow::platform::x11
