#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace wendlow::test {

// A process started by this one, as /proc tells it (zombies included: a child not waited for
// stays listed).
struct ChildProcess {
    pid_t pid = 0;
    QByteArray name;        // the kernel's short name, at most 15 characters
    double cpuSeconds = 0;  // user and system time so far
};

// This process's children, read from /proc.
inline std::vector<ChildProcess> childProcesses() {
    std::vector<ChildProcess> children;
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        const pid_t pid = entry.toInt();
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid …": the name may hold spaces and brackets, so the fields are
        // read from its last bracket on; utime and stime are the 14th and 15th.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (open < 0 || close < open || rest.size() < 13 || rest[1].toInt() != getpid()) continue;
        children.push_back({pid, line.mid(open + 1, close - open - 1), (rest[11].toDouble() + rest[12].toDouble()) / tick});
    }
    return children;
}

// The clip decoder helpers among them.
inline std::vector<pid_t> clipDecoderHelpers() {
    std::vector<pid_t> helpers;
    for (const ChildProcess& child : childProcesses())
        if (child.name.startsWith("wendlow-clip")) helpers.push_back(child.pid);
    return helpers;
}

}  // namespace wendlow::test
