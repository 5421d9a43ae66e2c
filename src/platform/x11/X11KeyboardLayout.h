#pragma once

#include "platform/KeyboardLayout.h"
#include "platform/x11/X11Connection.h"

#include <chrono>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace wendlow::platform::x11 {

// Key names from the server's current keymap and layout group through xkbcommon. The
// keymap is reloaded a moment after XKB new-keyboard and map notifications; a change of the
// layout group or of the keymap raises layoutChanged. Reading the keymap takes several round
// trips and a compile, so it is read at start() or at the first question, whichever comes
// first, not when the layout is made: the app's start does not wait for it before its icon shows.
class X11KeyboardLayout final : public KeyboardLayout {
    Q_OBJECT
public:
    // How long a keymap is read after the server says it changed. It says so each time
    // another keyboard types than the one before, just ahead of that keyboard's first key: a
    // read takes a dozen round trips, and the panel that key opens is mapped and drawn first.
    static constexpr std::chrono::milliseconds kReadDelay{250};

    explicit X11KeyboardLayout(X11Connection* connection, QObject* parent = nullptr);
    ~X11KeyboardLayout() override;
    // Reads the keymap and follows its changes from now on; runs once.
    void start() const;

    QString translate(quint16 keyCode) const override;
    QString currentLayoutID() const override;
    // From the root's _XKB_RULES_NAMES: the layout list's entry for the current group.
    QString currentLayoutCode() const override;

private:
    bool reload() const;
    void reloadSoon();
    void onEvent(const xcb_generic_event_t* e);
    quint32 currentGroup() const;

    X11Connection* x_;
    // Made by start(), which the const questions run too.
    mutable bool started_ = false;
    mutable xkb_context* context_ = nullptr;
    mutable xkb_keymap* keymap_ = nullptr;
    mutable xkb_state* state_ = nullptr;
    mutable qint32 device_ = -1;
    mutable int eventBase_ = -1;
    bool reloadQueued_ = false;
};

}  // namespace wendlow::platform::x11
