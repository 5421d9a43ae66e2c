/*
 * Tests the debug report in layers: debugReport() turns a set of facts into text, readLogText()
 * decides whether a file counts as the log, and exportDebugLog() gathers the current facts, asks
 * where to save and writes the result. The text layer works from fixed facts, the other two from
 * files under the test's home folder. For an export, the clock, the system details and the
 * scripted panel answers have to be in place before the call, because it reads them as it runs.
 */
#include "views/settings/DebugLogExport.h"

#include "services/core/FileLogger.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <sys/stat.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

class DebugLogExportTest : public test::WendlowTest {
protected:
    // The baseline that each case changes in one respect. header() spells out the same values by
    // hand, so a change here needs the matching change there.
    static DebugReportFacts facts() {
        DebugReportFacts f;
        f.version = "2.1";
        f.build = "42";
        f.osVersion = "Debian GNU/Linux 12 (bookworm)";
        f.hardware = "ThinkPad X1 Carbon Gen 11";
        f.spaces = 5;
        f.displays = 2;
        f.missionControlLabels = true;
        f.notchHover = false;
        f.fontScale = 1.1;
        // The zone is one hour ahead of UTC, so 10:30 here must appear as 09:30 with a Z in the
        // header; a report that printed local time would fail.
        f.date = QDateTime(QDate(2025, 3, 1), QTime(10, 30), QTimeZone(3600));
        f.log = QByteArray("[2025-03-01 10:29:59.000] [App.cpp:1] run(): hello\n");
        return f;
    }

    static QString header(const QString& scale = "1.1", const QString& version = "2.1 (build 42)") {
        return "Wendlow Debug Log\n"
               "===================\n"
               "App Version: " + version + "\n"
               "OS: Debian GNU/Linux 12 (bookworm)\n"
               "Hardware: ThinkPad X1 Carbon Gen 11\n"
               "Spaces: 5\n"
               "Displays: 2\n"
               "MC Labels: ON\n"
               "Notch Hover: OFF\n"
               "Font Scale: " + scale + "\n"
               "Date: 2025-03-01T09:30:00Z\n"
               "===================\n";
    }

    // The QFile closes as the function returns, so the bytes are on disk before the caller uses
    // the path. EXPECT is used because ASSERT cannot appear in a function that returns a value.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(env().home()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

TEST_F(DebugLogExportTest, TheReportIsTheHeaderThenTheLogUnchanged) {
    const QString log = "[2025-03-01 10:29:59.000] [App.cpp:1] run(): hello\n";
    EXPECT_EQ(QString::fromUtf8(debugReport(facts())), header() + log);

    // The scale prints in the shortest form that reads back as the same double, with at least one
    // decimal: 1.0 stays "1.0", and 0.1 + 0.2 needs all seventeen digits. An empty log and an
    // absent one differ: the first adds nothing after the header, the second a line saying so.
    const struct {
        const char* name;
        std::function<void(DebugReportFacts&)> change;
        QString expected;
    } cases[] = {
        {"whole scale", [](DebugReportFacts& f) { f.fontScale = 1.0; }, header("1.0") + log},
        {"two decimals", [](DebugReportFacts& f) { f.fontScale = 1.25; }, header("1.25") + log},
        {"shortest form", [](DebugReportFacts& f) { f.fontScale = 0.1 + 0.2; }, header("0.30000000000000004") + log},
        {"no version or build", [](DebugReportFacts& f) { f.version.reset(), f.build.reset(); },
         header("1.1", "? (build ?)") + log},
        {"an empty log ends the report", [](DebugReportFacts& f) { f.log = QByteArray(); }, header()},
        {"no log", [](DebugReportFacts& f) { f.log.reset(); }, header() + "(No log file found)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh facts, so one change cannot leak into the next.
        DebugReportFacts f = facts();
        c.change(f);
        EXPECT_EQ(QString::fromUtf8(debugReport(f)), c.expected);
    }
    EXPECT_EQ(debugLogFileName(QString("2.1")), "Wendlow-debug-2.1.log");
    EXPECT_EQ(debugLogFileName(std::nullopt), "Wendlow-debug-?.log");
    EXPECT_EQ(shortestDecimal(2), "2.0");
    EXPECT_EQ(shortestDecimal(0.4), "0.4");
}

TEST_F(DebugLogExportTest, OnlyAWholeRegularUTF8FileIsTheLog) {
    const QString fifo = QDir(env().home()).filePath("pipe.log");
    // Opening a pipe for reading normally waits for a writer, and there is none, so a plain open
    // would hang the test. If the pipe could not be made, its case would pass merely as a missing
    // file, hence the ASSERT.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // An empty file yields an empty value, not nullopt, which keeps the two endings of the report
    // apart. In the third case \xE9 starts a three-byte UTF-8 sequence but a newline follows, so
    // the text is invalid.
    const struct {
        const char* name;
        QString path;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"text", write("a.log", "Grüße\n"), QByteArray("Grüße\n")},
        {"empty", write("b.log", ""), QByteArray("")},
        {"not UTF-8", write("c.log", "caf\xE9\n"), std::nullopt},
        {"missing", QDir(env().home()).filePath("none.log"), std::nullopt},
        {"a folder", env().home(), std::nullopt},
        {"a pipe that would block", fifo, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readLogText(c.path), c.expected);
    }
}

TEST_F(DebugLogExportTest, ExportSavesTheReportOfNowWhereTheUserChooses) {
    desktop().system.setOSVersion("Debian GNU/Linux 12 (bookworm)", 12);
    desktop().system.setAppVersion(QString("2.1"));
    env().clock().setWallClock(QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC));
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();  // published on the next turn
    SettingsManager::shared().setNotchSpacesEnabled(false);
    SettingsManager::shared().setMcLabelsFontScale(1.0);

