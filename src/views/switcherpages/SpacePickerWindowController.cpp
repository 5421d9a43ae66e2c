#include "views/switcherpages/SpacePickerWindowController.h"

#include "views/switcherpages/PositionWindowPage.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Panel.h"
#include "views/common/ScreenUnderMouse.h"
#include "views/common/Tone.h"
#include "views/switcher/KeyView.h"
#include "views/switcherpages/SpaceBarWindowController.h"
#include "views/switcherpages/SpacePickerControllerLinks.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SwitcherPageHost.h"
#include "services/switcher/SwitcherTour.h"

#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace wendlow {

WENDLOW_DEFINE_SHARED(SpacePickerWindowController)

namespace {

// The panel's key status lasts through a Space switch only when it was the switcher's own.
constexpr double kSwitchWindow = 1.0;

// The radius of the switcher's rounded fill.
constexpr double kCornerRadius = 14;

}  // namespace

SpacePickerWindowController::SpacePickerWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    if (platform_.focus) {
        connect(platform_.focus, &platform::Focus::appActiveChanged, this, [this](bool active) {
            if (active) refocusVisiblePickerAfterActivation();
        });
        // Asked for, and then had: the request comes first, the desktop's answer later.
        connect(platform_.focus, &platform::Focus::keyRequested, this,
                &SpacePickerWindowController::keepHandBackFromOurWindow);
        connect(platform_.focus, &platform::Focus::keyWindowChanged, this,
                &SpacePickerWindowController::keepHandBackFromOurWindow);
    }
    // The app in front is followed as the desktop reports it, so that a press does not ask.
    if (platform_.workspace)
        connect(platform_.workspace, &platform::Workspace::appActivated, this,
                [this](const platform::RunningApp& app) { frontApp_ = app; });
}

SpacePickerWindowController::~SpacePickerWindowController() {
    delete window_.data();
    delete kept_.data();
}

Panel* SpacePickerWindowController::window() const { return window_; }

SwitcherPageHost* SpacePickerWindowController::pageHost() const { return pageHost_; }

bool SpacePickerWindowController::isVisible() const { return window_ && window_->isVisible(); }

double SpacePickerWindowController::secondsSinceLastSwitch() const {
    const QDateTime last = SpaceSwitcher::shared().lastSwitchDate();
    return double(last.msecsTo(platform_.scheduler->now())) / 1000.0;
}

double SpacePickerWindowController::estimatedContentHeight() const {
    SettingsManager& settings = SettingsManager::shared();
    const QList<SpaceTracker::SpaceInfo>& spaces = SpaceTracker::shared().allSpaces();
    double extraNameHeight = 0;
    if (settings.fullSpaceNames()) {
        QStringList names;
        names.reserve(spaces.size());
        for (const SpaceTracker::SpaceInfo& s : spaces) names << settings.name(s.id, s.indexOnDisplay);
        extraNameHeight = measureText(names, platform::FontSpec{14, 600}, 230);
    }
    const QString mode = settings.lastPickerViewMode();
    const bool remembered = mode == QLatin1String("windows") || mode == QLatin1String("spaces") ||
                            mode == QLatin1String("recent");
    return 52.0 * double(spaces.size()) + 160.0 + extraNameHeight + (remembered ? 0.0 : 250.0);
}

void SpacePickerWindowController::toggle(quint32 eventTime, std::optional<QPointF> pointer) {
    const bool showing = isVisible();
    printLine(QStringLiteral("[SpacePicker] toggle called, isShowing: ") + boolText(showing));
    if (showing)
        close();
    else
        show(eventTime, pointer);
}

