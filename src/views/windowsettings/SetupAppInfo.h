#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <cstddef>

namespace wendlow {

// The app lists behind the cell app pickers, read afresh on every call through the
// platform's app catalogue.
namespace SetupAppInfo {

struct App {
    QString id;
    QString name;
    bool operator==(const App&) const = default;
};
inline std::size_t qHash(const App& app, std::size_t seed = 0) noexcept
{
    return ::qHash(app.id, seed) ^ ::qHash(app.name, seed);
}

// Running apps of the regular kind with a bundle ID, each once, by name.
QList<App> runningApps();
// Installed apps, by name.
QList<App> installedApps();
// The app's icon; the "app" symbol for an ID no installed app has.
QIcon icon(const QString& bundleID);
// The installed app's name, else the ID itself.
QString displayName(const QString& bundleID);

// Localized, case-insensitive, ascending by name.
void sortByName(QList<App>& apps);
// What the picker lists: the installed apps and the running ones not among them, by name.
QList<App> pickerApps(const QList<App>& installed, const QList<App>& running);
// The apps whose name contains the query trimmed of spaces and tabs (all when that is empty).
QList<App> filtered(const QList<App>& apps, const QString& query);

}  // namespace SetupAppInfo

}  // namespace wendlow
