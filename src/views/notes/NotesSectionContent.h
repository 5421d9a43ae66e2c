#pragma once

#include "views/settings/SettingsPlaceholderPage.h"

namespace wendlow {

// The Notes section's page.
class NotesSectionContent : public SettingsPlaceholderPage {
    Q_OBJECT
public:
    explicit NotesSectionContent(QWidget* parent = nullptr);
};

}  // namespace wendlow
