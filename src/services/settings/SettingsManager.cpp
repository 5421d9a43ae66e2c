/*
 * Holds the app's settings in memory, loads them from the defaults database on construction and
 * writes changes back as they are made. Settings of one value are driven by a single table:
 * loading walks its rows, and the setters find their row again through a pointer to the field. The
 * per-space dictionaries go through their own decoders and encoders instead. Loading has a fixed
 * order: an old store is copied in first, the table is read next, and the reads that need a
 * special rule then replace the defaults the table put there. Setters store the value, emit the
 * signal and then write, so a slot reading the getter already sees the new value.
 */
#include "services/settings/SettingsManager.h"

#include "platform/LooseValue.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>
#include <vector>

namespace wendlow {

const QString SettingsManager::explicitlyResetSpaceUUIDsKey = QStringLiteral("explicitlyResetSpaceUUIDs");

WENDLOW_DEFINE_SHARED(SettingsManager)

namespace {

// Belongs to the process and not to one SettingsManager, so the static relaunchRequested() can
// answer without an instance.
bool g_relaunchRequested = false;

// The early return keeps repeated requests from adding a second reset callback while the first is
// still pending in the registry.
void requestRelaunch() {
    if (g_relaunchRequested) return;
    g_relaunchRequested = true;
    // The app never resets shared state; tests start each case without the request.
    SharedRegistry::add([] { g_relaunchRequested = false; });
}

// Automations of the built-in "Focus Music" kind once opened the playlist through a command
// line; that repeats the track on every visit. They now start it only when nothing plays.
QString focusMusicScript() {
    // The %1 is filled by arg() with focusPlaylistID. Another percent sign followed by a digit in
    // this text would be taken as a placeholder too, so keep such sequences out of the script.
    return QStringLiteral(
               "tell application \"Spotify\"\n"
               "    if player state is not playing then\n"
               "        play track \"spotify:playlist:%1\"\n"
               "    end if\n"
               "end tell")
        .arg(focusPlaylistID);
}

// One row describes a label preset in both directions. The three switches are what
// currentMCLabelPreset() compares to recognise a preset; border width and opacity are only
// applied, so a user can adjust them without leaving the preset.
struct PresetLook {
    MCLabelPreset preset;
    bool coverDesktopNames;
    bool fullScreen;
    bool bordersEnabled;
    std::optional<double> borderWidth;  // none: left as it is
    double backgroundOpacity;
};

// Each row needs its own combination of the three switches, because the first match wins when a
// preset is recognised. At present they are (false, false, true), (false, false, false), (true,
// false, false) and (false, true, true), so the order of the rows does not matter.
constexpr PresetLook kPresetLooks[] = {
    {MCLabelPreset::framed, false, false, true, 3.0, 1.0},
    {MCLabelPreset::namesOnly, false, false, false, std::nullopt, 0.9},
    {MCLabelPreset::below, true, false, false, std::nullopt, 1.0},
    {MCLabelPreset::bold, false, true, true, 4.0, 0.85},
};

}  // namespace

// --- The one-value settings --------------------------------------------------------------

// How a stored value is read at load; every read gives the default for an absent or unusable
// value, then the row's clamp (if any) runs.
enum class Load {
    standard,   // by the value's kind: Boolean, double, string, raw value, hex colour only
    looseBool,  // the defaults database's Boolean read (numbers and text count) when present
    looseInteger,  // the defaults database's integer read (0 when absent)
    custom,     // read by hand in load() (an older key or a migration decides)
};

// One row of the settings table. The variant's alternative carries the field's type, which picks
// the read at load, and its pointer value identifies the row for a setter. A setting of a new type
// needs its member pointer added to the variant, and a type that is neither bool, number, colour
// nor text is then read as an enum.
struct SettingsManager::Descriptor {
    using Field = std::variant<bool SettingsManager::*, double SettingsManager::*, qint64 SettingsManager::*,
                               RGBColor SettingsManager::*, QString SettingsManager::*,
                               DragSwitchModifier SettingsManager::*, MCCurrentMarker SettingsManager::*,
                               MCLabelIconStyle SettingsManager::*, MCLabelPosition SettingsManager::*,
                               MCLabelsHideStrategy SettingsManager::*, MCDetectionMethod SettingsManager::*,
                               AllSpacesShape SettingsManager::*, AppearanceMode SettingsManager::*>;
    // A reference and not a copy: the key object must live as long as the table, so rows name the
    // constants in settingsKeys and must not be given a temporary string.
    const QString& key;
    Field field;
    // The signal as a member function pointer, which lets assign() emit the right one for
    // whichever field it was given.
    void (SettingsManager::*changed)();
    QVariant defaultValue;  // of the field's type
    Load load = Load::standard;
    // Changes the field in place after the read. A plain function pointer, so a lambda used here
    // cannot capture anything and gets the manager as its argument.
    void (*clamp)(SettingsManager&) = nullptr;

