#include "views/settings/SettingsWindowController.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(SettingsWindowController)

SettingsWindowController::SettingsWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

SettingsWindowController::~SettingsWindowController() { delete window_; }

void SettingsWindowController::show(const SettingsShowOptions& options) {
    requests_.append(options);
    if (!window_) {
        window_ = new QWidget(nullptr, Qt::Window);
        window_->setWindowTitle(QStringLiteral("Settings"));
        window_->resize(900, 640);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (platform_.workspace) platform_.workspace->activateSelf();
}

}  // namespace wendlow
