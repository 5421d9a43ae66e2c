/*
 * Answers questions about a note from its tabs: whether it holds anything written, what title to
 * show, how much it stores. Blankness runs from note to tab to character and stops at the first
 * content found.
 */
#include "services/notes/NoteDoc.h"

#include "services/notes/RichTextCodec.h"

namespace wendlow {

namespace {

// Blanks and the list markers a note starts with; U+FFFC only stands for a picture, which
// the caller has already looked for.
bool isBlankCharacter(char32_t c) {
    switch (c) {
    // These line breaks are control characters by category, so the separator test below would miss
    // them.
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85:
    case 0x2022: case 0x2610: case 0x2611: case 0xFFFC:
        return true;
    default:
        return QChar::category(c) == QChar::Separator_Space || QChar::category(c) == QChar::Separator_Line ||
               QChar::category(c) == QChar::Separator_Paragraph;
    }
}

}  // namespace

QString NoteTab::rawValue(Kind kind) {
    return kind == Kind::todo ? QStringLiteral("todo") : QStringLiteral("text");
}

std::optional<NoteTab::Kind> NoteTab::kindFromRawValue(const QString& raw) {
    if (raw == QLatin1String("text")) return Kind::text;
    if (raw == QLatin1String("todo")) return Kind::todo;
    return std::nullopt;
}

bool isBlankTab(const NoteTab& tab) {
    // The kind is not consulted: one item makes any tab non-blank, even an item with empty text.
    if (!tab.todos.isEmpty()) return false;
    if (tab.rtfData.isEmpty()) return true;
    const std::optional<QString> text = RichTextCodec::plainText(tab.rtfData);
    if (!text) return false;
    // Must precede the loop, which passes U+FFFC as blank and would call a picture-only tab blank.
    if (text->contains(QChar(0xFFFC))) return false;
    for (char32_t c : text->toUcs4())
        if (!isBlankCharacter(c)) return false;
    return true;
}

bool NoteDoc::isBlank() const {
    // Titles do not count, and a note without tabs is blank.
    for (const NoteTab& tab : tabs)
        if (!isBlankTab(tab)) return false;
    return true;
}

QString NoteDoc::displayTitle() const { return tabs.isEmpty() ? title : tabs.first().title; }

qint64 NoteDoc::rtfByteCount() const {
    qint64 n = 0;
    for (const NoteTab& tab : tabs) n += tab.rtfData.size();
    return n;
}

qint64 NoteDoc::todoCount() const {
    qint64 n = 0;
    for (const NoteTab& tab : tabs) n += tab.todos.size();
    return n;
}

}  // namespace wendlow