    // The single source of every one-value setting: stored key, field (its type), change
    // signal, default, read rule and clamp. Adding a setting adds a row here, the field, its
    // getter and setter (one line) and its `…Changed` signal.
    static const std::vector<Descriptor>& all();
    template <class T>
    static const Descriptor& of(T SettingsManager::*field);
};

// The rows are built on the first call and shared afterwards by loading and all the setters that
// go through assign(). They hold pointers to members and no values, so the same table serves
// whichever manager is passed to it.
const std::vector<SettingsManager::Descriptor>& SettingsManager::Descriptor::all() {
    using S = SettingsManager;
    namespace k = settingsKeys;
    // Stores the value in the QVariant under its exact type, so that value<T>() at load gives back
    // the same enum, colour or qint64. A bare 0 would be kept as an int.
    const auto v = [](auto value) { return QVariant::fromValue(value); };
    static const std::vector<Descriptor> rows{
        // Quick switcher and lists.
        {k::hideDimmedSpaces, &S::hideDimmedSpaces_, &S::hideDimmedSpacesChanged, false, Load::looseBool},
        {k::noteNubsEnabled, &S::noteNubsEnabled_, &S::noteNubsEnabledChanged, true},
        {k::colorBadgesEnabled, &S::colorBadgesEnabled_, &S::colorBadgesEnabledChanged, true},
        {k::showMenuBarLabel, &S::showMenuBarLabel_, &S::showMenuBarLabelChanged, true},
        {k::keepPopupOpenOnArrowNav, &S::keepPopupOpenOnArrowNav_, &S::keepPopupOpenOnArrowNavChanged, false,
         Load::looseBool},
        {k::showRecentTab, &S::showRecentTab_, &S::showRecentTabChanged, false},
        {k::quickSwitcherTips, &S::quickSwitcherTips_, &S::quickSwitcherTipsChanged, true},
        {k::fullSpaceNames, &S::fullSpaceNames_, &S::fullSpaceNamesChanged, false},
        {k::showLastSpaceRow, &S::showLastSpaceRow_, &S::showLastSpaceRowChanged, true},
        {k::showOnlyCurrentDisplaySpaces, &S::showOnlyCurrentDisplaySpaces_, &S::showOnlyCurrentDisplaySpacesChanged,
         false, Load::looseBool},
        {k::showSpaceBar, &S::showSpaceBar_, &S::showSpaceBarChanged, false},
        // Notch strips and drag-to-switch.
        {k::notchSpacesEnabled, &S::notchSpacesEnabled_, &S::notchSpacesEnabledChanged, true},
        {k::topBarBelowMenuBar, &S::topBarBelowMenuBar_, &S::topBarBelowMenuBarChanged, false},
        {k::dragToSwitchEnabled, &S::dragToSwitchEnabled_, &S::dragToSwitchEnabledChanged, true},
        {k::dragToSwitchTipShown, &S::dragToSwitchTipShown_, &S::dragToSwitchTipShownChanged, false, Load::looseBool},
        {k::dragSwitchOnHover, &S::dragSwitchOnHover_, &S::dragSwitchOnHoverChanged, false, Load::looseBool},
        {k::dragSwitchHoverDelay, &S::dragSwitchHoverDelay_, &S::dragSwitchHoverDelayChanged, 500.0},
        {k::dragSwitchModifier, &S::dragSwitchModifier_, &S::dragSwitchModifierChanged, v(DragSwitchModifier::shift)},
        {k::dragSwitchToggleMode, &S::dragSwitchToggleMode_, &S::dragSwitchToggleModeChanged, true},
        // Mission Control labels.
        {k::missionControlLabelsEnabled, &S::missionControlLabelsEnabled_, &S::missionControlLabelsEnabledChanged,
         true, Load::looseBool},
        {k::mcLabelsFullScreen, &S::mcLabelsFullScreen_, &S::mcLabelsFullScreenChanged, false, Load::looseBool},
        {k::mcCurrentMarker, &S::mcCurrentMarker_, &S::mcCurrentMarkerChanged, v(MCCurrentMarker::label)},
        {k::mcLabelsIconStyle, &S::mcLabelsIconStyle_, &S::mcLabelsIconStyleChanged, v(MCLabelIconStyle::off),
         Load::custom},
        {k::mcLabelsCoverDesktopNames, &S::mcLabelsCoverDesktopNames_, &S::mcLabelsCoverDesktopNamesChanged, false,
         Load::looseBool},
        {k::mcLabelsHideLargeLabels, &S::mcLabelsHideLargeLabels_, &S::mcLabelsHideLargeLabelsChanged, true},
        {k::mcPreviewBordersEnabled, &S::mcPreviewBordersEnabled_, &S::mcPreviewBordersEnabledChanged, true},
        // Limited to 1…8 only when loaded; the setter keeps what it is given.
        {k::mcPreviewBorderWidth, &S::mcPreviewBorderWidth_, &S::mcPreviewBorderWidthChanged, 3.0, Load::standard,
         [](S& s) {
             // A stored 12 becomes 8 and a stored 0.5 becomes 1. NaN and infinity are caught first
             // and give 3, since std::clamp would pass NaN through unchanged.
             s.mcPreviewBorderWidth_ =
                 std::isfinite(s.mcPreviewBorderWidth_) ? std::clamp(s.mcPreviewBorderWidth_, 1.0, 8.0) : 3.0;
         }},
        {k::mcLabelsShowIndex, &S::mcLabelsShowIndex_, &S::mcLabelsShowIndexChanged, false, Load::looseBool},
        {k::mcLabelsUseSpaceColor, &S::mcLabelsUseSpaceColor_, &S::mcLabelsUseSpaceColorChanged, true},
        {k::mcLabelsPosition, &S::mcLabelsPosition_, &S::mcLabelsPositionChanged, v(MCLabelPosition::bottom)},
        {k::mcLabelsBgColor, &S::mcLabelsBgColor_, &S::mcLabelsBgColorChanged, v(RGBColor{0, 0, 0, 1})},
        {k::mcLabelsBgOpacity, &S::mcLabelsBgOpacity_, &S::mcLabelsBgOpacityChanged, 1.0},
        {k::mcLabelsFontScale, &S::mcLabelsFontScale_, &S::mcLabelsFontScaleChanged, 1.1},
        {k::mcLabelsFontColor, &S::mcLabelsFontColor_, &S::mcLabelsFontColorChanged, v(RGBColor{1, 1, 1, 1})},
        {k::mcLabelsHideStrategy, &S::mcLabelsHideStrategy_, &S::mcLabelsHideStrategyChanged,
         v(MCLabelsHideStrategy::hiddenProp)},
        {k::mcLabelsDetectionMethod, &S::mcLabelsDetectionMethod_, &S::mcLabelsDetectionMethodChanged,
         v(MCDetectionMethod::layer18), Load::custom},
        {k::mcLabelsShowCurrentSpace, &S::mcLabelsShowCurrentSpace_, &S::mcLabelsShowCurrentSpaceChanged, true},
        // Menu-bar item.
        {k::showAllSpacesInMenuBar, &S::showAllSpacesInMenuBar_, &S::showAllSpacesInMenuBarChanged, false,
         Load::looseBool},
        {k::allSpacesMenuBarShape, &S::allSpacesMenuBarShape_, &S::allSpacesMenuBarShapeChanged,
         v(AllSpacesShape::circles)},
        {k::allSpacesShowNumbers, &S::allSpacesShowNumbers_, &S::allSpacesShowNumbersChanged, false, Load::looseBool},
        {k::minimalMenuBarIcon, &S::minimalMenuBarIcon_, &S::minimalMenuBarIconChanged, false, Load::looseBool},
        {k::minimalMenuBarIconMultiDisplayOnly, &S::minimalMenuBarIconMultiDisplayOnly_,
         &S::minimalMenuBarIconMultiDisplayOnlyChanged, false, Load::looseBool},
        {k::allSpacesNameLetters, &S::allSpacesNameLetters_, &S::allSpacesNameLettersChanged, v(qint64(0)),
         Load::looseInteger},
        {k::allSpacesMaxWidth, &S::allSpacesMaxWidth_, &S::allSpacesMaxWidthChanged, v(qint64(250)), Load::looseInteger,
         [](S& s) {
             // This is also how the default of 250 comes about: the integer read gives 0 for an
             // absent key and does not look at the row's default. A stored 0 or negative width
             // ends up at 250 the same way, but is logged as out of range.
             if (s.allSpacesMaxWidth_ <= 0) s.allSpacesMaxWidth_ = 250;
         }},
        {k::menuBarMaxHeight, &S::menuBarMaxHeight_, &S::menuBarMaxHeightChanged, v(qint64(0)), Load::looseInteger},
        // Application.
        {k::appearanceMode, &S::appearanceMode_, &S::appearanceModeChanged, v(AppearanceMode::system)},
        {k::lastPickerViewMode, &S::lastPickerViewMode_, &S::lastPickerViewModeChanged, QStringLiteral("all")},
    };
    return rows;
}

// Finds the row of a field in two steps: get_if skips rows whose field has another type, then the
// member pointers are compared. With 500.0 for dragSwitchHoverDelay_, only the double rows are
// compared at all.
template <class T>
const SettingsManager::Descriptor& SettingsManager::Descriptor::of(T SettingsManager::*field) {
    for (const Descriptor& d : all())
        if (const auto* f = std::get_if<T SettingsManager::*>(&d.field); f && *f == field) return d;
    // Reaching this is undefined behaviour, not an error that gets reported. A field must
    // therefore have its row before a setter passes it to assign().
    Q_UNREACHABLE();
}

namespace {

// Turns a field's value into what goes into the defaults. The form has to fit the read in
// loadOneValueSettings(): readColor() takes only a string, so a colour is written as hex text, and
// an enum is written as its raw value. Bool, numbers and text go in as they are.
template <class T>
QVariant storedForm(const T& value) {
    if constexpr (std::is_enum_v<T>)
        return rawValue(value);
    else if constexpr (std::is_same_v<T, RGBColor>)
        return hexString(value);
    else
        return QVariant::fromValue(value);
}

}  // namespace

// The shared body of the one-value setters. Nothing compares the old value with the new one, so
// assigning the same value again still emits the signal and writes. The row's clamp is not run
// here: a border width of 12 stays 12 in memory and in the store, and becomes 8 at the next load.
template <class T>
void SettingsManager::assign(T SettingsManager::*field, const T& value) {
    const Descriptor& d = Descriptor::of(field);
    this->*field = value;
    emit(this->*d.changed)();
    write(d.key, storedForm(value));
}

// Sets the fields directly and emits no change signals. For every row it reads the value by the
// field's type, notes whether the stored value was of a usable kind, logs a dropped value, and
// finally runs the clamp.
void SettingsManager::loadOneValueSettings() {
    for (const Descriptor& d : Descriptor::all()) {
        // The lambda is compiled once for each field type in the variant. The branches on the type
        // are if constexpr because, for example, assigning a colour to a bool field would not
        // compile.
        std::visit(
            [&](auto field) {
                using T = std::remove_cvref_t<decltype(this->*field)>;
                // The default comes back out of the QVariant by the field's type, so a row whose
                // default has another type would yield a converted or empty value here without any
                // message.
                const T fallback = d.defaultValue.value<T>();
                const QVariant stored = defaults().value(d.key);
                // Whether a value stored under the key is of a kind the read takes.
                bool readable = true;
                // Only the default is set. The real read for these rows happens in
                // loadMissionControlLabels(), which must run later or its result would be
                // overwritten here.
                if (d.load == Load::custom) {
                    this->*field = fallback;
                } else if constexpr (std::is_same_v<T, bool>) {
                    // readBool() has no fallback, so presence is checked first. This matters for
                    // missionControlLabelsEnabled, whose default is true: an absent key must give
                    // that default and not the outcome of reading an empty value.
                    this->*field = d.load == Load::looseBool
                                       ? (defaults().contains(d.key) ? readBool(d.key) : fallback)
                                       : readBoolWithDefault(d.key, fallback);
                    readable = platform::loose::boolean(stored).has_value();
                } else if constexpr (std::is_same_v<T, qint64>) {
                    // The fallback is not used for integers; an absent value reads as 0. A setting
                    // that needs another default must get it from its clamp, as allSpacesMaxWidth
                    // does.
                    this->*field = readInteger(d.key);
                    readable = platform::loose::integer(stored, platform::loose::Whole::integerKindsOnly).has_value();
                } else if constexpr (std::is_same_v<T, double>) {
                    this->*field = readDouble(d.key, fallback);
                    readable = platform::loose::number(stored, platform::loose::Numbers::floatingKindsOnly).has_value();
                } else if constexpr (std::is_same_v<T, RGBColor>) {
                    this->*field = readColor(d.key, fallback);
                    readable = stored.metaType().id() == QMetaType::QString;
                } else if constexpr (std::is_same_v<T, QString>) {
                    this->*field = defaults().stringValue(d.key, fallback);
                    readable = platform::loose::string(stored).has_value();
                } else {
                    // readEnum() gives nothing both for an absent key and for a raw value it does
                    // not recognise. The check on stored.isValid() below tells them apart, so only
                    // the second case is logged.
                    const std::optional<T> read = readEnum<T>(d.key);
                    this->*field = read.value_or(fallback);
                    readable = read.has_value();
                }
                // A value dropped or limited is said, so a setting that seems forgotten can be traced.
                if (d.load != Load::custom && stored.isValid() && !readable)
                    WLOG(QStringLiteral("[Settings] Dropped the stored value of %1 (%2 \"%3\"): not of the setting's "
                                        "type, using the default")
                             .arg(d.key, QString::fromLatin1(stored.metaType().name()), stored.toString()));
                if (d.clamp) {
                    // The value before the clamp is kept for comparison. A difference is logged
                    // only when a usable value was stored, so the 0 that an absent
                    // allSpacesMaxWidth reads as turns into 250 silently. NaN is unequal to
                    // everything, itself included, so its replacement is logged too.
                    const T read = this->*field;
                    d.clamp(*this);
                    if (stored.isValid() && readable && !(read == this->*field))
                        WLOG(QStringLiteral("[Settings] The stored value of %1 (\"%2\") is out of range; using \"%3\"")
                                 .arg(d.key, stored.toString(), QVariant::fromValue(this->*field).toString()));
                }
            },
            d.field);
    }
}

// Loading is complete when the constructor returns. Signals emitted on the way, such as
// appearanceDidChange, come before a caller can connect to the new object, so callers should read
// the getters once after construction.
SettingsManager::SettingsManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform), backup_(platform.defaults->standard()) {
    load();
}

