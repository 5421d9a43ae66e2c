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
        {"Japanese, JIS X 0208 on the right, as Xlib writes it", "\x1b$)B\xc6\xfc\xcb\xdc Term",
         QStringLiteral("\u65e5\u672c Term")},
        {"Japanese, JIS X 0208 on the left", "\x1b$(B\x46\x7c\x4b\x5c\x1b(B Term", QStringLiteral("\u65e5\u672c Term")},
        {"Chinese, GB 2312", "\x1b$)A\xd6\xd0\xce\xc4", QStringLiteral("\u4e2d\u6587")},
        {"Chinese, GB 2312 on the left", "\x1b$(A\x30\x21", QStringLiteral("\u554a")},
        {"Korean, KS C 5601", "\x1b$)C\xc7\xd1\xb1\xb9", QStringLiteral("\ud55c\uad6d")},
        {"Cyrillic, ISO 8859-5", "\x1b-L\xbf\xe0\xd8\xd2\xd5\xe2", QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")},
        {"Greek, ISO 8859-7", "\x1b-F\xca\xe1\xeb\xde", QStringLiteral("\u039a\u03b1\u03bb\u03ae")},
        {"half-width katakana", "\x1b)I\xb1\xb2", QStringLiteral("\uff71\uff72")},
        {"sets change mid-text", "a\x1b-L\xbf\x1b$)B\xc6\xfc\x1b-Ab\xe9", QStringLiteral("a\u041f\u65e5b\u00e9")},
        {"an extended segment in Big5", "\x1b%/1\x80\x89" "big5-0\x02\xa4\xa4!", QStringLiteral("\u4e2d!")},
        {"an extended segment of an unknown encoding", "\x1b%/1\x80\x85odd\x02\xa4!", QStringLiteral("\ufffd!")},
        {"a cut two-byte character", "\x1b$)B\xc6", QStringLiteral("\ufffd")},
        {"a two-byte set not known here", "\x1b$(E\x21\x21", QStringLiteral("\ufffd\ufffd")},
        {"a cut escape ends the text", "ab\x1b", QStringLiteral("ab")},
    };
    for (const auto& c : cases) EXPECT_EQ(X11WindowTitle::decodeCompoundText(c.bytes), c.expected) << c.name;
}

}  // namespace
}  // namespace wendlow::platform::x11
