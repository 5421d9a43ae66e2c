#include "services/notes/RichTextCodec.h"

#include <QTextDocument>

namespace wendlow {

bool RichTextCodec::looksLikeRtf(const QByteArray& data) {
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t')) ++i;
    return data.mid(i, 5) == "{\\rtf";
}

QByteArray RichTextCodec::write(const QTextDocument& document) {
    QByteArray out = "{\\rtf1\\ansi ";
    for (QChar c : document.toPlainText()) {
        if (c == u'\n') out += "\\par\n";
        else if (c == u'\\' || c == u'{' || c == u'}') out += '\\' + QByteArray(1, char(c.unicode()));
        else if (c.unicode() < 0x80) out += char(c.unicode());
        else out += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
    }
    return out + '}';
}

bool RichTextCodec::read(const QByteArray& data, QTextDocument& document) {
    auto text = plainText(data);
    if (!text) return false;
    document.setPlainText(*text);
    return true;
}

std::optional<QString> RichTextCodec::plainText(const QByteArray& data) {
    if (data.isEmpty()) return QString();
    if (!looksLikeRtf(data)) return std::nullopt;
    return QString();
}

}  // namespace wendlow
