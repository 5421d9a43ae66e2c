#pragma once

#include "views/settingskit/SettingsRow.h"

namespace wendlow {

class VisibleSwitchToggleStyle;

// A row with a switch at its trailing edge, in the page's tone when on. A disabled switch
// keeps showing its state and ignores clicks; the label looks the same.
class SettingsSwitchRow : public SettingsRow {
    Q_OBJECT
public:
    SettingsSwitchRow(const QString& label, bool isOn, const SettingsRowOptions& options = {}, bool disabled = false,
                      QWidget* parent = nullptr);

    bool isOn() const;
    // Shows a value (for a setting that changed elsewhere); emits toggled when it differs.
    void setOn(bool on);
    bool isSwitchDisabled() const { return disabled_; }
    void setSwitchDisabled(bool disabled);
    VisibleSwitchToggleStyle* toggle() const { return toggle_; }

signals:
    void toggled(bool on);

private:
    VisibleSwitchToggleStyle* toggle_;
    bool disabled_;
};

}  // namespace wendlow
