#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace wendlow::app {

// Turns SIGTERM and SIGINT into a Qt signal on the main thread (through a self-pipe), so
// the normal shutdown sequence runs.
class UnixSignals : public QObject {
    Q_OBJECT
public:
    explicit UnixSignals(QObject* parent = nullptr);
    ~UnixSignals() override;
signals:
    void terminationRequested(int signal);

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace wendlow::app
