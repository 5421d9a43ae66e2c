/*
 * Builds a page of tiling settings and keeps it in step with the shared WindowTilingManager, which
 * holds the values. The constructor creates the controls with the manager's current values,
 * connects user changes to its setters and connects its change signals to refresh. A change made
 * here or elsewhere thus comes back through refresh, which loads the manager's values with the
 * controls' signals blocked, so the round trip ends there. The tiling switch can also be replaced
 * as a whole, because its info text holds the grid shortcut; a holder widget keeps its place in
 * the group.
 */
#include "views/windowsettings/WindowArrangePage.h"
#include "views/common/KeyText.h"

#include "services/windowlayout/WindowTilingManager.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/settingskit/SettingsSliderRow.h"
#include "views/settingskit/SettingsSwitchRow.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// Sets only the info text and leaves the other options at their defaults, for rows without a
// detail line.
SettingsRowOptions info(const QString& text) {
    SettingsRowOptions options;
    options.info = text;
    return options;
}

SettingsRowOptions detailAndInfo(const QString& detail, const QString& text) {
    SettingsRowOptions options;
    options.detail = detail;
    options.info = text;
    return options;
}

}  // namespace

// Builds the text from the map passed in, not from the manager, so the result depends on the
// argument and on how keyText writes keys.
QString WindowArrangePage::tilingInfoText(const QMap<QString, KeyboardShortcut>& shortcuts) {
    QString text = keyText(QStringLiteral("Pauses snapping, the layout grid, Smart arrange and drag tiling. Display moves and "
                                  "saved workspaces stay available.\n\nArrange windows from the Quick Switcher (⌘0, "
                                  "then Windows) or with the grid shortcut"));
    // Without an entry for the grid action the sentence ends in "grid shortcut."; with an entry
    // whose display string is "X" it ends in "grid shortcut (X).". The display string is added
    // after keyText has run, so it appears just as the shortcut returns it.
    const auto grid = shortcuts.constFind(WindowTilingManager::gridHotkeyActionID);
    if (grid != shortcuts.cend()) text += QStringLiteral(" (") + grid->displayString() + QLatin1Char(')');
    return text + QLatin1Char('.');
}

