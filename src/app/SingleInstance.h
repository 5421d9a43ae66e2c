#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

#include <memory>

namespace wendlow::app {

// One running instance per user. The first instance listens on a local socket in the
// user's private runtime folder; a later start hands its URLs (or a reopen request) to it
// and exits. Only connections from the same user are accepted.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `socketPath` is the full path of the socket file.
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Tries to hand `urls` (or, when empty, a reopen request) to a running instance.
    // Returns true when one took them: the caller should exit.
    bool forwardToRunningInstance(const QStringList& urls, int timeoutMs = 2000);
    // Becomes the running instance. False (with `*error`) when the socket cannot be made.
    bool listen(QString* error);

    static QString defaultSocketPath(const QString& runtimeFolder);

    // The wire format: one request per line, "open <url>" or "reopen"; at most this many
    // bytes per connection.
    static constexpr qint64 kMaxMessageBytes = 256 * 1024;

signals:
    void urlsReceived(const QStringList& urls);
    void reopenRequested();

private:
    void handleConnection();
    QString path_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace wendlow::app
