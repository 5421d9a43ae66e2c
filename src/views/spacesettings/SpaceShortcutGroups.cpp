/*
 * Builds two framed groups, one of editable shortcuts and one of plain key hints, and keeps the
 * editable rows in step with SettingsManager. The recorders' callbacks write to the store, and the
 * store's change signals lead back here: a new list of picker chords rebuilds those recorders from
 * scratch, while a new toggle chord is handed to the one recorder that stays. The reset row is
 * shown or hidden in the same rebuild, so it follows the list.
 */
#include "views/spacesettings/SpaceShortcutGroups.h"
#include "views/common/KeyText.h"

#include "services/settings/SettingsManager.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsKeyRow.h"
#include "views/settingskit/SettingsRow.h"
#include "views/settingskit/ShortcutRecorder.h"
#include "views/settingskit/ShortcutSettingRow.h"
#include "views/spacesettings/AddShortcutButton.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// Serves both as the value a reset writes and as the one the list is compared with, so the reset
// row hides again after a reset.
const KeyboardShortcut defaultPickerShortcut{29, 0x100};

QPushButton* smallButton(const QString& title) {
    auto* button = new QPushButton(title);
    button->setAttribute(Qt::WA_MacSmallSize);
    return button;
}

}  // namespace

SpaceShortcutGroups::SpaceShortcutGroups(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* spaces = new SettingsGroup(QStringLiteral("Spaces"), framedGroup(QStringLiteral("Open the Quick Switcher and jump back.")));
    auto* control = new QWidget;
    auto* controlColumn = new QVBoxLayout(control);
    controlColumn->setContentsMargins(0, 0, 0, 0);
    controlColumn->setSpacing(8);
    // Holds the recorders alone. The add button sits below in the outer column, so a rebuild can
    // append recorders here without moving past it.
    pickerColumn_ = new QWidget;
    auto* pickerLayout = new QVBoxLayout(pickerColumn_);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(8);
    controlColumn->addWidget(pickerColumn_, 0, Qt::AlignRight);
    // A chord being added has no holder yet, so the conflict check gets neither a Space nor an id
    // to leave out; the recorders further down pass their own.
    addButton_ = new AddShortcutButton(
        [](const KeyboardShortcut& chord) { return SettingsManager::shared().shortcutConflict(chord, std::nullopt, std::nullopt); },
        [](const KeyboardShortcut& chord) { SettingsManager::shared().addPickerShortcut(chord); });
    controlColumn->addWidget(addButton_, 0, Qt::AlignRight);
    SettingsRowOptions openOptions;
    openOptions.info = QStringLiteral("Press the shortcut anywhere, then type to search or press 1 to 9 to jump to a "
                                      "Space. You can add more than one shortcut.");
    spaces->addRow(new SettingsRow(QStringLiteral("Open Quick Switcher"), control, openOptions));

    auto* reset = smallButton(QStringLiteral("Reset"));
    connect(reset, &QPushButton::clicked, this, &SpaceShortcutGroups::resetPickerShortcuts);
    SettingsRowOptions resetOptions;
    resetOptions.detail = QStringLiteral("Back to the default");
    resetRow_ = new SettingsRow(QStringLiteral("Quick Switcher shortcuts"), reset, resetOptions);
    spaces->addRow(resetRow_);

    SettingsRowOptions toggleOptions;
    toggleOptions.detail = QStringLiteral("Or press 0 in the Quick Switcher");
    // This row lives as long as the page, so its check reads the toggle chord from the store at
    // each recording instead of capturing it. With no toggle set there is no id to pass along.
    toggleRow_ = new ShortcutSettingRow(
        QStringLiteral("Toggle last two Spaces"), toggleOptions, SettingsManager::shared().toggleShortcut(), QStringLiteral("Record"),
        [](const KeyboardShortcut& chord) {
            const std::optional<KeyboardShortcut>& toggle = SettingsManager::shared().toggleShortcut();
            return SettingsManager::shared().shortcutConflict(chord, std::nullopt, toggle ? std::optional(toggle->id()) : std::nullopt);
        },
        [](const KeyboardShortcut& chord) { SettingsManager::shared().setToggleShortcut(chord); },
        [] { SettingsManager::shared().setToggleShortcut(std::nullopt); });
    spaces->addRow(toggleRow_);

    auto* yourSpaces = smallButton(QStringLiteral("Your Spaces"));
    connect(yourSpaces, &QPushButton::clicked, this, &SpaceShortcutGroups::openYourSpaces);
    SettingsRowOptions oneOptions;
    oneOptions.detail = QStringLiteral("Set in that Space's settings");
    spaces->addRow(new SettingsRow(QStringLiteral("Shortcut for one Space"), yourSpaces, oneOptions));
    groups_.append(spaces);
    layout->addWidget(spaces);

    auto* keys = new SettingsGroup(QStringLiteral("In the Quick Switcher"), framedGroup(QStringLiteral("Keys that work while it is open.")));
    // Where keys are shown as marks this text is used as it stands; otherwise the label is made by
    // keyText.
    keys->addRow(new SettingsKeyRow(keysShownAsMarks() ? QStringLiteral("⌘ Enter") : keyText(QStringLiteral("⌘↩")), QStringLiteral("Rename the selected Space")));
    keys->addRow(new SettingsKeyRow(QStringLiteral("1 – 9"), QStringLiteral("Jump to a Space by number")));
    keys->addRow(new SettingsKeyRow(QStringLiteral("← →"), QStringLiteral("Switch to the next or previous Space")));
    keys->addRow(new SettingsKeyRow(QStringLiteral("↑ ↓"), QStringLiteral("Move through the list")));
    groups_.append(keys);
    layout->addWidget(keys);

    // Both connections name this widget as their context, so they end with it.
    connect(&SettingsManager::shared(), &SettingsManager::shortcutsChanged, this, &SpaceShortcutGroups::rebuildPickerRecorders);
    connect(&SettingsManager::shared(), &SettingsManager::toggleShortcutChanged, this,
            [this] { toggleRow_->recorder()->setShortcut(SettingsManager::shared().toggleShortcut()); });
    // The first fill uses pickerColumn_ and resetRow_, so it has to come after both are made.
    rebuildPickerRecorders();
}

