// Global input on a private Xvfb with openbox: the time from an input event entering the X
// server (played through XTEST by another client) to the monitor's subscriber, and what
// the same input costs the app while nobody subscribes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#if defined(WENDLOW_HAVE_X11) && defined(WENDLOW_HAVE_XTEST)
#include "X11BenchDesktop.h"

#include <xcb/xtest.h>

namespace {

using wendlow::platform::GlobalInputEvent;
using wendlow::test::waitUntil;
namespace InputKind = wendlow::platform::InputKind;

struct World : wendlow::bench::X11BenchDesktop {
    xcb_connection_t* player = nullptr;  // the "device"
    xcb_window_t root = XCB_NONE;
    int eventsSeen = 0;

    World() {
        if (!desktop) return;
        player = xcb_connect(session->display().toLatin1().constData(), nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(player)).data->root;
        // Every event the app's connection reads, whatever it is.
        QObject::connect(&desktop->connection(), &wendlow::platform::x11::X11Connection::event,
                         [this](const xcb_generic_event_t*) { ++eventsSeen; });
    }
    ~World() {
        if (player) xcb_disconnect(player);
    }
    void move(int x, int y) {
        xcb_test_fake_input(player, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, qint16(x), qint16(y), 0);
        xcb_flush(player);
    }
    // Waits until the server has handled everything the player sent.
    void syncPlayer() { free(xcb_get_input_focus_reply(player, xcb_get_input_focus(player), nullptr)); }
};

World& world() {
    static World w;
    return w;
}

void BM_MotionFromServerToSubscriber(benchmark::State& state) {
    World& w = world();
    if (!w.desktop) return state.SkipWithError(qPrintable(w.error));
    int delivered = 0;
    auto& monitor = w.desktop->globalInput();
    const auto id = monitor.subscribe(InputKind::Motion, [&](const GlobalInputEvent&) { ++delivered; });
    int x = 100;
    for (auto _ : state) {
        const int before = delivered;
        x = x == 100 ? 101 : 100;
        w.move(x, 100);
        if (!waitUntil([&] { return delivered > before; }, 5000)) return state.SkipWithError("no event arrived");
    }
    monitor.unsubscribe(id);
}
BENCHMARK(BM_MotionFromServerToSubscriber)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// With nobody subscribed the same input reaches the app not at all: the counter says how
// many X events the app read per motion, the time is the player's own round trip.
void BM_MotionWithNoSubscriber(benchmark::State& state) {
    World& w = world();
    if (!w.desktop) return state.SkipWithError(qPrintable(w.error));
    w.desktop->connection().dispatchPending();
    const int seenBefore = w.eventsSeen;
    int x = 100;
    for (auto _ : state) {
        x = x == 100 ? 101 : 100;
        w.move(x, 100);
        w.syncPlayer();
    }
    w.desktop->connection().serverTime();
    w.desktop->connection().dispatchPending();
    QCoreApplication::processEvents();
    // The one property change that serverTime() itself causes is not input.
    state.counters["appEventsPerMotion"] =
        benchmark::Counter(double(std::max(0, w.eventsSeen - seenBefore - 1)) / double(state.iterations()));
}
BENCHMARK(BM_MotionWithNoSubscriber)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
#endif
