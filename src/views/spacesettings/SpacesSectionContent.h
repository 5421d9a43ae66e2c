#pragma once

#include "views/settings/SettingsSection.h"

#include <QWidget>

namespace wendlow {

// The page of one tab of the Spaces section. The Automations tab shows the automations
// page; the other tabs' controls are not built yet.
class SpacesSectionContent : public QWidget {
    Q_OBJECT
public:
    explicit SpacesSectionContent(SpaceSettingsPage page, QWidget* parent = nullptr);
    SpaceSettingsPage page() const { return page_; }

private:
    SpaceSettingsPage page_;
};

}  // namespace wendlow
