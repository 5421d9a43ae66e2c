#include "views/usage/ExportedFileReveal.h"

#include "platform/Platform.h"
#include "platform/ProgramFailure.h"
#include "services/automations/ToastManager.h"
#include "services/core/Log.h"

namespace wendlow {

QString ExportedFileReveal::failureMessage(const QString& path, const QString& error) {
    return QStringLiteral("Exported to %1, but it could not be shown: %2").arg(path, error);
}

void ExportedFileReveal::reveal(const QString& path) {
    platform::Platform::current().workspace->revealInFileManager(path, [path](bool ok, const QString& error) {
        if (ok) return;
        WLOG(QStringLiteral("[Export] Failed to reveal %1: %2").arg(path, error));
        // One line; what the file manager's opener said is in the log.
        ToastManager::shared().post(failureMessage(path, platform::ProgramFailure::reason(error)),
                                    QStringLiteral("exclamationmark.triangle.fill"), 400, 4.5, ToastManager::Hold::untilSeen);
    });
}

}  // namespace wendlow
