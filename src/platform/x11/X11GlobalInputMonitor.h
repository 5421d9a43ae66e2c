#pragma once

#include "platform/GlobalInputMonitor.h"
#include "platform/Screens.h"
#include "platform/x11/X11Connection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRect>
#include <QSet>

#include <vector>

namespace wendlow::platform::x11 {

// Global input from XInput2 raw events on the root window, which arrive whoever holds a
// grab (the window manager moving a window included). Raw events carry no position, so the
// pointer is queried once per batch of events. Modifier changes come from the XKB state,
// window drags from the structure changes of the top-level frames while a button is held.
// Nothing is selected while nobody listens; raw key events only while somebody asks for
// keys. Key codes are never logged.
class X11GlobalInputMonitor final : public GlobalInputMonitor {
    Q_OBJECT
public:
    // Pointer positions and frames are reported in the logical coordinates of `screens`.
    X11GlobalInputMonitor(X11Connection* connection, const Screens* screens, QObject* parent = nullptr);
    ~X11GlobalInputMonitor() override;

    // False when the server lacks XInput 2.2: then nothing is ever delivered.
    bool available() const { return xiOpcode_ != 0; }
    // Milliseconds since the last key-down seen, none when none was seen.
    std::optional<qint64> msSinceLastKeyDown() const;
    // True while raw key events are selected.
    bool watchingKeys() const { return selectedXi_ & kKeyMask; }

protected:
    void listenTo(InputKinds kinds) override;

private:
    static constexpr quint32 kKeyMask = (1u << 13) | (1u << 14);  // raw key press and release
    // Raw input, modifier changes and frame moves of one batch, handled in the server's order
    // once the batch is read, so a modifier change never overtakes the keys around it.
    static constexpr int kFrameMoved = -1;
    static constexpr int kModifiersChanged = -2;
    struct Raw {
        int type;
        quint32 detail;  // key code or button; the frame for kFrameMoved; the modifiers for kModifiersChanged
        quint32 time;
        QRect frame;
    };
    void onEvent(const xcb_generic_event_t* e);
    void onBatch();
    void onFrame(xcb_window_t frame, const QRect& now);
    // Delivers `ev` with its position and frame taken from device pixels to logical ones.
    void send(GlobalInputEvent& ev);
    void emitDrag(DragPhase phase, quint32 time);
    xcb_window_t clientOf(xcb_window_t frame);
    void loadFrames();

    X11Connection* x_;
    const Screens* screens_;
    quint8 xiOpcode_ = 0;
    quint8 xkbEventBase_ = 0;
    bool hasXkb_ = false;
    quint32 selectedXi_ = 0;
    bool watchingModifiers_ = false;
    bool watchingFrames_ = false;

    std::vector<Raw> pending_;
    QSet<quint32> keysDown_;  // X keycodes held, while keys are watched
    quint32 buttons_ = 0;     // bit 0 left, bit 1 right, bit 2 middle
    quint32 modifiers_ = 0;
    QPointF location_;
    QElapsedTimer sinceKeyDown_;

    QHash<xcb_window_t, QRect> frames_;            // top-level frames' geometry, while drags are watched
    QHash<xcb_window_t, xcb_window_t> clients_;    // frame -> client window
    xcb_window_t dragFrame_ = XCB_NONE;
    xcb_window_t dragClient_ = XCB_NONE;
};

}  // namespace wendlow::platform::x11
