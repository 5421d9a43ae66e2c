#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace wendlow::platform {

struct ProcessResult {
    int exitCode = -1;      // -1 when the program could not be started or did not exit normally
    QByteArray standardOutput;
    QByteArray standardError;
    bool started = false;
    // Why it could not start, in words ("bash is not installed"); empty when it started. What
    // the system said ("execvp: …") is in standardError.
    QString error;
    // Ended by the terminate-after limit or terminate().
    bool terminated = false;
};

// Where one output stream of a child goes.
enum class ProcessOutput {
    captured,   // read into the result
    forwarded,  // the app's own stream
    discarded,  // the null device
};

struct ProcessOptions {
    ProcessOutput standardOutput = ProcessOutput::captured;
    ProcessOutput standardError = ProcessOutput::captured;
    // Terminated when still running this long after it started.
    std::optional<std::chrono::milliseconds> terminateAfter;
};

// Child processes (shell commands, shortcuts), started directly, never through a shell. The
// callbacks run on the main queue; the main thread never waits for a child.
class Processes {
public:
    using Handle = std::uint64_t;  // 0 is never a valid handle

    virtual ~Processes() = default;
    // Runs a program and captures its output.
    virtual void run(const QString& program, const QStringList& arguments,
                     std::function<void(const ProcessResult&)> done) = 0;
    // Starts a program with `options`; `done` runs once when it has ended or could not
    // start (also then on a later turn of the main queue, never inside this call).
    virtual Handle start(const QString& program, const QStringList& arguments, const ProcessOptions& options,
                         std::function<void(const ProcessResult&)> done) = 0;
    // Asks a running child to end (SIGTERM); unknown or ended handles are ignored.
    virtual void terminate(Handle handle) = 0;
    virtual bool isRunning(Handle handle) const = 0;
};

}  // namespace wendlow::platform
