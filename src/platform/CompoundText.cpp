#include "platform/CompoundText.h"

#include <QStringDecoder>

namespace wendlow::platform {

namespace {

const QString kUnknown(QChar(QChar::ReplacementCharacter));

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
    case 'V': return 10;
    case 'T': return 11;
    case 'Y': return 13;
    case '_': return 14;
    case 'b': return 15;
    default: return 0;
    }
}

// A two-byte set of "ESC $ ( F" or "ESC $ ) F": the EUC encoding that carries it, with the
// bytes that lead each of its characters there (CNS planes and JIS X 0212 need a prefix).
struct WideSet {
    const char* euc = nullptr;
    QByteArray prefix;
};

WideSet wideSet(char final) {
    switch (final) {
    case 'A': return {"EUC-CN", {}};               // GB 2312
    case 'B': return {"EUC-JP", {}};               // JIS X 0208
    case 'C': return {"EUC-KR", {}};               // KS C 5601
    case 'D': return {"EUC-JP", "\x8f"};           // JIS X 0212
    case 'G': return {"EUC-TW", {}};               // CNS 11643 plane 1
    case 'H': return {"EUC-TW", "\x8e\xa2"};       // CNS 11643 plane 2
    default: return {};
    }
}

// The encodings an extended segment ("ESC % / F M L name STX bytes") may be named by.
const char* segmentEncoding(const QByteArray& name) {
    const QByteArray n = name.toLower();
    if (n == "big5-0") return "Big5";
    if (n == "gbk-0") return "GBK";
    if (n == "gb18030-0" || n == "gb18030-1") return "GB18030";
    if (n == "iso10646-1") return "UTF-16BE";
    if (n == "koi8-r") return "KOI8-R";
    return nullptr;
}

QString decodeWith(const char* encoding, const QByteArray& bytes) {
    QStringDecoder decoder(encoding);
    if (!decoder.isValid()) return kUnknown;
    const QString text = decoder(bytes);
    return decoder.hasError() || text.isEmpty() ? kUnknown : text;
}

// What one half (GL, 0x20–0x7F, or GR, 0xA0–0xFF) of the text currently stands for.
struct Half {
    enum Kind { Ascii, Latin, Katakana, Wide, Unknown } kind = Ascii;
    int latin = 1;
    WideSet wide;
};

}  // namespace

QString decodeCompoundText(const QByteArray& bytes) {
    QString out;
    Half left;                                // GL: ASCII until a designation says otherwise
    Half right{Half::Latin, 1, {}};           // GR: the right half of Latin-1
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            // ESC, intermediate bytes (0x20–0x2F), a final byte (0x30–0x7E).
            qsizetype j = i + 1;
            while (j < bytes.size() && (static_cast<unsigned char>(bytes[j]) & 0xF0) == 0x20) ++j;
            if (j >= bytes.size()) break;
            const QByteArray intermediate = bytes.mid(i + 1, j - i - 1);
            const char final = bytes[j];
            i = j;
            if (intermediate == "%" && final == 'G') {
                // UTF-8 up to "ESC % @" or the end.
                const qsizetype end = bytes.indexOf("\x1b%@", i + 1);
                out += QString::fromUtf8(bytes.mid(i + 1, end < 0 ? -1 : end - i - 1));
                if (end < 0) break;
                i = end + 2;
            } else if (intermediate == "%/" && i + 2 < bytes.size()) {
                // An extended segment: its length in the next two bytes, then its encoding's
                // name up to STX, then the text.
                const int length = ((static_cast<unsigned char>(bytes[i + 1]) & 0x7F) << 7) |
                                   (static_cast<unsigned char>(bytes[i + 2]) & 0x7F);
                const QByteArray segment = bytes.mid(i + 3, length);
                const qsizetype stx = segment.indexOf('\x02');
                const char* encoding = stx < 0 ? nullptr : segmentEncoding(segment.left(stx));
                if (stx >= 0 && stx + 1 < segment.size())
                    out += encoding ? decodeWith(encoding, segment.mid(stx + 1)) : kUnknown;
                i += 2 + length;
            } else if (intermediate == "(") {
                // A 94-character set into GL: only ASCII and JIS Roman (ASCII but for two signs) read as text.
                left = final == 'B' || final == 'J' ? Half{} : Half{Half::Unknown, 0, {}};
            } else if (intermediate == ")") {
                right = final == 'I' ? Half{Half::Katakana, 0, {}} : Half{Half::Unknown, 0, {}};
            } else if (intermediate == "-") {
                const int part = latinPart(final);
                right = part ? Half{Half::Latin, part, {}} : Half{Half::Unknown, 0, {}};
            } else if (intermediate == "$(" || intermediate == "$)") {
                const WideSet set = wideSet(final);
                (intermediate == "$(" ? left : right) = set.euc ? Half{Half::Wide, 0, set} : Half{Half::Unknown, 0, {}};
            }
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            out += QChar(b);
            continue;
        }
        if (b >= 0x80 && b < 0xA0) continue;  // C1 controls (and direction marks) are not text
        const Half& half = b < 0x80 ? left : right;
        switch (half.kind) {
        case Half::Ascii: out += QChar(b); break;
        case Half::Latin:
            out += half.latin == 1 ? QString(QChar(b))
                                   : decodeWith(QStringLiteral("ISO-8859-%1").arg(half.latin).toLatin1().constData(),
                                                QByteArray(1, char(b)));
            break;
        case Half::Katakana:
            out += b >= 0xA1 && b <= 0xDF ? QString(QChar(0xFF61 + (b - 0xA1))) : kUnknown;
            break;
        case Half::Wide: {
            // Two bytes a character, in either half; EUC carries them in the right half.
            const int next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) & 0x7F : 0;
            if (next < 0x21 || next == 0x7F) {  // a cut character: the next byte is read on its own
                out += kUnknown;
                break;
            }
            const char second = char(bytes[++i] | 0x80);
            out += decodeWith(half.wide.euc, half.wide.prefix + char(b | 0x80) + second);
            break;
        }
        case Half::Unknown: out += kUnknown; break;
        }
    }
    return out;
}

}  // namespace wendlow::platform
