// The usage tracker's costs with three years of twenty Spaces: one idle tick, one 30 s
// booking with its persist (the whole settings file is rewritten), the range totals over
// three years, the daily and weekly CSVs with apps, and a whole day of ticks in virtual time.
#include "services/usage/UsageTracker.h"

#include "services/core/Shared.h"
#include "services/usage/UsageTrackerInternal.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

using wendlow::UsageTracker;

namespace {

constexpr int kDays = 3 * 365;
constexpr int kSpaces = 20;

// Three years of Space time and the last 30 days of app time, stored before the tracker starts.
void seedHistory(wendlow::platform::Defaults& defaults) {
    wendlow::SpaceTimeTable spaces;
    wendlow::AppTimeTable apps;
    const QDate today(2026, 3, 2);
    for (int d = 1; d <= kDays; ++d) {
        const QString day = UsageTracker::dayKey(QDateTime(today.addDays(-d), QTime(12, 0)));
        for (int s = 1; s <= kSpaces; ++s) {
            spaces[day][QString::number(s)] = {600 + s, 60 + d % 7};
            if (d <= 30)
                for (int a = 0; a < 5; ++a) {
                    const QString id = QStringLiteral("org.example.app%1").arg(a);
                    apps[day][QString::number(s)][id] = {id, QStringLiteral("App %1").arg(a), 100 + a};
                }
        }
    }
    defaults.setValue(wendlow::usage_detail::kTimeBySpaceDaily, wendlow::usage_detail::compact(wendlow::spaceTimeTableToJson(spaces)));
    defaults.setValue(wendlow::usage_detail::kAppTimeBySpaceDaily, wendlow::usage_detail::compact(wendlow::appTimeTableToJson(apps)));
}

struct World {
    wendlow::test::TestEnvironment env;
    World() {
        seedHistory(env.defaults());
        UsageTracker::shared().setIdleThreshold(1e9);
        UsageTracker::shared().initializeTracking(1);
    }
};

void BM_IdleTick(benchmark::State& state) {
    World w;
    for (auto _ : state) w.env.advance(1);  // one tick; a booking every 30th
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond)->Iterations(29);

// The booking sets the stored tables; the settings file follows 0.5 s later as one coalesced
// write, which is timed too, since that is where a persist costs.
void BM_BookingWithPersist(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        w.env.clock().setWallClock(w.env.clock().now().addSecs(30));
        UsageTracker::shared().flushCurrentTimeTracking();  // close 30 s and persist
        w.env.advance(0.6);  // the coalesced write of the whole settings file
        state.PauseTiming();
        UsageTracker::shared().initializeTracking(1);
        UsageTracker::shared().onSpaceChanged(std::nullopt, 1);
        w.env.advance(0.2);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BookingWithPersist)->Unit(benchmark::kMillisecond);

void BM_RangeOverThreeYears(benchmark::State& state) {
    World w;
    const UsageTracker::RangeSnapshot snapshot = UsageTracker::shared().rangeSnapshot();
    const QDateTime to = w.env.clock().now(), from = to.addDays(-kDays);
    for (auto _ : state) benchmark::DoNotOptimize(UsageTracker::rangeData(snapshot, from, to));
}
BENCHMARK(BM_RangeOverThreeYears)->Unit(benchmark::kMillisecond);

void BM_TimeCSV(benchmark::State& state) {
    World w;
    const auto aggregation = state.range(0) ? wendlow::ExportAggregation::weekly : wendlow::ExportAggregation::daily;
    for (auto _ : state) benchmark::DoNotOptimize(UsageTracker::shared().generateTimeCSV(true, aggregation));
}
BENCHMARK(BM_TimeCSV)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DayOfTicks(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        World w;
        state.ResumeTiming();
        w.env.advance(24 * 3600);  // 86,400 ticks, a close and persist every 30 s
    }
}
BENCHMARK(BM_DayOfTicks)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
