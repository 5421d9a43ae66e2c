#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <chrono>
#include <memory>
#include <thread>

namespace wendlow::app {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread (through a self-pipe), so
// the normal shutdown sequence runs. A quit that has begun (such a signal, or
// `armQuitDeadline`) ends the process `quitDeadline` later even when the main thread is
// stuck: a thread of its own waits for it, so a busy or hung main thread cannot keep the app
// alive. A signal ends it as that signal would have, any other quit with status 1.
// SIGPIPE no longer ends the process: the write that met a closed connection fails instead.
class UnixSignals : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultQuitDeadline{1500};

    explicit UnixSignals(std::chrono::milliseconds quitDeadline = defaultQuitDeadline, QObject* parent = nullptr);
    ~UnixSignals() override;

    // A quit that does not come from a signal has begun.
    void armQuitDeadline();

signals:
    void terminationRequested(int signal);

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    std::thread watchdog_;
};

}  // namespace wendlow::app