bool SettingsManager::relaunchRequested() { return g_relaunchRequested; }

// --- Loading ---------------------------------------------------------------------------

void SettingsManager::load() {
    // The steps below depend on their order. The migration fills the store before anything reads
    // it, the table's defaults come before the special label reads, and appearanceMode_ has to be
    // loaded before applyAppearance() uses it.
    platform::Defaults& stored = defaults();
    // After an unreadable file was moved aside there is no telling whether this is the first
    // launch, so the one-time steps below leave the user's choices alone.
    const QString keptAside = stored.keptAsidePath();
    // Stricter than isReadable(): a file that was moved aside also counts as unreadable, even
    // though the store itself works again.
    const bool readable = stored.isReadable() && keptAside.isEmpty();
    if (!keptAside.isEmpty()) {
        storageError_ = stored.lastError();
        WLOG(QStringLiteral("[Settings] Could not read the settings file in full (%1); it was kept as %2, and what "
                            "could not be read starts on defaults")
                 .arg(storageError_, keptAside));
    } else if (!readable) {
        storageError_ = stored.lastError();
        WLOG(QStringLiteral("[Settings] Could not read the settings file, running on defaults and leaving it "
                            "untouched: %1")
                 .arg(storageError_));
    }
    // Said once per run of failed writes; each later change tries again.
    connect(&stored, &platform::Defaults::writeFailed, this, [](const QString& error) {
        WLOG(QStringLiteral("[Settings] Could not save the settings, will try again with the next change: %1").arg(error));
    });

    // The single shortcuts start empty, namesVersion at 0 and onShortcutsChanged unset (see
    // the members). An old store is carried over before anything is read.
    migrateSandboxDataIfNeeded();
    if (relaunchRequested()) stored.synchronize();

    loadPerSpaceData();

    loadOneValueSettings();
    loadPickerAndToggleShortcuts();
    loadNoteAndDimShortcuts();
    loadMissionControlLabels();

    // Taken from the system and not from the defaults, so a change the user made in the system's
    // own settings is picked up at start. Without login item support it is false.
    launchAtLogin_ = platform_.loginItems && platform_.loginItems->status() == platform::LoginItems::Status::Enabled;
    loadTemplates();

    // First launch registers the login item once. With an unreadable settings file there is
    // no telling whether this is the first launch, so the user's choice is left alone.
    if (readable && !readBool(settingsKeys::launchAtLoginConfigured)) {
        // Written before the registration is tried. If registering fails, the next launch does not
        // try again, and the switch simply shows what the system reports.
        write(settingsKeys::launchAtLoginConfigured, true);
        setLaunchAtLogin(true);
    }

    applyAppearance();
}

