#include "views/spacesettings/WorkspacesSectionContent.h"

namespace wendlow {

WorkspacesSectionContent::WorkspacesSectionContent(QWidget* parent)
    : SettingsPlaceholderPage(QStringLiteral("The layout, apps, automations and notes of each Space"), parent) {}

}  // namespace wendlow
