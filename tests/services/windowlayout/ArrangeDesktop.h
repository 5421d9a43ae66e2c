/*
 * Builds the simulated desktop that the arranging tests share and the helpers that drive it. SetUp
 * seeds one screen; a test that needs more calls loadScreens again, which replaces the seed and
 * refreshes the Space tracker. Windows are then opened through the window control and arranged
 * through the shared tiling manager. Time is virtual: nothing that waits on the clock moves on
 * until a helper such as settle() or await() advances it, so a test must go through one of them
 * before it reads the result.
 */
#pragma once

#include "platform/sim/SimDesktop.h"
#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

namespace wendlow::test {

// A simulated desktop for arranging: screens of 1600 × 1000 side by side (display "D1", "D2",
// …, or without UUIDs), one current Space each, and apps 101… ("org.example.app1"…) with no
// windows. Windows are opened front-most, one by one.
class ArrangeTest : public WendlowTest {
protected:
    static constexpr int kApps = 8;

    void SetUp() override {
        WendlowTest::SetUp();
        loadScreens(1);
    }

    void loadScreens(int count, bool withUUIDs = true) {
        QJsonArray managed, screens, apps;
        for (int i = 0; i < count; ++i) {
            const QString uuid = withUUIDs ? QStringLiteral("D%1").arg(i + 1) : QString();
            // Space numbers are 4, 14, 24 and so on, so no two screens share one.
            const qint64 space = 4 + 10 * i;
            const QJsonObject current{{"ManagedSpaceID", space}, {"id64", space}, {"type", 0},
                                      {"uuid", QStringLiteral("S%1").arg(space)}};
            // Without UUIDs the display identifier is "Main" for each screen, and the screen entry
            // below has no "uuid" key at all.
            managed.append(QJsonObject{{"Display Identifier", withUUIDs ? uuid : QStringLiteral("Main")},
                                       {"Current Space", current},
                                       {"Spaces", QJsonArray{current}}});
            QJsonObject screen{{"displayID", i + 1},
                               {"frame", QJsonArray{1600 * i, 0, 1600, 1000}},
                               {"visibleFrame", QJsonArray{1600 * i, 0, 1600, 1000}},
                               {"main", i == 0},
                               {"name", QStringLiteral("Screen %1").arg(i + 1)}};
            if (withUUIDs) screen.insert("uuid", uuid);
            screens.append(screen);
        }
        for (int a = 1; a <= kApps; ++a)
            apps.append(QJsonObject{{"pid", 100 + a}, {"bundleID", bundle(a)}, {"name", QStringLiteral("App %1").arg(a)}});
        const QJsonObject seed{{"managedDisplaySpaces", managed}, {"screens", screens}, {"apps", apps},
                               {"windows", QJsonArray()}, {"mouse", QJsonArray{400, 300}}};
        QString error;
        // On failure this leaves loadScreens only; the calling test goes on.
        ASSERT_TRUE(desktop().loadSeed(QJsonDocument(seed).toJson(), &error)) << error.toStdString();
        // The tracker is refreshed after the seed is in, since it has to read the Spaces of the
        // new screens; pending callbacks then run so that tests start from a quiet state.
        SpaceTracker::shared().startTracking();
        SpaceTracker::shared().updateCurrentSpace();
        env().runPending();
    }

    static QString bundle(int app) { return QStringLiteral("org.example.app%1").arg(app); }
    platform::sim::SimWindowControl& control() { return desktop().windowControl; }
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    // Tiling running, with cells edge to edge and windows placed without animation.
    void startTilingWithoutGaps() {
        tiling().start();
        tiling().setGap(0);
        tiling().setAnimateArrange(false);
    }
    QList<LayoutDisplay> displays() { return LayoutDisplay::currentDisplays(); }
    // The visible frame equals the full frame in the seed, so screen 1 gives (1600, 0, 1600,
    // 1000). An index past the last display yields a default LayoutDisplay instead of an assert.
    QRectF workArea(int screen = 0) { return displays().value(screen).visibleFrame.rect(); }
    // Uses the manager's gap at the time of the call, so expected frames must be computed after
    // any setGap().
    QRectF cellFrame(const QRectF& unit, int screen = 0) { return gridCellFrame(unit, workArea(screen), tiling().gap()); }

    // Opens a window of app `app` in front of the others.
    TileWindow open(qint64 number, int app, const QRectF& bounds, const platform::sim::SimWindowTraits& traits = {}) {
        platform::sim::SimWindow w;
        w.number = number;
        // Process ids follow the seed, so `app` should lie in 1 to kApps for the window to belong
        // to a known app.
        w.pid = 100 + app;
        w.bounds = bounds;
        w.title = QStringLiteral("Window %1").arg(number);
        const platform::WindowHandle handle = control().openWindow(w, traits);
        // The bounds and title are a snapshot from opening; use frameOf() for where the window is
        // after arranging.
        return TileWindow{quint32(number), 100 + app, handle, bounds, w.title, bundle(app)};
    }
    // Reads the live frame through the handle; an empty rectangle means the control has no frame
    // for it.
    QRectF frameOf(const TileWindow& w) { return control().frame(w.element).value_or(QRectF()); }

    void arrange(const WindowGridLayout& layout, std::optional<QString> display, bool smart, bool keepGridOpen = false,
                 bool onlyIfNeeded = false) {
        tiling().arrange(layout, display, smart, keepGridOpen, onlyIfNeeded);
        settle();
    }
    void settle() {
        using namespace std::chrono_literals;
        // Callbacks already queued run first, even when the manager isn't busy, so work that was
        // only posted gets its chance to begin.
        env().clock().runPending();
        // At most 60000 steps of 5 ms, which is 300 seconds of virtual time, so a stuck command
        // fails the test instead of hanging it.
        for (int i = 0; i < 60000 && tiling().busy(); ++i) env().clock().advance(5ms);
        EXPECT_FALSE(tiling().busy()) << "the window command did not end";
    }
    // Runs detached work to its end on virtual time.
    template <typename T>
    T await(Async<T> work) {
        using namespace std::chrono_literals;
        std::optional<T> result;
        std::move(work).start([&](T value) { result = std::move(value); });
        for (int i = 0; i < 60000 && !result; ++i) env().clock().advance(5ms);
        EXPECT_TRUE(result) << "the work did not finish";
        // T must be default-constructible, because work that didn't finish yields T{} after the
        // failed expectation.
        return result.value_or(T{});
    }
    void awaitVoid(Async<void> work) {
        using namespace std::chrono_literals;
        bool done = false;
        std::move(work).start([&] { done = true; });
        for (int i = 0; i < 60000 && !done; ++i) env().clock().advance(5ms);
        EXPECT_TRUE(done) << "the work did not finish";
    }
    QStringList logged(const QString& prefix) {
        QStringList out;
        for (const QString& line : env().logLines())
            if (line.startsWith(prefix)) out.append(line);
        return out;
    }
};

}  // namespace wendlow::test