void SpacePickerWindowController::show(quint32 eventTime, std::optional<QPointF> pointer) {
    printLine(QStringLiteral("[SpacePicker] show called"));
    if (isClosing_) {
        // A press in the moment after a close is dropped. The release that ends that moment is
        // a timer, which a busy event loop runs late: a press after the moment opens the
        // switcher, as on a quiet machine.
        if (platform_.scheduler->monotonicMs() - closedAtMs_ < std::int64_t(releaseDelay * 1000.0)) {
            printLine(QStringLiteral("[SpacePicker] show dropped: the last close is still completing"));
            return;
        }
        release();
    }
    restoreFocusOnClose = false;
    closedOnResign_ = false;

    if (platform_.workspace) {
        if (!frontApp_) frontApp_ = platform_.workspace->frontmostApplication();
        if (frontApp_ && frontApp_->pid != platform_.workspace->ownPid()) previousApp_ = frontApp_;
    }

    // Where a Space switch is animated, a press during the animation is dropped.
    if (platform_.capabilities && platform_.capabilities->hasSwitchAnimation()) {
        const double elapsed = secondsSinceLastSwitch();
        if (elapsed < kSwitchWindow) {
            printLine(QStringLiteral("[SpacePicker] suppress show during switch animation (elapsed %1ms)")
                          .arg(qint64(elapsed * 1000.0)));
            return;
        }
    }

    pendingDeactivateToken_.reset();
    isSwitchingViaPicker = false;
    if (window_) teardownPanel();

    SpaceTracker& tracker = SpaceTracker::shared();
    // Where the desktop announces each Space change as it comes, in order with the key press,
    // the tracker already holds what was current at the press: reading it again would hold the
    // showing back by a round trip.
    if (!tracker.isTracking() || !platform_.workspace || !platform_.workspace->reportsEverySpaceChange())
        tracker.updateCurrentSpace();
    QStringList displays;
    for (const SpaceTracker::DisplayInfo& d : tracker.allDisplays())
        displays << QStringLiteral("\"[%1: currentSpace=%2]\"").arg(d.id).arg(d.currentSpaceID);
    printLine(QStringLiteral("[SpacePicker] After forceRefresh - allDisplays: [") + displays.join(QStringLiteral(", ")) +
              QStringLiteral("]"));

    const std::optional<platform::ScreenInfo> screen = screenUnderMouse(platform_, pointer);
    const SpacePickerContentArgs args = contentArgs(screen);
    displayUUID_ = args.currentScreenDisplayUUID.value_or(QString());
    const double height = args.windowHeight;

    Panel* panel = panelFor(args);
    panel->setGeometry(placement(screen, height));
    connect(panel, &Panel::resignedKey, this, &SpacePickerWindowController::windowDidResignKey);

    window_ = panel;
    // The window of ours that had the keyboard gets it back when the switcher closes.
    QWindow* key = platform_.focus ? platform_.focus->keyWindow() : nullptr;
    returnWindow_ = key && key != panel->windowHandle() ? key : nullptr;
    takeKeyStatus(eventTime);
    applyFocusRule();
    if (pageHost_) pageHost_->installTourHandler();

    if (SettingsManager::shared().showSpaceBar())
        platform_.scheduler->post([screen] { SpaceBarWindowController::shared().show(screen); }, this);
    printLine(QStringLiteral("[SpacePicker] window shown"));
}

SpacePickerContentArgs SpacePickerWindowController::contentArgs(const std::optional<platform::ScreenInfo>& screen) {
    const double estimated = estimatedContentHeight();
    SpacePickerContentArgs args;
    args.windowHeight = std::clamp(estimated, minimumHeight, maximumHeight);
    args.scrollingEnabled = estimated > maximumHeight;
    args.currentScreenDisplayUUID = screen ? SpaceTracker::shared().displayUUID(*screen) : std::nullopt;
    QPointer<SpacePickerWindowController> self(this);
    args.onDismiss = [self] {
        printLine(QStringLiteral("[SpacePicker] onDismiss called"));
        if (self) self->close();
    };
    return args;
}

