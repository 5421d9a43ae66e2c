#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QTextDocument;

namespace wendlow {

// The rich text of a note tab, stored as RTF. We write fonts, sizes (in points or pixels),
// weights, italic, underline, strike-through, super- and subscript, text and highlight
// colours, links, headings, paragraph alignment and spacing, and pictures (PNG at their shown
// size); we read that back and the common RTF of other writers, skipping what we do not
// know. What RTF has no word for goes in words of our own, which other readers skip. Reading
// is bounded: hostile or damaged data never crashes and never grows without limit.
class RichTextCodec {
public:
    // Limits of the reader (group depth, bytes of one picture, characters of text).
    static constexpr int maxGroupDepth = 200;
    static constexpr qsizetype maxPictureBytes = 32 * 1024 * 1024;
    static constexpr qsizetype maxTextCharacters = 16 * 1024 * 1024;

    // The whole document as RTF.
    static QByteArray write(const QTextDocument& document);
    // Replaces the document's content with `data`. False (and the document left as it
    // was) when the data is not RTF.
    static bool read(const QByteArray& data, QTextDocument& document);
    // The text of `data`, one U+FFFC per picture; none when it is not RTF. Empty data
    // reads as empty text.
    static std::optional<QString> plainText(const QByteArray& data);
    // Whether `data` starts like RTF ("{\rtf").
    static bool looksLikeRtf(const QByteArray& data);
};

}  // namespace wendlow
