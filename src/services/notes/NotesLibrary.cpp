#include "services/notes/NotesLibrary.h"

#include "services/notes/RichTextCodec.h"

#include <QHash>

namespace wendlow::NotesLibrary {

namespace {

constexpr QChar kObjectReplacement(0xFFFC);

bool isWhitespaceOrNewline(QChar c) {
    const ushort u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x85 || c.category() == QChar::Separator_Space ||
           c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

QString trimmed(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isWhitespaceOrNewline(s[b])) ++b;
    while (e > b && isWhitespaceOrNewline(s[e - 1])) --e;
    return s.mid(b, e - b);
}

bool containsText(const QString& haystack, const QString& q) { return haystack.contains(q, Qt::CaseInsensitive); }

// The text of each tab read lately, with the bytes it was read from. The library searches
// every tab at each keystroke, and reading the rich text again, pictures and all, was most of
// its cost. An entry holds its bytes, so while the tab's bytes are that same shared buffer the
// text is theirs (a buffer is never changed while shared). An entry stays while its tab is in
// the latest list of notes or of trash the library was given, searched or not (an empty search,
// or a match on a title, reads no text): only tabs gone from both let their bytes go.
struct ReadText {
    QByteArray rtf;
    QString text;
    bool read = false;
    quint64 listedInNotes = 0, listedInTrash = 0;
};
struct ReadTexts {
    QHash<QUuid, ReadText> byTab;
    quint64 notesPass = 1, trashPass = 1;  // no entry is listed in a pass before the first
};
ReadTexts& readTexts() {
    static ReadTexts texts;
    return texts;
}

// Marks a tab as listed in this pass of its list.
void markListed(const NoteTab& tab, quint64 ReadText::*listed, quint64 pass) {
    if (!tab.rtfData.isEmpty()) readTexts().byTab[tab.id].*listed = pass;
}

// Forgets the tabs that neither list holds any longer.
void forgetUnlisted() {
    ReadTexts& texts = readTexts();
    texts.byTab.removeIf([&](const auto& entry) {
        return entry.value().listedInNotes != texts.notesPass && entry.value().listedInTrash != texts.trashPass;
    });
}

}  // namespace

QString rawValue(Filter filter) {
    switch (filter) {
    case Filter::all: return QStringLiteral("All notes");
    case Filter::unassigned: return QStringLiteral("Unassigned");
    case Filter::trash: return QStringLiteral("Trash");
    }
    return {};
}

std::optional<Filter> filterFromRawValue(const QString& raw) {
    for (Filter f : {Filter::all, Filter::unassigned, Filter::trash})
        if (rawValue(f) == raw) return f;
    return std::nullopt;
}

Counts counts(const QList<SpaceNotesManager::LibraryNote>& rows, const QList<TrashedItem>& trash) {
    Counts c;
    c.all = rows.size();
    for (const auto& row : rows)
        if (!row.spaceID) ++c.unassigned;
    c.trash = trash.size();
    return c;
}

QString plainText(const NoteTab& tab) {
    ReadText& read = readTexts().byTab[tab.id];
    if (!read.read || read.rtf.constData() != tab.rtfData.constData() || read.rtf.size() != tab.rtfData.size()) {
        read.text = RichTextCodec::plainText(tab.rtfData).value_or(QString());
        read.rtf = tab.rtfData;
        read.read = true;
    }
    return read.text;
}

bool matchesSearch(const NoteDoc& doc, const QString& search) {
    const QString q = trimmed(search);
    if (q.isEmpty()) return true;
    if (containsText(doc.displayTitle(), q)) return true;
    for (const NoteTab& tab : doc.tabs) {
        if (containsText(tab.title, q)) return true;
        for (const TodoItem& item : tab.todos)
            if (containsText(item.text, q)) return true;
        if (!tab.rtfData.isEmpty() && containsText(plainText(tab), q)) return true;
    }
    return false;
}

QList<SpaceNotesManager::LibraryNote> filteredNotes(const QList<SpaceNotesManager::LibraryNote>& rows,
                                                    Filter filter, const QString& search) {
    const quint64 pass = ++readTexts().notesPass;
    // The list shown before any search (the page opening, the field cleared) reads the tabs'
    // texts ahead, so that the first key typed finds them read; only tabs changed since are
    // read again.
    const bool readAhead = trimmed(search).isEmpty();
    for (const auto& row : rows)
        for (const NoteTab& tab : row.doc.tabs) {
            markListed(tab, &ReadText::listedInNotes, pass);
            if (readAhead && !tab.rtfData.isEmpty()) plainText(tab);
        }
    forgetUnlisted();
    QList<SpaceNotesManager::LibraryNote> result;
    for (const auto& row : rows) {
        if (filter == Filter::unassigned && row.spaceID) continue;
        if (matchesSearch(row.doc, search)) result.append(row);
    }
    return result;
}

QList<TrashedItem> filteredTrash(const QList<TrashedItem>& trash, const QString& search) {
    const quint64 pass = ++readTexts().trashPass;
    for (const TrashedItem& item : trash) {
        if (item.doc)
            for (const NoteTab& tab : item.doc->tabs) markListed(tab, &ReadText::listedInTrash, pass);
        if (item.tab) markListed(*item.tab, &ReadText::listedInTrash, pass);
    }
    forgetUnlisted();
    const bool noSearch = trimmed(search).isEmpty();
    QList<TrashedItem> result;
    for (const TrashedItem& item : trash) {
        bool keep = false;
        if (item.doc) {
            keep = matchesSearch(*item.doc, search);
        } else if (item.tab) {
            NoteDoc probe;
            probe.tabs = {*item.tab};
            keep = matchesSearch(probe, search);
        } else {
            keep = noSearch;
        }
        if (keep) result.append(item);
    }
    return result;
}

QString snippet(const NoteDoc& doc) {
    for (const NoteTab& tab : doc.tabs) {
        if (tab.kind == NoteTab::Kind::todo) {
            QStringList kept;
            for (const TodoItem& item : tab.todos)
                if (!trimmed(item.text).isEmpty()) kept.append(item.text);
            if (!kept.isEmpty()) return QStringList(kept.mid(0, 3)).join(QStringLiteral(" \u00B7 "));
            continue;
        }
        const QString p = plainText(tab);
        QString rest = p;
        rest.remove(kObjectReplacement);
        QStringList words;
        QString word;
        for (QChar c : rest) {
            if (isWhitespaceOrNewline(c)) {
                if (!word.isEmpty()) words.append(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.isEmpty()) words.append(word);
        if (!words.isEmpty()) return words.join(u' ');
        if (p.contains(kObjectReplacement)) return QStringLiteral("Image attachment");
    }
    return QStringLiteral("No content yet");
}

}  // namespace wendlow::NotesLibrary
