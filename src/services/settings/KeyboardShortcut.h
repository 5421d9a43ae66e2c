#pragma once

#include "platform/KeyboardLayout.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace wendlow {

// A hotkey chord: one physical key (virtual key code) plus a modifier mask (command 0x100,
// shift 0x200, option 0x800, control 0x1000). Bits outside those four are kept as stored and
// ignored when the chord is shown.
struct KeyboardShortcut {
    quint32 keyCode = 0;
    quint32 modifiers = 0;

    bool operator==(const KeyboardShortcut&) const = default;

    // "<keyCode>-<modifiers>" in decimal, e.g. "29-256" for ⌘0.
    QString id() const;

    // The modifiers and the key's name on the given layout (none: the current platform's
    // layout), written by the platform's key formatter.
    QString displayString(const platform::KeyboardLayout* layout) const;
    QString displayString() const;

    // Why the chord can never arrive: a modifier of it that another client grabs on its own
    // (`kept` as Hotkeys::modifiersKeptElsewhere gives it); none when no modifier is kept.
    std::optional<QString> keptModifierProblem(quint32 kept) const;
    // Why the chord cannot be a global hotkey: without Ctrl, Alt or Super, a key that types a
    // character (alone or with Shift) is typing, and grabbing it would take that character
    // from every app. None for a chord with one of those modifiers or a key that types nothing
    // (F5, Shift+Esc). The layout as for displayString.
    std::optional<QString> typingProblem(const platform::KeyboardLayout* layout) const;
    std::optional<QString> typingProblem() const;

    // {"keyCode": …, "modifiers": …}; decoding needs both members as unsigned 32-bit integers.
    QJsonObject toJson() const;
    static std::optional<KeyboardShortcut> fromJson(const QJsonValue& value);
    // The stored form: the compact JSON object as bytes.
    QByteArray toData() const;
    static std::optional<KeyboardShortcut> fromData(const QByteArray& data);
};

// A Space's jump chord by space key.
using SpaceShortcutMap = QMap<QString, KeyboardShortcut>;

// Stored forms of the chord collections: compact JSON, an array or an object keyed by space
// key. A decode gives none unless every element is a chord; for the map, with `skipped`
// given, an entry that is not a chord is left out and its key appended there instead.
QByteArray encodeShortcutList(const QList<KeyboardShortcut>& list);
std::optional<QList<KeyboardShortcut>> decodeShortcutList(const QByteArray& json);
QByteArray encodeShortcutMap(const SpaceShortcutMap& map);
std::optional<SpaceShortcutMap> decodeShortcutMap(const QByteArray& json, QStringList* skipped = nullptr);

// The name of a key: the key formatter's fixed name, else what the key types on the layout
// (a dead key the mark it makes, one letter capitalised as the desktop shows keys: "Ö", "Я",
// but "ß"), else what it types on a US layout; "Key<code>" only for a code that names no key.
// Never fails. The layout is read at every call.
QString keyName(quint32 keyCode, const platform::KeyboardLayout* layout);
QString keyName(quint32 keyCode);

// Whether the key types a character on the layout (none: the current platform's), without
// modifiers; dead keys count, since they type with the next key.
bool keyTypesCharacter(quint32 keyCode, const platform::KeyboardLayout* layout);

// The first user-perceived character of a string, none for the empty string.
std::optional<QString> firstCharacter(const QString& text);

}  // namespace wendlow