void SpaceShortcutGroups::rebuildPickerRecorders() {
    // The store change that leads here can start in a recorder's own callback. Deleting it on the
    // spot would pull the object from under running code, so it is hidden now, which frees its
    // place in the column, and deleted from the event loop.
    for (ShortcutRecorder* recorder : std::as_const(pickerRecorders_)) {
        recorder->hide();
        recorder->deleteLater();
    }
    pickerRecorders_.clear();
    const QList<KeyboardShortcut> chords = SettingsManager::shared().shortcuts();
    for (const KeyboardShortcut& chord : chords) {
        ShortcutRecorderSetup setup;
        setup.shortcut = chord;
        setup.placeholder = QStringLiteral("Record");
        // The id of this recorder's chord goes with the check, so that its own entry can be told
        // from a real conflict.
        setup.validate = [id = chord.id()](const KeyboardShortcut& candidate) {
            return SettingsManager::shared().shortcutConflict(candidate, std::nullopt, id);
        };
        // The chord being replaced is captured by value. Once the list changes, this recorder
        // gives way to one that captures the new chord.
        setup.onSet = [chord](const KeyboardShortcut& replacement) { SettingsManager::shared().replacePickerShortcut(chord, replacement); };
        // The last chord cannot be removed.
        if (chords.size() >= 2) setup.onRemove = [chord] { SettingsManager::shared().removePickerShortcut(chord); };
        auto* recorder = new ShortcutRecorder(setup);
        pickerRecorders_.append(recorder);
        pickerColumn_->layout()->addWidget(recorder);
        pickerColumn_->layout()->setAlignment(recorder, Qt::AlignRight);
    }
    // One chord equal to the default hides the row; a second chord, or a single one with another
    // key or modifiers, shows it.
    resetRow_->setVisible(pickerShortcutsChanged());
}

// Compares only the key code and the modifiers. An empty list counts as changed, and because the
// size is tested first, front() is not reached on an empty list.
bool SpaceShortcutGroups::pickerShortcutsChanged() {
    const QList<KeyboardShortcut>& chords = SettingsManager::shared().shortcuts();
    return !(chords.size() == 1 && chords.front().keyCode == defaultPickerShortcut.keyCode &&
             chords.front().modifiers == defaultPickerShortcut.modifiers);
}

// Writes to the store and touches no widget, so it can be static; an open page follows through its
// shortcutsChanged connection.
void SpaceShortcutGroups::resetPickerShortcuts() { SettingsManager::shared().setShortcuts({defaultPickerShortcut}); }

// Leaves a request with the shared navigator instead of switching pages here.
void SpaceShortcutGroups::openYourSpaces() {
    SettingsRequest request;
    request.section = SettingsSection::Spaces;
    request.spacePage = SpaceSettingsPage::Overview;
    SettingsNavigator::shared().setPendingRequest(request);
}

}  // namespace wendlow

#include "moc_SpaceShortcutGroups.cpp"
