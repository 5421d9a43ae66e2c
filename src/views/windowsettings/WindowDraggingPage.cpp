/*
 * Builds a page of settings for dragging windows, whose values live in three shared objects: the
 * tiling manager, the settings manager and the usage tracker. Controls write to their setters, and
 * the change signals of all three lead to refresh, which loads the values with signals blocked and
 * decides which rows show. The rows for moving windows to another Space depend on the settings for
 * their texts and number, so refresh leaves them to buildSpaceMoveRows, which updates or remakes
 * them. The free functions work out the texts and the key conflict that the page displays.
 */
#include "views/windowsettings/WindowDraggingPage.h"
#include "views/common/KeyText.h"

#include "services/core/DynamicColor.h"
#include "services/notch/WindowDragMonitor.h"
#include "services/settings/EnumRawValues.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowusage/WindowUsageTracker.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsMoreOptions.h"
#include "views/settingskit/SettingsNoticeRow.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/settingskit/SettingsSliderRow.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/windowsettings/GridDesignSection.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// The one source for the order of the Space move key picker: its labels, its selected index and
// the modifier stored for a picked index all come from this list, so they stay matched if it is
// reordered.
const QList<DragSwitchModifier> kModifiers = {DragSwitchModifier::command, DragSwitchModifier::option,
                                              DragSwitchModifier::control, DragSwitchModifier::shift};
// Runs parallel to the labels of the "Unused after" picker, where index 4 is 24 and reads "1 day".
// Both need the same length and order. The fallbacks elsewhere count on 2 being at index 1.
const QList<double> kUnusedHours = {1, 2, 4, 8, 24};

// Fills the row options in one expression. An empty optional leaves that text out, and dependent
// stays false unless the caller asks for it, as rows that belong under another setting do.
SettingsRowOptions options(std::optional<QString> detail, std::optional<QString> info, bool dependent = false) {
    SettingsRowOptions result;
    result.detail = std::move(detail);
    result.info = std::move(info);
    result.dependent = dependent;
    return result;
}

// The index is set before the caller can connect anything, so creating a menu reports no choice.
// An index of -1 leaves the box without a selection.
QComboBox* menu(const QStringList& items, int selected) {
    auto* box = new QComboBox;
    box->addItems(items);
    box->setCurrentIndex(selected);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

}  // namespace

QString dragSwitchKeySymbol(DragSwitchModifier modifier) {
    return WindowDragMonitor::glyph(modifier);
}

// Works only on its arguments, so a combination can be checked without touching the stored
// settings. For "hold", "controlOption", true and option the result is true, since option is half
// of the pair held; with shift it is false. Shift overlaps with neither drag key.
bool dragKeyOverlapsSpaceMove(const QString& dragActivation, const QString& dragModifier, bool dragToSwitchEnabled,
                              DragSwitchModifier dragSwitchModifier) {
    // With Space moving off its key does nothing, so there can be no conflict whatever the keys
    // are.
    if (!dragToSwitchEnabled) return false;
    // Tapping uses ⌘ whatever modifier is stored, so "tap" with "controlOption" still counts as
    // command. When holding, a modifier other than "command" is treated as control plus option.
    const bool command = dragActivation == QLatin1String("tap") || dragModifier == QLatin1String("command");
    if (command) return dragSwitchModifier == DragSwitchModifier::command;
    return dragSwitchModifier == DragSwitchModifier::option || dragSwitchModifier == DragSwitchModifier::control;
}

// Depends on the drag activation and modifier at the time of the call, so the text must be fetched
// again when either changes; refresh does that.
QString dragToTileSummary() {
    const WindowTilingManager& manager = WindowTilingManager::shared();
    // Says which key shows the targets: a drag alone shows nothing.
    return QStringLiteral("Drag any window by its title bar and ") +
           WindowTilingDragController::showTargetsPhrase(manager.dragActivation(), manager.dragModifier()) +
           QStringLiteral(": drop targets appear, and the window snaps into the one you drop it on. Esc cancels.");
}

