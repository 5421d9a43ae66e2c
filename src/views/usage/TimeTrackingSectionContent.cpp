#include "views/usage/TimeTrackingSectionContent.h"

namespace wendlow {

TimeTrackingSectionContent::TimeTrackingSectionContent(QWidget* parent)
    : SettingsPlaceholderPage(QStringLiteral("Time tracking per Space, sessions and exports"), parent) {}

}  // namespace wendlow
