#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <deque>

namespace wendlow {

// The log file writer. Callers only take the time and queue the entry; one worker thread
// of the writer does all file work in queue order: it collapses runs of identical entries
// into a repeat line, keeps "wendlow.log" under 2,000,000 bytes by rotating it into
// "wendlow.1.log", shrinks an oversized file once before the first line of a run, and
// starts every run with a four-line banner. Nothing is ever reported to the caller.
class FileLogger {
public:
    struct Setup {
        QString folder;     // the log folder; created when missing
        QString version;    // the app's short version ("unknown" when it has none)
        QString build;      // the app's build number ("unknown" when it has none)
        QString osVersion;  // the OS's human-readable version string
        // Milliseconds since the epoch for each entry; the wall clock when empty. Called on
        // the logging thread, so it must be safe to call from any thread that logs.
        std::function<std::int64_t()> clock;
        QString osName = {};  // the OS's name, which heads its banner line ("Linux"); "OS" when empty
    };

    static constexpr std::int64_t maxBytes = 2'000'000;
    static constexpr std::int64_t trimKeepBytes = 200'000;
    static constexpr const char* fileName = "wendlow.log";
    static constexpr const char* rotatedFileName = "wendlow.1.log";
    static constexpr const char* trimFileName = "wendlow.trim.tmp";

    // The one log call of the app (through WLOG). `file` and `function` must be string
    // literals (__FILE__, __func__): the writer keeps the pointers until the line is written.
    static void log(const QString& message, const char* file, const char* function, int line);
    // Blocks until every line queued so far is written. Does nothing before the writer exists.
    static void drain();
    // Writes what is queued and ends the process-wide writer and its thread; the next line
    // logged starts a new one. Only where no other thread logs: before a fork, so that the
    // child holds none of the writer's locks and has a writer of its own.
    static void closeShared();
    // The process-wide writer, created on first use from the current platform's log folder
    // and system facts (or the environment's folders when no platform is installed).
    static FileLogger& shared();

    // Prepares the folder and queues the banner, stamped now.
    explicit FileLogger(Setup setup);
    // Writes what is still queued, then stops the worker.
    ~FileLogger();
    FileLogger(const FileLogger&) = delete;
    FileLogger& operator=(const FileLogger&) = delete;

    // Queues one entry; `file` is a path (reduced to its last component here).
    void enqueue(const QString& message, const char* file, const char* function, int line);
    void waitUntilWritten();

    QString logFilePath() const { return folder_ + '/' + fileName; }
    QString rotatedFilePath() const { return folder_ + '/' + rotatedFileName; }

private:
    struct Entry {
        QString message;
        const char* file;
        const char* function;
        int line;
        std::int64_t ms;
    };

    void push(Entry entry);
    void run();
    // Worker thread only from here on.
    void writeEntry(const Entry& entry);
    void write(const QByteArray& line);
    void trimIfNeeded();
    QByteArray timestamp(std::int64_t ms);

    QString folder_;
    std::function<std::int64_t()> clock_;
    QByteArray logPath_, rotatedPath_, trimPath_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Entry> pending_;
    std::uint64_t queued_ = 0;
    std::uint64_t written_ = 0;
    bool stopping_ = false;
    bool workerSleeping_ = false;

    // Worker state.
    std::int64_t currentBytes_ = 0;
    std::optional<QByteArray> lastMessage_;
    std::int64_t repeatCount_ = 0;
    std::int64_t cachedSecond_ = INT64_MIN;
    QByteArray cachedSecondText_;

    std::thread thread_;
};

}  // namespace wendlow