void SpacePickerWindowController::prepareAhead() {
    if (window_ || kept_ || contentFactory_) return;
    if (platform_.workspace && !frontApp_) frontApp_ = platform_.workspace->frontmostApplication();
    const std::optional<platform::ScreenInfo> screen = screenUnderMouse(platform_);
    const SpacePickerContentArgs args = contentArgs(screen);
    Panel* panel = panelFor(args);
    panel->setGeometry(placement(screen, args.windowHeight));
    kept_ = panel;
    auto* view = qobject_cast<SpacePickerView*>(keptView_.data());
    if (!view) return;
    view->park();
    view->prepare(SpacePickerModel::Setup{args.windowHeight, args.scrollingEnabled, args.currentScreenDisplayUUID});
    // Drawn once where nobody sees it: the fonts, glyphs and styles of the first frame are
    // loaded now rather than after the key.
    QImage frame(panel->size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    panel->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    // Its window too, typed and hinted as it will be shown, where it will likely show.
    panel->createAhead();
}

QRect SpacePickerWindowController::placement(const std::optional<platform::ScreenInfo>& screen, double height) {
    // Centred on the work area of the chosen screen; without a screen it stays at the origin.
    QPointF origin(0, 0);
    if (screen)
        origin = QPointF(screen->visibleFrame.center().x() - panelWidth / 2,
                         screen->visibleFrame.center().y() - height / 2);
    return QRect(int(std::lround(origin.x())), int(std::lround(origin.y())), int(panelWidth), int(std::lround(height)));
}

Panel* SpacePickerWindowController::panelFor(const SpacePickerContentArgs& args) {
    Panel* panel = kept_;
    kept_ = nullptr;
    if (!panel) {
        PanelStyle style{platform::SurfaceKind::Panel, platform::WindowLevel::PopUpMenu, /*takesFocus*/ true,
                         /*shadow*/ true};
        // Where nothing composites, the corners outside the rounded fill are cut away.
        style.shapeCornerRadius = kCornerRadius;
        panel = new Panel(platform_, style);
        panel->setAttribute(Qt::WA_TranslucentBackground);
        panel->setObjectName(QStringLiteral("SpacePickerPanel"));
        panel->setWindowTitle(QStringLiteral("Quick Switcher"));
        setAccessibleRole(panel, QAccessible::Dialog);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The switcher's own view is kept and starts afresh; other content is built each time.
    if (!contentFactory_ && keptView_) {
        if (auto* view = qobject_cast<SpacePickerView*>(keptView_.data())) view->reopen(
            SpacePickerModel::Setup{args.windowHeight, args.scrollingEnabled, args.currentScreenDisplayUUID});
        hostingView_ = keptView_;
        return panel;
    }
    delete keptView_.data();
    pageHost_ = nullptr;
    QWidget* content = contentFactory_ ? contentFactory_(args) : buildView(args);
    panel->layout()->addWidget(content);
    hostingView_ = content;
    keptView_ = content;
    return panel;
}

void SpacePickerWindowController::park() {
    Panel* panel = window_;
    window_ = nullptr;
    hostingView_ = nullptr;
    if (!panel) return;
    // Its resign-key notice would be taken for the user leaving the next showing.
    disconnect(panel, nullptr, this, nullptr);
    panel->orderOut();
    if (auto* view = qobject_cast<SpacePickerView*>(keptView_.data())) view->park();
    kept_ = panel;
}

QWidget* SpacePickerWindowController::buildView(const SpacePickerContentArgs& args) {
    SpacePickerModel::Setup setup;
    setup.windowHeight = args.windowHeight;
    setup.scrollingEnabled = args.scrollingEnabled;
    setup.currentScreenDisplayUUID = args.currentScreenDisplayUUID;
    auto* view = new SpacePickerView(std::make_shared<SpacePickerControllerLinks>(*this, args.onDismiss), setup);
    pageHost_ = new SwitcherPageHost(platform_, *view, *this);
    return view;
}

void SpacePickerWindowController::refocusPanel() {
    if (!isVisible() || isClosing_) return;
    takeKeyStatus(0);
    applyFocusRule();
}

QString SpacePickerWindowController::previousWindowTitle() const {
    return focusedWindowTitle(previousApp_, platform_).value_or(QString());
}

void SpacePickerWindowController::takeKeyStatus(quint32 eventTime) {
    if (!window_) return;
    window_->orderFrontRegardless();
    window_->makeKey(eventTime);
}

void SpacePickerWindowController::stopTour() {
    SwitcherTour& tour = SwitcherTour::shared();
    tour.replayRequested = false;
    tour.stop();
}

void SpacePickerWindowController::teardownPanel() {
    stopTour();
    park();
}

void SpacePickerWindowController::close() {
    SpaceBarWindowController& bar = SpaceBarWindowController::shared();
    if (bar.window()) bar.fadeOutAndHide();
    if (isClosing_) return;
    isClosing_ = true;
    // The moment starts with the close, not after the panel's hiding, which can take a while.
    closedAtMs_ = platform_.scheduler->monotonicMs();
    stopTour();
    printLine(QStringLiteral("[SpacePicker] close called"));
    if (window_) {
        // The user went into another window of ours (the tray's dropdown): it keeps the
        // keyboard when the window manager, seeing this panel go, hands the focus on.
        QWindow* key = closedOnResign_ && platform_.focus ? platform_.focus->keyWindow() : nullptr;
        if (key && key->isVisible() && key != window_->windowHandle()) platform_.focus->keepKey(key);
        window_->orderOut();
    }

    const QUuid token = QUuid::createUuid();
    pendingDeactivateToken_ = token;
    platform::Scheduler& queue = *platform_.scheduler;
    queue.after(platform::seconds(handBackDelay), [this, token] { handBackFocus(token); }, this);
    const quint64 closing = ++closings_;
    queue.after(
        platform::seconds(releaseDelay),
        [this, closing] {
            if (closing == closings_ && isClosing_) release();
        },
        this);
}

void SpacePickerWindowController::release() {
    park();
    isClosing_ = false;
}

void SpacePickerWindowController::keepHandBackFromOurWindow(QWindow* window) {
    if (!pendingDeactivateToken_ || !window) return;
    for (const Panel* panel : {window_.data(), kept_.data()})
        if (panel && panel->windowHandle() == window) return;
    // A window of ours opened since the close (a note, the settings) has the keyboard, or is
    // about to: the hand-back would take it away.
    pendingDeactivateToken_.reset();
    restoreFocusOnClose = false;
    closedOnResign_ = false;
    printLine(QStringLiteral("[SpacePicker] hand-back dropped: another window of ours took the keyboard"));
}

void SpacePickerWindowController::handBackFocus(const QUuid& token) {
    if (pendingDeactivateToken_ != token) return;
    pendingDeactivateToken_.reset();
    printLine(QStringLiteral("[SpacePicker] handing the keyboard back"));
    const bool running =
        previousApp_ && platform_.workspace && platform_.workspace->runningApplication(previousApp_->pid).has_value();
    if (restoreFocusOnClose && returnWindow_ && returnWindow_->isVisible() && platform_.focus) {
        restoreFocusOnClose = false;
        if (platform_.focus->makeKey(returnWindow_, 0)) return;
    }
    // The window the user was in, else any window of that app. The focus may know that window
    // where the app in front is not known (no window manager tells it).
    if (restoreFocusOnClose && (running || (platform_.focus && platform_.focus->hasRemembered()))) {
        restoreFocusOnClose = false;
        if (!(platform_.focus && platform_.focus->handBack()) && running) platform_.workspace->activate(previousApp_->pid);
        return;
    }
    if (!platform_.focus) return;
    if (std::exchange(closedOnResign_, false)) {
        // The user went into another window of ours (the settings window, a note): it keeps
        // the keyboard.
        QWindow* key = platform_.focus->keyWindow();
        if (key && key->isVisible() && !(window_ && key == window_->windowHandle())) return;
    }
    platform_.focus->deactivate();
}

void SpacePickerWindowController::refocusVisiblePickerAfterActivation() {
    if (!isVisible() || isClosing_) return;
    QPointer<Panel> panel = window_;
    platform_.scheduler->post(
        [this, panel] {
            if (!panel || panel != window_ || !panel->isVisible() || isClosing_) return;
            takeKeyStatus(0);
            applyFocusRule();
            QWidget* responder = panel->focusWidget();
            WLOG(QStringLiteral("[Picker] focus after activation: key=%1, responder=%2")
                     .arg(boolText(panel->isKey()),
                          responder ? QString::fromLatin1(responder->metaObject()->className()) : QStringLiteral("nil")));
        },
        this);
}

void SpacePickerWindowController::windowDidResignKey() {
    printLine(QStringLiteral("[SpacePicker] windowDidResignKey, isArrowNavActive: ") + boolText(isArrowNavActive) +
              QStringLiteral(", isSwitchingViaPicker: ") + boolText(isSwitchingViaPicker));
    platform::Scheduler& queue = *platform_.scheduler;
    if (isArrowNavActive) {
        queue.after(
            platform::seconds(0.5),
            [this] {
                if (!window_ || !isArrowNavActive) return;
                takeKeyStatus(0);
                platform_.scheduler->after(platform::seconds(0.1), [this] { isArrowNavActive = false; }, this);
            },
            this);
        return;
    }
    const double elapsed = secondsSinceLastSwitch();
    if (elapsed >= kSwitchWindow || isSwitchingViaPicker) {
        closedOnResign_ = !isClosing_;
        close();
        return;
    }
    // A switch started for something else (a Space's own hotkey) took the keyboard: the
    // switcher stays open on the new Space.
    printLine(QStringLiteral("[SpacePicker] resign during external switch, keeping open (elapsed %1ms)")
                  .arg(qint64(elapsed * 1000.0)));
    queue.after(
        platform::seconds(0.25),
        [this] {
            if (!window_ || isClosing_) return;
            takeKeyStatus(0);
            applyFocusRule();
        },
        this);
}

void SpacePickerWindowController::applyFocusRule() {
    if (!window_ || !hostingView_) return;
    // A text field being edited keeps the keyboard.
    if (auto* edit = qobject_cast<QLineEdit*>(window_->focusWidget()); edit && !edit->isReadOnly()) return;
    const QList<KeyView*> views = findKeyViews(hostingView_);
    if (views.isEmpty()) return;
    KeyView* target = views.first();
    for (KeyView* v : views)
        if (v->isPage()) {
            target = v;
            break;
        }
    target->setFocus(Qt::OtherFocusReason);
}

void SpacePickerWindowController::scheduleKeyViewRefocus(double seconds) {
    platform_.scheduler->after(
        platform::seconds(seconds),
        [this] {
            if (!isVisible() || isClosing_ || !hostingView_) return;
            for (KeyView* v : findKeyViews(hostingView_))
                if (!v->isPage()) {
                    v->setFocus(Qt::OtherFocusReason);
                    return;
                }
        },
        this);
}

QLineEdit* SpacePickerWindowController::findEditableTextField(QWidget* view) const {
    if (!view) return nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(view); edit && !edit->isReadOnly()) return edit;
    for (QObject* child : view->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            if (QLineEdit* found = findEditableTextField(w)) return found;
    return nullptr;
}

QList<KeyView*> SpacePickerWindowController::findKeyViews(QWidget* view) const {
    QList<KeyView*> out;
    if (!view) return out;
    if (auto* key = qobject_cast<KeyView*>(view)) out << key;
    for (QObject* child : view->children())
        if (auto* w = qobject_cast<QWidget*>(child)) out << findKeyViews(w);
    return out;
}

}  // namespace wendlow

#include "moc_SpacePickerWindowController.cpp"
