// The usage tracker's costs with three years of twenty Spaces (ten apps each over the 30 days
// the app table keeps) in the SQLite record store the app uses: one idle tick, one 30 s
// booking (a few rows in one transaction), the start-up with that history, the range totals
// of a week, a month, a year and three years, the daily and weekly CSVs with apps, and a whole
// day of ticks in virtual time (which must leave the settings file as it was). Bytes written
// are counted through /proc/self/io.
#include "services/usage/UsageTracker.h"

#include "ProcessIo.h"
#include "platform/SqliteRecordStore.h"
#include "services/core/Shared.h"
#include "services/usage/UsageRecords.h"
#include "services/usage/UsageTrackerInternal.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <benchmark/benchmark.h>

using wendlow::UsageTracker;

namespace {

constexpr int kDays = 3 * 365;
constexpr int kSpaces = 20;
constexpr int kApps = 10;

// Three years of Space time and the last 30 days of app time, stored before the tracker starts.
void seedHistory(wendlow::platform::RecordStore& store) {
    wendlow::UsageRecords records(store);
    const QDate today(2026, 3, 2);
    records.transaction([&] {
        for (int d = 1; d <= kDays; ++d) {
            const QString day = UsageTracker::dayKey(QDateTime(today.addDays(-d), QTime(12, 0)));
            QMap<QString, wendlow::SpaceTimeEntry> spaces;
            QMap<QString, wendlow::AppTimes> apps;
            for (int s = 1; s <= kSpaces; ++s) {
                spaces[QString::number(s)] = {600 + s, 60 + d % 7};
                if (d <= 30)
                    for (int a = 0; a < kApps; ++a) {
                        const QString id = QStringLiteral("org.example.app%1").arg(a);
                        apps[QString::number(s)][id] = {id, QStringLiteral("App %1").arg(a), 100 + a};
                    }
            }
            records.putSpaceTimes(day, spaces);
            if (d <= 30) records.putAppDay(day, apps, UsageTracker::kAppDaysKept);
        }
        return true;
    });
}

struct World {
    wendlow::test::TestEnvironment env;
    std::unique_ptr<wendlow::platform::SqliteRecordStore> store;
    explicit World(bool start = true) {
        store = std::make_unique<wendlow::platform::SqliteRecordStore>(
            wendlow::platform::SqliteRecordStore::fileIn(env.platform().folders));
        env.platform().records = store.get();
        seedHistory(*store);
        if (!start) return;
        UsageTracker::shared().setIdleThreshold(1e9);
        UsageTracker::shared().initializeTracking(1);
        // Every Space has time and apps today, as after a busy day.
        for (int s = 2; s <= kSpaces; ++s) {
            UsageTracker::shared().onSpaceChanged(s - 1, s);
            env.advance(2);
        }
    }
    ~World() { wendlow::SharedRegistry::resetAll(); }
};

void BM_IdleTick(benchmark::State& state) {
    World w;
    for (auto _ : state) w.env.advance(1);  // one tick; a booking every 30th
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond)->Iterations(29);

// One booking: 30 s closed into today's rows, the apps and the running session, stored in
// one transaction; the 0.6 s after it cover any coalesced settings write (there is none).
void BM_BookingWithPersist(benchmark::State& state) {
    World w;
    qint64 written = 0;
    for (auto _ : state) {
        const qint64 before = wendlow::bench::bytesWritten();
        w.env.clock().setWallClock(w.env.clock().now().addSecs(30));
        UsageTracker::shared().flushCurrentTimeTracking();  // close 30 s and persist
        w.env.advance(0.6);
        written += wendlow::bench::bytesWritten() - before;
        state.PauseTiming();
        UsageTracker::shared().initializeTracking(1);
        UsageTracker::shared().onSpaceChanged(std::nullopt, 1);
        w.env.advance(0.2);
        state.ResumeTiming();
    }
    state.counters["bytes_written"] = benchmark::Counter(double(written), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BookingWithPersist)->Unit(benchmark::kMillisecond);

// The tracker's start with the whole history in the store.
void BM_StartWithHistory(benchmark::State& state) {
    World w(false);
    for (auto _ : state) {
        wendlow::SharedRegistry::resetAll();
        benchmark::DoNotOptimize(UsageTracker::shared().todayTimeBySpace());
    }
}
BENCHMARK(BM_StartWithHistory)->Unit(benchmark::kMillisecond);

// What the usage views ask for: the snapshot of the range's days and its totals.
void BM_Range(benchmark::State& state) {
    World w;
    const QDateTime to = w.env.clock().now(), from = to.addDays(-state.range(0) + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(UsageTracker::rangeData(UsageTracker::shared().rangeSnapshot(from, to), from, to));
}
BENCHMARK(BM_Range)->Arg(7)->Arg(31)->Arg(365)->Arg(kDays)->Unit(benchmark::kMillisecond);

void BM_TimeCSV(benchmark::State& state) {
    World w;
    const auto aggregation = state.range(0) ? wendlow::ExportAggregation::weekly : wendlow::ExportAggregation::daily;
    for (auto _ : state) benchmark::DoNotOptimize(UsageTracker::shared().generateTimeCSV(true, aggregation));
}
BENCHMARK(BM_TimeCSV)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

QByteArray settingsFileBytes(wendlow::test::TestEnvironment& env) {
    env.platform().defaults->flush();
    QFile f(env.platform().folders.preferences + QStringLiteral("/com.corvalen.wendlow.json"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_DayOfTicks(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        World w;
        const QByteArray settings = settingsFileBytes(w.env);
        const qint64 before = wendlow::bench::bytesWritten();
        state.ResumeTiming();
        w.env.advance(24 * 3600);  // 86,400 ticks, a close and persist every 30 s
        state.counters["bytes_written"] = double(wendlow::bench::bytesWritten() - before);
        state.PauseTiming();
        state.counters["settings_file_unchanged"] = settingsFileBytes(w.env) == settings ? 1 : 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DayOfTicks)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
