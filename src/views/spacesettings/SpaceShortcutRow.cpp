/*
 * Lays out a single row that records the chord for one Space. What is recorded or cleared goes to
 * SettingsManager, and the store's change signal puts the stored chord back into the recorder, so
 * a change made elsewhere shows here too.
 */
#include "views/spacesettings/SpaceShortcutRow.h"

#include "services/settings/SettingsManager.h"
#include "views/settingskit/SettingsRow.h"
#include "views/settingskit/ShortcutRecorder.h"

#include <QVBoxLayout>

namespace wendlow {

SpaceShortcutRow::SpaceShortcutRow(qint64 spaceID, qint64 spaceIndex, QWidget* parent)
    : QWidget(parent), spaceID_(spaceID), spaceIndex_(spaceIndex) {
    SettingsManager& settings = SettingsManager::shared();
    ShortcutRecorderSetup setup;
    setup.shortcut = settings.shortcut(spaceID);
    setup.placeholder = QStringLiteral("Set shortcut");
    setup.clearable = true;
    // The callbacks capture the Space's ID by value and not this widget, so they depend only on
    // the shared store.
    setup.validate = [spaceID](const KeyboardShortcut& chord) {
        return SettingsManager::shared().shortcutConflict(chord, spaceID, std::nullopt);
    };
    setup.onSet = [spaceID](const KeyboardShortcut& chord) { SettingsManager::shared().setShortcut(chord, spaceID); };
    // Clearing uses the same setter as recording, with no chord for this Space.
    setup.onClear = [spaceID] { SettingsManager::shared().setShortcut(std::nullopt, spaceID); };
    recorder_ = new ShortcutRecorder(setup);

    SettingsRowOptions options;
    options.detail = QStringLiteral("Works from any app");
    options.info = QStringLiteral("Press the shortcut anywhere to jump straight to this Space. Combos already used by "
                                  "your desktop or other apps won't register.");
    row_ = new SettingsRow(QStringLiteral("Switch to this Space"), recorder_, options);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 0, 12, 0);
    stack->setSpacing(12);
    stack->addWidget(row_);
    // The stretch takes the spare height, which keeps the row at the top of the tab.
    stack->addStretch(1);

    // The recorder shows the chord the store holds now.
    connect(&settings, &SettingsManager::spaceShortcutsChanged, this,
            [this] { recorder_->setShortcut(SettingsManager::shared().shortcut(spaceID_)); });
}

}  // namespace wendlow

#include "moc_SpaceShortcutRow.cpp"
