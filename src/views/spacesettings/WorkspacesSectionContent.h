#pragma once

#include "views/settings/SettingsPlaceholderPage.h"

namespace wendlow {

// The Workspaces section: what each Space holds.
class WorkspacesSectionContent : public SettingsPlaceholderPage {
    Q_OBJECT
public:
    explicit WorkspacesSectionContent(QWidget* parent = nullptr);
};

}  // namespace wendlow
