#pragma once

#include "platform/Platform.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace wendlow {

// The commands of the "wendlow" URL scheme: wendlow://switch?space=2, rename, setcolor,
// seticon and list. The host names the command (compared exactly); the query items are the
// parameters. Nothing is answered; outside tools read the state file, which every command
// but switch rewrites after it ran. Invalid or missing parameters end a command silently,
// and never touch the settings; an icon that cannot be drawn is refused with its reason in
// the log and the state file. Main thread only.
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

    // Why an icon value cannot be drawn, none when it can; `seticon` refuses what it names
    // (the log and the state file say why) and the Space keeps its icon. The app installs
    // the views' check; without one every icon is taken.
    using IconCheck = std::function<std::optional<QString>(const QString& icon)>;
    void setIconCheck(IconCheck check) { iconCheck_ = std::move(check); }

    // Takes the URL as text: a parsed URL would already have its host in lower case.
    void handleURLCommand(const QString& url);

    // None when the text has no scheme ("name:" at its start).
    static std::optional<ParsedURL> parse(const QString& url);

private:
    void switchCommand(const QHash<QString, QString>& params);
    // The Space at 1-based position `space` in the tracker's list of all displays' Spaces.
    std::optional<qint64> selectedSpace(const QHash<QString, QString>& params) const;
    void queueStateRewrite();

    void setIconCommand(qint64 spaceID, const QString& icon);

    platform::Platform& platform_;
    IconCheck iconCheck_;
};

}  // namespace wendlow
