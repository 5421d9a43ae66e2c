#pragma once

#include "platform/Platform.h"
#include "views/common/Motion.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace wendlow {

// How a panel sits on the desktop. Every panel is above normal windows and off the taskbar
// and pager; unless its style says otherwise it is frameless and on every desktop.
struct PanelStyle {
    platform::SurfaceKind kind = platform::SurfaceKind::Panel;
    int level = platform::WindowLevel::Floating;
    bool takesFocus = true;  // false: never takes the keyboard
    bool shadow = true;
    bool outsideWindowManager = false;  // see SurfaceSpec
    double shapeCornerRadius = 0;       // see SurfaceSpec
    bool allSpaces = true;              // false: only on the desktop it is shown on
    bool frameless = true;              // false: the window manager's title bar and border
    bool clickThrough = false;          // clicks reach whatever is below
};

// A floating panel of ours: shown without activating the app, given the keyboard only with
// the time of the user's action, and handing the keyboard back when it is done. Its window
// manager hints go through the platform's surfaces, its focus through the platform's focus.
class Panel : public QWidget {
    Q_OBJECT
public:
    explicit Panel(const PanelStyle& style = {}, QWidget* parent = nullptr);
    Panel(platform::Platform& platform, const PanelStyle& style, QWidget* parent = nullptr);
    ~Panel() override;

    const PanelStyle& style() const { return style_; }
    // Lets clicks through to whatever is below, or takes them again; a shown panel keeps its
    // native window (only where it takes input changes), so this is cheap while it shows.
    void setClickThrough(bool clickThrough);
    // Moves the panel to another window level.
    void setLevel(int level);

    // Makes its native window now, hidden, with its window manager hints, so that its first
    // showing finds it made. Nothing is mapped.
    void createAhead();
    // While hidden: readies its drawing surface for the next first paint, which then neither
    // waits for the server to be done with the last frame shown nor touches fresh memory.
    void settleDrawingSurface();
    // Shows the panel in front of our other windows of its level without taking the keyboard.
    void orderFrontRegardless();
    // Shows the panel if needed and gives it the keyboard for the user's action at
    // `timestamp` (the hotkey's or the click's server time; 0: now). The window that had the
    // keyboard is remembered. False for a panel that never takes focus, or when refused.
    bool makeKey(quint32 timestamp);
    bool isKey() const;
    // Hides the panel at once; a running fade stops and its completion is dropped. A key
    // panel resigns key.
    void orderOut();

    // Gives the keyboard back to the window remembered when a panel took it. False when
    // none is remembered or it is gone.
    bool handBack(quint32 timestamp = 0);
    // Leaves the keyboard to the frontmost window of another app, without choosing one.
    bool deactivateApp(quint32 timestamp = 0);
    bool isAppActive() const;

    // Tab and Shift+Tab past the last or first control of the panel, which would wrap round
    // in it, call `tabOut` with true for Tab instead; it returns whether it took the keyboard
    // elsewhere (a neighbouring panel that reads as the same surface, such as the grid and its
    // toolbar). Without one, or when it declines, the focus wraps round as usual.
    void setTabOut(std::function<bool(bool forward)> tabOut) { tabOut_ = std::move(tabOut); }
    // Gives the keyboard to the panel's first control (or, with `first` false, its last); as
    // makeKey. False when it has none or the panel takes no keyboard.
    bool focusEdge(bool first);
    // Whether the panel's window has the keyboard in this app.
    bool hasKeyboard() const;

    // The opacity the panel has, or is fading to.
    double opacity() const { return opacity_; }
    // Fades to `opacity` along `curve`. The value is the panel's opacity at once; the fade
    // only draws it, and ends at once where the desktop composites nothing (or with reduce
    // motion). `done` runs on the main queue when the curve's time is up, either way, unless
    // a later fade or orderOut() came first.
    void fadeTo(double opacity, const MotionCurve& curve, std::function<void()> done = {});
    bool isFading() const { return fadeDone_ != 0; }
    // Whether the desktop draws a fade at all: a compositor runs. Without one a window faded to
    // nothing still shows whole until its fade's time is up.
    bool drawsFades() const;

protected:
    bool focusNextPrevChild(bool next) override;

signals:
    // The panel had the keyboard and another window (ours or another app's) took it.
    void resignedKey();
    void appBecameActive();
    void appResignedActive();

private:
    void cancelFade();
    void keyWindowChanged(QWindow* window);

    platform::Platform& platform_;
    PanelStyle style_;
    bool wasKey_ = false;
    double opacity_ = 1.0;
    QPointer<MotionAnimation> fade_;
    platform::Scheduler::TimerId fadeDone_ = 0;
    std::function<bool(bool forward)> tabOut_;
};

}  // namespace wendlow
