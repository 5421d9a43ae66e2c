#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace wendlow {

// The sections of the settings window, in their order. `Automations` is only ever asked
// for: it shows the Spaces section on its Automations tab and has no sidebar entry.
enum class SettingsSection { Spaces, Windows, Workspaces, Automations, Notes, TimeTracking, Settings, About };

// The tabs of the Spaces section; the raw value is the tab's label.
enum class SpaceSettingsPage { Overview, QuickSwitcher, MenuBar, Automations, Shortcuts };

// The pages of the Windows section; the raw value is the tab's label. `Workspaces` is no
// tab: asking for it shows `Layouts`.
enum class WindowSettingsPage { Overview, Layouts, Movement, Shortcuts, Workspaces };

QString rawValue(SettingsSection section);
QString rawValue(SpaceSettingsPage page);
QString rawValue(WindowSettingsPage page);

// The value for a raw value; none for any other text.
std::optional<SettingsSection> settingsSectionFromRawValue(const QString& raw);
std::optional<SpaceSettingsPage> spaceSettingsPageFromRawValue(const QString& raw);
std::optional<WindowSettingsPage> windowSettingsPageFromRawValue(const QString& raw);

// The sidebar's title, symbol name and subtitle of a section.
QString title(SettingsSection section);
QString icon(SettingsSection section);
QString subtitle(SettingsSection section);
// The section's name in usage events: its raw value in lower case.
QString usageName(SettingsSection section);

namespace SettingsSections {
// Every section in declaration order.
QList<SettingsSection> allCases();
// The sections of the sidebar, in order: every section but `Automations`.
QList<SettingsSection> sidebarSections();
}  // namespace SettingsSections

namespace SpaceSettingsPages {
QList<SpaceSettingsPage> allCases();
}  // namespace SpaceSettingsPages

namespace WindowSettingsPages {
QList<WindowSettingsPage> allCases();
// The tabs of the Windows section: every page but `Workspaces`.
QList<WindowSettingsPage> tabs();
}  // namespace WindowSettingsPages

}  // namespace wendlow