// Fills the per-space dictionaries from their encoded form. A dictionary that cannot be decoded at
// all starts empty, while one with some bad entries keeps the good ones.
void SettingsManager::loadPerSpaceData() {
    const platform::Defaults& stored = defaults();
    // One entry of the wrong kind is left out (and said so) instead of emptying its whole
    // dictionary, which the next save would then make permanent.
    // What did not decode is kept aside before the first write over it (StoredValueBackup).
    auto read = [&](const QString& key, auto decode, auto* out) {
        // The decoder reports in two ways: names of entries it left out go into skipped, and no
        // result at all means the whole value was unusable. An absent key also gives no result, so
        // contains() is asked before that is treated as damage. The marks must be set before
        // anything calls write() for the key, because write() lets the backup act on them.
        QStringList skipped;
        const auto decoded = decode(stored.dataValue(key), &skipped);
        *out = decoded.value_or(std::remove_reference_t<decltype(*out)>{});
        if (!skipped.isEmpty()) {
            WLOG(QStringLiteral("[Settings] Skipped unreadable entries of %1: %2").arg(key, skipped.join(QStringLiteral(", "))));
            backup_.markUndecodable(key, QStringLiteral("unreadable entries %1").arg(skipped.join(QStringLiteral(", "))));
        } else if (!decoded && stored.contains(key)) {
            backup_.markUndecodable(key, QStringLiteral("not a JSON object of the expected form"));
        }
    };
    read(settingsKeys::spaceNames, decodeStringMap, &spaceNames_);
    read(settingsKeys::spaceIcons, decodeStringMap, &spaceIcons_);
    read(settingsKeys::spaceColors, decodeColorMap, &spaceColors_);
    read(settingsKeys::spaceInactive, decodeInactiveMap, &spaceInactive_);
    read(settingsKeys::spaceShortcuts, decodeShortcutMap, &spaceShortcuts_);
    read(settingsKeys::spaceAutomations, decodeAutomationMap, &spaceAutomations_);
    // Has to follow the read of spaceAutomations, as it edits that map and may write it back at
    // once. By then unreadable entries are already marked, so the backup gets its turn before they
    // are overwritten.
    repairFocusMusicAutomations();
    read(settingsKeys::spaceGroupMeta, decodeGroupMetaMap, &spaceGroupMeta_);
}

