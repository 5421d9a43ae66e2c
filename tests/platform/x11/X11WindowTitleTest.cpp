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

}  // namespace
}  // namespace wendlow::platform::x11
