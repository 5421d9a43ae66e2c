#pragma once

#include "platform/WindowServer.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11DesktopIdentities.h"

#include <QHash>
#include <QTimer>
#include <QWindow>

#include <optional>

namespace wendlow::platform::x11 {

class X11Screens;

// The window server's Space calls on EWMH desktops. X11 desktops are shared by every
// monitor, so there is one display entry (the primary monitor's UUID) whose Spaces are the
// desktops in order. A window's Space is its _NET_WM_DESKTOP.
class X11WindowServer final : public WindowServer {
    Q_OBJECT
public:
    static constexpr quint32 kAllDesktops = 0xFFFFFFFF;
    // The most desktops taken from the window manager; a larger count is a broken property.
    static constexpr quint32 kMaxDesktops = 1024;

    X11WindowServer(X11Connection* connection, X11Screens* screens, const QString& identitiesFile,
                    QObject* parent = nullptr);
    ~X11WindowServer() override;

    QVariant copyManagedDisplaySpaces() const override;
    QVariant copySpacesForWindows(quint32 mask, const QList<qint64>& windowNumbers) const override;
    void addWindowsToSpaces(const QList<qint64>& windowNumbers, const QList<qint64>& spaceIDs) override;
    void removeWindowsFromSpaces(const QList<qint64>& windowNumbers, const QList<qint64>& spaceIDs) override;
    QVariant copyWindowList(quint32 options) const override;
    std::unique_ptr<AnchorWindow> createAnchorWindow(const QRectF& contentRect) override;

    // The desktop count and the current desktop as the window manager announces them.
    std::optional<quint32> numberOfDesktops() const;
    std::optional<quint32> currentDesktop() const;
    // The Space ID of a desktop position (giving it an identity when it has none).
    qint64 spaceIDOfDesktop(quint32 desktop) const;
    // The desktop position of a Space ID; none when unknown.
    std::optional<quint32> desktopOfSpace(qint64 spaceID) const;
    // True while one of the anchor windows is shown for a switch.
    bool anchorShown() const;
    bool isAnchor(qint64 windowNumber) const { return anchors_.contains(xcb_window_t(windowNumber)); }

    // Another window manager took over (or the last one went): what was learned of the one
    // before, whether it follows an activation to another desktop, is forgotten.
    void forgetWindowManager();

    // How long the window manager has to follow an activation to another desktop before
    // the desktop is requested directly (when it gives no sign of refusing sooner).
    static constexpr int kActivationFallbackMs = 100;

private:
    friend class X11AnchorWindow;
    struct Anchor {
        QRect rect;
        quint32 desktop = kAllDesktops;  // kAllDesktops while unbound
        bool bound = false;
        bool shown = false;
        bool managed = false;             // the window manager took it on since it was shown
        bool activateWhenManaged = false; // made key before the window manager took it on
    };
    struct PendingSwitch {
        xcb_window_t window = XCB_NONE;
        quint32 desktop = 0;
    };

    xcb_window_t createAnchor(const QRect& rect);
    void showAnchor(xcb_window_t window, bool makeKey);
    void hideAnchor(xcb_window_t window);
    void destroyAnchor(xcb_window_t window);
    void moveWindow(xcb_window_t window, quint32 desktop);
    // Our own top-level window with that id, on the main thread only; else null.
    static QWindow* ownWindow(xcb_window_t window);
    void requestDesktop(quint32 desktop);
    void requestActivation(xcb_window_t window);
    void markManaged(xcb_window_t window);
    void onEvent(const xcb_generic_event_t* e);
    void fallBackIfNotThere();
    QList<qint64> allSpaceIDs(quint32 count) const;

    X11Connection* x_;
    X11Screens* screens_;
    mutable X11DesktopIdentities identities_;
    QHash<xcb_window_t, Anchor> anchors_;
    PendingSwitch pending_;
    // Learned false when the running window manager refuses once; true again for the next one.
    bool followsActivation_ = true;
    QTimer fallback_;
};

}  // namespace wendlow::platform::x11