// Replaces the script only where all three conditions hold: the type name is "Focus Music", the
// trigger is onEnter and the script contains "open ". The text of the new script has no "open ",
// so a repaired automation is not picked up again at the next launch, and a script the user
// rewrote without it stays as it is.
void SettingsManager::repairFocusMusicAutomations() {
    bool changed = false;
    for (auto it = spaceAutomations_.begin(); it != spaceAutomations_.end(); ++it) {
        for (SpaceAutomation& a : it.value()) {
            if (a.config.value(QStringLiteral("typeName")) != QStringLiteral("Focus Music")) continue;
            if (a.trigger != AutomationTrigger::onEnter) continue;
            if (!a.config.value(QStringLiteral("script")).contains(QStringLiteral("open "))) continue;
            a.config.insert(QStringLiteral("script"), focusMusicScript());
            changed = true;
        }
    }
    // Written once after the loop and only if something was replaced, so an ordinary launch does
    // not touch the stored value.
    if (changed) write(settingsKeys::spaceAutomations, encodeAutomationMap(spaceAutomations_));
}

// Reads the two rows marked Load::custom, replacing the defaults set by loadOneValueSettings().
// Nothing is written back, so the decisions are made afresh at each launch.
void SettingsManager::loadMissionControlLabels() {
    // Older versions only had an on/off switch for the icon.
    mcLabelsIconStyle_ = readEnum<MCLabelIconStyle>(settingsKeys::mcLabelsIconStyle)
                             .value_or(readBool(settingsKeys::legacyLabelsUseIcon) ? MCLabelIconStyle::iconOnly
                                                                                   : MCLabelIconStyle::off);

    // From OS major version 27 on only the shield detection works, whatever was picked before;
    // the stored choice stays so that an older system still finds it.
    const bool shieldOnly = platform_.capabilities && platform_.capabilities->hasDesktopOverview() &&
                            platform_.system && platform_.system->osMajorVersion() >= 27;
    // With layer18 stored, a system at major version 27 that has the desktop overview uses
    // exposeShield, while version 26 uses layer18. With nothing usable stored, the same test picks
    // between these two as the default.
    const std::optional<MCDetectionMethod> method = readEnum<MCDetectionMethod>(settingsKeys::mcLabelsDetectionMethod);
    if (!method) {
        mcLabelsDetectionMethod_ = shieldOnly ? MCDetectionMethod::exposeShield : MCDetectionMethod::layer18;
    } else if (shieldOnly && *method != MCDetectionMethod::exposeShield) {
        // Changes the field only, not through the setter, which would overwrite the stored choice.
        // The message below therefore appears at each launch for as long as another method is
        // stored.
        mcLabelsDetectionMethod_ = MCDetectionMethod::exposeShield;
        WLOG(QStringLiteral("[Settings] Migrated MC detection method %1 -> exposeShield for macOS 27+").arg(rawValue(*method)));
    } else {
        mcLabelsDetectionMethod_ = *method;
    }
}

