#pragma once

#include "platform/Capabilities.h"
#include "platform/SurfaceHints.h"
#include "platform/x11/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QSet>

#include <functional>

namespace wendlow::platform::x11 {

// Qt's own connection to the server when Qt draws on the same display through its xcb
// plugin, else null. Requests about our own windows go through it, so they reach the server
// in order with Qt's own (the map, the state Qt writes) and never race them.
xcb_connection_t* qtConnectionFor(const X11Connection& ours);

// Surface hints through Qt's flags (window type, above, no focus, click-through, bypassing
// the window manager), plus what Qt does not write: off taskbar and pager and all desktops
// as _NET_WM_STATE and _NET_WM_DESKTOP, set on the unmapped window just before Qt maps it
// (Qt merges its own states into that list) or asked of the window manager once mapped.
// Our windows above the normal level are restacked in level order with
// _NET_RESTACK_WINDOW; overlays, other windows outside the window manager and Qt's popups
// are raised last, yet below the frame of a managed window of ours of a higher level. While
// one of our ordinary windows shows, labels leave the layer above and stack under it. Where nothing
// composites, a window with rounded corners is clipped to its shape, at every size. A
// click-through window's frame lets clicks through too; once a window is made, letting clicks
// through or taking them again changes its input shape (and its frame's), never the window. Our ordinary windows report when other
// windows cover them wholly (VisibilityNotify; a compositor reports them always seen). Every
// framed top-level window of ours (dialogs too) is painted once more when the server first
// reports it seen after a map, so a paint that reached it before its frame was mapped is
// never all it shows. What a map asks of the server beyond the map itself (that last look, the
// frame's input shape and shadow, the restacking) waits until the server has exposed the
// window and Qt painted that, so none of its round trips holds the first frame back. A window
// made ahead of its first showing (one shown on a key) is not told of its property changes:
// Qt would read its state list back on each of the several changes a map brings.
class X11SurfaceHints final : public SurfaceHints, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // A window of ours bound to one desktop keeps it here (a cardinal), so that it is mapped
    // there again after being hidden: window managers drop _NET_WM_DESKTOP on withdrawal.
    static constexpr const char* boundDesktopProperty = "wendlowBoundDesktop";
    // Set on a window while it carries the rounded shape these hints gave it: its size and radius.
    static constexpr const char* cornerShapeProperty = "wendlowCornerShape";

    // `capabilities` tells whether a compositor runs; none: never clipped.
    explicit X11SurfaceHints(X11Connection* connection, const Capabilities* capabilities = nullptr,
                             QObject* parent = nullptr);
    ~X11SurfaceHints() override;
    using SurfaceHints::apply;
    void apply(QWindow* window, const SurfaceSpec& spec) override;
    void restack() override;
    // With core PutImage requests on Qt's connection, into windows of the screen's own depth.
    bool putPixels(QWindow* window, const QImage& pixels, QPoint at, const QRegion& region) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    void createdAhead(QWindow* window, const SurfaceSpec& spec) override;
    void aboutToMap(QWindow* window, const SurfaceSpec& spec) override;
    void mapped(QWindow* window, const SurfaceSpec& spec) override;
    void resized(QWindow* window, const SurfaceSpec& spec) override;
    void hidden(QWindow* window, const SurfaceSpec& spec) override;
    void shapeInput(QWindow* window, const SurfaceSpec& spec) override;

private:
    void holdEventsUntilPainted();
    xcb_atom_t typeAtom(SurfaceKind kind) const;
    void changeMappedState(xcb_connection_t* c, QWindow* window, const SurfaceSpec& spec);
    void clipToShape(QWindow* window, const SurfaceSpec& spec) const;
    // What the window manager reads at the map: the state list, type and desktop.
    void writeMapHints(xcb_connection_t* c, QWindow* window, const SurfaceSpec& spec);
    // After a window's first paint: its frame takes its input shape and shadow, our windows restack.
    void settleMapped(QWindow* window, const SurfaceSpec& spec);
    void passClicksThroughFrame(xcb_connection_t* c, QWindow* window, const SurfaceSpec& spec);
    // The input shape of `window`, a window of ours or a frame around one: empty, so clicks go
    // through it, or none, so it takes them wherever it is drawn.
    static void setInputShape(xcb_connection_t* c, xcb_window_t window, bool passClicks);
    // The window's own input shape as its SurfaceSpec asks, where that is not what Qt made it with.
    void shapeOwnInput(xcb_connection_t* c, QWindow* window, const SurfaceSpec& spec);
    void sendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::initializer_list<quint32> data);
    // The child of the root that holds `window`: its window manager frame, or itself.
    xcb_window_t stackedWindow(xcb_connection_t* c, xcb_window_t window) const;

    X11Connection* x_;
    QPointer<const Capabilities> capabilities_;
    xcb_atom_t sticky_, skipTaskbar_, skipPager_, above_, state_, desktop_, restack_, compositorShadow_;
    // Asks the server to report when `window` is covered; once per native window.
    void watchVisibility(xcb_connection_t* c, QWindow* window);
    // Adds the visibility reports to what the server tells of `w`; false if it is gone.
    bool selectVisibility(xcb_connection_t* c, xcb_window_t w);
    // A top-level window of ours was mapped: it is painted again once it can be seen.
    void mappedByServer(const xcb_map_notify_event_t* map);
    // Runs `job` once the server has exposed `window` since its last map and Qt has handled
    // that (at once, queued, when it is not waiting for one), or after a while without it.
    void afterExposure(xcb_window_t window, std::function<void()> job);
    void runAfterExposure(xcb_window_t window);
    static void paintAnew(QWindow* window);

    QSet<xcb_window_t> labelsLowered_;  // labels taken out of the layer above, under our window
    QHash<xcb_window_t, QPointer<QWindow>> visibilityWatched_;  // ordinary windows whose covering is reported
    QSet<xcb_window_t> visibilitySelected_;                      // windows the server reports visibility of
    QHash<xcb_window_t, QPointer<QWindow>> awaitingView_;        // mapped, not yet seen: painted once they are
    QSet<xcb_window_t> framesPassingClicks_;  // windows whose frame was made to let clicks through
    QSet<xcb_window_t> inputShaped_;          // windows whose input shape is not the one Qt made them with
    QSet<xcb_window_t> unexposed_;            // mapped, the server's exposure not yet handled
    QSet<xcb_window_t> madeAhead_;            // windows made ahead of their showing
    quint64 eventHolds_ = 0;                  // holds of our connection's events begun
    QHash<xcb_window_t, QList<std::function<void()>>> waitingExposure_;  // what waits for that exposure
    // Putting pixels: the depth of each window put into (asked once), the context the puts
    // use, and the rows of a strip of a picture laid out for one request.
    QHash<xcb_window_t, uint8_t> putDepths_;
    xcb_gcontext_t putContext_ = 0;
    QByteArray putRows_;
};

}  // namespace wendlow::platform::x11
