#include "services/notch/NotchSpacePanelManager.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/settings/SettingsManager.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(NotchSpacePanelManager)
WENDLOW_DEFINE_SHARED(WindowDragMonitor)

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
}

void NotchSpacePanelManager::refreshPanelsIfNeeded() {}

void NotchSpacePanelManager::rebuildPanels() {}

WindowDragMonitor::WindowDragMonitor(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

WindowDragMonitor::~WindowDragMonitor() {
    if (timer_) platform_.scheduler->cancel(timer_);
}

void WindowDragMonitor::start() {
    if (timer_) return;
    WLOG(QStringLiteral("[DragMonitor] Starting drag monitor (polling)"));
    timer_ = platform_.scheduler->every(std::chrono::milliseconds(33), [this] { poll(); }, this);
}

void WindowDragMonitor::poll() {
    // Reads the pointer and modifiers; the drag strips that use them come with their feature.
}

}  // namespace wendlow
