#pragma once

#include "views/settingskit/SettingsPage.h"

#include <QList>

namespace wendlow {

class AddShortcutButton;
class SettingsGroup;
class SettingsRow;
class ShortcutRecorder;
class ShortcutSettingRow;

// The Shortcuts page of the Spaces section: the chords that open the quick switcher (replace,
// remove while two or more, add), their reset, the toggle chord, the way to a Space's own
// shortcut, and the keys that work inside the switcher.
class SpaceShortcutGroups : public QWidget {
    Q_OBJECT
public:
    explicit SpaceShortcutGroups(QWidget* parent = nullptr);

    static void resetPickerShortcuts();
    static void openYourSpaces();
    // Whether the list differs from the default (⌘0 alone).
    static bool pickerShortcutsChanged();

    QList<ShortcutRecorder*> pickerRecorders() const { return pickerRecorders_; }
    AddShortcutButton* addButton() const { return addButton_; }
    SettingsRow* resetRow() const { return resetRow_; }
    ShortcutSettingRow* toggleRow() const { return toggleRow_; }
    QList<SettingsGroup*> groups() const { return groups_; }

private:
    void rebuildPickerRecorders();

    QList<SettingsGroup*> groups_;
    QWidget* pickerColumn_;
    QList<ShortcutRecorder*> pickerRecorders_;
    AddShortcutButton* addButton_;
    SettingsRow* resetRow_;
    ShortcutSettingRow* toggleRow_;
};

}  // namespace wendlow