// --- Read rules ------------------------------------------------------------------------

bool SettingsManager::readBool(const QString& key) const { return defaultsBoolRead(defaults().value(key)); }

// Unlike readBool(), this leaves the decision on which stored kinds count to boolValue() and takes
// a fallback for the rest.
bool SettingsManager::readBoolWithDefault(const QString& key, bool fallback) const {
    return defaults().boolValue(key, fallback);
}

double SettingsManager::readDouble(const QString& key, double fallback) const {
    return defaults().doubleValue(key, fallback);
}

qint64 SettingsManager::readInteger(const QString& key) const { return defaultsIntegerRead(defaults().value(key)); }

// The fallback covers a value that is absent or not a string. Any string is handed to
// colorFromHex(), whose result is used as it is.
RGBColor SettingsManager::readColor(const QString& key, const RGBColor& fallback) const {
    const QVariant v = defaults().value(key);
    return v.metaType().id() == QMetaType::QString ? colorFromHex(v.toString()) : fallback;
}

// --- Write-through and reactions -------------------------------------------------------

void SettingsManager::write(const QString& key, const QVariant& value) {
    backup_.beforeWrite(key);
    defaults().setValue(key, value);
}

// Work passed here runs later, so it must check the state again when it runs instead of relying on
// what held when it was posted.
void SettingsManager::onMainQueue(std::function<void()> work) { platform_.scheduler->post(std::move(work), this); }

// The per-space setters replace the whole dictionary. To change one space, a caller takes a copy
// of the current map, edits it and passes it back; a map holding only the changed entry would drop
// all the others.
void SettingsManager::setSpaceNames(const SpaceNameMap& value) {
    spaceNames_ = value;
    emit spaceNamesChanged();
    write(settingsKeys::spaceNames, encodeStringMap(value));
}

void SettingsManager::setSpaceIcons(const SpaceIconMap& value) {
    spaceIcons_ = value;
    emit spaceIconsChanged();
    write(settingsKeys::spaceIcons, encodeStringMap(value));
}

void SettingsManager::setSpaceColors(const SpaceColorMap& value) {
    spaceColors_ = value;
    emit spaceColorsChanged();
    write(settingsKeys::spaceColors, encodeColorMap(value));
}

void SettingsManager::setSpaceInactive(const SpaceInactiveMap& value) {
    spaceInactive_ = value;
    emit spaceInactiveChanged();
    write(settingsKeys::spaceInactive, encodeInactiveMap(value));
}

void SettingsManager::setSpaceAutomations(const SpaceAutomationMap& value) {
    spaceAutomations_ = value;
    emit spaceAutomationsChanged();
    write(settingsKeys::spaceAutomations, encodeAutomationMap(value));
}

void SettingsManager::setSpaceGroupMeta(const SpaceGroupMetaMap& value) {
    spaceGroupMeta_ = value;
    emit spaceGroupMetaChanged();
    write(settingsKeys::spaceGroupMeta, encodeGroupMetaMap(value));
}

// The map is keyed by the decimal text of the ID, so space 42 is looked up as "42". A space
// without automations gives an empty list.
QList<SpaceAutomation> SettingsManager::automations(qint64 spaceID) const {
    return spaceAutomations_.value(QString::number(spaceID));
}

// Settings of one value each: store, announce, write, then react.

void SettingsManager::setHideDimmedSpaces(bool value) { assign(&SettingsManager::hideDimmedSpaces_, value); }

void SettingsManager::setNoteNubsEnabled(bool value) { assign(&SettingsManager::noteNubsEnabled_, value); }

void SettingsManager::setColorBadgesEnabled(bool value) { assign(&SettingsManager::colorBadgesEnabled_, value); }

void SettingsManager::setShowMenuBarLabel(bool value) { assign(&SettingsManager::showMenuBarLabel_, value); }

void SettingsManager::setKeepPopupOpenOnArrowNav(bool value) { assign(&SettingsManager::keepPopupOpenOnArrowNav_, value); }

void SettingsManager::setShowRecentTab(bool value) { assign(&SettingsManager::showRecentTab_, value); }

void SettingsManager::setQuickSwitcherTips(bool value) { assign(&SettingsManager::quickSwitcherTips_, value); }

void SettingsManager::setFullSpaceNames(bool value) { assign(&SettingsManager::fullSpaceNames_, value); }

void SettingsManager::setShowLastSpaceRow(bool value) { assign(&SettingsManager::showLastSpaceRow_, value); }

void SettingsManager::setShowOnlyCurrentDisplaySpaces(bool value) { assign(&SettingsManager::showOnlyCurrentDisplaySpaces_, value); }

void SettingsManager::setShowSpaceBar(bool value) { assign(&SettingsManager::showSpaceBar_, value); }

void SettingsManager::setNotchSpacesEnabled(bool value) { assign(&SettingsManager::notchSpacesEnabled_, value); }

void SettingsManager::setTopBarBelowMenuBar(bool value) { assign(&SettingsManager::topBarBelowMenuBar_, value); }

void SettingsManager::setDragToSwitchEnabled(bool value) { assign(&SettingsManager::dragToSwitchEnabled_, value); }

