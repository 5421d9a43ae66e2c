#pragma once

#include "views/settingskit/SettingsSection.h"

#include <QWidget>

class QComboBox;

namespace wendlow {

class SettingsGroup;
class SettingsRow;
class SettingsSwitchRow;
class SettingsSegmentedControl;
class MissionControlLabelsAppearanceSection;

// The two display-option pages of the Spaces section: what the quick switcher lists and how
// it behaves, and what the menu-bar item, the top-of-screen strips and the overview labels
// show. Every control is bound to one setting; a row that depends on an option that is off
// is hidden (its stored value kept), never disabled.
class SpaceDisplayPreferencesContent : public QWidget {
    Q_OBJECT
public:
    explicit SpaceDisplayPreferencesContent(SpaceSettingsPage page, QWidget* parent = nullptr);

    SpaceSettingsPage page() const { return page_; }
    QList<SettingsGroup*> groups() const { return groups_; }
    // A row by its label, none when the page has no such row.
    SettingsRow* row(const QString& label) const;
    SettingsSwitchRow* switchRow(const QString& label) const;
    QComboBox* menu(const QString& label) const;
    SettingsSegmentedControl* shapePicker() const { return shape_; }
    // The labels section while it is shown, else none.
    MissionControlLabelsAppearanceSection* labelsSection() const { return labels_; }

private:
    void buildQuickSwitcher();
    void buildMenuBar();
    void refresh();

    SpaceSettingsPage page_;
    QList<SettingsGroup*> groups_;
    QList<SettingsRow*> rows_;
    SettingsSegmentedControl* shape_ = nullptr;
    SettingsGroup* missionControl_ = nullptr;
    MissionControlLabelsAppearanceSection* labels_ = nullptr;
};

}  // namespace wendlow
