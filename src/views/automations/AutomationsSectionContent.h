#pragma once

#include "views/settings/SettingsPlaceholderPage.h"

namespace wendlow {

// The Automations tab of the Spaces section.
class AutomationsSectionContent : public SettingsPlaceholderPage {
    Q_OBJECT
public:
    explicit AutomationsSectionContent(QWidget* parent = nullptr);
};

}  // namespace wendlow
