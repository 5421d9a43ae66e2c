#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

class QImage;
class QWidget;

namespace wendlow::platform {

// Window levels of our own windows. Higher levels stack above lower ones; every level above
// `Normal` stacks above other apps' normal windows.
namespace WindowLevel {
inline constexpr int Normal = 0;
// Above other apps' windows and below every panel of ours: labels shown at all times must
// not cover the panels the user is working in. While one of our ordinary windows shows they
// stack below it too.
inline constexpr int Label = 1;
inline constexpr int Floating = 3;
inline constexpr int ModalPanel = 8;
inline constexpr int MainMenu = 24;
inline constexpr int Status = 25;
inline constexpr int PopUpMenu = 101;
inline constexpr int ScreenSaver = 1000;
}  // namespace WindowLevel

// What the window manager should make of a window: an ordinary window, a small tool panel,
// a dock or bar, a notification (toasts), a tooltip-like label, an overlay that bypasses
// the window manager entirely (drag overlays that must stay above everything while the
// window manager itself moves a window), or a menu opened from a pop-up menu of ours (the
// dropdown): a pop-up menu itself, next in that menu's chain, so that while it shows its
// clicks, wheel turns and keys are its own rather than the first menu's. Like every pop-up
// it is outside the window manager: its `SurfaceSpec` says so too (`outsideWindowManager`).
enum class SurfaceKind { Normal, Panel, Dock, Notification, Tooltip, Overlay, Menu };

// How one of our windows behaves on the desktop.
struct SurfaceSpec {
    SurfaceKind kind = SurfaceKind::Panel;
    int level = WindowLevel::Floating;
    bool allSpaces = false;        // shown on every Space; else on the Space it is shown on
    bool takesFocus = true;        // false: never becomes key (non-activating)
    bool clickThrough = false;     // clicks reach whatever is below
    bool aboveFullScreen = false;  // stays above full-screen windows
    bool offTaskbar = true;        // not listed in taskbars and pagers
    bool frameless = true;         // no title bar or border
    // Outside the window manager (override-redirect): never framed, focused or moved between
    // desktops by it, so shown on every desktop; the kind still tells compositors what it is.
    bool outsideWindowManager = false;
    // Above 0: where nothing composites translucency, the window is clipped to a rectangle
    // with corners of this radius, so its transparent corners do not show as black.
    double shapeCornerRadius = 0;
    bool operator==(const SurfaceSpec&) const = default;
};

// Applies surface specs to our own top-level windows and keeps them stacked in level order.
// Call `apply` before the window is first shown (it may also be called again later); what
// the window manager reads at map time is set before the map, the rest after it.
class SurfaceHints : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void apply(QWindow* window, const SurfaceSpec& spec) = 0;
    // For a widget top-level: its window flags follow `spec` (a visible widget is shown
    // again after the change), then its native window gets the rest, at once when it exists,
    // else when the widget is first shown (its native window is not made here).
    void apply(QWidget* widget, const SurfaceSpec& spec);
    // Makes a hidden widget top-level's native window now, as its first showing would, and
    // gives it its hints ahead, so that the showing finds both done. Nothing is mapped.
    void createAhead(QWidget* widget);
    // Lets clicks through a widget top-level of ours to whatever is below, or takes them
    // again; nothing else of its spec changes. A made native window is kept (Qt makes it anew
    // for a change of its flags): only where it takes input changes, the window manager's
    // frame around it too. One never given a spec is left alone.
    void setClickThrough(QWidget* widget, bool clickThrough);

    // The spec last applied to a window, none for a window never applied (or destroyed).
    std::optional<SurfaceSpec> specOf(const QWindow* window) const;
    // Our visible windows with a spec, lowest level first (equal levels in showing order);
    // labels go below our ordinary windows while one shows (see `labelsUnderOurWindows`).
    QList<QWindow*> levelOrder() const;
    // Whether one of our ordinary windows (a managed window at the normal level, the
    // settings window) shows: labels, else above other apps' windows, then stack below it.
    bool labelsUnderOurWindows() const;
    // Restacks our visible windows in level order.
    virtual void restack() = 0;

    // The Qt window flags of a spec, keeping `current`'s flags that `spec` does not own.
    static Qt::WindowFlags qtFlags(const SurfaceSpec& spec, Qt::WindowFlags current = {});

    // Whether nobody can see a shown window of ours: other windows cover it wholly (where the
    // desktop tells), or nothing shows our windows at all. What draws without end (clips)
    // stops meanwhile.
    bool isObscured(const QWindow* window) const;
    // Nothing shows our windows (a desktop without a screen): every window counts as obscured.
    void setNothingSeen(bool nothingSeen);

    // Puts `pixels` (device pixels, opaque) on screen in a shown window of ours with its top
    // left corner at `at` (device pixels in the window), only inside `region` (the same), past
    // Qt's painting and its wait for the display after each paint; nothing waits for the
    // display here either. False where that cannot be done: the caller repaints instead.
    virtual bool putPixels(QWindow* window, const QImage& pixels, QPoint at, const QRegion& region);

signals:
    // `window` became obscured or could be seen again.
    void obscuredChanged(QWindow* window);

protected:
    // Remembers `spec` and notes when the window is shown; false for a null window.
    bool remember(QWindow* window, const SurfaceSpec& spec);
    // Sets `spec`'s Qt flags on the window (and its window-type property) when they differ.
    // A made window keeps the click-through flag it was made with: its input shape follows
    // the surface spec instead (shapeInput), as a change of that flag remakes a widget's window.
    static void applyQtFlags(QWindow* window, const SurfaceSpec& spec);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A made window of ours takes input where `spec` says: nowhere when it lets clicks
    // through, else all over. Qt's flag keeps what the window was made with (see applyQtFlags).
    virtual void shapeInput(QWindow*, const SurfaceSpec&) {}
    // A hidden window of ours was made ahead of its first showing, with `spec`.
    virtual void createdAhead(QWindow*, const SurfaceSpec&) {}
    // A window of ours is about to map (`Show`) or has just been mapped (`Expose`).
    virtual void aboutToMap(QWindow*, const SurfaceSpec&) {}
    virtual void mapped(QWindow*, const SurfaceSpec&) {}
    // A window of ours changed size.
    virtual void resized(QWindow*, const SurfaceSpec&) {}
    // A window of ours was hidden.
    virtual void hidden(QWindow*, const SurfaceSpec&) {}
    // The desktop says whether other windows cover a window of ours wholly.
    void setCovered(QWindow* window, bool covered);

private:
    struct Entry {
        QPointer<QWindow> window;
        SurfaceSpec spec;
        quint64 shownAt = 0;
        bool exposed = false;
        bool covered = false;
    };
    QList<Entry> entries_;
    struct Pending {
        QPointer<QWidget> widget;
        SurfaceSpec spec;
    };
    QList<Pending> pending_;  // widgets whose native window is not made yet
    quint64 showCounter_ = 0;
    bool nothingSeen_ = false;
};

}  // namespace wendlow::platform
