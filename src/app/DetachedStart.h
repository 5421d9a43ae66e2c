#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace wendlow::app {

// Starts a program apart from the caller, as a login's autostart would: in a session of its
// own (no controlling terminal, so closing the caller's terminal sends it no hang-up), its
// standard streams on /dev/null, its working folder "/". The caller may end at once; it
// learns whether the program could be started and, while it waits, whether it has ended.
class DetachedStart {
public:
    // The started process's id, or -1 with `*error` set.
    static pid_t start(const QString& program, const QStringList& arguments, QString* error);
    // Whether the process started has ended (collecting it), and how: its exit status, or
    // 128 + the signal that ended it.
    static bool hasEnded(pid_t pid, int* status);
};

}  // namespace wendlow::app
