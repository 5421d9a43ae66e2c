#include "views/spacesettings/SpacesSectionContent.h"

#include "views/automations/AutomationsSectionContent.h"
#include "views/settings/SettingsPlaceholderPage.h"

#include <QVBoxLayout>

namespace wendlow {

namespace {
QString placeholderText(SpaceSettingsPage page) {
    switch (page) {
    case SpaceSettingsPage::Overview:
        return QStringLiteral("Names, icons and colours of your Spaces");
    case SpaceSettingsPage::QuickSwitcher:
        return QStringLiteral("The quick switcher's options");
    case SpaceSettingsPage::MenuBar:
        return QStringLiteral("What the menu bar and the desktop overview show");
    case SpaceSettingsPage::Shortcuts:
        return QStringLiteral("Your Space shortcuts");
    case SpaceSettingsPage::Automations:
        break;
    }
    return {};
}
}  // namespace

SpacesSectionContent::SpacesSectionContent(SpaceSettingsPage page, QWidget* parent) : QWidget(parent), page_(page) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (page == SpaceSettingsPage::Automations) layout->addWidget(new AutomationsSectionContent);
    else layout->addWidget(new SettingsPlaceholderPage(placeholderText(page)));
}

}  // namespace wendlow
