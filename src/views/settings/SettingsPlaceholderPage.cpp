#include "views/settings/SettingsPlaceholderPage.h"

#include "views/settingskit/SettingsBanner.h"

namespace wendlow {

SettingsPlaceholderPage::SettingsPlaceholderPage(const QString& what, QWidget* parent)
    : SettingsPage(parent), text_(what + QStringLiteral(" will be available here in a later version of Wendlow.")) {
    // The page's first 16 points are cut off; the banner's own 20-point gap absorbs it.
    addWidget(new SettingsBanner(text_, QStringLiteral("info.circle")));
}

}  // namespace wendlow

#include "moc_SettingsPlaceholderPage.cpp"
