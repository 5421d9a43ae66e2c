#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWindow>

#include <functional>
#include <vector>

namespace wendlow::platform {

// The kinds of global input a subscriber can ask for; a mask of them is `InputKinds`.
namespace InputKind {
inline constexpr quint32 ButtonDown = 1u << 0;
inline constexpr quint32 ButtonUp = 1u << 1;
inline constexpr quint32 Motion = 1u << 2;            // the pointer moved with no button held
inline constexpr quint32 DragMotion = 1u << 3;        // the pointer moved with a button held
inline constexpr quint32 ModifiersChanged = 1u << 4;
inline constexpr quint32 KeyDown = 1u << 5;
inline constexpr quint32 KeyUp = 1u << 6;
inline constexpr quint32 WindowDrag = 1u << 7;        // a top-level window is being dragged
inline constexpr quint32 Keys = KeyDown | KeyUp;
inline constexpr quint32 All = (1u << 8) - 1;
}  // namespace InputKind
using InputKinds = quint32;

enum class MouseButton { Left = 1, Right = 2, Middle = 3, Other = 4 };
enum class DragPhase { Began, Moved, Ended };

// One event of global input. Only the members of its kind are meaningful; location,
// buttons and modifiers are always filled.
struct GlobalInputEvent {
    quint32 kind = 0;            // one InputKind
    QPointF location;            // the pointer, global coordinates
    quint32 buttons = 0;         // buttons held after the event: bit 0 left, bit 1 right, bit 2 middle
    quint32 modifiers = 0;       // the stored modifier mask
    quint32 time = 0;            // the server's time of the event in ms, 0 when unknown
    MouseButton button = MouseButton::Left;  // ButtonDown, ButtonUp
    quint16 keyCode = 0;         // KeyDown, KeyUp: the virtual key code (never text)
    bool isRepeat = false;       // KeyDown: auto-repeat of a held key
    quint64 window = 0;          // WindowDrag: the dragged window (its client window)
    QRectF frame;                // WindowDrag: the window's frame, global coordinates
    DragPhase phase = DragPhase::Moved;  // WindowDrag
    QPointer<QWindow> ownWindow; // pointer kinds: our window under the pointer, if any
};

// Global input as events, for as long as somebody listens. Each subscriber asks for the
// kinds it needs; the backend listens to the union of them and to nothing when nobody
// subscribes. Key events are listened to only while a subscriber asks for them.
class GlobalInputMonitor : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const GlobalInputEvent&)>;
    using SubscriptionId = quint64;  // 0 is never valid

    using QObject::QObject;
    ~GlobalInputMonitor() override;

    // Calls `handler` on the main thread for each event of `kinds`, until unsubscribed or
    // `context` (when given) is destroyed.
    SubscriptionId subscribe(InputKinds kinds, Handler handler, QObject* context = nullptr);
    void unsubscribe(SubscriptionId id);
    // The kinds somebody listens to now.
    InputKinds activeKinds() const { return active_; }

protected:
    // The backend starts or stops listening; called whenever the union of kinds changes, and
    // for changes that handlers make during a delivery, once after it.
    virtual void listenTo(InputKinds kinds) = 0;
    // Hands an event to every subscriber of its kind, once each; names our window under the
    // pointer for pointer kinds when the backend did not.
    void deliver(GlobalInputEvent& event);

private:
    struct Subscription {
        SubscriptionId id;
        InputKinds kinds;
        Handler handler;
        QPointer<QObject> context;
        bool hasContext;
    };
    void update();
    void applyListening();

    std::vector<Subscription> subs_;
    InputKinds active_ = 0;
    InputKinds listened_ = 0;  // what the backend was last told
    int delivering_ = 0;       // nesting depth of deliver()
    SubscriptionId nextId_ = 1;
};

}  // namespace wendlow::platform
