#include "platform/TextMetrics.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/SpacesOnDesktop.h"
#include "support/fakes/FakeSpacePickerLinks.h"
#include "views/common/Panel.h"
#include "views/switcher/SpacePickerModel.h"
#include "views/switcherpages/SpacePickerWindowController.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace wendlow;

namespace {

// One display with `count` Spaces, each named; every fourth name is long enough to wrap.
void seedSpaces(test::TestEnvironment& env, int count) {
    QString error;
    env.desktop().loadSeed(test::oneDisplaySeed(count, {0, 0, 1920, 1080}, {0, 25, 1920, 1055}), &error);
    env.desktop().input.setMouseLocation({900, 500});
    test::publishSpaces(env);
    static const char* words[] = {"Mail", "Design review", "Research", "Music", "Docs", "Build", "Chat", "Notes"};
    for (int i = 1; i <= count; ++i)
        SettingsManager::shared().setName(
            i % 4 == 0 ? QStringLiteral("%1 and a long reading list for the week number %2").arg(words[i % 8]).arg(i)
                       : QStringLiteral("%1 %2").arg(words[i % 8]).arg(i),
            100 + i);
}

// From the quick-switcher hotkey's action to the panel shown and key with its view built,
// with 4, 16 and 64 Spaces, full names off (0) and on (1), with the system font's metrics.
void BM_HotkeyToPanelShown(benchmark::State& state) {
    test::TestEnvironment env;
    platform::QtTextMetrics metrics;
    env.platform().textMetrics = &metrics;
    seedSpaces(env, int(state.range(0)));
    SettingsManager::shared().setFullSpaceNames(state.range(1) != 0);
    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    quint32 time = 1000;
    for (auto _ : state) {
        picker.toggle(time += 10);
        QCoreApplication::processEvents();
        env.runPending();
        benchmark::DoNotOptimize(picker.window()->isKey());
        state.PauseTiming();
        picker.toggle(time += 10);
        env.advance(0.3);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HotkeyToPanelShown)
    ->ArgsProduct({{4, 16, 64}, {0, 1}})
    ->ArgNames({"spaces", "fullNames"})
    ->Unit(benchmark::kMillisecond);

// Re-ranking the Spaces list for one keystroke while typing 10 characters, over 64 and 100
// Spaces: the search text grows by one character and the rows are computed again.
void BM_ReRankPerKeystroke(benchmark::State& state) {
    test::TestEnvironment env;
    seedSpaces(env, int(state.range(0)));
    auto links = std::make_shared<test::FakeSpacePickerLinks>();
    SpacePickerModel model(links, SpacePickerModel::Setup{600, true, QStringLiteral("A")});
    model.firstShown();
    const QString typed = QStringLiteral("research l");  // 10 characters
    int length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        model.setSearchText(typed.left(length));
        benchmark::DoNotOptimize(model.spaceRows());
    }
}
BENCHMARK(BM_ReRankPerKeystroke)->Arg(64)->Arg(100)->ArgName("spaces")->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- On a private Xvfb with openbox: the real app in a child process ----

#if defined(WENDLOW_HAVE_X11) && defined(WENDLOW_HAVE_XTEST) && defined(WENDLOW_APP_BINARY)
#include "X11BenchDesktop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <xcb/xtest.h>

namespace {

using wendlow::test::waitUntil;

// Key codes of Xvfb's default keyboard: Super_L and the digit 0.
constexpr quint8 kSuperL = 133, kDigit0 = 19;

struct AppOnX11 : wendlow::bench::X11BenchDesktop {
    QProcess app;
    QByteArray output;
    xcb_connection_t* player = nullptr;
    xcb_window_t root = XCB_NONE;

    AppOnX11() {
        if (!desktop) return;
        player = xcb_connect(session->display().toLatin1().constData(), nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(player)).data->root;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString dir = home.path();
        QDir().mkpath(dir + "/config/Wendlow");
        QDir().mkpath(dir + "/run");
        QFile settings(dir + "/config/Wendlow/com.corvalen.wendlow.json");
        if (settings.open(QIODevice::WriteOnly)) settings.write(R"({"hasCompletedOnboarding": {"t": "bool", "v": true}})");
        settings.close();
        env.insert("DISPLAY", session->display());
        env.insert("HOME", dir);
        env.insert("XDG_CONFIG_HOME", dir + "/config");
        env.insert("XDG_DATA_HOME", dir + "/data");
        env.insert("XDG_STATE_HOME", dir + "/state");
        env.insert("XDG_RUNTIME_DIR", dir + "/run");
        env.insert("WENDLOW_PLATFORM", "x11");
        env.insert("QT_QPA_PLATFORM", "xcb");
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&app, &QProcess::readyRead, [this] { output += app.readAll(); });
        app.start(WENDLOW_APP_BINARY, {});
        // The app traces its hotkeys into its log file.
        const auto registered = [path = dir + "/state/Wendlow/wendlow.log"] {
            QFile log(path);
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("Registered hotkey");
        };
        if (!waitUntil(registered, 10000)) error = "the app did not start";
        idle(1000);  // past the first-run check, which allows the switcher
    }
    ~AppOnX11() {
        app.terminate();
        app.waitForFinished(5000);
        if (player) xcb_disconnect(player);
    }
    static void idle(int ms) {
        QTimer tick;
        tick.start(10);
        waitUntil([] { return false; }, ms);
    }
    void key(quint8 code, bool press) {
        xcb_test_fake_input(player, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root, 0, 0, 0);
    }
    void chord() {
        key(kSuperL, true);
        key(kDigit0, true);
        key(kDigit0, false);
        key(kSuperL, false);
        xcb_flush(player);
    }
    bool panelActive() {
        auto& x = desktop->connection();
        x.dispatchPending();
        const quint32 w = x.cardinal(x.root(), x.ewmh()->_NET_ACTIVE_WINDOW).value_or(0);
        return w && x.cardinal(w, x.ewmh()->_NET_WM_PID) == quint32(app.processId());
    }
};

// From the chord entering the X server to the switcher's panel being the window manager's
// active window.
void BM_ChordToActivePanelOnX11(benchmark::State& state) {
    AppOnX11 w;
    if (!w.desktop || !w.error.isEmpty()) return state.SkipWithError(qPrintable(w.error));
    QTimer tick;
    tick.start(1);
    for (auto _ : state) {
        w.chord();
        if (!waitUntil([&] { return w.panelActive(); }, 5000)) return state.SkipWithError("no active panel");
        state.PauseTiming();
        w.chord();
        waitUntil([&] { return !w.panelActive(); }, 5000);
        AppOnX11::idle(400);  // past the close and its hand-back
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChordToActivePanelOnX11)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

}  // namespace
#endif
