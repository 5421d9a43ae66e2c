#pragma once

#include "platform/Platform.h"
#include "services/settings/KeyboardShortcut.h"
#include "services/windowlayout/GridStyle.h"
#include "services/layoutmodel/WindowRepeatAction.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

namespace wendlow {

class WindowTilingManager;

// The tiling settings the manager publishes, each under a key that begins "tiling.": read
// once at construction with a fallback for an absent or unusable stored value, written
// through on every assignment with the side effects named here. Every change is announced by
// the manager's signal of the same name. Main thread only.
class WindowTilingSettings {
public:
    WindowTilingSettings(WindowTilingManager& manager, platform::Platform& platform);

    // Reads every setting; once, at the manager's start-up.
    void load();

    // Window tiling switched on in the window settings ("tiling.enabled"); off closes the
    // grid, and once started re-registers the hotkeys and resets the drag.
    bool tilingEnabled() const { return tilingEnabled_; }
    void setTilingEnabled(bool enabled);
    // Whether the tiling commands take global shortcuts at all ("tiling.shortcutsEnabled").
    bool shortcutsEnabled() const { return shortcutsEnabled_; }
    void setShortcutsEnabled(bool enabled);
    // Three-column positions and the built-in three columns use 0.25 side columns
    // ("tiling.wideColumns"); a change rewrites the unedited built-ins.
    bool wideColumns() const { return wideColumns_; }
    void setWideColumns(bool wide);
    // The chosen grid's id ("tiling.preferredLayoutID") and mirroring ("tiling.gridMirrored").
    const QString& preferredLayoutID() const { return preferredLayoutID_; }
    void setPreferredLayoutID(const QString& id);
    bool gridMirrored() const { return gridMirrored_; }
    void setGridMirrored(bool mirrored);
    // The last tiling command ("tiling.repeatAction").
    const WindowRepeatAction& repeatAction() const { return repeatAction_; }
    void setRepeatAction(const WindowRepeatAction& action);
    // "arrange" or "drag" ("tiling.arrangementMode"); becoming "arrange" once started closes
    // an open grid.
    const QString& arrangementMode() const { return arrangementMode_; }
    void setArrangementMode(const QString& mode);

    // Gap between cells in points ("tiling.gap"; 0…32 at load, stored as given).
    double gap() const { return gap_; }
    void setGap(double gap);
    // The hotkey of each tiling action ("tiling.shortcuts"); re-registers the hotkeys.
    const QMap<QString, KeyboardShortcut>& shortcuts() const { return shortcuts_; }
    void setShortcuts(const QMap<QString, KeyboardShortcut>& shortcuts);
    // Whether the grid hotkey follows the keyboard layout's suggestion.
    bool usesSuggestedGridShortcut() const { return usesSuggestedGridShortcut_; }
    // The grid hotkey suggested for the current keyboard layout: Command + the key left of
    // the Return key's row on German layouts; none elsewhere.
    std::optional<KeyboardShortcut> suggestedGridShortcut() const;
    // Follows a keyboard-layout change while the suggestion is in use.
    void applySuggestedGridShortcut();
    static const QString gridHotkeyActionID;

    // Drag-to-tile settings; once started each resets the drag and refreshes an open grid.
    bool dragEnabled() const { return dragEnabled_; }
    void setDragEnabled(bool on);
    bool rightClickDragEnabled() const { return rightClickDragEnabled_; }
    void setRightClickDragEnabled(bool on);
    bool dropAnywhereInCell() const { return dropAnywhereInCell_; }
    void setDropAnywhereInCell(bool on);
    bool quickPickEnabled() const { return quickPickEnabled_; }
    void setQuickPickEnabled(bool on);
    // "tap" or "hold" (a foreign stored text is kept).
    const QString& dragActivation() const { return dragActivation_; }
    void setDragActivation(const QString& activation);
    // "command" or "controlOption" (a foreign stored text is kept).
    const QString& dragModifier() const { return dragModifier_; }
    void setDragModifier(const QString& modifier);
    // "zones" or "grid"; once started the drag controller follows it.
    const QString& dragDestination() const { return dragDestination_; }
    void setDragDestination(const QString& destination);
    // The look of the on-screen grid ("tiling.gridStyle", stored clamped); the drag
    // controller redraws with it.
    const GridStyle& gridStyle() const { return gridStyle_; }
    void setGridStyle(const GridStyle& style);
    // The built-in look the grid style came from, or "custom".
    const QString& gridStyleTemplate() const { return gridStyleTemplate_; }
    void setGridStyleTemplate(const QString& templateID);

    bool animateArrange() const { return animateArrange_; }
    void setAnimateArrange(bool on);
    bool hideOtherApps() const { return hideOtherApps_; }
    void setHideOtherApps(bool on);
    bool learnsWindowPlacement() const { return learnsWindowPlacement_; }
    void setLearnsWindowPlacement(bool on);
    // Once started, the automatic placer follows it.
    bool autoPlaceEnabled() const { return autoPlaceEnabled_; }
    void setAutoPlaceEnabled(bool on);
    bool autoPlaceEveryWindow() const { return autoPlaceEveryWindow_; }
    void setAutoPlaceEveryWindow(bool on);

private:
    void loadGridStyle();
    void loadShortcuts();
    void storeShortcuts();
    void dragSettingChanged();
    void refreshBuiltInColumns(bool previousWideColumns);
    template <typename T>
    void assign(T& field, const T& value, void (WindowTilingManager::*changed)(), const QString& key,
                const QVariant& stored);

    WindowTilingManager& manager_;
    platform::Platform& platform_;
    bool tilingEnabled_ = true;
    bool shortcutsEnabled_ = true;
    bool wideColumns_ = false;
    QString preferredLayoutID_;
    bool gridMirrored_ = false;
    WindowRepeatAction repeatAction_;
    QString arrangementMode_;
    double gap_ = 2;
    QMap<QString, KeyboardShortcut> shortcuts_;
    bool usesSuggestedGridShortcut_ = true;
    bool updatingSuggestedGridShortcut_ = false;
    bool dragEnabled_ = true;
    bool rightClickDragEnabled_ = false;
    bool dropAnywhereInCell_ = false;
    bool quickPickEnabled_ = true;
    QString dragActivation_;
    QString dragModifier_;
    QString dragDestination_;
    GridStyle gridStyle_;
    QString gridStyleTemplate_;
    bool animateArrange_ = true;
    bool hideOtherApps_ = false;
    bool learnsWindowPlacement_ = true;
    bool autoPlaceEnabled_ = true;
    bool autoPlaceEveryWindow_ = true;
};

}  // namespace wendlow
