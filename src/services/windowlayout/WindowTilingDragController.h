#pragma once

#include "platform/Platform.h"

#include <QObject>

namespace wendlow {

// The drag-to-tile controller that owns the on-screen grid. This holds what the global
// hotkeys touch; the drag detection and grid come with their own feature.
class WindowTilingDragController : public QObject {
    Q_OBJECT
public:
    static WindowTilingDragController& shared();
    explicit WindowTilingDragController(platform::Platform& platform, QObject* parent = nullptr);

    // A lone Command tap waiting to be taken as a grid gesture; every global hotkey event
    // clears it before it is dispatched.
    bool commandTapPending = false;

private:
    platform::Platform& platform_;
};

}  // namespace wendlow
