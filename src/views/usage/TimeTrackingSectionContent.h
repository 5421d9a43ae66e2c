#pragma once

#include "views/settingskit/SettingsPage.h"

namespace wendlow {

class TimeTrackingView;

// The Time Tracking section's page: one framed group holding the tracking switch and the
// usage and sessions views.
class TimeTrackingSectionContent : public SettingsPage {
    Q_OBJECT
public:
    explicit TimeTrackingSectionContent(QWidget* parent = nullptr);
    TimeTrackingView* view() const { return view_; }

private:
    TimeTrackingView* view_;
};

}  // namespace wendlow
