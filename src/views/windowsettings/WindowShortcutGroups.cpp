/*
 * Builds the settings rows that switch window hotkeys on or off and record a chord per window
 * action, and checks new chords for conflicts. The tiling manager holds the bindings and the
 * widgets mirror them. A recorder checks its chord with validateWindowShortcut and hands the
 * manager an edited copy of the whole map; the manager's change signals lead to refresh, which
 * pushes the state back into the rows. The constructor must create the rows before it calls
 * refresh, which uses them without null checks.
 */
#include "views/windowsettings/WindowShortcutGroups.h"
#include "views/common/KeyText.h"

#include "platform/KeyCodes.h"
#include "services/core/DynamicColor.h"
#include "services/layoutmodel/WindowTile.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/Tone.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsMoreOptions.h"
#include "views/settingskit/SettingsNoticeRow.h"
#include "views/settingskit/SettingsRow.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/settingskit/ShortcutRecorder.h"
#include "views/settingskit/ShortcutRecordingState.h"
#include "views/windowsettings/TileDiagram.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace wendlow {

namespace {

SettingsRowOptions rowOptions(std::optional<QString> detail, std::optional<QString> info, QWidget* leading = nullptr) {
    SettingsRowOptions options;
    options.detail = std::move(detail);
    options.info = std::move(info);
    options.leading = leading;
    return options;
}

// Nullopt when the manager suggests no preset, so the grid row then gets no detail text. The text
// is read once, while the row is built; refresh does not update it.
std::optional<QString> gridPresetDetail() {
    const std::optional<KeyboardShortcut> preset = WindowTilingManager::shared().suggestedGridShortcut();
    if (!preset) return std::nullopt;
    return QStringLiteral("Preset for this keyboard: ") + preset->displayString();
}

}  // namespace

std::optional<QString> validateWindowShortcut(const KeyboardShortcut& chord, const QString& actionID,
                                              const QMap<QString, KeyboardShortcut>& shortcuts) {
    using namespace platform::Modifier;
    // The mask leaves zero only when neither flag is set: Shift with a letter is refused, Control
    // with Shift passes. A chord lacking both gets this message even if it is also a duplicate.
    if (!(chord.modifiers & (Command | Control))) return keyText(QStringLiteral("Include ⌘ or ⌃ in this shortcut."));
    for (auto it = shortcuts.begin(); it != shortcuts.end(); ++it) {
        // The action's own entry is skipped so that recording its present chord again is no
        // conflict. Key code and modifiers must both match: Control with a key does not clash with
        // Control and Command with that key.
        if (it.key() != actionID && it->keyCode == chord.keyCode && it->modifiers == chord.modifiers)
            return QStringLiteral("Another window action already uses this shortcut.");
    }
    return std::nullopt;
}

WindowShortcutGroups::WindowShortcutGroups(QWidget* parent) : QWidget(parent) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    SettingsGroupOptions windowsOptions;
    windowsOptions.summary = QStringLiteral("Arrange windows from any app.");
    windowsOptions.framed = true;
    windowsOptions.titleTone = Tone::Windows;
    auto* windows = new SettingsGroup(QStringLiteral("Windows"), windowsOptions, this);
    enabled_ = new SettingsSwitchRow(
        QStringLiteral("Window shortcuts"), manager.shortcutsEnabled(),
        rowOptions(keyText(QStringLiteral("Use ⌘ or ⌃ in each shortcut")),
                   QStringLiteral("Shortcuts pause while you record one and in remote-control apps.")));
    // Connected after the switch received its starting value in the constructor, so building the
    // row writes nothing to the manager through this connection.
    connect(enabled_, &SettingsSwitchRow::toggled, &manager, &WindowTilingManager::setShortcutsEnabled);
    windows->addRow(enabled_);
    grid_ = new SettingsRow(
        QStringLiteral("Layout grid"), shortcutRecorder(WindowTilingManager::gridHotkeyActionID),
        rowOptions(gridPresetDetail(),
                   QStringLiteral("Choose a grid, then drop window title bars near its numbered centers. Drops outside "
                                  "the target rings stay free. Left and Right arrows change the grid; Esc finishes.")));
    windows->addRow(grid_);
    sendToCell_ = new SettingsRow(
        QStringLiteral("Send window to a cell"), shortcutRecorder(QStringLiteral("window.sendToCell")),
        rowOptions(std::nullopt, QStringLiteral("Sends the front window into its Space’s layout: the cell set for its "
                                                "app, otherwise the next empty cell, otherwise it swaps places with a "
                                                "window already there. Press again to move it to the next cell.")));
    windows->addRow(sendToCell_);
    more_ = new SettingsMoreOptions(QStringLiteral("More window shortcuts"));
    for (const WindowTilingManager::HotkeyAction& action : WindowTilingManager::hotkeyActions()) {
        // These actions get rows of their own, the snap ones in the second group. A second
        // recorder for the same id would replace the first in recorders_ and leave that one
        // outside refresh.
        if (action.id.startsWith(QLatin1String("snap.")) || action.id == WindowTilingManager::gridHotkeyActionID ||
            action.id == QLatin1String("window.sendToCell"))
            continue;
        more_->addRow(new SettingsRow(action.title, shortcutRecorder(action.id)));
    }
    windows->addRow(more_);

    SettingsGroupOptions singleOptions;
    singleOptions.summary = QStringLiteral("Put the front window in a position.");
    singleOptions.framed = true;
    auto* single = new SettingsGroup(QStringLiteral("Arrange single window"), singleOptions, this);
    single->addRow(new SettingsNoticeRow(
        QStringLiteral("Press the same shortcut again to cycle the width: half, two thirds, one third."),
        QStringLiteral("info.circle"), DynamicColor::dynamic(u"64748B", u"A1A1A6")));
    for (WindowTile tile : allWindowTiles()) {
        auto* diagram = new TileDiagram;
        diagram->setFixedSize(40, 24);
        diagram->setShowsNumbers(false);
        diagram->setTone(currentSettingsTone());
        // Appended in the order of allWindowTiles, because refresh pairs diagrams with tiles by
        // index: a tile skipped here would shift the shapes of those after it. The fractions are
        // first set there too.
        diagrams_.append(diagram);
        auto* row = new SettingsRow(
            title(tile), shortcutRecorder(QStringLiteral("snap.") + rawValue(tile)),
            rowOptions(std::nullopt,
                       tile == WindowTile::center
                           ? std::optional<QString>(QStringLiteral("Center cycles 50, 67, 75 and 100% when you press it again."))
                           : std::nullopt,
                       diagram));
        tileRows_.append(row);
        single->addRow(row);
    }

    // refresh looks up the single-window group as entry 1, so this order matters.
    groups_ = {windows, single};
    column->addWidget(windows);
    column->addWidget(single);
    connect(&manager, &WindowTilingManager::shortcutsEnabledChanged, this, &WindowShortcutGroups::refresh);
    connect(&manager, &WindowTilingManager::shortcutsChanged, this, &WindowShortcutGroups::refresh);
    connect(&manager, &WindowTilingManager::wideColumnsChanged, this, &WindowShortcutGroups::refresh);
    refresh();
}

