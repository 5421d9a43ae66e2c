// Cost of the installed-apps scan over about 300 desktop entries, and of opening the app
// picker on them (lists, rows and icons).

#include "platform/Platform.h"
#include "platform/XdgAppCatalog.h"
#include "support/TestEnvironment.h"
#include "views/windowsettings/SetupAppPicker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

// 300 entries: most in the folder, some in vendor subfolders, a few hidden.
void writeEntries(const QString& root)
{
    // The folders have to exist first, since QFile::open creates a missing file but not a missing
    // folder.
    QDir().mkpath(root + "/vendor");
    for (int i = 0; i < 300; ++i) {
        // Every tenth entry, 30 in all, goes to the subfolder; a scan of the root alone would meet
        // only 270.
        const QString folder = i % 10 == 0 ? root + "/vendor" : root;
        QFile file(QStringLiteral("%1/org.example.App%2.desktop").arg(folder).arg(i));
        if (!file.open(QIODevice::WriteOnly))
            continue;
        // The first arg() fills every %1 with i and the second fills %2, while %U has no digit and
        // so stays in the Exec line as written. NoDisplay falls on the multiples of 25, which
        // gives 12 hidden entries, six of them (0, 50, 100 and so on) in the subfolder.
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=App %1\nName[de]=Programm %1\n"
                                  "Comment=An app\nIcon=applications-other\nExec=app%1 %U\n%2")
                       .arg(i)
                       .arg(i % 25 == 0 ? "NoDisplay=true\n" : "")
                       .toUtf8());
    }
}

void BM_InstalledAppsScan(benchmark::State& state)
{
    QTemporaryDir root;
    writeEntries(root.path());
    const platform::XdgAppCatalog catalog(nullptr, nullptr, {root.path()});
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog.installedApps());
}
BENCHMARK(BM_InstalledAppsScan)->Unit(benchmark::kMillisecond);

void BM_AppPickerOpen(benchmark::State& state)
{
    test::TestEnvironment env;
    QTemporaryDir root;
    writeEntries(root.path());
    platform::XdgAppCatalog catalog(&env.desktop().workspace, &env.desktop().windowServer, {root.path()});
    env.platform().appCatalog = &catalog;
    // The picker's construction, load and destruction are all timed; the files, the catalog and
    // the environment are set up once, before the loop.
    for (auto _ : state) {
        SetupAppPicker picker(std::nullopt, [](std::optional<QString>) {});
        picker.load();
        benchmark::DoNotOptimize(picker.filteredApps().size());
    }
}
BENCHMARK(BM_AppPickerOpen)->Unit(benchmark::kMillisecond);

}  // namespace
