#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLineEdit;

namespace wendlow {

class KeyView;
class Panel;
class SwitcherPageHost;

// What the switcher's content is built with for one showing.
struct SpacePickerContentArgs {
    double windowHeight = 0;
    bool scrollingEnabled = false;
    std::optional<QString> currentScreenDisplayUUID;
    std::function<void()> onDismiss;
};

// The quick switcher's controller: shows its panel centred on the work area of the screen
// under the mouse with the keyboard in it, closes it, hands the keyboard back to where the
// user was, and keeps the keyboard on the right view while the panel is open. The panel and
// its content view are built once and kept hidden between showings; each showing gives the
// view's model a fresh start.
class SpacePickerWindowController : public QObject {
    Q_OBJECT
public:
    static SpacePickerWindowController& shared();
    explicit SpacePickerWindowController(platform::Platform& platform, QObject* parent = nullptr);
    ~SpacePickerWindowController() override;

    static constexpr double panelWidth = 370;
    static constexpr double minimumHeight = 300;
    static constexpr double maximumHeight = 600;
    static constexpr double releaseDelay = 0.05;
    static constexpr double handBackDelay = 0.3;

    // The app became active while the panel is up: takes the key status and focus back.
    virtual void refocusVisiblePickerAfterActivation();
    // The hotkey's action: closes a visible panel, else shows one. `eventTime` is the key
    // event's server time, which the panel takes the keyboard with (0: now); `pointer` is where
    // the key event says the pointer was, which chooses the screen (none: asked of the desktop).
    virtual void toggle(quint32 eventTime = 0, std::optional<QPointF> pointer = std::nullopt);
    virtual void show(quint32 eventTime = 0, std::optional<QPointF> pointer = std::nullopt);
    virtual void close();
    // Builds the panel and its content for the first showing, hidden, and draws it once off
    // screen, so that the first press finds everything made: nothing is mapped.
    void prepareAhead();
    // Hides a panel left over from an earlier showing, without a fade.
    virtual void teardownPanel();
    // The panel lost the keyboard: decides whether that closes it.
    virtual void windowDidResignKey();
    // After `seconds`, gives the keyboard to the list's key view (not a page's) while the
    // panel is up and not closing.
    virtual void scheduleKeyViewRefocus(double seconds);
    // The first editable line edit in the subtree, depth first, the view itself first.
    virtual QLineEdit* findEditableTextField(QWidget* view) const;
    // The key views in the subtree, depth first, the view itself first.
    virtual QList<KeyView*> findKeyViews(QWidget* view) const;

    // The estimated content height from the settings and the Spaces known now.
    double estimatedContentHeight() const;

    // The panel while it exists (closing included), else null; its content view.
    Panel* window() const;
    QWidget* hostingView() const { return hostingView_; }
    bool isVisible() const;
    // Whether the panel is up (the old name the app's tests read).
    bool isShown() const { return isVisible(); }
    // The display the panel was last opened on (empty when none).
    QString displayUUID() const { return displayUUID_; }

    bool isClosing() const { return isClosing_; }
    const std::optional<QUuid>& pendingDeactivateToken() const { return pendingDeactivateToken_; }
    const std::optional<platform::RunningApp>& previousApp() const { return previousApp_; }

    // Set by the content's actions before they switch Spaces or hand the keyboard on.
    bool isArrowNavActive = false;
    bool restoreFocusOnClose = false;
    bool isSwitchingViaPicker = false;

    // Builds the content for a showing. The switcher's own view unless replaced (tests and
    // benchmarks that need only the panel).
    using ContentFactory = std::function<QWidget*(const SpacePickerContentArgs&)>;
    void setContentFactory(ContentFactory factory) { contentFactory_ = std::move(factory); }

    // Puts the keyboard on the right view of the panel: a text field being edited keeps it,
    // else an open page's key view, else the list's.
    void applyFocusRule();
    // Brings a visible panel back with the keyboard (after an arrow switch that keeps it open).
    void refocusPanel();
    // The title of the previous app's frontmost window; empty when there is none.
    QString previousWindowTitle() const;
    // The page host of the current showing's view; null while the panel shows other content.
    SwitcherPageHost* pageHost() const;

private:
    void handBackFocus(const QUuid& token);
    // Drops a pending hand-back once another window of ours asks for or gets the keyboard.
    void keepHandBackFromOurWindow(QWindow* window);
    double secondsSinceLastSwitch() const;
    // Shows the panel in front and gives it the keyboard.
    void takeKeyStatus(quint32 eventTime);
    // Where the panel of `height` shows on `screen`.
    static QRect placement(const std::optional<platform::ScreenInfo>& screen, double height);
    // The content's arguments for a showing on `screen`.
    SpacePickerContentArgs contentArgs(const std::optional<platform::ScreenInfo>& screen);
    // The switcher's own view for a showing, with its links and page host.
    QWidget* buildView(const SpacePickerContentArgs& args);
    // The panel of a new showing, with `args`' content: the kept one when there is one.
    Panel* panelFor(const SpacePickerContentArgs& args);
    // The panel is no longer shown: kept hidden for the next showing.
    void park();
    // Ends a close: the closed panel is kept and the switcher may show again.
    void release();
    static void stopTour();

    platform::Platform& platform_;
    QPointer<Panel> window_;
    QPointer<QWidget> hostingView_;
    // The hidden panel between showings, and the switcher's own view in it.
    QPointer<Panel> kept_;
    QPointer<QWidget> keptView_;
    bool isClosing_ = false;
    // When the close being completed began (the scheduler's monotonic clock), and which close
    // it is: a release made early leaves its timer nothing to do.
    std::int64_t closedAtMs_ = 0;
    quint64 closings_ = 0;
    std::optional<QUuid> pendingDeactivateToken_;
    // The panel closed because it lost the keyboard; the hand-back then leaves it with another
    // window of ours that took it (the tray's dropdown, the settings window).
    bool closedOnResign_ = false;
    std::optional<platform::RunningApp> previousApp_;
    // The app in front as last reported (read once when nothing was reported yet).
    std::optional<platform::RunningApp> frontApp_;
    // Our window that had the keyboard when the switcher opened, none when another app's had it.
    QPointer<QWindow> returnWindow_;
    QString displayUUID_;
    ContentFactory contentFactory_;
    QPointer<SwitcherPageHost> pageHost_;
};

}  // namespace wendlow
