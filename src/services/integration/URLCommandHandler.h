#pragma once

#include "platform/Platform.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

namespace wendlow {

// The commands of the "wendlow" URL scheme: wendlow://switch?space=2, rename, setcolor,
// seticon and list. The host names the command (compared exactly); the query items are the
// parameters. Nothing is answered; outside tools read the state file, which every command
// but switch rewrites after it ran. Invalid or missing parameters end a command silently,
// and never touch the settings. Main thread only.
class URLCommandHandler : public QObject {
    Q_OBJECT
public:
    // A URL split into its command and parameters, percent-decoded.
    struct ParsedURL {
        QString scheme;
        std::optional<QString> host;
        // In the order given; an item without "=" has the empty value.
        QList<std::pair<QString, QString>> queryItems;
    };

    static URLCommandHandler& shared();
    explicit URLCommandHandler(platform::Platform& platform, QObject* parent = nullptr);

    // Takes the URL as text: a parsed URL would already have its host in lower case.
    void handleURLCommand(const QString& url);

    // None when the text has no scheme ("name:" at its start).
    static std::optional<ParsedURL> parse(const QString& url);

private:
    void switchCommand(const QHash<QString, QString>& params);
    // The Space at 1-based position `space` in the tracker's list of all displays' Spaces.
    std::optional<qint64> selectedSpace(const QHash<QString, QString>& params) const;
    void queueStateRewrite();

    platform::Platform& platform_;
};

}  // namespace wendlow
