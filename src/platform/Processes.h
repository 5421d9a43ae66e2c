#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace wendlow::platform {

struct ProcessResult {
    int exitCode = -1;      // -1 when the program could not be started
    QByteArray standardOutput;
    QByteArray standardError;
    bool started = false;
};

// Child processes (shell commands, shortcuts). The callback runs on the main queue.
class Processes {
public:
    virtual ~Processes() = default;
    virtual void run(const QString& program, const QStringList& arguments,
                     std::function<void(const ProcessResult&)> done) = 0;
};

}  // namespace wendlow::platform
