#pragma once

#include "services/notes/NoteDoc.h"
#include "services/notes/SpaceNotesManager.h"
#include "services/notes/TrashedItem.h"

#include <QList>
#include <QString>

#include <optional>

namespace wendlow {

// What the notes library lists and finds, without any widget: the page draws these.
// A tab's text is read from its rich text once and again only when its bytes change.
namespace NotesLibrary {

enum class Filter { all, unassigned, trash };
// "All notes", "Unassigned", "Trash"
QString rawValue(Filter filter);
std::optional<Filter> filterFromRawValue(const QString& raw);

struct Counts {
    qsizetype all = 0;
    qsizetype unassigned = 0;
    qsizetype trash = 0;
};
Counts counts(const QList<SpaceNotesManager::LibraryNote>& rows, const QList<TrashedItem>& trash);

// The tab's text (one U+FFFC per picture); empty when it is not readable rich text.
QString plainText(const NoteTab& tab);
// Whether the note's title, any tab's title, checklist item or text holds `search`
// (trimmed, case-insensitive). An empty search matches everything.
bool matchesSearch(const NoteDoc& doc, const QString& search);
QList<SpaceNotesManager::LibraryNote> filteredNotes(const QList<SpaceNotesManager::LibraryNote>& rows,
                                                    Filter filter, const QString& search);
// `trash` newest first, as allRecentTrash() gives it.
QList<TrashedItem> filteredTrash(const QList<TrashedItem>& trash, const QString& search);
// The one-line summary of a collapsed card.
QString snippet(const NoteDoc& doc);

}  // namespace NotesLibrary

}  // namespace wendlow