void SettingsManager::setDragToSwitchTipShown(bool value) { assign(&SettingsManager::dragToSwitchTipShown_, value); }

void SettingsManager::setDragSwitchOnHover(bool value) { assign(&SettingsManager::dragSwitchOnHover_, value); }

void SettingsManager::setDragSwitchHoverDelay(double value) { assign(&SettingsManager::dragSwitchHoverDelay_, value); }

void SettingsManager::setDragSwitchModifier(DragSwitchModifier value) { assign(&SettingsManager::dragSwitchModifier_, value); }

void SettingsManager::setDragSwitchToggleMode(bool value) { assign(&SettingsManager::dragSwitchToggleMode_, value); }

void SettingsManager::setMissionControlLabelsEnabled(bool value) { assign(&SettingsManager::missionControlLabelsEnabled_, value); }

void SettingsManager::setMcLabelsFullScreen(bool value) { assign(&SettingsManager::mcLabelsFullScreen_, value); }

void SettingsManager::setMcCurrentMarker(MCCurrentMarker value) { assign(&SettingsManager::mcCurrentMarker_, value); }

void SettingsManager::setMcLabelsIconStyle(MCLabelIconStyle value) { assign(&SettingsManager::mcLabelsIconStyle_, value); }

void SettingsManager::setMcLabelsCoverDesktopNames(bool value) { assign(&SettingsManager::mcLabelsCoverDesktopNames_, value); }

void SettingsManager::setMcLabelsHideLargeLabels(bool value) { assign(&SettingsManager::mcLabelsHideLargeLabels_, value); }

void SettingsManager::setMcPreviewBordersEnabled(bool value) { assign(&SettingsManager::mcPreviewBordersEnabled_, value); }

void SettingsManager::setMcPreviewBorderWidth(double value) { assign(&SettingsManager::mcPreviewBorderWidth_, value); }

void SettingsManager::setMcLabelsShowIndex(bool value) { assign(&SettingsManager::mcLabelsShowIndex_, value); }

void SettingsManager::setMcLabelsUseSpaceColor(bool value) { assign(&SettingsManager::mcLabelsUseSpaceColor_, value); }

void SettingsManager::setMcLabelsPosition(MCLabelPosition value) { assign(&SettingsManager::mcLabelsPosition_, value); }

void SettingsManager::setMcLabelsBgColor(const RGBColor& value) { assign(&SettingsManager::mcLabelsBgColor_, value); }

void SettingsManager::setMcLabelsBgOpacity(double value) { assign(&SettingsManager::mcLabelsBgOpacity_, value); }

void SettingsManager::setMcLabelsFontScale(double value) { assign(&SettingsManager::mcLabelsFontScale_, value); }

void SettingsManager::setMcLabelsFontColor(const RGBColor& value) { assign(&SettingsManager::mcLabelsFontColor_, value); }

void SettingsManager::setMcLabelsHideStrategy(MCLabelsHideStrategy value) { assign(&SettingsManager::mcLabelsHideStrategy_, value); }

void SettingsManager::setMcLabelsDetectionMethod(MCDetectionMethod value) { assign(&SettingsManager::mcLabelsDetectionMethod_, value); }

void SettingsManager::setMcLabelsShowCurrentSpace(bool value) { assign(&SettingsManager::mcLabelsShowCurrentSpace_, value); }

void SettingsManager::setShowAllSpacesInMenuBar(bool value) { assign(&SettingsManager::showAllSpacesInMenuBar_, value); }

// With none chosen and numbers off, the queued step switches the numbers on through their own
// setter, so that change is announced and saved too. If circles is assigned before the queue runs,
// the first step finds a shape other than its own and does nothing.
void SettingsManager::setAllSpacesMenuBarShape(AllSpacesShape value) {
    assign(&SettingsManager::allSpacesMenuBarShape_, value);
    // Without shapes the numbers are all that is left to show.
    onMainQueue([this, value] {
        // A shape assigned again meanwhile (an import put back) decides instead.
        if (value == AllSpacesShape::none && allSpacesMenuBarShape_ == value && !allSpacesShowNumbers_)
            setAllSpacesShowNumbers(true);
    });
}

void SettingsManager::setAllSpacesShowNumbers(bool value) { assign(&SettingsManager::allSpacesShowNumbers_, value); }

void SettingsManager::setMinimalMenuBarIcon(bool value) { assign(&SettingsManager::minimalMenuBarIcon_, value); }

void SettingsManager::setMinimalMenuBarIconMultiDisplayOnly(bool value) { assign(&SettingsManager::minimalMenuBarIconMultiDisplayOnly_, value); }

void SettingsManager::setAllSpacesNameLetters(qint64 value) { assign(&SettingsManager::allSpacesNameLetters_, value); }

void SettingsManager::setAllSpacesMaxWidth(qint64 value) { assign(&SettingsManager::allSpacesMaxWidth_, value); }

void SettingsManager::setMenuBarMaxHeight(qint64 value) { assign(&SettingsManager::menuBarMaxHeight_, value); }

// The mode must be stored before applyAppearance(), which reads the field. Listeners get
// appearanceModeChanged first and appearanceDidChange once the platform has been told.
void SettingsManager::setAppearanceMode(AppearanceMode value) {
    assign(&SettingsManager::appearanceMode_, value);
    applyAppearance();
}

void SettingsManager::setLastPickerViewMode(const QString& value) { assign(&SettingsManager::lastPickerViewMode_, value); }

