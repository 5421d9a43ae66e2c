#pragma once

#include "views/settingskit/SettingsSection.h"

#include <QStringList>
#include <QWidget>

namespace wendlow {

// The page of one tab of the Spaces section, followed by a "Watch" group of the tab's
// feature clips when it has any. "Your Spaces" is the names editor and the badge switch.
class SpacesSectionContent : public QWidget {
    Q_OBJECT
public:
    explicit SpacesSectionContent(SpaceSettingsPage page, QWidget* parent = nullptr);
    SpaceSettingsPage page() const { return page_; }

    // The clip ids shown under a page, in order.
    static QStringList clips(SpaceSettingsPage page);
    // The page's own content (without the clips).
    QWidget* content() const { return content_; }

private:
    SpaceSettingsPage page_;
    QWidget* content_;
};

}  // namespace wendlow
