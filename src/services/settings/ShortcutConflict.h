#pragma once

#include "services/settings/KeyboardShortcut.h"

#include <QList>
#include <QString>

#include <optional>

namespace wendlow {

// The texts and the non-Space half of the conflict check that shortcut recorders run before
// they accept a chord. The Space half (which reads each Space's chord) lives in the store.
struct ShortcutConflict {
    // The app's own single chords and the quick-switcher list, as stored.
    struct StoredChords {
        QList<KeyboardShortcut> pickers;
        std::optional<KeyboardShortcut> toggle;
        std::optional<KeyboardShortcut> note;
        std::optional<KeyboardShortcut> dim;
    };

    static QString usedBySpace(const QString& spaceName);

    // The first stored chord equal to `chord`, in the order picker list, toggle, note, dim,
    // leaving out chords whose id equals `excludingChordID`; none when the chord is free.
    static std::optional<QString> amongStoredChords(const KeyboardShortcut& chord, const StoredChords& stored,
                                                    const std::optional<QString>& excludingChordID);
};

}  // namespace wendlow
