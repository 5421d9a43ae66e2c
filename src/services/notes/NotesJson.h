#pragma once

#include "services/notes/NoteDoc.h"
#include "services/notes/SpaceNotesManager.h"
#include "services/notes/TrashedItem.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace wendlow::NotesJson {

// The notes' stored JSON: dates as seconds since 2001-01-01 UTC, bytes as Base64, UUIDs in
// upper case, absent optionals left out. A bad record is a missing required key, a value of
// the wrong type, a malformed UUID or an unknown tab kind. Given `skipped`, a collection
// keeps every record that decodes and names each one left out there, so one bad record
// never hides the others; without it the collection decodes as a whole or not at all and
// `error` says what failed. Text that is not JSON of the collection's shape fails either way.

QJsonObject encode(const TodoItem& item);
QJsonObject encode(const NoteTab& tab);
QJsonObject encode(const NoteDoc& doc);
QJsonObject encode(const TrashedItem& item);
QJsonObject encode(const SpaceNotesManager::SpaceSnapshot& snapshot);

std::optional<TodoItem> decodeTodo(const QJsonValue& value, QString* error = nullptr);
std::optional<NoteTab> decodeTab(const QJsonValue& value, QString* error = nullptr);
std::optional<NoteDoc> decodeDoc(const QJsonValue& value, QString* error = nullptr);
std::optional<TrashedItem> decodeTrashedItem(const QJsonValue& value, QString* error = nullptr);
std::optional<SpaceNotesManager::SpaceSnapshot> decodeSnapshot(const QJsonValue& value, QString* error = nullptr);

QByteArray encodeStore(const SpaceNotesManager::Store& store);
QByteArray encodeTrash(const QList<TrashedItem>& trash);
QByteArray encodeHistory(const SpaceNotesManager::SpaceHistory& history);
QByteArray encodeStringMap(const QHash<QString, QString>& map);

std::optional<SpaceNotesManager::Store> decodeStore(const QByteArray& data, QString* error = nullptr,
                                                  QStringList* skipped = nullptr);
std::optional<QList<TrashedItem>> decodeTrash(const QByteArray& data, QString* error = nullptr,
                                              QStringList* skipped = nullptr);
std::optional<SpaceNotesManager::SpaceHistory> decodeHistory(const QByteArray& data, QString* error = nullptr,
                                                             QStringList* skipped = nullptr);
std::optional<QHash<QString, QString>> decodeStringMap(const QByteArray& data);

// The older one-note-per-Space form: key to (rtfData, frameString).
struct LegacyNote {
    QByteArray rtfData;
    bool pinned = false;
    std::optional<QString> frameString;
};
std::optional<QMap<QString, LegacyNote>> decodeLegacy(const QByteArray& data);

}  // namespace wendlow::NotesJson
