#pragma once

#include "services/settings/KeyboardShortcut.h"

#include <QMap>
#include <QWidget>

#include <optional>

namespace wendlow {

class SettingsGroup;
class SettingsMoreOptions;
class SettingsRow;
class SettingsSwitchRow;
class ShortcutRecorder;
class TileDiagram;

// Nil when the chord may be stored for the action; else why not: it needs ⌘ or ⌃, and no
// other window action may hold it.
std::optional<QString> validateWindowShortcut(const KeyboardShortcut& chord, const QString& actionID,
                                              const QMap<QString, KeyboardShortcut>& shortcuts);

// The "Shortcuts" tab of the Windows section: the window hotkeys on or off and one recorder
// per window action. Every binding lives in the tiling manager's shortcuts.
class WindowShortcutGroups : public QWidget {
    Q_OBJECT
public:
    explicit WindowShortcutGroups(QWidget* parent = nullptr);

    // The recorder of one action (every row uses one).
    ShortcutRecorder* shortcutRecorder(const QString& actionID);

    QList<SettingsGroup*> groups() const { return groups_; }
    SettingsSwitchRow* enabledRow() const { return enabled_; }
    SettingsRow* gridRow() const { return grid_; }
    SettingsMoreOptions* moreShortcuts() const { return more_; }
    // The recorders made, by action id.
    const QMap<QString, ShortcutRecorder*>& recorders() const { return recorders_; }
    // The tile diagrams of the "Arrange single window" rows, in tile order.
    const QList<TileDiagram*>& diagrams() const { return diagrams_; }
    QList<SettingsRow*> tileRows() const { return tileRows_; }

private:
    void refresh();

    QList<SettingsGroup*> groups_;
    SettingsSwitchRow* enabled_;
    SettingsRow* grid_;
    SettingsRow* sendToCell_;
    SettingsMoreOptions* more_;
    QMap<QString, ShortcutRecorder*> recorders_;
    QList<TileDiagram*> diagrams_;
    QList<SettingsRow*> tileRows_;
};

}  // namespace wendlow