// Feeds the stored values to the overload above. They come from two managers, so a caller that
// shows the result has to follow the change signals of both.
bool dragKeyOverlapsSpaceMove() {
    const WindowTilingManager& manager = WindowTilingManager::shared();
    const SettingsManager& settings = SettingsManager::shared();
    return dragKeyOverlapsSpaceMove(manager.dragActivation(), manager.dragModifier(), settings.dragToSwitchEnabled(),
                                    settings.dragSwitchModifier());
}

// Several controls below are created without their stored value and get it from the refresh call
// at the end. That call also makes the Space move rows, which is why their holder must exist by
// then.
WindowDraggingPage::WindowDraggingPage(QWidget* parent) : QWidget(parent) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    SettingsManager& settings = SettingsManager::shared();
    WindowUsageTracker& usage = WindowUsageTracker::shared();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // This summary is only the first one; refresh replaces it through groups_.first().
    SettingsGroup* dragging = SettingsGroup::framed(QStringLiteral("Drag to tile"), dragToTileSummary(), this);
    drag_ = new SettingsSwitchRow(QStringLiteral("Drag to tile"), manager.dragEnabled(),
                                  options(QStringLiteral("Show drop targets while you drag"), std::nullopt));
    connect(drag_, &SettingsSwitchRow::toggled, &manager, &WindowTilingManager::setDragEnabled);
    dragging->addRow(drag_);
    activationControl_ = new SettingsSegmentedControl({keyText(QStringLiteral("Tapping ⌘")), QStringLiteral("Holding a key")});
    // The manager stores the choice as a string. refresh tests for "tap" alone, so another value
    // shows as "Holding a key".
    connect(activationControl_, &SettingsSegmentedControl::selectedIndexChanged, &manager, [&manager](int index) {
        manager.setDragActivation(index == 0 ? QStringLiteral("tap") : QStringLiteral("hold"));
    });
    activation_ = new SettingsRow(
        QStringLiteral("Show targets by"), activationControl_,
        options(std::nullopt, keyText(QStringLiteral("Tap ⌘ once while dragging to show the drop targets. Tap again to switch "
                                             "between screen zones and your grid. Esc hides them; tap ⌘ to bring them "
                                             "back."))));
    dragging->addRow(activation_);
    // Both label lists keep command at index 0 and control plus option at index 1, since the
    // handler and refresh work with the index and not the label. Only the wording depends on how
    // keys are shown.
    modifierPicker_ = menu(keysShownAsMarks()
                               ? QStringList{QStringLiteral("⌘ Command"), QStringLiteral("⌃⌥ Control + Option")}
                               : QStringList{keyText(QStringLiteral("⌘")), keyText(QStringLiteral("⌃⌥"))},
                           0);
    // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so loading
    // a value can't be taken for a pick.
    connect(modifierPicker_, &QComboBox::activated, &manager, [&manager](int index) {
        manager.setDragModifier(index == 0 ? QStringLiteral("command") : QStringLiteral("controlOption"));
    });
    modifier_ = new SettingsRow(QStringLiteral("Key to hold"), modifierPicker_, options(std::nullopt, std::nullopt, true));
    dragging->addRow(modifier_);
    destinationControl_ = new SettingsSegmentedControl({QStringLiteral("Screen zones"), QStringLiteral("My grid")});
    connect(destinationControl_, &SettingsSegmentedControl::selectedIndexChanged, &manager, [&manager](int index) {
        manager.setDragDestination(index == 0 ? QStringLiteral("zones") : QStringLiteral("grid"));
    });
    // The row is kept as well as its control, because refresh hides the row and sets the control.
    destination_ = new SettingsRow(
        QStringLiteral("Drop onto"), destinationControl_,
        options(std::nullopt, QStringLiteral("Screen zones: corners give quarters, the sides give columns, the middle "
                                             "fills the screen.\n\nMy grid: the layout you used last. You can also "
                                             "press a cell's number while dragging.")));
    dragging->addRow(destination_);
    dropAreaControl_ = new SettingsSegmentedControl({QStringLiteral("Number circle"), QStringLiteral("Whole cell")});
    connect(dropAreaControl_, &SettingsSegmentedControl::selectedIndexChanged, &manager,
            [&manager](int index) { manager.setDropAnywhereInCell(index == 1); });
    // Applies to the grid only, so refresh shows it when the destination is "grid" and hides it
    // for screen zones.
    dropArea_ = new SettingsRow(
        QStringLiteral("Drop area"), dropAreaControl_,
        options(std::nullopt,
                QStringLiteral("Number circle: drop on the circle in the middle of a cell. Dropping elsewhere leaves "
                               "the window where it is.\n\nWhole cell: drop anywhere in a cell."),
                true));
    dragging->addRow(dropArea_);
    // Created once with a fixed text; refresh shows it only while drag to tile is on and the two
    // keys collide.
    overlap_ = new SettingsNoticeRow(QStringLiteral("This key overlaps with Move windows to another Space. Pick another "
                                                    "key here or there; Space moving wins."),
                                     QStringLiteral("exclamationmark.triangle"),
                                     DynamicColor::dynamic(u"F59E0B", u"FBAE2B"));
    dragging->addRow(overlap_);
    more_ = new SettingsMoreOptions(QStringLiteral("More options"));
    rightDrag_ = new SettingsSwitchRow(
        QStringLiteral("Right-drag works too"), manager.rightClickDragEnabled(),
        options(std::nullopt,
                QStringLiteral("Drag the title bar with the right mouse button. Some apps also show their own menu on "
                               "a right click."),
                true));
    connect(rightDrag_, &SettingsSwitchRow::toggled, &manager, &WindowTilingManager::setRightClickDragEnabled);
    more_->addRow(rightDrag_);
    dragging->addRow(more_);
    // Sits in the drag group but stays visible when drag to tile is off, since it concerns clicks
    // in the open grid and not drags.
    quickPick_ = new SettingsSwitchRow(
        QStringLiteral("Pick windows in the grid"), manager.quickPickEnabled(),
        options(QStringLiteral("Click a cell's number to choose a window for it"),
                QStringLiteral("While the grid is open, every cell shows its number. Click one to search the windows on "
                               "this screen and put one in that cell. Off: numbers only show while you drag a window.")));
    connect(quickPick_, &SettingsSwitchRow::toggled, &manager, &WindowTilingManager::setQuickPickEnabled);
    dragging->addRow(quickPick_);

    SettingsGroup* design = SettingsGroup::framed(QStringLiteral("Grid design"),
                                  QStringLiteral("How the grid lines and numbers look over your screen."), this);
    // refresh doesn't touch this section.
    gridDesign_ = new GridDesignSection;
    design->addRow(gridDesign_);

    SettingsGroup* spaces = SettingsGroup::framed(QStringLiteral("Move windows to another Space"),
                                  QStringLiteral("Drag a window and pick a Space from the bar at the top."), this);
    // A lasting place in the group for content that is thrown away and made again.
    // buildSpaceMoveRows reaches its layout through the widget, so the layout has to be set here.
    spaceMoveHolder_ = new QWidget;
    auto* holder = new QVBoxLayout(spaceMoveHolder_);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->setSpacing(0);
    spaces->addRow(spaceMoveHolder_);

    SettingsGroup* windows = SettingsGroup::framed(QStringLiteral("Window usage"),
                                   QStringLiteral("Know which windows you haven't used in a while."), this);
    usage_ = new SettingsSwitchRow(
        QStringLiteral("Track window usage"), usage.isEnabled(),
        options(QStringLiteral("Stays on this computer"),
                QStringLiteral("Lets the window list sort by last use and offer \"Review unused windows\". Only times "
                               "are saved, never window titles or contents. Idle, sleep and lock time don't count. "
                               "Browser tabs count as one window.\n\nAn unused window can still be running a task or "
                               "serving as a reference. Closing is always your choice.")));
    connect(usage_, &SettingsSwitchRow::toggled, &usage, &WindowUsageTracker::setEnabled);
    windows->addRow(usage_);
    // Starts at index 1, "2 hours", until refresh selects the stored value. The labels must match
    // kUnusedHours entry by entry.
    unusedPicker_ = menu({QStringLiteral("1 hour"), QStringLiteral("2 hours"), QStringLiteral("4 hours"),
                          QStringLiteral("8 hours"), QStringLiteral("1 day")},
                         1);
    // Turns the index into hours, so index 3 stores 8. The second argument of value is the result
    // for an index outside the list.
    connect(unusedPicker_, &QComboBox::activated, &usage,
            [&usage](int index) { usage.setUnusedHours(kUnusedHours.value(index, 2)); });
    unused_ = new SettingsRow(QStringLiteral("Unused after"), unusedPicker_, options(std::nullopt, std::nullopt, true));
    windows->addRow(unused_);

    // The drag group must stay first, because refresh sets its summary through groups_.first().
    // The same order is used for the layout.
    groups_ = {dragging, design, spaces, windows};
    for (SettingsGroup* g : groups_) column->addWidget(g);

    // The activation and modifier signals matter beyond their own rows: they also change the
    // group's summary and whether the overlap notice shows.
    for (auto signal : {&WindowTilingManager::dragEnabledChanged, &WindowTilingManager::dragActivationChanged,
                        &WindowTilingManager::dragModifierChanged, &WindowTilingManager::dragDestinationChanged,
                        &WindowTilingManager::dropAnywhereInCellChanged, &WindowTilingManager::rightClickDragEnabledChanged,
                        &WindowTilingManager::quickPickEnabledChanged})
        connect(&manager, signal, this, &WindowDraggingPage::refresh);
    // The first two also feed the overlap notice, which compares the drag key with the Space move
    // key. A change of the hover delay passes through here too and must not remake the rows;
    // buildSpaceMoveRows sees to that.
    for (auto signal : {&SettingsManager::dragToSwitchEnabledChanged, &SettingsManager::dragSwitchModifierChanged,
                        &SettingsManager::dragSwitchToggleModeChanged, &SettingsManager::dragSwitchOnHoverChanged,
                        &SettingsManager::dragSwitchHoverDelayChanged})
        connect(&settings, signal, this, &WindowDraggingPage::refresh);
    connect(&usage, &WindowUsageTracker::enabledChanged, this, &WindowDraggingPage::refresh);
    connect(&usage, &WindowUsageTracker::unusedHoursChanged, this, &WindowDraggingPage::refresh);
    refresh();
}

