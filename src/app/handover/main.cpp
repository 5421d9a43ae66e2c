// wendlow-handover: what wendlow-open hands a start to when it cannot finish it alone (a
// workspace command, options, no running instance, an error to report). It runs the start's
// hand-over with Qt Core only, and becomes the app (the wendlow program beside
// it) only when no instance runs.
#include "app/StartHandover.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

using namespace wendlow;

int main(int argc, char* argv[]) {
    const QString app = QFileInfo(app::StartHandover::ownExecutable()).dir().filePath(QStringLiteral("wendlow"));
    std::unique_ptr<app::SingleInstance> instance;
    QStringList urls;
    if (const std::optional<int> status = app::StartHandover::run(argc, argv, app, &instance, &urls)) return *status;
    // Nobody runs: the app takes the lock itself, with the same arguments.
    instance.reset();
    const QByteArray path = app.toLocal8Bit();
    argv[0] = const_cast<char*>(path.constData());
    execv(path.constData(), argv);
    std::fprintf(stderr, "wendlow: cannot start %s: %s\n", path.constData(), std::strerror(errno));
    return 1;
}
