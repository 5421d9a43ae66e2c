#pragma once

#include "services/settings/SettingsCatalogue.h"

#include <QWidget>

class QComboBox;
class QVBoxLayout;

namespace wendlow {

class GridDesignSection;
class SettingsGroup;
class SettingsMoreOptions;
class SettingsNoticeRow;
class SettingsRow;
class SettingsSegmentedControl;
class SettingsSliderRow;
class SettingsSwitchRow;

// Whether the key that shows the drop targets also opens the bar of Spaces: then moving the
// window to another Space wins. The key of drag to tile is ⌘ while tapping or holding ⌘,
// else ⌃⌥.
bool dragKeyOverlapsSpaceMove(const QString& dragActivation, const QString& dragModifier, bool dragToSwitchEnabled,
                              DragSwitchModifier dragSwitchModifier);
bool dragKeyOverlapsSpaceMove();

// The drag-to-tile group's summary: a drag by the title bar and the key that shows the
// targets, as the drag activation and modifier are set.
QString dragToTileSummary();

// The name of a drag-switch key as the desktop writes it ("⌘" or "Super", …).
QString dragSwitchKeySymbol(DragSwitchModifier modifier);

// The "Dragging" tab of the Windows section: drag to tile, the grid's look, moving windows to
// another Space, and window usage. Rows follow their settings live.
class WindowDraggingPage : public QWidget {
    Q_OBJECT
public:
    explicit WindowDraggingPage(QWidget* parent = nullptr);

    QList<SettingsGroup*> groups() const { return groups_; }
    // The rows of the groups (for tests and the screenshots).
    SettingsSwitchRow* dragRow() const { return drag_; }
    SettingsRow* activationRow() const { return activation_; }
    SettingsRow* modifierRow() const { return modifier_; }
    SettingsRow* destinationRow() const { return destination_; }
    SettingsRow* dropAreaRow() const { return dropArea_; }
    SettingsNoticeRow* overlapNotice() const { return overlap_; }
    SettingsMoreOptions* moreOptions() const { return more_; }
    SettingsSwitchRow* quickPickRow() const { return quickPick_; }
    SettingsSwitchRow* spaceMoveRow() const { return spaceMove_; }
    SettingsSliderRow* hoverDelayRow() const { return hoverDelay_; }
    QList<SettingsRow*> spaceMoveRows() const { return spaceMoveRows_; }
    SettingsSwitchRow* usageRow() const { return usage_; }
    SettingsRow* unusedRow() const { return unused_; }
    QComboBox* unusedPicker() const { return unusedPicker_; }
    GridDesignSection* gridDesign() const { return gridDesign_; }

private:
    void refresh();
    void buildSpaceMoveRows();

    QList<SettingsGroup*> groups_;
    SettingsSwitchRow* drag_;
    SettingsRow* activation_;
    SettingsSegmentedControl* activationControl_;
    SettingsRow* modifier_;
    QComboBox* modifierPicker_;
    SettingsRow* destination_;
    SettingsSegmentedControl* destinationControl_;
    SettingsRow* dropArea_;
    SettingsSegmentedControl* dropAreaControl_;
    SettingsNoticeRow* overlap_;
    SettingsMoreOptions* more_;
    SettingsSwitchRow* rightDrag_;
    SettingsSwitchRow* quickPick_;
    GridDesignSection* gridDesign_;
    QWidget* spaceMoveHolder_;
    QWidget* spaceMoveContent_ = nullptr;
    QString spaceMoveShape_;
    SettingsSwitchRow* spaceMove_ = nullptr;
    SettingsSliderRow* hoverDelay_ = nullptr;
    QList<SettingsRow*> spaceMoveRows_;
    SettingsSwitchRow* usage_;
    SettingsRow* unused_;
    QComboBox* unusedPicker_;
};

}  // namespace wendlow
