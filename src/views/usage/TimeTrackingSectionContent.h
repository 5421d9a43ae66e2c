#pragma once

#include "views/settings/SettingsPlaceholderPage.h"

namespace wendlow {

// The Time Tracking section's page.
class TimeTrackingSectionContent : public SettingsPlaceholderPage {
    Q_OBJECT
public:
    explicit TimeTrackingSectionContent(QWidget* parent = nullptr);
};

}  // namespace wendlow
