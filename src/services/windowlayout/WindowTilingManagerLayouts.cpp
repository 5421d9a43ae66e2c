// The layout store part of WindowTilingManager.

#include "services/windowlayout/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

WindowLayoutStore& WindowTilingManager::layoutStore() const {
    if (!layoutStore_) layoutStore_ = new WindowLayoutStore(platform_, const_cast<WindowTilingManager*>(this));
    return *layoutStore_;
}

const QList<WindowGridLayout>& WindowTilingManager::layoutList() const { return layoutStore().layoutList(); }

const std::optional<QString>& WindowTilingManager::layoutStorageError() const {
    return layoutStore().layoutStorageError();
}

bool WindowTilingManager::restoreWindowBackup(const std::optional<QList<WindowGridLayout>>& layouts,
                                              const std::optional<QList<WindowSetup>>& setups, QString* error) {
    return layoutStore().restoreWindowBackup(layouts, setups, error);
}

}  // namespace wendlow
