// wendlow-handover: what wendlow-open hands a start to when it cannot finish it alone (a
// workspace command, options, no running instance, an error to report). It runs the start's
// hand-over with Qt Core only; when no instance runs it starts the app (the wendlow program
// beside it) apart from the caller and hands the request to it.
#include "app/StartHandover.h"

#include <QDir>
#include <QFileInfo>

using namespace wendlow;

int main(int argc, char* argv[]) {
    const QString app = QFileInfo(app::StartHandover::ownExecutable()).dir().filePath(QStringLiteral("wendlow"));
    std::unique_ptr<app::SingleInstance> instance;
    QStringList urls;
    // Only its exit status is left to give: it never runs the app itself.
    return app::StartHandover::run(argc, argv, app, &instance, &urls, app::StartHandover::WhenNoneRuns::StartApart)
        .value_or(0);
}
