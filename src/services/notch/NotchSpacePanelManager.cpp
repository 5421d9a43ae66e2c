#include "services/notch/NotchSpacePanelManager.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/notch/NotchSpaceManager.h"
#include "services/notch/NotchSpaceViewModel.h"
#include "services/settings/SettingsManager.h"

#include <QPointer>

namespace wendlow {

WENDLOW_DEFINE_SHARED(NotchSpacePanelManager)

NotchSpacePanelManager::NotchSpacePanelManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    // Each reaction runs on the main queue after the change; turning the strips off needs
    // nothing beyond this manager existing.
    SettingsManager& s = SettingsManager::shared();
    connect(&s, &SettingsManager::notchSpacesEnabledChanged, this, [this, &s] {
        if (s.notchSpacesEnabled()) platform_.scheduler->post([this] { refreshPanelsIfNeeded(); }, this);
    });
    connect(&s, &SettingsManager::topBarBelowMenuBarChanged, this,
            [this] { platform_.scheduler->post([this] { rebuildPanels(); }, this); });
    WindowDragMonitor::shared().start();
    // A later turn, so the rebuild never runs inside the screens' own notification.
    if (platform_.screens)
        connect(platform_.screens, &platform::Screens::screensChanged, this,
                [this] { platform_.scheduler->post([this] { rebuildPanels(); }, this); });
    rebuildPanels();
}

NotchSpacePanelManager::~NotchSpacePanelManager() = default;

void NotchSpacePanelManager::setPanelFactory(NotchPanelFactory* factory) {
    factory_ = factory;
    rebuildPanels();
}

void NotchSpacePanelManager::rebuildPanels() {
    if (factory_) {
        factory_->notchPanel().hide();
        for (const auto& panel : topBarPanels_) {
            panel->cancelShrink();
            panel->orderOut();
            NotchSpaceManager::shared().removeWindow(panel->window());
        }
    }
    topBarPanels_.clear();
    WindowDragMonitor::shared().start();
    // The panels are views; until the app installs their factory there is nothing to build.
    if (!factory_) return;
    const std::optional<platform::ScreenInfo> notch = notchScreen(platform_);
    if (notch) factory_->notchPanel().show();
    const QList<platform::ScreenInfo> screens = platform_.screens ? platform_.screens->screens() : QList<platform::ScreenInfo>{};
    bool notchSkipped = false;
    for (const platform::ScreenInfo& screen : screens) {
        // The notch screen is the first one with an inset; any other gets a top bar.
        if (notch && !notchSkipped && screen.topSafeAreaInset > 0) {
            notchSkipped = true;
            continue;
        }
        std::unique_ptr<TopBarPanelHandle> panel = factory_->makeTopBarPanel(screen);
        if (!panel) continue;
        panel->positionWindow();
        NotchSpaceManager::shared().addWindow(panel->window());
        panel->orderFrontRegardless();
        topBarPanels_.push_back(std::move(panel));
    }
    WLOG(QStringLiteral("[TopBarPanel] panels rebuilt: notch=%1 topBars=%2 screens=%3")
             .arg(QLatin1String(notch ? "true" : "false"))
             .arg(topBarPanels_.size())
             .arg(screens.size()));
}

void NotchSpacePanelManager::refreshPanelsIfNeeded() {
    if (!factory_) {
        WindowDragMonitor::shared().start();
        return;
    }
    const qsizetype screenCount = platform_.screens ? platform_.screens->screens().size() : 0;
    const bool hasNotch = notchScreen(platform_).has_value();
    const qsizetype expected = std::max<qsizetype>(0, screenCount - (hasNotch ? 1 : 0));
    if (qsizetype(topBarPanels_.size()) == expected && factory_->notchPanel().isVisible() == hasNotch) return;
    rebuildPanels();
}

}  // namespace wendlow

#include "moc_NotchSpacePanelManager.cpp"
