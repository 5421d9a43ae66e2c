/*
 * Maps the settings window's sections and pages to their texts and back. One table row per section
 * holds its raw value, title, symbol name and subtitle, and each page enum has a plain array of
 * raw values. Going from enum to text indexes a table by the enumerator's number, and going back
 * searches for an exact match and gives nullopt when there is none. Both page arrays and the
 * section table must therefore keep the declaration order of their enums.
 */
#include "views/settingskit/SettingsSection.h"

#include <array>

namespace wendlow {

namespace {

// The raw value and the title are separate because they can differ: Settings has the raw value
// "Settings" but is titled "General". Lookups compare only the raw value, so a title can be
// reworded without affecting them.
struct SectionRow {
    SettingsSection section;
    const char* raw;
    const char* title;
    const char* icon;
    const char* subtitle;
};

// row() reads this by position, so a new section needs its row at the same place as its
// enumerator, and a larger array size. Notes, for example, is number 4 and must stay the fifth
// row.
constexpr std::array<SectionRow, 8> kSections{{
    {SettingsSection::Spaces, "Spaces", "Spaces", "square.grid.2x2", "Names, switching & appearance"},
    {SettingsSection::Windows, "Windows", "Windows", "rectangle.split.2x2", "Arrange, layouts & dragging"},
    {SettingsSection::Workspaces, "Workspaces", "Workspaces", "square.stack.3d.up",
     "Layout, apps, automations & notes per Space"},
    {SettingsSection::Automations, "Automations", "Automations", "bolt.fill", "Actions on enter/exit"},
    {SettingsSection::Notes, "Notes", "Notes", "note.text", "Note settings & your notes"},
    {SettingsSection::TimeTracking, "Time Tracking", "Time Tracking", "clock.fill", "Track time per Space"},
    {SettingsSection::Settings, "Settings", "General", "gearshape", "Startup, appearance & backup"},
    {SettingsSection::About, "About", "About & Help", "info.circle", "App info, support & guide"},
}};

// In the order of SpaceSettingsPage, whose names differ from the labels in places: MenuBar is
// number 2 and reads "Tray & Overview".
constexpr std::array<const char*, 5> kSpacePages{
    {"Your Spaces", "Quick Switcher", "Tray & Overview", "Automations", "Shortcuts"}};
// In the order of WindowSettingsPage: Overview reads "Arrange" and Movement reads "Dragging".
constexpr std::array<const char*, 5> kWindowPages{{"Arrange", "Layouts", "Dragging", "Shortcuts", "Workspaces"}};

const SectionRow& row(SettingsSection section) { return kSections[static_cast<size_t>(section)]; }

// The matching position is cast straight to E, so E has to count from 0 without gaps: "Dragging"
// is found at 2 and becomes Movement. Entries are compared as Latin-1 here but decoded as UTF-8 by
// rawValue, which agree only while the texts are plain ASCII.
template <typename E, size_t N>
std::optional<E> fromTable(const std::array<const char*, N>& table, const QString& raw) {
    for (size_t i = 0; i < N; ++i)
        if (raw == QLatin1String(table[i])) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

QString rawValue(SettingsSection section) { return QString::fromUtf8(row(section).raw); }
QString rawValue(SpaceSettingsPage page) { return QString::fromUtf8(kSpacePages[static_cast<size_t>(page)]); }
QString rawValue(WindowSettingsPage page) { return QString::fromUtf8(kWindowPages[static_cast<size_t>(page)]); }

// Case matters, so a usageName such as "time tracking" does not find its section again.
std::optional<SettingsSection> settingsSectionFromRawValue(const QString& raw) {
    for (const SectionRow& r : kSections)
        if (raw == QLatin1String(r.raw)) return r.section;
    return std::nullopt;
}

std::optional<SpaceSettingsPage> spaceSettingsPageFromRawValue(const QString& raw) {
    return fromTable<SpaceSettingsPage>(kSpacePages, raw);
}

std::optional<WindowSettingsPage> windowSettingsPageFromRawValue(const QString& raw) {
    return fromTable<WindowSettingsPage>(kWindowPages, raw);
}

QString title(SettingsSection section) { return QString::fromUtf8(row(section).title); }
QString icon(SettingsSection section) { return QString::fromUtf8(row(section).icon); }
QString subtitle(SettingsSection section) { return QString::fromUtf8(row(section).subtitle); }
QString usageName(SettingsSection section) { return rawValue(section).toLower(); }

QList<SettingsSection> SettingsSections::allCases() {
    QList<SettingsSection> all;
    for (const SectionRow& r : kSections) all.append(r.section);
    return all;
}

// Removing by value keeps the other sections in table order, wherever Automations stands.
QList<SettingsSection> SettingsSections::sidebarSections() {
    QList<SettingsSection> sections = allCases();
    sections.removeAll(SettingsSection::Automations);
    return sections;
}

QList<SpaceSettingsPage> SpaceSettingsPages::allCases() {
    return {SpaceSettingsPage::Overview, SpaceSettingsPage::QuickSwitcher, SpaceSettingsPage::MenuBar,
            SpaceSettingsPage::Automations, SpaceSettingsPage::Shortcuts};
}

QList<WindowSettingsPage> WindowSettingsPages::allCases() {
    return {WindowSettingsPage::Overview, WindowSettingsPage::Layouts, WindowSettingsPage::Movement,
            WindowSettingsPage::Shortcuts, WindowSettingsPage::Workspaces};
}

// Written out separately from allCases, so a new tab has to be added to both lists.
QList<WindowSettingsPage> WindowSettingsPages::tabs() {
    return {WindowSettingsPage::Overview, WindowSettingsPage::Layouts, WindowSettingsPage::Movement,
            WindowSettingsPage::Shortcuts};
}

}  // namespace wendlow
