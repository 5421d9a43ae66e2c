/*
 * Builds the message a shortcut recorder shows when a chord is taken, checking the picker list
 * before the single chords and stopping at the first match.
 */
#include "services/settings/ShortcutConflict.h"

namespace wendlow {

QString ShortcutConflict::usedBySpace(const QString& spaceName) {
    return QStringLiteral("Already used by ") + spaceName;
}

std::optional<QString> ShortcutConflict::amongStoredChords(const KeyboardShortcut& chord, const StoredChords& stored,
                                                           const std::optional<QString>& excludingChordID) {
    // An unset chord never matches. A chord with the excluded id is passed over, so one being
    // edited does not conflict with itself.
    const auto matches = [&](const std::optional<KeyboardShortcut>& other) {
        return other && (!excludingChordID || other->id() != *excludingChordID) && *other == chord;
    };
    for (const KeyboardShortcut& p : stored.pickers)
        if (matches(p)) return QStringLiteral("Already used by a Quick Switcher shortcut");
    if (matches(stored.toggle)) return QStringLiteral("Already used by Toggle Last Two Spaces");
    if (matches(stored.note)) return QStringLiteral("Already used by Toggle Space Note");
    if (matches(stored.dim)) return QStringLiteral("Already used by Dim Space");
    return std::nullopt;
}

}  // namespace wendlow