    const QString target = QDir(env().home()).filePath("Desktop/report.log");
    QDir().mkpath(QFileInfo(target).path());
    // Answers are used up in order: the first export is cancelled, the second gets the path.
    desktop().filePanels.scriptAnswers({QString(), target});
    exportDebugLog();  // cancelled
    EXPECT_FALSE(QFile::exists(target));
    exportDebugLog();
    // The name is proposed before the user answers, so the cancelled export is recorded as well.
    EXPECT_EQ(desktop().filePanels.proposedNames(), (QStringList{"Wendlow-debug-2.1.log", "Wendlow-debug-2.1.log"}));
    EXPECT_TRUE(desktop().alerts.shown().isEmpty());

    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(saved.readAll()).split('\n');
    // Two title lines, nine facts and the closing rule make twelve, so the log starts at index 12.
    const QStringList head = lines.mid(0, 12);
    EXPECT_EQ(head, (QStringList{"Wendlow Debug Log", "===================",
                                 "App Version: 2.1 (build " WENDLOW_BUILD_NUMBER ")",
                                 "OS: Debian GNU/Linux 12 (bookworm)", "Hardware: SimMachine1,1",
                                 QString("Spaces: %1").arg(SpaceTracker::shared().allSpaces().size()),
                                 QString("Displays: %1").arg(SpaceTracker::shared().allDisplays().size()),
                                 "MC Labels: ON", "Notch Hover: OFF", "Font Scale: 1.0",
                                 "Date: 2025-03-01T09:30:00Z", "==================="}));
    // Without this, "Spaces: 0" on both sides would pass even if no space had been published.
    EXPECT_NE(SpaceTracker::shared().allSpaces().size(), 0);
    // The log file follows, with everything logged up to the click.
    EXPECT_EQ(lines.at(12), QString::fromUtf8(*readLogText(FileLogger::shared().logFilePath())).split('\n').at(0));
    // Pins the first line to the start-up banner, so two empty logs could not count as a match.
    EXPECT_TRUE(lines.at(12).contains("=== Wendlow Started ==="));
}

TEST_F(DebugLogExportTest, AReportThatCannotBeWrittenSaysWhyAndKeepsTheEarlierFile) {
    // These 19 bytes fit under the 64-byte limit used below, while the report's header alone does
    // not.
    const QString target = write("Wendlow-debug-1.0.log", "the earlier report\n");
    desktop().filePanels.scriptAnswers({target});
    // As on a full disk: the report does not fit, the earlier file does.
    const std::optional<bool> saidWhy = test::runWithFileSizeLimit(64, [&] {
        exportDebugLog();
        const QList<platform::Alert> alerts = desktop().alerts.shown();
        // The fixed start of the alert text is 44 characters long, so a greater size means that a
        // reason follows it.
        return env().logLines().filter("[Settings] Failed to write debug log to " + target + ": ").size() == 1 &&
               alerts.size() == 1 && alerts[0].message == "The debug log could not be saved" &&
               alerts[0].informativeText.startsWith("Wendlow-debug-1.0.log could not be written: ") &&
               alerts[0].informativeText.size() > 44;
    });
    // An empty optional fails this comparison just as false does.
    EXPECT_EQ(saidWhy, true);
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "the earlier report\n");
    // Hidden files are listed too, so a temporary file left behind by the failed write would show
    // up.
    EXPECT_EQ(QDir(env().home()).entryList(QDir::Files | QDir::Hidden), QStringList{"Wendlow-debug-1.0.log"});
}

}  // namespace
