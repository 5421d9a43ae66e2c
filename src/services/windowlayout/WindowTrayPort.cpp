/*
 * Keeps one process-wide factory pointer: install() sets it, and shared() calls it on each request
 * or, while it is null, hands out a built-in tray whose methods do nothing.
 */
#include "services/windowlayout/WindowTrayPort.h"

namespace wendlow {

namespace {

class IdleWindowTray final : public WindowTrayPort {
public:
    bool active() const override { return false; }
    bool preparing() const override { return false; }
    bool restoring() const override { return false; }
    std::optional<platform::ScreenInfo> sessionScreen() const override { return std::nullopt; }
    void begin() override {}
    void finish(bool) override {}
    void recoverFromJournal() override {}
    void updateBackdropHoles() override {}
    void reshowHoverPreview() override {}
    std::optional<quint32> hoveredCardWindowID() const override { return std::nullopt; }
    void placeHoveredWindow(int) override {}
};

// A function-local static is initialised on first use, so install() also works while other static
// objects are still being set up.
WindowTrayPort::Factory& installedTrayFactory() {
    static WindowTrayPort::Factory factory = nullptr;
    return factory;
}

}  // namespace

void WindowTrayPort::install(Factory factory) { installedTrayFactory() = factory; }

WindowTrayPort& WindowTrayPort::shared() {
    // Looked up on every call, so a later install() takes effect from the next shared() on;
    // references to the idle tray handed out before stay valid.
    if (const Factory factory = installedTrayFactory()) return factory();
    static IdleWindowTray idle;
    return idle;
}

}  // namespace wendlow
