#include "platform/CompoundText.h"

#include <QStringDecoder>

namespace wendlow::platform {

namespace {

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

QString decodeCompoundText(const QByteArray& bytes) {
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

}  // namespace wendlow::platform
