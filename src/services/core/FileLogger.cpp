/*
 * Moves log lines from the calling threads to disk through one queue. log() finds or creates the
 * process-wide writer, enqueue() stamps the entry and push() appends it; run() takes the queue in
 * batches and gives each entry to writeEntry(), which formats it for write(). mutex_ covers the
 * queue, its two counters and the flags, while the size, repeat and timestamp state belongs to the
 * worker and needs no lock.
 */
#include "services/core/FileLogger.h"

#include "platform/Platform.h"
#include "services/core/Shared.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wendlow {

namespace {

std::mutex g_sharedMutex;
std::atomic<FileLogger*> g_shared{nullptr};

// Returns a pointer into `path`, not a copy, so it stays valid as long as the literal does:
// "/a/b.cpp" gives "b.cpp".
const char* lastPathComponent(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Writes all of `bytes` to `fd`; false on any error.
bool writeAll(int fd, const char* data, qsizetype size) {
    // write() may take fewer bytes than asked, so the loop moves past what was taken; a call
    // interrupted by a signal is tried again.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

std::optional<std::int64_t> fileSize(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return std::nullopt;
    return std::int64_t(st.st_size);
}

// Uses the platform's facts where they exist. A platform without system facts keeps the built-in
// version and build, empty values become "unknown", and an empty OS version falls back to Qt's
// product name.
FileLogger::Setup setupFromPlatform() {
    FileLogger::Setup setup;
    // A line logged before the desktop is known (a warning of Qt's start, say) still opens the
    // log with the version this program was built as.
    setup.version = QStringLiteral(WENDLOW_VERSION_STRING);
    setup.build = QStringLiteral(WENDLOW_BUILD_NUMBER);
    if (platform::Platform::hasCurrent()) {
        const platform::Platform& p = platform::Platform::current();
        setup.folder = p.folders.logs;
        if (p.system) {
            setup.version = p.system->appVersion().value_or(QStringLiteral("unknown"));
            setup.build = p.system->buildVersion().value_or(QStringLiteral("unknown"));
            setup.osName = p.system->osName();
            setup.osVersion = p.system->osVersionString();
        }
    } else {
        setup.folder = platform::UserFolders::fromEnvironment().logs;
    }
    if (setup.version.isEmpty()) setup.version = QStringLiteral("unknown");
    if (setup.build.isEmpty()) setup.build = QStringLiteral("unknown");
    if (setup.osVersion.isEmpty()) setup.osVersion = QSysInfo::prettyProductName();
    return setup;
}

}  // namespace

void FileLogger::log(const QString& message, const char* file, const char* function, int line) {
    shared().enqueue(message, file, function, line);
}

void FileLogger::drain() {
    // Reads the pointer instead of calling shared(), which would create a writer just to drain it.
    if (FileLogger* logger = g_shared.load(std::memory_order_acquire)) logger->waitUntilWritten();
}

void FileLogger::closeShared() {
    std::lock_guard lock(g_sharedMutex);
    // The destructor joins the worker while the mutex is held, so a shared() call that finds no
    // writer waits here until the old worker has finished with the file.
    delete g_shared.exchange(nullptr, std::memory_order_acq_rel);
}

FileLogger& FileLogger::shared() {
    if (FileLogger* logger = g_shared.load(std::memory_order_acquire)) return *logger;
    std::lock_guard lock(g_sharedMutex);
    // Checked again under the lock, since another thread may have created the writer in between.
    // The release store pairs with the acquire loads, so whoever sees the pointer sees a fully
    // built writer.
    if (FileLogger* logger = g_shared.load(std::memory_order_acquire)) return *logger;
    auto* logger = new FileLogger(setupFromPlatform());
    g_shared.store(logger, std::memory_order_release);
    // The app never resets; tests start each case with a writer in their own folder.
    SharedRegistry::add([] { delete g_shared.exchange(nullptr, std::memory_order_acq_rel); });
    return *logger;
}

FileLogger::FileLogger(Setup setup) : folder_(std::move(setup.folder)), clock_(std::move(setup.clock)) {
    if (!clock_) clock_ = [] { return std::int64_t(QDateTime::currentMSecsSinceEpoch()); };
    // `setup.folder` has been moved from by now; the paths come from folder_ and are encoded once
    // for the system calls.
    logPath_ = QFile::encodeName(logFilePath());
    rotatedPath_ = QFile::encodeName(rotatedFilePath());
    trimPath_ = QFile::encodeName(folder_ + '/' + trimFileName);
    QDir().mkpath(folder_);  // failure shows as lost lines only

    const std::int64_t now = clock_();
    const char* file = lastPathComponent(__FILE__);
    const QString os = setup.osName.isEmpty() ? QStringLiteral("OS") : setup.osName;
    // The banner comes first, stamped with the writer's creation, on four consecutive lines.
    push({QStringLiteral("=== Wendlow Started ==="), file, __func__, __LINE__, now});
    push({QStringLiteral("Version: ") + setup.version, file, __func__, __LINE__, now});
    push({QStringLiteral("Build: ") + setup.build, file, __func__, __LINE__, now});
    push({os + QStringLiteral(": ") + setup.osVersion, file, __func__, __LINE__, now});

    // Started last: the worker reads the paths without a lock, and the banner is already ahead of
    // any other entry.
    thread_ = std::thread([this] { run(); });
}

FileLogger::~FileLogger() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // falling asleep.
        stopping_ = true;
        workerSleeping_ = false;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void FileLogger::enqueue(const QString& message, const char* file, const char* function, int line) {
    push({message, lastPathComponent(file), function, line, clock_()});
}

void FileLogger::push(Entry entry) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(entry));
        ++queued_;
        // A busy worker finds the entry on its next round; only a sleeping one needs a wake-up.
        wake = workerSleeping_;
        // Cleared at once so that a burst sends one wake-up: of three entries pushed before the
        // sleeping worker runs, only the first notifies.
        workerSleeping_ = false;
    }
    if (wake) wake_.notify_one();
}

