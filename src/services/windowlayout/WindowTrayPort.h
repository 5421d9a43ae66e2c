#pragma once

#include "platform/Platform.h"

#include <QtGlobal>

#include <optional>

namespace wendlow {

// What the tiling manager and the drag controller ask of the side tray, which lives in a module
// above them. The tray installs a factory for itself; shared() creates it on first use through
// that factory, as the tray's own shared() does. Without one installed, shared() answers an idle
// tray that does nothing, so the window layer works on its own.
class WindowTrayPort {
public:
    virtual ~WindowTrayPort() = default;

    virtual bool active() const = 0;
    virtual bool preparing() const = 0;
    virtual bool restoring() const = 0;
    // The screen whose frame is the session's, if it is still there.
    virtual std::optional<platform::ScreenInfo> sessionScreen() const = 0;
    virtual void begin() = 0;
    virtual void finish(bool expand) = 0;
    virtual void recoverFromJournal() = 0;
    virtual void updateBackdropHoles() = 0;
    virtual void reshowHoverPreview() = 0;
    virtual std::optional<quint32> hoveredCardWindowID() const = 0;
    virtual void placeHoveredWindow(int index) = 0;

    using Factory = WindowTrayPort& (*)();
    // Sets how the tray is reached; the factory returns the tray's shared instance.
    static void install(Factory factory);
    static WindowTrayPort& shared();
};

}  // namespace wendlow
