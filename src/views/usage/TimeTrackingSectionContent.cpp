/*
 * Builds the settings page for time tracking: the constructor makes one framed group, puts a
 * TimeTrackingView in it as its only row, and keeps that view reachable through view().
 */
#include "views/usage/TimeTrackingSectionContent.h"

#include "views/settingskit/SettingsGroup.h"
#include "views/usage/TimeTrackingView.h"

namespace wendlow {

TimeTrackingSectionContent::TimeTrackingSectionContent(QWidget* parent) : SettingsPage(parent) {
    SettingsGroupOptions options;
    options.summary = QStringLiteral("See where your time goes.");
    options.stacked = true;
    options.framed = true;
    auto* group = new SettingsGroup(QStringLiteral("Time tracking"), options, this);
    view_ = new TimeTrackingView(group);
    group->addRow(view_);
    addGroup(group);
}

}  // namespace wendlow

#include "moc_TimeTrackingSectionContent.cpp"
