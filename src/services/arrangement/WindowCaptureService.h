#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/WindowLayout.h"

#include <QString>

#include <optional>
#include <variant>

namespace wendlow {

// Why a capture gave no layout.
enum class WindowLayoutError { accessibilityPermissionMissing, captureFailed };

// The user-facing description of the error.
QString description(WindowLayoutError error);

// A snapshot of the visible windows of every other app, the content of a saved workspace.
// The window server's list decides which windows are taken and their frames; window control
// adds the state of the windows it can match. Keeps nothing between calls; may run off the
// main thread (saving a workspace runs it on the window mover's queue).
class WindowCaptureService {
public:
    using Result = std::variant<WindowLayout, WindowLayoutError>;

    explicit WindowCaptureService(platform::Platform& platform) : platform_(platform) {}

    // The layout (at least one app with at least one window), or why there is none. Reads
    // the current displays itself.
    Result captureLayout() const;
    // The same with the displays already read (on the main thread).
    Result captureLayout(const QList<LayoutDisplay>& displays) const;

    // One usable entry of the window list, held only during a capture.
    struct VisibleWindowRecord {
        qint64 offset = 0;  // position in the whole window list, front to back
        quint32 windowID = 0;
        qint64 pid = 0;
        QRectF frame;
        QString title;
    };

private:
    platform::Platform& platform_;
};

}  // namespace wendlow
