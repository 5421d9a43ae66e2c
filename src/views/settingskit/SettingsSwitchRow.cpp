/*
 * Puts a switch into a settings row and passes its toggled signal on as the row's own. The switch
 * itself holds the on state; the row keeps only the disabled flag beside it.
 */
#include "views/settingskit/SettingsSwitchRow.h"

#include "views/common/VisibleSwitchToggleStyle.h"

namespace wendlow {

namespace {
// Sets the state before the row connects to the switch, so building a row emits no toggled.
VisibleSwitchToggleStyle* makeToggle(bool on, const QString& label) {
    auto* toggle = new VisibleSwitchToggleStyle;
    toggle->setOn(on);
    toggle->setAccessibleName(label);
    toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return toggle;
}
}  // namespace

// The static_cast holds because control() is the widget makeToggle just handed to the base.
SettingsSwitchRow::SettingsSwitchRow(const QString& label, bool isOn, const SettingsRowOptions& options, bool disabled,
                                     QWidget* parent)
    : SettingsRow(label, makeToggle(isOn, label), options, parent),
      toggle_(static_cast<VisibleSwitchToggleStyle*>(control())), disabled_(disabled) {
    toggle_->setEnabled(!disabled_);
    connect(toggle_, &VisibleSwitchToggleStyle::toggled, this, &SettingsSwitchRow::toggled);
}

bool SettingsSwitchRow::isOn() const { return toggle_->isOn(); }

void SettingsSwitchRow::setOn(bool on) { toggle_->setOn(on); }

// Updates the flag and the switch together, so isSwitchDisabled matches what was last set here.
void SettingsSwitchRow::setSwitchDisabled(bool disabled) {
    disabled_ = disabled;
    toggle_->setEnabled(!disabled);
}

}  // namespace wendlow

#include "moc_SettingsSwitchRow.cpp"
