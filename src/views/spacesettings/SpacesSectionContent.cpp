/*
 * Picks the content widget for one tab of the Spaces section and frames it together with its
 * clips. The constructor chooses the content by page, asks clips() for the ids that go below, then
 * either places a content that is already a SettingsPage directly or wraps it in a new one. The
 * page is fixed at construction, so another tab needs another instance.
 */
#include "views/spacesettings/SpacesSectionContent.h"

#include "services/settings/SettingsManager.h"
#include "views/automations/AutomationsSectionContent.h"
#include "views/clips/ClipWatchGroup.h"
#include "views/settingskit/SettingsBlock.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsPage.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/spacesettings/SpaceDisplayPreferencesContent.h"
#include "views/spacesettings/SpaceNamesEditor.h"
#include "views/spacesettings/SpaceShortcutGroups.h"

#include <QVBoxLayout>

namespace wendlow {

namespace {

// The page is returned without a parent; the layout it is added to in the constructor takes it
// over.
QWidget* overviewPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SettingsGroupOptions names;
    names.summary = QStringLiteral("Name, color and icon for each Space.");
    names.stacked = true;
    names.framed = true;
    auto* yourSpaces = new SettingsGroup(QStringLiteral("Your Spaces"), names);
    yourSpaces->addRow(new SettingsBlock(new SpaceNamesEditor));
    layout->addWidget(yourSpaces);

    SettingsGroupOptions badges;
    badges.summary = QStringLiteral("How Spaces are marked in lists.");
    badges.framed = true;
    auto* badgeGroup = new SettingsGroup(QStringLiteral("Badges"), badges);
    SettingsRowOptions row;
    row.detail = QStringLiteral("Show each Space's color");
    row.info = QStringLiteral("Shows a small colored badge next to each Space in the Quick Switcher. The color matches "
                              "the one you picked for that Space, so you can tell Spaces apart at a glance.");
    SettingsManager& settings = SettingsManager::shared();
    auto* toggle = new SettingsSwitchRow(QStringLiteral("Color badges"), settings.colorBadgesEnabled(), row);
    // The switch writes to the store and the store sets the switch, so the two connections form a
    // loop. The comparison ends it: when the user turns the switch on, the store changes and calls
    // setOn(true), and a toggled signal from that finds the value already stored.
    QObject::connect(toggle, &SettingsSwitchRow::toggled, toggle, [](bool on) {
        if (SettingsManager::shared().colorBadgesEnabled() != on) SettingsManager::shared().setColorBadgesEnabled(on);
    });
    // The switch is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    QObject::connect(&settings, &SettingsManager::colorBadgesEnabledChanged, toggle,
                     [toggle] { toggle->setOn(SettingsManager::shared().colorBadgesEnabled()); });
    badgeGroup->addRow(toggle);
    layout->addWidget(badgeGroup);
    return page;
}

}  // namespace

// Needs no instance, so the ids can be read without building widgets. An empty list, as for
// Shortcuts, means that no clip group is made.
QStringList SpacesSectionContent::clips(SpaceSettingsPage page) {
    switch (page) {
    case SpaceSettingsPage::Overview:
        return {QStringLiteral("2-name-spaces"), QStringLiteral("6-icons-colors")};
    case SpaceSettingsPage::QuickSwitcher:
        return {QStringLiteral("1-switch-spaces")};
    case SpaceSettingsPage::MenuBar:
        return {QStringLiteral("2-name-spaces")};
    case SpaceSettingsPage::Automations:
        return {QStringLiteral("8-automations")};
    case SpaceSettingsPage::Shortcuts:
        break;
    }
    return {};
}

SpacesSectionContent::SpacesSectionContent(SpaceSettingsPage page, QWidget* parent) : QWidget(parent), page_(page) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Each page needs a case that sets content_, since the member has no initial value and is used
    // right after the switch.
    switch (page) {
    case SpaceSettingsPage::Overview:
        content_ = overviewPage();
        break;
    case SpaceSettingsPage::QuickSwitcher:
    case SpaceSettingsPage::MenuBar:
        content_ = new SpaceDisplayPreferencesContent(page);
        break;
    case SpaceSettingsPage::Automations:
        content_ = new AutomationsSectionContent;
        break;
    case SpaceSettingsPage::Shortcuts:
        content_ = new SpaceShortcutGroups;
        break;
    }
    const QStringList pageClips = clips(page);
    // Decided by the content's type and not by the page, so a SettingsPage is not nested inside a
    // second one.
    if (qobject_cast<SettingsPage*>(content_)) {
        // A page of its own (the automations page) keeps its own frame.
        layout->addWidget(content_);
        if (!pageClips.isEmpty()) layout->addWidget(new ClipWatchGroup(pageClips));
        return;
    }
    auto* settingsPage = new SettingsPage;
    settingsPage->addWidget(content_);
    // In a wrapped page the clips go inside the same SettingsPage as the content; above they sit
    // below it in the outer layout.
    if (!pageClips.isEmpty()) settingsPage->addWidget(new ClipWatchGroup(pageClips));
    layout->addWidget(settingsPage);
}

}  // namespace wendlow

#include "moc_SpacesSectionContent.cpp"