// Makes a recorder and registers it under the action id, which is how refresh finds it. The
// callbacks capture only the id and ask for the manager when they run, so validation sees the
// bindings of that moment. A second call for one id replaces the first recorder in recorders_.
ShortcutRecorder* WindowShortcutGroups::shortcutRecorder(const QString& actionID) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    ShortcutRecorderSetup setup;
    if (manager.shortcuts().contains(actionID)) setup.shortcut = manager.shortcuts().value(actionID);
    setup.placeholder = QStringLiteral("Record");
    setup.clearable = true;
    setup.validate = [actionID](const KeyboardShortcut& chord) {
        return validateWindowShortcut(chord, actionID, WindowTilingManager::shared().shortcuts());
    };
    setup.onSet = [actionID](const KeyboardShortcut& chord) {
        WindowTilingManager& m = WindowTilingManager::shared();
        // The map is replaced as a whole: copy, change one entry, hand it back. insert overwrites
        // the action's earlier chord, so an action holds at most one.
        QMap<QString, KeyboardShortcut> copy = m.shortcuts();
        copy.insert(actionID, chord);
        m.setShortcuts(copy);
    };
    setup.onClear = [actionID] {
        WindowTilingManager& m = WindowTilingManager::shared();
        QMap<QString, KeyboardShortcut> copy = m.shortcuts();
        copy.remove(actionID);
        m.setShortcuts(copy);
    };
    auto* recorder = new ShortcutRecorder(std::move(setup));
    recorders_.insert(actionID, recorder);
    return recorder;
}

void WindowShortcutGroups::refresh() {
    const WindowTilingManager& manager = WindowTilingManager::shared();
    const bool on = manager.shortcutsEnabled();
    {
        // Without the blocker, setting the switch from the manager's value could emit toggled and
        // send that value straight back to the manager.
        const QSignalBlocker block(enabled_);
        enabled_->setOn(on);
    }
    // With shortcuts off, the first group keeps just its switch row and the second disappears. The
    // hidden recorders are still updated below, so they are current when shown again.
    grid_->setVisible(on);
    sendToCell_->setVisible(on);
    more_->setVisible(on);
    groups_.value(1)->setVisible(on);
    for (auto it = recorders_.begin(); it != recorders_.end(); ++it) {
        const auto chord = manager.shortcuts().constFind(it.key());
        it.value()->setShortcut(chord == manager.shortcuts().cend() ? std::nullopt
                                                                    : std::optional<KeyboardShortcut>(*chord));
    }
    const QList<WindowTile> tiles = allWindowTiles();
    // The smaller of the two counts bounds the loop. unitFrame depends on the wide-columns
    // setting, which is why wideColumnsChanged is connected to refresh.
    for (int i = 0; i < tiles.size() && i < diagrams_.size(); ++i)
        diagrams_[i]->setFractions({unitFrame(tiles[i], manager.wideColumns())});
}

}  // namespace wendlow

#include "moc_WindowShortcutGroups.cpp"
