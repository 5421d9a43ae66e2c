#pragma once

#include "services/settings/KeyboardShortcut.h"

#include <QMap>
#include <QWidget>

class QPushButton;

namespace wendlow {

class SettingsGroup;
class SettingsRow;
class SettingsSegmentedControl;
class SettingsSliderRow;
class SettingsSwitchRow;

// The "Arrange" tab of the Windows section: tiling on and off, spacing, Smart arrange and the
// placing of new windows. Every row shows the tiling manager's value and writes it back.
class WindowArrangePage : public QWidget {
    Q_OBJECT
public:
    explicit WindowArrangePage(QWidget* parent = nullptr);

    // The "Window tiling" info text, naming the grid shortcut when one is set.
    static QString tilingInfoText(const QMap<QString, KeyboardShortcut>& shortcuts);

    QList<SettingsGroup*> groups() const { return groups_; }
    SettingsSwitchRow* tilingRow() const { return tiling_; }
    SettingsSliderRow* gapRow() const { return gap_; }
    SettingsSegmentedControl* columnsControl() const { return columns_; }
    SettingsSwitchRow* learnRow() const { return learn_; }
    SettingsSegmentedControl* movementControl() const { return movement_; }
    QPushButton* forgetButton() const { return forget_; }
    SettingsSwitchRow* placeRow() const { return place_; }
    SettingsRow* whichRow() const { return which_; }
    SettingsSegmentedControl* whichControl() const { return whichControl_; }

private:
    void refresh();
    void buildTilingRow();

    QList<SettingsGroup*> groups_;
    QWidget* tilingHolder_ = nullptr;
    SettingsSwitchRow* tiling_ = nullptr;
    QString tilingInfo_;
    SettingsSliderRow* gap_;
    SettingsSegmentedControl* columns_;
    SettingsSwitchRow* learn_;
    SettingsSegmentedControl* movement_;
    QPushButton* forget_;
    SettingsSwitchRow* place_;
    SettingsRow* which_;
    SettingsSegmentedControl* whichControl_;
};

}  // namespace wendlow
