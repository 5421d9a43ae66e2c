#include "services/core/AppearanceManager.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(AppearanceManager)

bool isDarkAppearance(const platform::Platform& platform) {
    return platform.appearance && platform.appearance->effectiveAppearanceIsDark();
}

AppearanceManager::AppearanceManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform), isDarkMode_(isDarkAppearance(platform)) {
    if (!platform_.appearance) return;
    // The theme notification can arrive before the effective appearance has settled; look
    // again a moment later. Destroying the manager ends the observation and drops the re-check.
    connect(platform_.appearance, &platform::Appearance::themeChanged, this, [this] {
        platform_.scheduler->after(platform::seconds(0.1), [this] { updateAppearance(); }, this);
    });
}

void AppearanceManager::updateAppearance() {
    const bool dark = isDarkAppearance(platform_);
    if (dark == isDarkMode_) return;
    isDarkMode_ = dark;
    emit isDarkModeChanged(dark);
    emit appearanceChanged();
}

}  // namespace wendlow

#include "moc_AppearanceManager.cpp"
