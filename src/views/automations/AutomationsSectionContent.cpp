#include "views/automations/AutomationsSectionContent.h"

namespace wendlow {

AutomationsSectionContent::AutomationsSectionContent(QWidget* parent)
    : SettingsPlaceholderPage(QStringLiteral("The automations of your Spaces"), parent) {}

}  // namespace wendlow