// Values go into the controls before their signals are connected, so building the page writes
// nothing to the manager. The change signals are connected near the end, once the members that
// refresh uses exist.
WindowArrangePage::WindowArrangePage(QWidget* parent) : QWidget(parent) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    SettingsGroup* tiling = SettingsGroup::framed(QStringLiteral("Window tiling"), QStringLiteral("Snap, arrange and tile windows."), this);
    // The holder stays in the group for the life of the page while the switch row inside it may be
    // swapped. It needs its layout before buildTilingRow runs, since that method adds the row
    // through tilingHolder_->layout().
    tilingHolder_ = new QWidget;
    auto* holder = new QVBoxLayout(tilingHolder_);
    holder->setContentsMargins(0, 0, 0, 0);
    tiling->addRow(tilingHolder_);
    buildTilingRow();

    SettingsGroup* spacing =
        SettingsGroup::framed(QStringLiteral("Spacing"), QStringLiteral("Gap between windows and column widths."), this);
    // The formatter cuts the slider's double to a whole number, so 12.0 reads "12 pt".
    gap_ = new SettingsSliderRow(
        QStringLiteral("Gap"), manager.gap(), 0, 32, 1, [](double value) { return QStringLiteral("%1 pt").arg(int(value)); },
        info(QStringLiteral("The gap sits between windows. Outer edges reach the usable screen edge.")));
    connect(gap_, &SettingsSliderRow::valueChanged, &manager, &WindowTilingManager::setGap);
    spacing->addRow(gap_);
    // Index 1 stands for wide columns, both here and in the handler below. Changing the order of
    // the labels means changing both, and refresh as well.
    columns_ = new SettingsSegmentedControl({QStringLiteral("30 / 40 / 30"), QStringLiteral("25 / 50 / 25")},
                                            manager.wideColumns() ? 1 : 0);
    // The manager is also the context object, so Qt drops the connection if the manager or the
    // control is destroyed. The lambda captures the manager and not the page.
    connect(columns_, &SettingsSegmentedControl::selectedIndexChanged, &manager,
            [&manager](int index) { manager.setWideColumns(index == 1); });
    spacing->addRow(new SettingsRow(QStringLiteral("Three columns"), columns_,
                                    info(QStringLiteral("Widths of the left, middle and right column."))));

    SettingsGroup* smart = SettingsGroup::framed(QStringLiteral("Smart arrange"), QStringLiteral("Fits all windows into a layout."), this);
    learn_ = new SettingsSwitchRow(
        QStringLiteral("Learn app positions"), manager.learnsWindowPlacement(),
        detailAndInfo(QStringLiteral("From where you place apps"),
                      QStringLiteral("Smart arrange places visible, resizable windows in grid cells. It also considers "
                                     "recent use and learned app positions.\n\nOnly app IDs and positions are saved on "
                                     "this computer. Window titles and contents are never saved.")));
    connect(learn_, &SettingsSwitchRow::toggled, &manager, &WindowTilingManager::setLearnsWindowPlacement);
    smart->addRow(learn_);
    // Index 1, "Glide", means animated; refresh uses the same mapping.
    movement_ = new SettingsSegmentedControl({QStringLiteral("Instant"), QStringLiteral("Glide")},
                                             manager.animateArrange() ? 1 : 0);
    connect(movement_, &SettingsSegmentedControl::selectedIndexChanged, &manager,
            [&manager](int index) { manager.setAnimateArrange(index == 1); });
    smart->addRow(new SettingsRow(
        QStringLiteral("Movement"), movement_,
        info(QStringLiteral("Instant: windows jump into their cells (Smart arrange covers the screen briefly).\n\n"
                            "Glide: you see the windows slide into place, for Smart arrange and for swapping two "
                            "windows. Slower apps may look less smooth."))));
    forget_ = new QPushButton(QStringLiteral("Forget"));
    // In a dialog, an auto-default button can be pressed by Enter. Turning that off means that
    // forgetting the learned positions takes a deliberate press of this button.
    forget_->setAutoDefault(false);
    // The click goes straight to the manager with no question asked first. The button shows no
    // stored value, so refresh has nothing to do for it.
    connect(forget_, &QPushButton::clicked, &manager, &WindowTilingManager::forgetAppPlacementPreferences);
    smart->addRow(new SettingsRow(QStringLiteral("Learned positions"), forget_));

    SettingsGroup* placing =
        SettingsGroup::framed(QStringLiteral("New windows"), QStringLiteral("Put new windows where your layout says."), this);
    place_ = new SettingsSwitchRow(
        QStringLiteral("Place new windows"), manager.autoPlaceEnabled(),
        detailAndInfo(QStringLiteral("Into the cell the layout gives that app"),
                      QStringLiteral("When an app opens a window, Wendlow moves it into the cell this Space's layout "
                                     "assigns to that app, for example a browser in the right half. Layouts without "
                                     "app assignments are never touched.")));
    connect(place_, &SettingsSwitchRow::toggled, &manager, &WindowTilingManager::setAutoPlaceEnabled);
    placing->addRow(place_);
    // The mapping is the reverse of the other two-way controls: index 0 is "Every one" and means
    // true, index 1 is "Free cell only" and means false. The handler's index == 0 and the line in
    // refresh must keep to this.
    whichControl_ = new SettingsSegmentedControl({QStringLiteral("Every one"), QStringLiteral("Free cell only")},
                                                 manager.autoPlaceEveryWindow() ? 0 : 1);
    connect(whichControl_, &SettingsSegmentedControl::selectedIndexChanged, &manager,
            [&manager](int index) { manager.setAutoPlaceEveryWindow(index == 0); });
    // Kept as a member apart from its control because refresh hides the whole row, label included,
    // while automatic placing is off.
    which_ = new SettingsRow(
        QStringLiteral("Which windows"), whichControl_,
        info(QStringLiteral("A new window goes to a cell of its app that is still free. With two terminal cells, the "
                            "second terminal takes the other one. When all are taken, \"Every new window\" still uses "
                            "the first.")));
    placing->addRow(which_);

    // The order sets the layout from top to bottom, and refresh relies on the tiling group being
    // at index 0. A group put before it would take its place as the one that is never hidden.
    groups_ = {tiling, spacing, smart, placing};
    for (SettingsGroup* g : groups_) column->addWidget(g);

    // The braced list needs one common type, so a signal can join the loop only if its parameter
    // list matches the others. shortcutsChanged is among them because a new grid shortcut changes
    // the info text.
    for (auto signal : {&WindowTilingManager::tilingEnabledChanged, &WindowTilingManager::gapChanged,
                        &WindowTilingManager::wideColumnsChanged, &WindowTilingManager::learnsWindowPlacementChanged,
                        &WindowTilingManager::animateArrangeChanged, &WindowTilingManager::autoPlaceEnabledChanged,
                        &WindowTilingManager::autoPlaceEveryWindowChanged, &WindowTilingManager::shortcutsChanged})
        connect(&manager, signal, this, &WindowArrangePage::refresh);
    // Applies the visibility rules for the first time, for example hiding the later groups when
    // tiling is already off.
    refresh();
}