void FileLogger::waitUntilWritten() {
    std::unique_lock lock(mutex_);
    // The target is fixed at the call: with queued_ at 10 the wait ends once written_ reaches 10,
    // even if other threads keep logging.
    const std::uint64_t target = queued_;
    idle_.wait(lock, [&] { return written_ >= target; });
}

void FileLogger::run() {
    pthread_setname_np(pthread_self(), "wendlow.logger");
    std::deque<Entry> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // wait() can return without a notification, so the condition is tested again and the
            // flag set anew before each sleep.
            while (!stopping_ && pending_.empty()) {
                workerSleeping_ = true;
                wake_.wait(lock);
            }
            workerSleeping_ = false;
            if (pending_.empty()) return;  // stopping, and everything is written
            // Swapping empties the queue in one step, so the file work runs without the mutex and
            // callers do not wait for the disk.
            batch.swap(pending_);
        }
        for (const Entry& entry : batch) writeEntry(entry);
        {
            std::lock_guard lock(mutex_);
            // Collapsed repeats and failed writes count too; otherwise waitUntilWritten() would
            // not reach its target.
            written_ += batch.size();
        }
        idle_.notify_all();
        batch.clear();
    }
}

void FileLogger::writeEntry(const Entry& entry) {
    // Zero means nothing has been written yet in this run. From then on the size is counted in
    // memory rather than asked of the file system.
    if (currentBytes_ == 0) {
        trimIfNeeded();
        currentBytes_ = fileSize(logPath_).value_or(0);
    }
    const QByteArray lineNumber = QByteArray::number(entry.line);
    const QByteArray message = entry.message.toUtf8();
    QByteArray signature;
    signature.reserve(qsizetype(std::strlen(entry.file)) + lineNumber.size() + message.size() + 2);
    signature.append(entry.file).append(':').append(lineNumber).append(' ').append(message);
    // Compares file name, line and text, not time. Three equal entries write one line, and the
    // next different entry first writes "repeated 2 more times" under its own timestamp.
    if (lastMessage_ && *lastMessage_ == signature) {
        ++repeatCount_;
        return;
    }
    const QByteArray stamp = timestamp(entry.ms);
    if (repeatCount_ > 0) {
        write("[" + stamp + "] (last message repeated " + QByteArray::number(repeatCount_) + " more times)\n");
        repeatCount_ = 0;
    }
    lastMessage_ = std::move(signature);
    QByteArray text;
    text.reserve(stamp.size() + message.size() + 64);
    text.append('[').append(stamp).append("] [").append(entry.file).append(':').append(lineNumber).append("] ");
    text.append(entry.function).append("(): ").append(message).append('\n');
    write(text);
}

void FileLogger::write(const QByteArray& line) {
    const std::int64_t size = line.size();
    // Tested before writing: at 1,999,950 bytes an 80-byte line would make 2,000,030, so the file
    // is rotated first and the count restarts at 80.
    if (currentBytes_ + size > maxBytes) {
        // rename() replaces an older rotated file in one step; errors are ignored.
        ::rename(logPath_.constData(), rotatedPath_.constData());
        currentBytes_ = 0;
    }
    // Opened for each line, so a log that was just rotated away or deleted is created again by the
    // second open.
    int fd = ::open(logPath_.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) fd = ::open(logPath_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeAll(fd, line.constData(), line.size());
        ::close(fd);
    }
    currentBytes_ += size;
}

void FileLogger::trimIfNeeded() {
    const std::optional<std::int64_t> size = fileSize(logPath_);
    if (!size || *size <= maxBytes) return;
    const int in = ::open(logPath_.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    QByteArray tail(trimKeepBytes, Qt::Uninitialized);
    qsizetype got = 0;
    // Keeps the end of the file: at 2,500,000 bytes reading starts at 2,300,000. The size check
    // above keeps this offset positive.
    bool ok = ::lseek(in, *size - trimKeepBytes, SEEK_SET) >= 0;
    while (ok && got < tail.size()) {
        const ssize_t n = ::read(in, tail.data() + got, size_t(tail.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;  // a failed read must not replace the file with a partial tail
        if (n <= 0) break;
        got += n;
    }
    ::close(in);
    if (!ok) return;
    tail.truncate(got);
    const int out = ::open(trimPath_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return;
    ok = writeAll(out, tail.constData(), tail.size());
    ::close(out);
    // The log is replaced only after the whole tail is written, and in one step; until then the
    // old file stays as it was.
    if (ok) ::rename(trimPath_.constData(), logPath_.constData());
}

QByteArray FileLogger::timestamp(std::int64_t ms) {
    // Formatted by hand so that neither the user's locale nor Qt's date code is involved;
    // the date and time part is reused while the second stays the same.
    std::int64_t second = ms / 1000;
    int millis = int(ms % 1000);
    // Division rounds toward zero, so times before the epoch need a borrow: -1 ms gives second 0
    // and -1, corrected to second -1 and 999.
    if (millis < 0) millis += 1000, --second;
    if (second != cachedSecond_) {
        const std::time_t t = std::time_t(second);
        std::tm local{};
        localtime_r(&t, &local);
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        cachedSecond_ = second;
        cachedSecondText_ = text;
    }
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", millis);
    return cachedSecondText_ + fraction;
}

}  // namespace wendlow
