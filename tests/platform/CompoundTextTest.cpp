/*
 * Checks decodeCompoundText on byte strings in X11's compound text encoding. An escape sequence
 * chooses the character set for the left half (bytes below 0x80) or the right half (0x80 and up),
 * and the table covers sets on both sides, changes in the middle of a text and broken input.
 */
#include "platform/CompoundText.h"

#include <gtest/gtest.h>

namespace wendlow::platform {
namespace WENDLOW_UNIT {

TEST(CompoundTextTest, EachSetIsChosenByItsEscapeSequence) {
    // The two bytes after "%/1" in an extended segment hold its length, seven bits each: 0x80 0x89
    // is 0 * 128 + 9, which covers "big5-0", the 0x02 that ends the name and two bytes of text, so
    // "!" is outside. The literal is split there because the "b" would otherwise be read as part
    // of the hex escape.
    const struct {
        const char* name;
        QByteArray bytes;
        // Bytes that cannot be decoded give U+FFFD and decoding goes on; a cut escape gives
        // nothing.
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
    for (const auto& c : cases) EXPECT_EQ(decodeCompoundText(c.bytes), c.expected) << c.name;
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::platform
