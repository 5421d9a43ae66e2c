/*
 * Holds the tiling settings in memory, reads them from the platform defaults once through load(),
 * and writes each change back. A setter passes through assign(), which updates the field, signals
 * through the manager and stores the value; setShortcuts() does these steps itself. Several
 * setters then bring hotkeys, the drag controller, the auto placer or the built-in layouts into
 * line, in part only once the manager has started. The grid hotkey has a rule of its own: a
 * suggestion tied to the keyboard layout follows that layout until the user changes the binding.
 */
#include "platform/KeyCodes.h"
#include "platform/LooseValue.h"
#include "services/settings/SettingsCatalogue.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowTilingSettings.h"

#include <cmath>

namespace wendlow {

const QString WindowTilingSettings::gridHotkeyActionID = QStringLiteral("layout.picker");

namespace {

// These strings are the stored names. Changing one makes load() miss the saved value and fall back
// to the default.
const QString kRepeatActionKey = QStringLiteral("tiling.repeatAction");
const QString kArrangementModeKey = QStringLiteral("tiling.arrangementMode");
const QString kPreferredLayoutKey = QStringLiteral("tiling.preferredLayoutID");
const QString kGridMirroredKey = QStringLiteral("tiling.gridMirrored");
const QString kLearnsKey = QStringLiteral("tiling.learnsWindowPlacement");
const QString kAutoPlaceKey = QStringLiteral("tiling.autoPlaceEnabled");
const QString kAutoPlaceEveryKey = QStringLiteral("tiling.autoPlaceEveryWindow");
const QString kGapKey = QStringLiteral("tiling.gap");
const QString kWideColumnsKey = QStringLiteral("tiling.wideColumns");
const QString kEnabledKey = QStringLiteral("tiling.enabled");
const QString kShortcutsEnabledKey = QStringLiteral("tiling.shortcutsEnabled");
const QString kDragEnabledKey = QStringLiteral("tiling.dragEnabled");
const QString kRightClickDragKey = QStringLiteral("tiling.rightClickDrag");
const QString kHideOtherAppsKey = QStringLiteral("tiling.hideOtherApps");
const QString kDropAnywhereKey = QStringLiteral("tiling.dropAnywhereInCell");
const QString kGridStyleTemplateKey = QStringLiteral("tiling.gridStyleTemplate");
const QString kGridStyleKey = QStringLiteral("tiling.gridStyle");
const QString kQuickPickKey = QStringLiteral("tiling.quickPickEnabled");
const QString kAnimateArrangeKey = QStringLiteral("tiling.animateArrange");
const QString kDragActivationKey = QStringLiteral("tiling.dragActivation");
const QString kDragDestinationKey = QStringLiteral("tiling.dragDestination");
const QString kDragModifierKey = QStringLiteral("tiling.dragModifier");
const QString kShortcutsKey = QStringLiteral("tiling.shortcuts");
const QString kUsesSuggestedKey = QStringLiteral("tiling.usesSuggestedGridShortcut");
const QString kDefaultLayoutID = QStringLiteral("builtin.quarters");
constexpr double kDefaultGap = 2;
constexpr double kMaxGap = 32;
// The layout code whose keyboards get the grid hotkey suggestion.
const QString kGermanLayoutCode = QStringLiteral("de");

}  // namespace

// The signal comes before the write, so a slot sees the new field while the defaults still hold
// the old value. There is no comparison with the old value: setting the same value again signals
// and writes too. The stored form is passed separately because some values are kept encoded.
template <typename T>
void WindowTilingSettings::assign(T& field, const T& value, void (WindowTilingManager::*changed)(),
                                 const QString& key, const QVariant& stored) {
    field = value;
    emit(manager_.*changed)();
    platform_.defaults->standard().setValue(key, stored);
}

WindowTilingSettings::WindowTilingSettings(WindowTilingManager& manager, platform::Platform& platform)
    : manager_(manager), platform_(platform) {}

// Fills the fields directly rather than through the setters, so loading emits no change signals
// and sets off none of their follow-up work.
void WindowTilingSettings::load() {
    platform::Defaults& d = platform_.defaults->standard();
    // A Boolean object reading: only a stored Boolean counts. A Boolean reading: the
    // database's own conversion, absent false.
    auto boolean = [&](const QString& key) { return defaultsBoolRead(d.value(key)); };

    // Without a readable stored action, the tray action with the preferred layout is used. That id
    // is read from the defaults here because preferredLayoutID_ is not filled until further down.
    if (const std::optional<WindowRepeatAction> stored = WindowRepeatAction::fromJson(d.dataValue(kRepeatActionKey)))
        repeatAction_ = *stored;
    else
        repeatAction_ = {WindowRepeatAction::Kind::tray, d.stringValue(kPreferredLayoutKey, kDefaultLayoutID)};
    // Only the exact word "drag" selects that mode; a missing or unknown value reads as "arrange".
    arrangementMode_ = d.stringValue(kArrangementModeKey) == QLatin1String("drag") ? QStringLiteral("drag")
                                                                                   : QStringLiteral("arrange");
    preferredLayoutID_ = d.stringValue(kPreferredLayoutKey, kDefaultLayoutID);
    gridMirrored_ = boolean(kGridMirroredKey);
    learnsWindowPlacement_ = d.boolValue(kLearnsKey, true);
    autoPlaceEnabled_ = d.boolValue(kAutoPlaceKey, true);
    autoPlaceEveryWindow_ = d.boolValue(kAutoPlaceEveryKey, true);
    // A missing or non-numeric value gives 2. A stored 50 becomes 32 and -4 becomes 0. NaN is
    // handled apart because clamp() would let it through.
    const double gap = platform::loose::number(d.value(kGapKey)).value_or(kDefaultGap);
    gap_ = std::isnan(gap) ? 0 : std::clamp(gap, 0.0, kMaxGap);
    wideColumns_ = boolean(kWideColumnsKey);
    tilingEnabled_ = d.boolValue(kEnabledKey, true);
    shortcutsEnabled_ = d.boolValue(kShortcutsEnabledKey, true);
    dragEnabled_ = d.boolValue(kDragEnabledKey, true);
    rightClickDragEnabled_ = boolean(kRightClickDragKey);
    hideOtherApps_ = boolean(kHideOtherAppsKey);
    dropAnywhereInCell_ = boolean(kDropAnywhereKey);
    loadGridStyle();
    quickPickEnabled_ = d.boolValue(kQuickPickKey, true);
    animateArrange_ = d.boolValue(kAnimateArrangeKey, true);
    dragActivation_ = d.stringValue(kDragActivationKey, QStringLiteral("tap"));
    // Like the arrangement mode, this accepts one word and maps the rest to the default, while the
    // activation and modifier are taken as stored.
    dragDestination_ = d.stringValue(kDragDestinationKey) == QLatin1String("grid") ? QStringLiteral("grid")
                                                                                   : QStringLiteral("zones");
    dragModifier_ = d.stringValue(kDragModifierKey, QStringLiteral("command"));
    loadShortcuts();
}

void WindowTilingSettings::loadGridStyle() {
    platform::Defaults& d = platform_.defaults->standard();
    // The template id marks whether a look was ever stored. If it is missing or not a string, the
    // style key is ignored.
    const QVariant storedTemplate = d.value(kGridStyleTemplateKey);
    if (storedTemplate.typeId() != QMetaType::QString) {
        // First launch: the thin look; a stored style is not read and nothing is written.
        const std::optional<GridStyleTemplate> thin = GridStyleTemplate::named(QStringLiteral("thin"));
        gridStyle_ = thin ? thin->style : GridStyle{};
        gridStyleTemplate_ = QStringLiteral("thin");
        return;
    }
    // Keeps a missing style apart from a stored but empty one; decodeStored() is given no value in
    // the first case and empty data in the second.
    const std::optional<QByteArray> data =
        d.contains(kGridStyleKey) ? std::optional(d.dataValue(kGridStyleKey)) : std::nullopt;
    gridStyle_ = GridStyle::decodeStored(data);
    const QString id = storedTemplate.toString();
    // "custom" is kept although it is tested apart from the named templates. An id that names no
    // template becomes "classic", while the decoded style stays as it is.
    gridStyleTemplate_ = id == QLatin1String("custom") || GridStyleTemplate::named(id) ? id : QStringLiteral("classic");
}

void WindowTilingSettings::loadShortcuts() {
    platform::Defaults& d = platform_.defaults->standard();
    // Empty both when nothing is stored and when the stored data cannot be decoded; the two cases
    // are treated alike below.
    const std::optional<SpaceShortcutMap> stored =
        d.contains(kShortcutsKey) ? decodeShortcutMap(d.dataValue(kShortcutsKey)) : std::nullopt;
    const std::optional<bool> uses = platform::loose::boolean(d.value(kUsesSuggestedKey));
    // Without a stored flag, the suggestion is used only if there are no stored bindings. A user
    // who has bindings but no flag therefore keeps them untouched.
    usesSuggestedGridShortcut_ = uses ? *uses : !stored.has_value();
    shortcuts_ = stored.value_or(SpaceShortcutMap{});
    if (!usesSuggestedGridShortcut_) return;
    // The suggestion is worked out anew on each load. A grid hotkey left from another keyboard
    // layout is replaced, or removed when the present layout has no suggestion.
    if (const std::optional<KeyboardShortcut> suggestion = suggestedGridShortcut())
        shortcuts_.insert(gridHotkeyActionID, *suggestion);
    else
        shortcuts_.remove(gridHotkeyActionID);
    // The one write of construction: the suggestion joins the stored bindings.
    if (shortcuts_ != stored.value_or(SpaceShortcutMap{})) storeShortcuts();
}

void WindowTilingSettings::storeShortcuts() {
    platform_.defaults->standard().setValue(kShortcutsKey, encodeShortcutMap(shortcuts_));
}

std::optional<KeyboardShortcut> WindowTilingSettings::suggestedGridShortcut() const {
    // On German keyboards the key beside the "0" types "ß"; Command with it opens the grid.
    if (!platform_.keyboard || platform_.keyboard->currentLayoutCode() != kGermanLayoutCode) return std::nullopt;
    return KeyboardShortcut{24, platform::Modifier::Command};
}

void WindowTilingSettings::applySuggestedGridShortcut() {
    // Once the user has set or removed the grid hotkey, a change of keyboard layout must not touch
    // it.
    if (!usesSuggestedGridShortcut_) return;
    const std::optional<KeyboardShortcut> suggestion = suggestedGridShortcut();
    std::optional<KeyboardShortcut> current;
    if (const auto it = shortcuts_.constFind(gridHotkeyActionID); it != shortcuts_.cend()) current = *it;
    // Two empty values also compare equal, so a layout without a suggestion and without a binding
    // causes no write.
    if (suggestion == current) return;
    QMap<QString, KeyboardShortcut> updated = shortcuts_;
    if (suggestion)
        updated.insert(gridHotkeyActionID, *suggestion);
    else
        updated.remove(gridHotkeyActionID);
    // Tells setShortcuts() that this change is not the user's own. Without it the changed grid
    // hotkey would switch usesSuggestedGridShortcut_ off and the suggestion would stop following
    // the keyboard.
    updatingSuggestedGridShortcut_ = true;
    setShortcuts(updated);
    updatingSuggestedGridShortcut_ = false;
    // Stored explicitly because setShortcuts() has just saved the bindings: on the next load,
    // bindings without a flag would be read as the user's own.
    platform_.defaults->standard().setValue(kUsesSuggestedKey, true);
}

// ---- Write-through ----

void WindowTilingSettings::dragSettingChanged() {
    // Before the start the changed field is enough and the drag controller is left alone.
    if (!manager_.isStarted()) return;
    WindowTilingDragController& drag = WindowTilingDragController::shared();
    drag.reset();
    // After the reset the grid panels are brought up to date only if a grid is open.
    if (manager_.dropLayout()) drag.updateGridPanels();
}

void WindowTilingSettings::setTilingEnabled(bool enabled) {
    assign(tilingEnabled_, enabled, &WindowTilingManager::tilingEnabledChanged, kEnabledKey, enabled);
    // An open grid is closed even before the manager has started; the steps after the next check
    // need a started manager.
    if (!enabled) manager_.closeGrid(true);
    if (!manager_.isStarted()) return;
    manager_.registerHotkeys();
    dragSettingChanged();
    manager_.refreshAutoPlacer();
}

void WindowTilingSettings::setShortcutsEnabled(bool enabled) {
    assign(shortcutsEnabled_, enabled, &WindowTilingManager::shortcutsEnabledChanged, kShortcutsEnabledKey, enabled);
    manager_.registerHotkeys();
}

void WindowTilingSettings::setShortcuts(const QMap<QString, KeyboardShortcut>& shortcuts) {
    // The old map is copied before the field is overwritten, because the comparison below needs
    // both.
    const QMap<QString, KeyboardShortcut> old = shortcuts_;
    shortcuts_ = shortcuts;
    emit manager_.shortcutsChanged();
    if (!updatingSuggestedGridShortcut_) {
        const bool before = old.contains(gridHotkeyActionID), after = shortcuts.contains(gridHotkeyActionID);
        // True if the grid hotkey was added, removed or given another key. Changes to other
        // bindings leave the suggestion in use.
        if (before != after || (before && old.value(gridHotkeyActionID) != shortcuts.value(gridHotkeyActionID))) {
            usesSuggestedGridShortcut_ = false;
            platform_.defaults->standard().setValue(kUsesSuggestedKey, false);
        }
    }
    // Runs for the suggestion as well as for the user's changes, so the stored map matches the
    // field before the hotkeys are registered again.
    storeShortcuts();
    manager_.registerHotkeys();
}

void WindowTilingSettings::setGap(double gap) {
    assign(gap_, gap, &WindowTilingManager::gapChanged, kGapKey, gap);
}

void WindowTilingSettings::setWideColumns(bool wide) {
    // Kept because assign() overwrites the field, and refreshBuiltInColumns() needs the old width
    // to recognise built-ins that were not edited.
    const bool previous = wideColumns_;
    assign(wideColumns_, wide, &WindowTilingManager::wideColumnsChanged, kWideColumnsKey, wide);
    manager_.layoutStore().setWideColumns(wide);
    if (previous != wide) refreshBuiltInColumns(previous);
}

void WindowTilingSettings::setDragEnabled(bool on) {
    assign(dragEnabled_, on, &WindowTilingManager::dragEnabledChanged, kDragEnabledKey, on);
    dragSettingChanged();
}

void WindowTilingSettings::setRightClickDragEnabled(bool on) {
    assign(rightClickDragEnabled_, on, &WindowTilingManager::rightClickDragEnabledChanged, kRightClickDragKey, on);
    dragSettingChanged();
}

void WindowTilingSettings::setDropAnywhereInCell(bool on) {
    assign(dropAnywhereInCell_, on, &WindowTilingManager::dropAnywhereInCellChanged, kDropAnywhereKey, on);
    dragSettingChanged();
}

void WindowTilingSettings::setQuickPickEnabled(bool on) {
    assign(quickPickEnabled_, on, &WindowTilingManager::quickPickEnabledChanged, kQuickPickKey, on);
    dragSettingChanged();
}

void WindowTilingSettings::setDragActivation(const QString& activation) {
    assign(dragActivation_, activation, &WindowTilingManager::dragActivationChanged, kDragActivationKey, activation);
    dragSettingChanged();
}

void WindowTilingSettings::setDragModifier(const QString& modifier) {
    assign(dragModifier_, modifier, &WindowTilingManager::dragModifierChanged, kDragModifierKey, modifier);
    dragSettingChanged();
}

void WindowTilingSettings::setDragDestination(const QString& destination) {
    assign(dragDestination_, destination, &WindowTilingManager::dragDestinationChanged, kDragDestinationKey,
           destination);
    // A new destination has its own call on the controller instead of the reset the other drag
    // settings use.
    if (manager_.isStarted()) WindowTilingDragController::shared().destinationChanged();
}

void WindowTilingSettings::setGridStyle(const GridStyle& style) {
    // The clamped style is what gets stored, while the field keeps the style as passed.
    // loadGridStyle() reads it back only if a template id is stored too.
    assign(gridStyle_, style, &WindowTilingManager::gridStyleChanged, kGridStyleKey, style.clamped().encoded());
    WindowTilingDragController::shared().refreshGridStyle();
}

void WindowTilingSettings::setGridStyleTemplate(const QString& templateID) {
    assign(gridStyleTemplate_, templateID, &WindowTilingManager::gridStyleTemplateChanged, kGridStyleTemplateKey,
           templateID);
}

void WindowTilingSettings::setAnimateArrange(bool on) {
    assign(animateArrange_, on, &WindowTilingManager::animateArrangeChanged, kAnimateArrangeKey, on);
}

void WindowTilingSettings::setHideOtherApps(bool on) {
    assign(hideOtherApps_, on, &WindowTilingManager::hideOtherAppsChanged, kHideOtherAppsKey, on);
}

void WindowTilingSettings::setLearnsWindowPlacement(bool on) {
    assign(learnsWindowPlacement_, on, &WindowTilingManager::learnsWindowPlacementChanged, kLearnsKey, on);
}

void WindowTilingSettings::setAutoPlaceEnabled(bool on) {
    assign(autoPlaceEnabled_, on, &WindowTilingManager::autoPlaceEnabledChanged, kAutoPlaceKey, on);
    // Before the start there is nothing to refresh; the stored value alone is updated.
    if (manager_.isStarted()) manager_.refreshAutoPlacer();
}

void WindowTilingSettings::setAutoPlaceEveryWindow(bool on) {
    assign(autoPlaceEveryWindow_, on, &WindowTilingManager::autoPlaceEveryWindowChanged, kAutoPlaceEveryKey, on);
}

void WindowTilingSettings::setPreferredLayoutID(const QString& id) {
    assign(preferredLayoutID_, id, &WindowTilingManager::preferredLayoutIDChanged, kPreferredLayoutKey, id);
}

void WindowTilingSettings::setGridMirrored(bool mirrored) {
    assign(gridMirrored_, mirrored, &WindowTilingManager::gridMirroredChanged, kGridMirroredKey, mirrored);
}

void WindowTilingSettings::setRepeatAction(const WindowRepeatAction& action) {
    // Stored as JSON, the form that load() reads back with WindowRepeatAction::fromJson().
    assign(repeatAction_, action, &WindowTilingManager::repeatActionChanged, kRepeatActionKey, action.toJson());
}

void WindowTilingSettings::setArrangementMode(const QString& mode) {
    assign(arrangementMode_, mode, &WindowTilingManager::arrangementModeChanged, kArrangementModeKey, mode);
    // Switching to "arrange" closes an open grid in a started manager; switching to "drag" leaves
    // it open.
    if (manager_.isStarted() && mode == QLatin1String("arrange")) manager_.closeGrid(true);
}

// Expects wideColumns_ to hold the new width already, with the old one passed in. It swaps the
// cells of unedited built-ins from one to the other.
void WindowTilingSettings::refreshBuiltInColumns(bool previousWideColumns) {
    WindowLayoutStore& store = manager_.layoutStore();
    QList<WindowGridLayout> list = store.layoutList();
    bool replaced = false;
    for (WindowGridLayout& entry : list) {
        if (!entry.id.startsWith(QStringLiteral("builtin."))) continue;
        // The prefix "builtin." has eight characters, so "builtin.quarters" leaves "quarters". A
        // name that matches no arrangement is skipped.
        const std::optional<WindowArrangement> arrangement = windowArrangementFromRawValue(entry.id.mid(8));
        if (!arrangement) continue;
        // Only a built-in the user left as it was follows the new column width.
        if (!WindowGridLayout::builtin(*arrangement, previousWideColumns).hasSameCells(entry.cells)) continue;
        // Only the cells are replaced, so the entry keeps its id, its apps and its place in the
        // list.
        entry.cells = WindowGridLayout::builtin(*arrangement, wideColumns_).cells;
        replaced = true;
    }
    // One write covers all replaced entries, and there is none if the user had edited every
    // built-in.
    if (replaced) store.saveLayouts(list, nullptr);
}

}  // namespace wendlow