// The Space move rows carry the key in their texts, so they are made again when the key,
// the key's mode or the rows shown change; the hover delay only moves its slider.
void WindowDraggingPage::buildSpaceMoveRows() {
    // Compares a short description of the rows with that of the last build, then either updates
    // the present widgets or replaces them all.
    SettingsManager& settings = SettingsManager::shared();
    const QString key = dragSwitchKeySymbol(settings.dragSwitchModifier());
    // Joins the four values that decide which rows exist and what they say. Space moving on with
    // ⌘, hold mode and switching on hover gives "1|⌘|1|1" when pinned and "1|⌘|0|1" when held. The
    // hover delay is left out on purpose: it changes while its slider moves, and a rebuild would
    // take that slider away in the middle of the drag. A new setting that alters a text or a row
    // has to be added here.
    const QString shape = QStringLiteral("%1|%2|%3|%4")
                              .arg(settings.dragToSwitchEnabled())
                              .arg(key)
                              .arg(settings.dragSwitchToggleMode())
                              .arg(settings.dragSwitchOnHover());
    // The first call has no content yet and so always goes on to build.
    if (spaceMoveContent_ && shape == spaceMoveShape_) {
        const QSignalBlocker blockSwitch(spaceMove_);
        // hoverDelay_ is null when switching waits for a confirmation. QSignalBlocker accepts a
        // null pointer and then does nothing, but the setValue call below needs its own check.
        const QSignalBlocker blockDelay(hoverDelay_);
        spaceMove_->setOn(settings.dragToSwitchEnabled());
        if (hoverDelay_) hoverDelay_->setValue(settings.dragSwitchHoverDelay());
        return;
    }
    spaceMoveShape_ = shape;
    if (spaceMoveContent_) {
        // The old content is hidden at once because its deletion waits for the event loop. The
        // wait is needed: picking another key in the old picker can lead through the settings and
        // refresh to this point while that picker is still sending its signal, so a direct delete
        // would destroy the sender.
        spaceMoveContent_->hide();
        spaceMoveHolder_->layout()->removeWidget(spaceMoveContent_);
        spaceMoveContent_->deleteLater();
    }
    // The old rows are children of the old content and go with it. Clearing the list and the
    // slider pointer keeps the accessors and the next refresh from using them, as the rows aren't
    // made again when Space moving is off.
    spaceMoveRows_.clear();
    hoverDelay_ = nullptr;
    spaceMoveContent_ = new QWidget(spaceMoveHolder_);
    auto* rows = new QVBoxLayout(spaceMoveContent_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const bool pin = settings.dragSwitchToggleMode();
    // The mode selects both the detail line and the info text. In the pinned text %1 stands twice,
    // and one arg call fills both places with the key.
    spaceMove_ = new SettingsSwitchRow(
        QStringLiteral("Move windows between Spaces"), settings.dragToSwitchEnabled(),
        options((pin ? QStringLiteral("Click ") : QStringLiteral("Hold ")) + key + QStringLiteral(" while dragging"),
                pin ? QStringLiteral("While dragging a window, click %1 to pin all your Spaces to the top of the screen. "
                                     "Drag the window over a Space, then click %1 again or drop the window to switch. "
                                     "The window comes with you. Esc cancels.")
                          .arg(key)
                    : QStringLiteral("While dragging a window, hold %1 to see all your Spaces at the top of the screen. "
                                     "Move left or right to pick one and let go of the key: you switch there and the "
                                     "window comes with you. Esc cancels.")
                          .arg(key)));
    // Turning the switch changes the first part of the shape, so the resulting refresh replaces
    // this row along with the rest.
    connect(spaceMove_, &SettingsSwitchRow::toggled, &settings, &SettingsManager::setDragToSwitchEnabled);
    rows->addWidget(spaceMove_);
    // While Space moving is off only the switch is shown and spaceMoveRows_ stays empty. While it
    // is on the list holds three rows, or four with the hover delay.
    if (settings.dragToSwitchEnabled()) {
        QStringList labels;
        // The labels are added in the order of kModifiers, which lets the handler below turn the
        // picked index back into a modifier. When keys are shown as marks the raw value is used as
        // the label, otherwise the key's symbol text.
        for (DragSwitchModifier modifier : kModifiers)
            labels << (keysShownAsMarks() ? rawValue(modifier) : dragSwitchKeySymbol(modifier));
        QComboBox* picker = menu(labels, int(kModifiers.indexOf(settings.dragSwitchModifier())));
        connect(picker, &QComboBox::activated, &settings,
                [&settings](int index) { settings.setDragSwitchModifier(kModifiers.value(index)); });
        spaceMoveRows_ << new SettingsRow(QStringLiteral("Key"), picker, options(std::nullopt, std::nullopt, true));
        // Index 1 is pin mode, in line with index == 1 in the handler. The stored value goes in
        // through the constructor, before connecting, so a rebuild writes nothing back.
        auto* mode = new SettingsSegmentedControl({QStringLiteral("Hold"), QStringLiteral("Click to pin")}, pin ? 1 : 0);
        connect(mode, &SettingsSegmentedControl::selectedIndexChanged, &settings,
                [&settings](int index) { settings.setDragSwitchToggleMode(index == 1); });
        spaceMoveRows_ << new SettingsRow(
            QStringLiteral("Key works as"), mode,
            options(std::nullopt,
                    QStringLiteral("Hold: the bar stays while you hold %1.\n\nClick to pin: one click opens the bar and "
                                   "keeps it open, so you can let go of the key. Click again or drop the window on a "
                                   "Space to switch.")
                        .arg(key),
                    true));
        auto* when = new SettingsSegmentedControl({QStringLiteral("I confirm"), QStringLiteral("I hover")},
                                                  settings.dragSwitchOnHover() ? 1 : 0);
        connect(when, &SettingsSegmentedControl::selectedIndexChanged, &settings,
                [&settings](int index) { settings.setDragSwitchOnHover(index == 1); });
        spaceMoveRows_ << new SettingsRow(QStringLiteral("Switch when"), when, options(std::nullopt, std::nullopt, true));
        if (settings.dragSwitchOnHover()) {
            // The formatter cuts the value to whole milliseconds, so 350.0 reads "350 ms".
            hoverDelay_ = new SettingsSliderRow(
                QStringLiteral("Hover delay"), settings.dragSwitchHoverDelay(), 100, 1500, 50,
                [](double value) { return QStringLiteral("%1 ms").arg(qint64(value)); },
                options(std::nullopt, std::nullopt, true));
            connect(hoverDelay_, &SettingsSliderRow::valueChanged, &settings, &SettingsManager::setDragSwitchHoverDelay);
            spaceMoveRows_ << hoverDelay_;
        }
        // Added after the switch and in list order, so the order of the appends above is the order
        // on screen. Adding them to the layout also makes the content widget their parent, so they
        // are deleted with it.
        for (SettingsRow* row : spaceMoveRows_) rows->addWidget(row);
    }
    spaceMoveHolder_->layout()->addWidget(spaceMoveContent_);
}

// Sets both values and visibility, and hidden rows get their values too, so they are right when
// they appear again. The Space move controls have no blocker here because buildSpaceMoveRows may
// replace them and does its own blocking.
void WindowDraggingPage::refresh() {
    // Showing the stored values must not write them back.
    const QSignalBlocker block0(drag_);
    const QSignalBlocker block1(activationControl_);
    const QSignalBlocker block2(modifierPicker_);
    const QSignalBlocker block3(destinationControl_);
    const QSignalBlocker block4(dropAreaControl_);
    const QSignalBlocker block5(rightDrag_);
    const QSignalBlocker block6(quickPick_);
    const QSignalBlocker block7(usage_);
    const QSignalBlocker block8(unusedPicker_);
    const WindowTilingManager& manager = WindowTilingManager::shared();
    const WindowUsageTracker& usage = WindowUsageTracker::shared();
    const bool on = manager.dragEnabled();
    groups_.first()->setSummary(dragToTileSummary());
    drag_->setOn(on);
    activation_->setVisible(on);
    activationControl_->setSelectedIndex(manager.dragActivation() == QLatin1String("tap") ? 0 : 1);
    // Tapping always uses ⌘, so a choice of key makes sense only when a key is held.
    modifier_->setVisible(on && manager.dragActivation() != QLatin1String("tap"));
    modifierPicker_->setCurrentIndex(manager.dragModifier() == QLatin1String("command") ? 0 : 1);
    destination_->setVisible(on);
    // A destination other than "grid" shows as "Screen zones".
    destinationControl_->setSelectedIndex(manager.dragDestination() == QLatin1String("grid") ? 1 : 0);
    dropArea_->setVisible(on && manager.dragDestination() == QLatin1String("grid"));
    dropAreaControl_->setSelectedIndex(manager.dropAnywhereInCell() ? 1 : 0);
    // The notice is tied to drag to tile being on as well, since the overlap function looks only
    // at the keys and at Space moving.
    overlap_->setVisible(on && dragKeyOverlapsSpaceMove());
    more_->setVisible(on);
    rightDrag_->setOn(manager.rightClickDragEnabled());
    quickPick_->setOn(manager.quickPickEnabled());
    buildSpaceMoveRows();
    usage_->setOn(usage.isEnabled());
    unused_->setVisible(usage.isEnabled());
    // Looks for an exact match in the list: 8 gives index 3, while 3 isn't listed and gives -1,
    // which selects index 1, "2 hours". The picker is blocked, so this fallback changes what is
    // shown and not what is stored.
    const int hours = int(kUnusedHours.indexOf(usage.unusedHours()));
    unusedPicker_->setCurrentIndex(hours < 0 ? 1 : hours);
}

}  // namespace wendlow

#include "moc_WindowDraggingPage.cpp"
