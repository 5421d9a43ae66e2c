/*
 * Turns the platform's app catalogue into sorted lists of id and name, and merges and filters such
 * lists for a picker. The reading functions go through catalog, so without a platform the lists
 * come back empty and a display name falls back to the id. Merging and filtering work on the lists
 * passed in and do not read the catalogue.
 */
#include "views/windowsettings/SetupAppInfo.h"

#include "platform/Platform.h"
#include "views/common/AppIcon.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace wendlow::SetupAppInfo {

namespace {

platform::AppCatalog* catalog()
{
    return platform::Platform::hasCurrent() ? platform::Platform::current().appCatalog : nullptr;
}

}  // namespace

void sortByName(QList<App>& apps)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable, so apps whose names compare equal, such as "Notes" and "notes", keep the
    // order they came in.
    std::stable_sort(apps.begin(), apps.end(),
                     [&collator](const App& a, const App& b) { return collator.compare(a.name, b.name) < 0; });
}

QList<App> runningApps()
{
    QList<App> apps;
    QSet<QPair<QString, QString>> seen;
    if (platform::AppCatalog* source = catalog()) {
        for (const platform::CatalogApp& app : source->runningApps()) {
            if (app.id.isEmpty())
                continue;
            // A nameless app is listed under its id. Duplicates are judged by id and name
            // together, so one id under two names gives two entries.
            const App entry{app.id, app.name.isEmpty() ? app.id : app.name};
            if (seen.contains({entry.id, entry.name}))
                continue;
            seen.insert({entry.id, entry.name});
            apps.append(entry);
        }
    }
    sortByName(apps);
    return apps;
}

QList<App> installedApps()
{
    QList<App> apps;
    if (platform::AppCatalog* source = catalog())
        for (const platform::CatalogApp& app : source->installedApps())
            apps.append(App{app.id, app.name});
    sortByName(apps);
    return apps;
}

QIcon icon(const QString& bundleID)
{
    return appIcon(catalog(), bundleID);
}

QString displayName(const QString& bundleID)
{
    if (platform::AppCatalog* source = catalog())
        if (auto name = source->displayName(bundleID))
            return *name;
    return bundleID;
}

QList<App> pickerApps(const QList<App>& installed, const QList<App>& running)
{
    QList<App> apps = installed;
    QSet<QString> ids;
    for (const App& app : installed)
        ids.insert(app.id);
    // For an id in both lists the installed entry wins, and with it the installed name.
    for (const App& app : running)
        if (!ids.contains(app.id))
            apps.append(app);
    sortByName(apps);
    return apps;
}

QList<App> filtered(const QList<App>& apps, const QString& query)
{
    // The trim covers spaces and tabs at both ends but not inside: "  text edit " searches for
    // "text edit". A query of blanks alone ends with start equal to end and returns the full list.
    qsizetype start = 0, end = query.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(query[start]))
        ++start;
    while (end > start && blank(query[end - 1]))
        --end;
    const QString text = query.mid(start, end - start);
    if (text.isEmpty())
        return apps;
    QList<App> result;
    for (const App& app : apps)
        if (app.name.contains(text, Qt::CaseInsensitive))
            result.append(app);
    return result;
}

}  // namespace wendlow::SetupAppInfo
