#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace wendlow::platform {

// The keys of a freedesktop desktop entry this program uses. Reading an entry only reads its
// file: nothing it names is ever run.
struct DesktopEntry {
    QString id;    // desktop-file id: the path below its "applications" folder, "/" as "-"
    QString path;
    QString type;  // "Application", "Link", "Directory", …
    QString name;  // localized when the entry has a name for the user's language
    QString icon;  // a theme icon name or an absolute image path
    QString startupWMClass;
    bool hidden = false;
    bool noDisplay = false;
    QStringList actions;  // the ids of its "Actions" key, in order


    bool isApplication() const { return type == QLatin1String("Application"); }
};

class DesktopEntryReader {
public:
    // The "applications" folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, most important first.
    static QStringList standardFolders();
    // The [Desktop Entry] group of one file; none when it cannot be read.
    static std::optional<DesktopEntry> read(const QString& path, const QString& id);
    // Visits every entry under the folders in precedence order; an id already visited is
    // skipped, so the first one found wins (hidden entries included, which hide later ones).
    // `depth` is how many subfolder levels are entered (-1: all); hidden folders are skipped.
    static void scan(const QStringList& folders, int depth, const std::function<void(const DesktopEntry&)>& visit);
    // The entry `id` resolves to under the folders, as a `scan` of depth 1 finds it first,
    // without listing the folders; none when no file has that id.
    static std::optional<DesktopEntry> find(const QStringList& folders, const QString& id);
    // The Exec line of the entry's [Desktop Action <action>] group; none without one.
    static std::optional<QString> actionExec(const QString& path, const QString& action);
    // An Exec value as a program and its arguments by the Desktop Entry rules: split at
    // blanks outside double quotes, quotes and their escapes removed, field codes dropped
    // ("%%" stays a "%"); none when it is empty or malformed (an open quote, a lone "%").
    static std::optional<QStringList> execArguments(const QString& exec);
};

}  // namespace wendlow::platform
