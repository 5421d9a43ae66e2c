/*
 * Exercises the log writer on real files in the test's own folder: the banner, the collapsing of
 * repeats, rotation at 2,000,000 bytes, trimming at start, and ordering across threads. Entries
 * are queued and written later, so a test calls waitUntilWritten() or drain(), or destroys the
 * writer, before it reads a file. Most tests build their own writer stamped with virtual time,
 * which makes whole lines predictable; the first three go through WLOG and the shared writer.
 */
#include "services/core/FileLogger.h"

#include "platform/Platform.h"
#include "platform/UserFolders.h"
#include "services/core/Log.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <thread>

using wendlow::FileLogger;

namespace WENDLOW_UNIT {

// A file that cannot be opened reads as empty, the same as an empty one. Tests that must tell a
// missing file apart ask QFile::exists() instead.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_* needs it. A failed ASSERT leaves only this helper, and the calling
// test runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The final newline leaves an empty last piece after the split, which is dropped: "a\nb\n" gives
// two lines, and an empty file gives none.
QStringList linesOf(const QByteArray& bytes) {
    QStringList lines = QString::fromUtf8(bytes).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// A run of text whose every byte tells its offset apart, so a cut at a byte offset shows.
QByteArray numberedBytes(qint64 size) {
    QByteArray bytes;
    bytes.reserve(size);
    for (qint64 i = 0; bytes.size() < size; ++i) bytes += "line " + QByteArray::number(i) + '\n';
    bytes.truncate(size);
    return bytes;
}

class FileLoggerTest : public wendlow::test::WendlowTest {
protected:
    QString folder() { return env().platform().folders.logs; }
    QString logPath() { return folder() + "/wendlow.log"; }
    QString rotatedPath() { return folder() + "/wendlow.1.log"; }

    // A writer stamped with virtual time, in the test's own log folder.
    std::unique_ptr<FileLogger> makeWriter() {
        FileLogger::Setup setup{folder(), "2.3", "45", "TestOS 9", {}};
        auto* scheduler = &env().clock();
        // The lambda keeps a bare pointer to the virtual clock, so a writer must be gone before
        // the test's environment is. The writer expects milliseconds since the epoch.
        setup.clock = [scheduler] { return std::int64_t(scheduler->now().toMSecsSinceEpoch()); };
        return std::make_unique<FileLogger>(setup);
    }
    // Waits until the banner is on disk, so that file sizes and line counts taken afterwards start
    // from a known point.
    std::unique_ptr<FileLogger> writtenWriter() {
        auto writer = makeWriter();
        writer->waitUntilWritten();
        return writer;
    }
    // Every entry from here has the same file, line and function.
    static void logA(FileLogger& writer, const QString& message) {
        // Only the last part of the path appears in the log, as "[Tracker.cpp:212]".
        writer.enqueue(message, "/src/a/Tracker.cpp", "update", 212);
    }
    QStringList entryLines() {
        QStringList lines = linesOf(readFile(logPath()));
        // Holds only while the log still begins with its four banner lines. A file started by
        // rotation or after deletion has no banner, so those tests use linesOf() directly.
        return lines.mid(4);  // past the banner
    }
};

TEST_F(FileLoggerTest, TheSharedWriterStartsWithTheBannerAndKeepsTheLastLineAtExit) {
    WLOG(QStringLiteral("Application launching..."));
    WLOG(QStringLiteral("Shutdown complete"));
    FileLogger::drain();

    const QStringList lines = linesOf(readFile(logPath()));
    ASSERT_EQ(lines.size(), 6);
    const QRegularExpression banner(
        R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[FileLogger\.cpp:(\d+)\] FileLogger\(\): (.*)$)");
    const QStringList texts{"=== Wendlow Started ===", "Version: " WENDLOW_VERSION_STRING,
                            "Build: " WENDLOW_BUILD_NUMBER, "macOS: Simulated Desktop 15.0"};
    int firstLine = 0;
    for (int i = 0; i < 4; ++i) {
        const QRegularExpressionMatch m = banner.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(m.captured(2), texts[i]);
        // The first banner line sets the base and the other three must follow at +1, +2 and +3, so
        // the four banner statements in FileLogger.cpp have to stay on consecutive lines.
        if (i == 0) firstLine = m.captured(1).toInt();
        EXPECT_EQ(m.captured(1).toInt(), firstLine + i) << "banner lines come from consecutive source lines";
    }
    EXPECT_TRUE(lines[4].contains(QRegularExpression(R"(\] \[FileLoggerTest\.cpp:\d+\] TestBody\(\): Application launching\.\.\.$)")));
    EXPECT_TRUE(lines[5].endsWith("(): Shutdown complete"));
}

TEST_F(FileLoggerTest, TheBannerNamesTheSystemItRunsOn) {
    desktop().system.setOSName("Linux");
    desktop().system.setOSVersion("Debian GNU/Linux 12 (bookworm)", 15);
    WLOG(QStringLiteral("hello"));
    FileLogger::drain();
    const QStringList lines = linesOf(readFile(logPath()));
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[3].endsWith("FileLogger(): Linux: Debian GNU/Linux 12 (bookworm)")) << lines[3].toStdString();
}

// A line logged before the desktop is installed (Qt's own start-up warnings) opens the log.
TEST_F(FileLoggerTest, ABannerWrittenBeforeTheDesktopIsKnownStillNamesTheVersion) {
    // With no platform set, the writer has only the environment's folders to go by, so the log is
    // looked for there.
    const QString logs = wendlow::platform::UserFolders::fromEnvironment().logs;
    wendlow::platform::Platform::setCurrent(nullptr);
    WLOG(QStringLiteral("early"));
    // Must come before the platform is put back, so that the banner is really written while none
    // is set.
    FileLogger::drain();
    wendlow::platform::Platform::setCurrent(&env().platform());
    const QStringList lines = linesOf(readFile(logs + "/wendlow.log"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].endsWith("FileLogger(): Version: " WENDLOW_VERSION_STRING)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith("FileLogger(): Build: " WENDLOW_BUILD_NUMBER)) << lines[2].toStdString();
}

TEST_F(FileLoggerTest, IdenticalEntriesCollapseIntoARepeatLineStampedWithTheNextEntry) {
    // The five entries fall at 0, 0.25, 0.5, 0.75 and 1.0 s. The first is written and four are
    // held back as a count. The clock then stands at 1.25 s, and one more second gives the 2.250
    // stamp shared by the repeat line and "bye".
    auto writer = writtenWriter();
    for (int i = 0; i < 5; ++i) {
        logA(*writer, "hello");
        env().advance(0.25);
    }
    env().advance(1.0);
    logA(*writer, "bye");
    writer->waitUntilWritten();
    EXPECT_EQ(entryLines(), (QStringList{
                                "[2026-03-02 09:00:00.000] [Tracker.cpp:212] update(): hello",
                                "[2026-03-02 09:00:02.250] (last message repeated 4 more times)",
                                "[2026-03-02 09:00:02.250] [Tracker.cpp:212] update(): bye",
                            }));
}

TEST_F(FileLoggerTest, EntriesThatDifferInLineOrAreInterruptedAreWrittenEveryTime) {
    auto writer = writtenWriter();
    writer->enqueue("same", "Tracker.cpp", "update", 10);
    writer->enqueue("same", "Tracker.cpp", "update", 11);
    writer->enqueue("same", "Other.cpp", "update", 11);
    writer->enqueue("same", "Other.cpp", "other", 11);  // the function is not part of the signature
    writer->enqueue("other", "Other.cpp", "update", 11);
    // Only the entry just before is compared, so the same text is written in full again once
    // "other" has come between.
    writer->enqueue("same", "Other.cpp", "update", 11);
    writer->waitUntilWritten();
    const QStringList lines = entryLines();
    // Six entries give six lines: the fourth is only counted, and its place is taken by the repeat
    // line that "other" brings out.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[3].endsWith("(last message repeated 1 more times)"));
    EXPECT_TRUE(lines[5].endsWith("[Other.cpp:11] update(): same"));
}

TEST_F(FileLoggerTest, PendingRepeatsAtExitLeaveNoRepeatLine) {
    auto writer = writtenWriter();
    for (int i = 0; i < 3; ++i) logA(*writer, "tick");
    // Two repeats are still being counted here. Destroying the writer flushes the queue but drops
    // that count, so only the first "tick" is in the file.
    writer.reset();  // the writer's end writes what is queued
    EXPECT_EQ(entryLines(), QStringList{"[2026-03-02 09:00:00.000] [Tracker.cpp:212] update(): tick"});
}

TEST_F(FileLoggerTest, AnEntryPastTheLimitRotatesAndStartsAFreshFile) {
    // The line is 69 bytes long with its newline. A file of 1,999,931 bytes therefore ends at
    // exactly 2,000,000 and stays, while one byte more makes 2,000,001 and rotates.
    const QByteArray entry = "[2026-03-02 09:00:00.000] [Tracker.cpp:212] update(): over the limit\n";
    struct Case {
        qint64 sizeBefore;
        bool olderRotatedFile;
        bool rotates;
    };
    const Case cases[] = {
        {1'999'990, false, true},
        {1'999'990, true, true},  // an older generation is replaced
        {2'000'000 - entry.size(), false, false},  // landing exactly on the limit is still fine
        {2'000'000 - entry.size() + 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeBefore);
        // The writer of the previous case was destroyed at the end of its loop turn, so nothing is
        // using the folder when it is removed.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        if (c.olderRotatedFile) writeFile(rotatedPath(), "older generation\n");
        auto writer = writtenWriter();
        // Pad the file to the size wanted with one line of known length.
        logA(*writer, "probe");
        writer->waitUntilWritten();
        // Measures what the writer puts before a message, here 54 bytes, instead of fixing the
        // number in the test.
        const qint64 prefix = linesOf(readFile(logPath())).last().toUtf8().size() - 5;  // less "probe"
        // What is left for the message after the present content, the line's prefix and its
        // newline, so that the file ends at exactly sizeBefore.
        const qint64 padding = c.sizeBefore - QFileInfo(logPath()).size() - prefix - 1;
        logA(*writer, QString(int(padding), 'x'));
        writer->waitUntilWritten();
        ASSERT_EQ(QFileInfo(logPath()).size(), c.sizeBefore);

        logA(*writer, "over the limit");
        writer->waitUntilWritten();
        if (c.rotates) {
            // The fresh file holds the entry alone: the banner is not repeated after a rotation.
            EXPECT_EQ(readFile(logPath()), entry);
            const QByteArray rotated = readFile(rotatedPath());
            EXPECT_EQ(rotated.size(), c.sizeBefore);
            // Beginning with the banner shows that this is the file just rotated out and not the
            // "older generation" text.
            EXPECT_TRUE(rotated.startsWith("[2026-03-02 09:00:00.000] [FileLogger.cpp:"));
        } else {
            EXPECT_EQ(QFileInfo(logPath()).size(), 2'000'000);
            EXPECT_TRUE(readFile(logPath()).endsWith(entry));
            EXPECT_FALSE(QFile::exists(rotatedPath()));
        }
    }
}

TEST_F(FileLoggerTest, OversizedFilesAtStartAreTrimmedOrRotated) {
    struct Case {
        qint64 startSize;
        qint64 expectedKeptBytes;  // of the old file at the start of wendlow.log
        bool rotated;
    };
    const Case cases[] = {
        {3'000'000, 200'000, false},    // cut to its last 200,000 bytes before the banner
        {2'000'000, 0, true},           // not trimmed: the banner's first line rotates it
        {1'000'000, 1'000'000, false},  // small enough: appended to
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startSize);
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        const QByteArray old = numberedBytes(c.startSize);
        writeFile(logPath(), old);
        auto writer = writtenWriter();
        const QByteArray now = readFile(logPath());
        // In the rotated case no old bytes are expected, so this compares two empty arrays; the
        // check of the rotated file below covers the old content.
        EXPECT_EQ(now.left(c.expectedKeptBytes), old.right(c.expectedKeptBytes));
        EXPECT_TRUE(now.mid(c.expectedKeptBytes).startsWith("[2026-03-02 09:00:00.000] [FileLogger.cpp:"));
        EXPECT_EQ(linesOf(now.mid(c.expectedKeptBytes)).size(), 4);
        EXPECT_EQ(QFile::exists(rotatedPath()), c.rotated);
        if (c.rotated) {
            EXPECT_EQ(readFile(rotatedPath()), old);
        }
        // The temporary file used for trimming must not be left behind, whichever way the start
        // went.
        EXPECT_FALSE(QFile::exists(folder() + "/wendlow.trim.tmp"));
    }
}

TEST_F(FileLoggerTest, ALineLongerThanTheLimitStandsAloneAndTheNextRotatesAgain) {
    auto writer = writtenWriter();
    const QString huge(2'100'000, 'h');
    logA(*writer, huge);
    writer->waitUntilWritten();
    EXPECT_EQ(linesOf(readFile(logPath())).size(), 1);
    EXPECT_EQ(linesOf(readFile(rotatedPath())).size(), 4);  // the banner went to the older file
    // The file is already past the limit, so even a short line rotates it. The huge line then
    // replaces the banner as the older generation, since a single rotated file is kept.
    logA(*writer, "small");
    writer->waitUntilWritten();
    EXPECT_EQ(linesOf(readFile(logPath())), QStringList{"[2026-03-02 09:00:00.000] [Tracker.cpp:212] update(): small"});
    EXPECT_GT(readFile(rotatedPath()).size(), 2'000'000);
}

TEST_F(FileLoggerTest, ADeletedFileIsRecreatedByTheNextLine) {
    auto writer = writtenWriter();
    logA(*writer, "before");
    writer->waitUntilWritten();
    // On Unix a file removed while open can still be written to without a name, so the writer has
    // to notice the loss and create the file anew.
    ASSERT_TRUE(QFile::remove(logPath()));
    logA(*writer, "after");
    writer->waitUntilWritten();
    EXPECT_EQ(linesOf(readFile(logPath())), QStringList{"[2026-03-02 09:00:00.000] [Tracker.cpp:212] update(): after"});
}

TEST_F(FileLoggerTest, LinesFromManyThreadsAreAllWrittenInEachThreadsOrder) {
    FileLogger::Setup setup{folder(), "1", "1", "os", {}};
    auto writer = std::make_unique<FileLogger>(setup);
    constexpr int threads = 4, perThread = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                writer->enqueue(QStringLiteral("t%1 #%2").arg(t).arg(i), __FILE__, __func__, __LINE__);
        });
    // All threads are joined before the wait, so every entry is already queued when
    // waitUntilWritten() begins.
    for (std::thread& w : workers) w.join();
    writer->waitUntilWritten();
    const QStringList lines = entryLines();
    // Each text is unique, so nothing collapses and 4 × 500 entries give 2000 lines.
    ASSERT_EQ(lines.size(), threads * perThread);
    // Holds the number expected next from each thread. Threads may interleave freely, but each
    // one's own numbers must run 0, 1, 2 and so on without a gap.
    QList<int> next(threads, 0);
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = QRegularExpression(R"(t(\d) #(\d+)$)").match(line);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(m.captured(2).toInt(), next[m.captured(1).toInt()]++);
    }
}

}  // namespace