// The value is shown at once and corrected afterwards if the system refuses. A failed switch to
// true can thus emit launchAtLoginChanged twice, first with true and then with false.
void SettingsManager::setLaunchAtLogin(bool value) {
    // Not kept in the defaults: the login item itself is the record.
    launchAtLogin_ = value;
    emit launchAtLoginChanged();
    updateLaunchAtLogin(value);
}

// Kept in memory only; nothing is written, so the number does not survive a restart.
void SettingsManager::setNamesVersion(qint64 value) {
    namesVersion_ = value;
    emit namesVersionChanged();
}

// --- Label presets and appearance ------------------------------------------------------

std::optional<MCLabelPreset> SettingsManager::currentMCLabelPreset() const {
    if (mcCurrentMarker_ != MCCurrentMarker::label) return std::nullopt;
    for (const PresetLook& look : kPresetLooks)
        if (look.coverDesktopNames == mcLabelsCoverDesktopNames_ && look.fullScreen == mcLabelsFullScreen_ &&
            look.bordersEnabled == mcPreviewBordersEnabled_)
            return look.preset;
    return std::nullopt;
}

// Goes through the ordinary setters, so every step is announced and saved separately, and a slot
// may see a mixture. Going from below to bold, the switches pass through (false, false, false),
// which reads as namesOnly, before they reach (false, true, true).
void SettingsManager::applyMCLabelPreset(MCLabelPreset preset) {
    for (const PresetLook& look : kPresetLooks) {
        if (look.preset != preset) continue;
        setMcLabelsCoverDesktopNames(look.coverDesktopNames);
        setMcLabelsFullScreen(look.fullScreen);
        setMcPreviewBordersEnabled(look.bordersEnabled);
        setMcCurrentMarker(MCCurrentMarker::label);
        // A preset without a width keeps the present one: after bold has set 4, switching to
        // namesOnly leaves 4 in place for when borders are turned on again.
        if (look.borderWidth) setMcPreviewBorderWidth(*look.borderWidth);
        setMcLabelsBgOpacity(look.backgroundOpacity);
        return;
    }
}

// The signal goes out even where the platform has no appearance service, so windows that follow it
// still update.
void SettingsManager::applyAppearance() {
    if (platform_.appearance) {
        switch (appearanceMode_) {
        case AppearanceMode::system:
            platform_.appearance->setAppAppearance(platform::AppAppearance::System);
            break;
        case AppearanceMode::light:
            platform_.appearance->setAppAppearance(platform::AppAppearance::Light);
            break;
        case AppearanceMode::dark:
            platform_.appearance->setAppAppearance(platform::AppAppearance::Dark);
            break;
        }
    }
    emit appearanceDidChange();
}

// --- Old store and login item ----------------------------------------------------------

void SettingsManager::migrateSandboxDataIfNeeded() {
    platform::Defaults& stored = defaults();
    if (readBool(settingsKeys::didMigrateSandboxData)) return;
    // Without a readable settings file nothing copied could be kept, and a relaunch would
    // only run the migration again.
    if (!stored.isReadable() || !stored.keptAsidePath().isEmpty()) return;

    const std::optional<QVariantMap> old =
        platform_.system ? platform_.system->legacyContainerPreferences() : std::nullopt;
    // An old store with two keys or fewer counts as empty and is not copied; from three keys on
    // everything is taken over.
    if (!old || old->size() <= 2) {
        write(settingsKeys::didMigrateSandboxData, true);
        return;
    }
    // Old values replace current ones under the same key. The flag is written after the loop, so a
    // value for it in the old store cannot undo it.
    for (auto it = old->cbegin(); it != old->cend(); ++it) stored.setValue(it.key(), it.value());
    write(settingsKeys::didMigrateSandboxData, true);
    // The relaunch is requested only once the copy has been saved, because the next process can
    // see nothing but what reached the store.
    if (!stored.synchronize()) {
        // Relaunching would lose the copy and start over; carry on with it in memory.
        WLOG(QStringLiteral("[Migration] Copied %1 keys but could not save them: %2").arg(old->size()).arg(stored.lastError()));
        return;
    }
    requestRelaunch();
    printLine(QStringLiteral("[Migration] Complete — %1 keys migrated").arg(old->size()));
}

// Registers or unregisters the app and, on failure, brings launchAtLogin_ back in line with the
// system. If unregistering fails while the item is still enabled, the field goes from false back
// to true and the signal is sent again; if the status already agrees with the field, no second
// signal follows.
void SettingsManager::updateLaunchAtLogin(bool enabled) {
    QString error;
    bool ok = false;
    if (!platform_.loginItems)
        error = QStringLiteral("login items are not available on this desktop");
    else
        ok = enabled ? platform_.loginItems->registerApp(&error) : platform_.loginItems->unregisterApp(&error);
    if (!ok) {
        printLine(QStringLiteral("[Settings] Failed to update launch at login: %1").arg(error));
        // Show what will really happen at the next login, not the choice that failed.
        const bool registered =
            platform_.loginItems && platform_.loginItems->status() == platform::LoginItems::Status::Enabled;
        if (launchAtLogin_ != registered) {
            launchAtLogin_ = registered;
            emit launchAtLoginChanged();
        }
    } else
        printLine(enabled ? QStringLiteral("[Settings] Registered app for launch at login")
                          : QStringLiteral("[Settings] Unregistered app from launch at login"));
}

}  // namespace wendlow

#include "moc_SettingsManager.cpp"
