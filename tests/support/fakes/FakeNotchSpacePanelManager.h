#pragma once

#include "services/core/Shared.h"
#include "services/notch/NotchSpacePanelManager.h"

#include <QStringList>

namespace wendlow::test {

// Stands in for the shared notch panel manager and records every call by name, oldest first.
class FakeNotchSpacePanelManager : public NotchSpacePanelManager {
public:
    using NotchSpacePanelManager::NotchSpacePanelManager;

    static FakeNotchSpacePanelManager& install() {
        auto* fake = new FakeNotchSpacePanelManager(platform::Platform::current());
        installShared<NotchSpacePanelManager>(fake);
        return *fake;
    }

    void refreshPanelsIfNeeded() override { calls << QStringLiteral("refreshPanelsIfNeeded"); }
    void rebuildPanels() override { calls << QStringLiteral("rebuildPanels"); }

    QStringList calls;
};

}  // namespace wendlow::test
