#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace wendlow::platform::x11 {

// The installed applications' desktop entries, which give a Linux app its identifier (the
// desktop-file id, "org.gnome.Nautilus") and its display name.
class X11DesktopEntries {
public:
    // The "applications" folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, most important first.
    static QStringList standardFolders();
    // Reads every entry under the folders; an id found in an earlier folder wins.
    static X11DesktopEntries scan(const QStringList& folders);
    // The entries of the standard folders, read on first use and again after `forgetStandard`
    // (an app installed or removed meanwhile); safe from any thread.
    static std::shared_ptr<const X11DesktopEntries> standard();
    static void forgetStandard();

    // The desktop-file id of a window's app: its GTK application id when that names an
    // entry, else the entry whose StartupWMClass is the window's class or instance, else the
    // entry named like them (ignoring case, also as the last part of a reverse-DNS id).
    std::optional<QString> idForWindow(const QString& gtkApplicationId, const QString& instance,
                                       const QString& windowClass) const;
    // A window's app as the desktop shows it: its entry's id and name, else its class for
    // both (a name may still be empty).
    struct Identity {
        QString bundleID;
        QString name;
    };
    Identity identify(const QString& gtkApplicationId, const QString& instance, const QString& windowClass) const;
    // The localized name of an entry; none when no entry has this id.
    std::optional<QString> name(const QString& id) const;
    // The file of an entry; none when no entry has this id.
    std::optional<QString> path(const QString& id) const;
    // The id of the entry in this file; none when the file is no entry read here.
    std::optional<QString> idForPath(const QString& path) const;

private:
    struct Entry {
        QString name;
        QString startupWMClass;
        QString path;
    };
    QHash<QString, Entry> entries_;
};

}  // namespace wendlow::platform::x11