// The info text names the grid shortcut, so the row is made again when the shortcuts change.
void WindowArrangePage::buildTilingRow() {
    WindowTilingManager& manager = WindowTilingManager::shared();
    const QString text = tilingInfoText(manager.shortcuts());
    // The text is the only thing that forces a new row. A mere switch of tiling on or off leaves
    // it the same, so the row the user has just clicked stays in place.
    if (tiling_ && tilingInfo_ == text) return;
    if (tiling_) {
        // Taking a widget out of a layout doesn't hide it, and deleteLater waits for the event
        // loop. Without hide, the old row could still be seen beside the new one until then.
        tiling_->hide();
        tilingHolder_->layout()->removeWidget(tiling_);
        tiling_->deleteLater();
    }
    tilingInfo_ = text;
    tiling_ = new SettingsSwitchRow(QStringLiteral("Window tiling"), manager.tilingEnabled(),
                                    detailAndInfo(QStringLiteral("Turn off to pause all tiling"), text));
    // Connected after the constructor has taken the current value, so a rebuild doesn't write that
    // value back.
    connect(tiling_, &SettingsSwitchRow::toggled, &manager, &WindowTilingManager::setTilingEnabled);
    tilingHolder_->layout()->addWidget(tiling_);
}

void WindowArrangePage::refresh() {
    // Showing the stored values must not write them back.
    const QSignalBlocker block0(gap_);
    const QSignalBlocker block1(columns_);
    const QSignalBlocker block2(learn_);
    const QSignalBlocker block3(movement_);
    const QSignalBlocker block4(place_);
    const QSignalBlocker block5(whichControl_);
    // Must run before tiling_ is blocked and set below, because it may point tiling_ at a new row.
    // A blocker made earlier would hold the old one.
    buildTilingRow();
    const WindowTilingManager& manager = WindowTilingManager::shared();
    {
        const QSignalBlocker blockTiling(tiling_);
        tiling_->setOn(manager.tilingEnabled());
    }
    // Starts at 1 so that the group with the tiling switch stays visible; otherwise tiling
    // couldn't be turned on again from this page. The hidden groups still get their values below
    // and are up to date when they return.
    for (int i = 1; i < groups_.size(); ++i) groups_[i]->setVisible(manager.tilingEnabled());
    gap_->setValue(manager.gap());
    columns_->setSelectedIndex(manager.wideColumns() ? 1 : 0);
    learn_->setOn(manager.learnsWindowPlacement());
    movement_->setSelectedIndex(manager.animateArrange() ? 1 : 0);
    place_->setOn(manager.autoPlaceEnabled());
    which_->setVisible(manager.autoPlaceEnabled());
    whichControl_->setSelectedIndex(manager.autoPlaceEveryWindow() ? 0 : 1);
}

}  // namespace wendlow

#include "moc_WindowArrangePage.cpp"
