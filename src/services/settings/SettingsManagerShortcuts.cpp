// The stored chords: the quick-switcher list, the three single chords and the per-Space map,
// their write-through, the list operations and the conflict check.
#include "services/settings/SettingsManager.h"

#include "services/core/SpaceTracker.h"
#include "services/settings/ShortcutConflict.h"

namespace wendlow {

namespace {

// Keeps the chords in members and mirrors each change to the defaults. A setter assigns the
// member, emits its signal, writes the value and then runs the onShortcutsChanged callback, in
// that order. The list operations build a changed copy and pass it to the list setter, so they
// follow the same path. The conflict check asks the Spaces first and then hands the other stored
// chords to ShortcutConflict.
const QString kPickerShortcutsKey = QStringLiteral("pickerShortcuts");
const QString kToggleShortcutKey = QStringLiteral("toggleShortcut");
const QString kNoteShortcutKey = QStringLiteral("noteShortcut");
const QString kDimShortcutKey = QStringLiteral("dimShortcut");
const QString& kSpaceShortcutsKey = settingsKeys::spaceShortcuts;
// Stored in place of chord data, so that a removed chord can be told from one that was never set.
const QString kCleared = QStringLiteral("cleared");

constexpr KeyboardShortcut kDefaultPicker{29, 0x100};    // ⌘0
constexpr KeyboardShortcut kDefaultToggle{50, 0x1000};   // ⌃`
// The modifiers add up in one mask: 0x1000 for ⌃ plus 0x800 for ⌥ gives 0x1800.
constexpr KeyboardShortcut kDefaultNote{45, 0x1800};     // ⌃⌥N
constexpr KeyboardShortcut kDefaultDim{2, 0x1800};       // ⌃⌥D

}  // namespace

// "cleared" is a chord the user removed; anything else that does not decode is the default.
std::optional<KeyboardShortcut> SettingsManager::readSingleShortcut(const QString& key,
                                                                    const KeyboardShortcut& fallback) const {
    const QVariant stored = defaults().value(key);
    // The type is tested before the text because QVariant would also convert stored bytes to a
    // string.
    if (stored.metaType().id() == QMetaType::QString && stored.toString() == kCleared) return std::nullopt;
    return KeyboardShortcut::fromData(defaults().dataValue(key)).value_or(fallback);
}

// Assigns the members directly: the setters would write the defaults to storage and run the
// callback during loading.
void SettingsManager::loadPickerAndToggleShortcuts() {
    // An empty list is a choice of its own: it loads empty.
    shortcuts_ = decodeShortcutList(defaults().dataValue(kPickerShortcutsKey)).value_or(QList<KeyboardShortcut>{kDefaultPicker});
    toggleShortcut_ = readSingleShortcut(kToggleShortcutKey, kDefaultToggle);
}

void SettingsManager::loadNoteAndDimShortcuts() {
    noteShortcut_ = readSingleShortcut(kNoteShortcutKey, kDefaultNote);
    dimShortcut_ = readSingleShortcut(kDimShortcutKey, kDefaultDim);
}

// The callback is optional, hence the test. It runs after the write, as the last step of a change.
void SettingsManager::shortcutsWritten() {
    if (onShortcutsChanged) onShortcutsChanged();
}

void SettingsManager::writeSingleShortcut(const QString& key, const std::optional<KeyboardShortcut>& chord) {
    if (chord) write(key, chord->toData());
    else write(key, kCleared);
    shortcutsWritten();
}

// The member is assigned before the signal, so a slot that reads the map back gets the new value.
// One change to a Space's chord can come through here up to three times, once for each key it is
// stored under.
void SettingsManager::setSpaceShortcuts(const SpaceShortcutMap& value) {
    spaceShortcuts_ = value;
    emit spaceShortcutsChanged();
    write(kSpaceShortcutsKey, encodeShortcutMap(value));
    shortcutsWritten();
}

void SettingsManager::setShortcuts(const QList<KeyboardShortcut>& value) {
    shortcuts_ = value;
    emit shortcutsChanged();
    write(kPickerShortcutsKey, encodeShortcutList(value));
    shortcutsWritten();
}

void SettingsManager::setToggleShortcut(const std::optional<KeyboardShortcut>& value) {
    toggleShortcut_ = value;
    emit toggleShortcutChanged();
    writeSingleShortcut(kToggleShortcutKey, value);
}

void SettingsManager::setNoteShortcut(const std::optional<KeyboardShortcut>& value) {
    noteShortcut_ = value;
    emit noteShortcutChanged();
    writeSingleShortcut(kNoteShortcutKey, value);
}

void SettingsManager::setDimShortcut(const std::optional<KeyboardShortcut>& value) {
    dimShortcut_ = value;
    emit dimShortcutChanged();
    writeSingleShortcut(kDimShortcutKey, value);
}

// A duplicate returns early, without a signal or a write.
void SettingsManager::addPickerShortcut(const KeyboardShortcut& chord) {
    if (shortcuts_.contains(chord)) return;
    QList<KeyboardShortcut> list = shortcuts_;
    list.append(chord);
    setShortcuts(list);
}

// Removing the last chord stores an empty list, which does not turn into the default picker chord
// on loading.
void SettingsManager::removePickerShortcut(const KeyboardShortcut& chord) {
    QList<KeyboardShortcut> list = shortcuts_;
    list.removeAll(chord);
    setShortcuts(list);
}

// Matches by id and keeps the position: in A, B, C, replacing B with D gives A, D, C, while
// replacing B with C changes nothing because C is already listed.
void SettingsManager::replacePickerShortcut(const KeyboardShortcut& old, const KeyboardShortcut& replacement) {
    const QString oldID = old.id();
    const QString newID = replacement.id();
    qsizetype position = -1;
    for (qsizetype i = 0; i < shortcuts_.size(); ++i) {
        if (shortcuts_[i].id() == oldID) {
            position = i;
            break;
        }
    }
    if (position < 0) return;
    // The new chord already sits elsewhere in the list.
    for (const KeyboardShortcut& s : shortcuts_)
        if (s.id() == newID && s.id() != oldID) return;
    QList<KeyboardShortcut> list = shortcuts_;
    list[position] = replacement;
    setShortcuts(list);
}

std::optional<QString> SettingsManager::shortcutConflict(const KeyboardShortcut& chord,
                                                         std::optional<qint64> excludingSpaceID,
                                                         const std::optional<QString>& excludingPickerShortcutID) {
    // Copied: reading a chord may carry it forward, which writes but never changes the list.
    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    for (const SpaceTracker::SpaceInfo& s : spaces) {
        if (excludingSpaceID && s.id == *excludingSpaceID) continue;
        // A Space without a chord yields an empty optional, which never equals a chord.
        if (shortcut(s.id) == chord) return ShortcutConflict::usedBySpace(name(s.id, s.indexOnDisplay));
    }
    // The braces fill StoredChords by position. Toggle, note and dim share one type, so swapping
    // them would still compile but name the wrong owner.
    return ShortcutConflict::amongStoredChords(chord, {shortcuts_, toggleShortcut_, noteShortcut_, dimShortcut_},
                                               excludingPickerShortcutID);
}

}  // namespace wendlow
