#pragma once

#include "services/notes/NoteDoc.h"
#include "services/notes/SpaceNotesManager.h"
#include "services/notes/TrashedItem.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace wendlow::NotesJson {

// The notes' stored JSON: dates as seconds since 2001-01-01 UTC, bytes as Base64, UUIDs in
// upper case, absent optionals left out. A collection decodes as a whole or not at all:
// one bad record (a missing required key, a value of the wrong type, a malformed UUID, an
// unknown tab kind) fails it, and `error` says where.

QJsonObject encode(const TodoItem& item);
QJsonObject encode(const NoteTab& tab);
QJsonObject encode(const NoteDoc& doc);
QJsonObject encode(const TrashedItem& item);
QJsonObject encode(const SpaceNotesManager::SpaceSnapshot& snapshot);

std::optional<TodoItem> decodeTodo(const QJsonValue& value, QString* error = nullptr);
std::optional<NoteTab> decodeTab(const QJsonValue& value, QString* error = nullptr);
std::optional<NoteDoc> decodeDoc(const QJsonValue& value, QString* error = nullptr);
std::optional<TrashedItem> decodeTrashedItem(const QJsonValue& value, QString* error = nullptr);

QByteArray encodeStore(const SpaceNotesManager::Store& store);
QByteArray encodeTrash(const QList<TrashedItem>& trash);
QByteArray encodeHistory(const SpaceNotesManager::SpaceHistory& history);
QByteArray encodeStringMap(const QHash<QString, QString>& map);

std::optional<SpaceNotesManager::Store> decodeStore(const QByteArray& data, QString* error = nullptr);
std::optional<QList<TrashedItem>> decodeTrash(const QByteArray& data, QString* error = nullptr);
std::optional<SpaceNotesManager::SpaceHistory> decodeHistory(const QByteArray& data, QString* error = nullptr);
std::optional<QHash<QString, QString>> decodeStringMap(const QByteArray& data);

// The older one-note-per-Space form: key to (rtfData, frameString).
struct LegacyNote {
    QByteArray rtfData;
    bool pinned = false;
    std::optional<QString> frameString;
};
std::optional<QMap<QString, LegacyNote>> decodeLegacy(const QByteArray& data);

}  // namespace wendlow::NotesJson
