/*
 * Records how the tiling services are driven, so that a test can check the order of calls across
 * all three of them. installTilingDoubles builds the doubles over the current platform and one
 * log. Only the drag controller's start, showArrangementMask and hidePlacementIndicator and the
 * tray's finish go on to the real bodies; the tray's begin just sets the active state, and the
 * other overrides stop after recording.
 */
#pragma once

#include "services/core/Shared.h"
#include "services/windowlayout/WindowAutoPlacer.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"

#include <QStringList>

namespace wendlow::test {

// Stand in for the drag controller, the side tray and the automatic placer; each records
// every call by name into one shared list, oldest first, then does what the real one does.
struct TilingCallLog {
    // The doubles hold the log by reference, so it has to outlive them.
    QStringList calls;
};

class FakeWindowTilingDragController : public WindowTilingDragController {
public:
    FakeWindowTilingDragController(platform::Platform& platform, TilingCallLog& log)
        : WindowTilingDragController(platform), log_(log) {}
    // Recorded before the real start, so calls that start makes to other overrides follow this
    // line.
    void start() override { record("drag.start"); WindowTilingDragController::start(); }
    // From here to updateGridPanels the calls are only recorded; the base class's work for them
    // does not run.
    void gridStateChanged() override { record("drag.gridStateChanged"); }
    void layoutChanged() override { record("drag.layoutChanged"); }
    void destinationChanged() override { record("drag.destinationChanged"); }
    void refreshGridStyle() override { record("drag.refreshGridStyle"); }
    void reset() override { record("drag.reset"); }
    void updateGridPanels() override { record("drag.updateGridPanels"); }
    void showArrangementMask(const QRectF& over) override {
        record("drag.showArrangementMask");
        WindowTilingDragController::showArrangementMask(over);
    }
    void hidePlacementIndicator() override {
        record("drag.hidePlacementIndicator");
        WindowTilingDragController::hidePlacementIndicator();
    }

private:
    void record(const char* call) { log_.calls << QString::fromLatin1(call); }
    TilingCallLog& log_;
};

class FakeWindowSideTray : public WindowSideTray {
public:
    FakeWindowSideTray(platform::Platform& platform, TilingCallLog& log) : WindowSideTray(platform), log_(log) {}
    void begin() override {
        // Sets the active state directly in place of the real begin, whose other effects are left
        // out.
        log_.calls << QStringLiteral("tray.begin");
        setActive(true);
    }
    // The flag is spelled out as "tray.finish:expand" or "tray.finish:keep". The real finish then
    // runs on a tray whose real begin did not.
    void finish(bool expand) override {
        log_.calls << QStringLiteral("tray.finish:%1").arg(expand ? "expand" : "keep");
        WindowSideTray::finish(expand);
    }
    void recoverFromJournal() override { log_.calls << QStringLiteral("tray.recoverFromJournal"); }

private:
    TilingCallLog& log_;
};

// Neither override reaches the base class, so a test sees the request to start or refresh without
// the placer acting on it.
class FakeWindowAutoPlacer : public WindowAutoPlacer {
public:
    FakeWindowAutoPlacer(platform::Platform& platform, TilingCallLog& log) : WindowAutoPlacer(platform), log_(log) {}
    void start() override { log_.calls << QStringLiteral("placer.start"); }
    void refresh() override { log_.calls << QStringLiteral("placer.refresh"); }

private:
    TilingCallLog& log_;
};

// Makes the three doubles the shared objects, recording into `log`.
inline void installTilingDoubles(TilingCallLog& log) {
    platform::Platform& p = platform::Platform::current();
    installShared<WindowTilingDragController>(new FakeWindowTilingDragController(p, log));
    installShared<WindowSideTray>(new FakeWindowSideTray(p, log));
    installShared<WindowAutoPlacer>(new FakeWindowAutoPlacer(p, log));
}

}  // namespace wendlow::test
