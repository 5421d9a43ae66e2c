/*
 * Builds an onboarding page that follows the user through trying the window grid, with the
 * onboarding window itself as the test piece. Signals from the tiling singletons are copied into
 * signals_, which setSignals hands to the step list and the status row. Frame changes of the
 * window come through an event filter: by-hand moves update savedFrame_, while grid moves lead,
 * once settled, through confirmPlacement, restoreWindow and finishRestore. Separately, a
 * one-second poll checks whether windows may be moved, and refreshView redraws whatever depends on
 * that. Delayed calls that need the page hold it by QPointer, since it may be gone when they run.
 */
#include "views/onboarding/WindowsPage.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Motion.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/onboarding/GridTryOutSteps.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/onboarding/OnboardingWindowController.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// A platform without window control counts as not trusted. The constructor and the poll both ask
// here, so refreshTrust compares like with like.
bool mayMoveWindows() {
    const platform::Platform& platform = platform::Platform::current();
    return platform.windowControl && platform.windowControl->isTrusted();
}

}  // namespace

WindowsPage::WindowsPage(std::function<void()> onBack, std::function<void()> onContinue, QWidget* parent)
    : OnboardingPage(parent), onBack_(std::move(onBack)), onContinue_(std::move(onContinue)), trusted_(mayMoveWindows()) {
    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* columnWidget = new QWidget(content);
    columnWidget->setMaximumWidth(480);
    outer->addStretch(1);
    // With stretch 100 against 1 and 1 the column takes nearly all the width until its 480 cap;
    // the side stretches then share the rest and centre it. At 1000 wide that leaves about 260 on
    // each side.
    outer->addWidget(columnWidget, 100);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* top = new QVBoxLayout;
    top->setSpacing(18);

    // One heading with its whole text, not a label and a drawn word.
    auto* title = new QWidget(columnWidget);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    QLabel* tryThe = obLabel(QStringLiteral("Try the "), 26, 700, AppColors::textPrimary(), false, title);
    auto* word = new ToneWord(QStringLiteral("window grid"), Tone::Windows, title);
    word->setFont(tryThe->font());
    titleRow->addWidget(tryThe, 0, Qt::AlignBaseline);
    titleRow->addWidget(word, 0, Qt::AlignBaseline);
    titleRow->addStretch(1);
    setAccessibleRole(title, QAccessible::Heading);
    // The label's trailing space is the gap between the two parts, both here and on screen, where
    // the row's spacing is 0. The name reads "Try the window grid".
    title->setAccessibleName(tryThe->text() + word->text());
    setAccessibleLeaf(title);
    top->addWidget(title);

    // The desktop check: either the all-clear or a card saying why not.
    trustedRow_ = new QWidget(columnWidget);
    auto* tr = new QHBoxLayout(trustedRow_);
    tr->setContentsMargins(0, 0, 0, 0);
    tr->setSpacing(8);
    auto* tick = new QLabel(trustedRow_);
    tick->setPixmap(QPixmap::fromImage(
        SymbolImages::image(QStringLiteral("checkmark.circle.fill"), 16, 400, qColor(AppColors::success()))));
    tr->addWidget(tick);
    tr->addWidget(obLabel(QStringLiteral("Wendlow may move windows"), 13, 400, AppColors::textSecondary(), false,
                          trustedRow_));
    tr->addStretch(1);
    top->addWidget(trustedRow_);
    accessCard_ = new RoundedPanel(10, [] { return obLabelColor(0.05); }, [] { return qColor(AppColors::border()); },
                                   columnWidget);
    auto* ac = new QHBoxLayout(accessCard_);
    ac->setContentsMargins(14, 10, 14, 10);
    ac->setSpacing(12);
    // Empty for now: refreshView fills it at the end of the constructor and again whenever the
    // reason may have changed.
    accessLabel_ = obLabel(QString(), 13, 500, AppColors::textPrimary(), true, accessCard_);
    ac->addWidget(accessLabel_, 1);
    ac->addSpacing(8);
    allow_ = new OBButton(QStringLiteral("Allow"), OBButton::Kind::PrimarySmall, std::nullopt, accessCard_);
    connect(allow_, &QAbstractButton::clicked, this, [this] { requestAccess(); });
    ac->addWidget(allow_);
    top->addWidget(accessCard_);

    // The page owns the recording flag and the conflict text, and the steps reach them through
    // these closures. The setters need no refreshView, because nothing it draws depends on either
    // value.
    GridTryOutSteps::PageState state;
    state.recording = [this] { return recording_; };
    state.setRecording = [this](bool v) { recording_ = v; };
    state.conflict = [this] { return conflict_; };
    state.setConflict = [this](const std::optional<QString>& c) { conflict_ = c; };
    steps_ = new GridTryOutSteps(state, columnWidget);
    top->addWidget(steps_);
    column->addLayout(top);

    status_ = new CheckRow(QString(), false, 13, toneColor(Tone::Windows), columnWidget);
    column->addWidget(status_);
    column->addStretch(1);

    auto* buttons = new QWidget;
    auto* br = new QHBoxLayout(buttons);
    br->setContentsMargins(0, 0, 0, 0);
    br->setSpacing(4);
    auto* back = new OBButton(QStringLiteral("Back"), OBButton::Kind::Text);
    auto* next = new OBButton(QStringLiteral("Continue"), OBButton::Kind::Primary);
    connect(back, &QAbstractButton::clicked, this, [this] { if (onBack_) onBack_(); });
    connect(next, &QAbstractButton::clicked, this, [this] { if (onContinue_) onContinue_(); });
    br->addWidget(back);
    br->addWidget(next);
    auto* footer = new OBFooter(3, QString(), AppColors::textTertiary(), buttons);
    auto* page = new OBPage(content, footer, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // What the tiling side reports.
    WindowTilingManager& tiling = WindowTilingManager::shared();
    connect(&tiling, &WindowTilingManager::dropLayoutChanged, this, [this] {
        // A layout appearing ticks the first signal; a layout going away leaves that tick in place
        // and notes the time, which windowFrameChanged needs to recognise moves that arrive just
        // after the grid closes.
        if (WindowTilingManager::shared().dropLayout()) {
            OnboardingGridSteps::Signals s = signals_;
            s.gridShown = true;
            setSignals(s);
        } else {
            gridEndedAt_ = nowSeconds();
        }
    });
    // Every later value counts; the one current when the page came is not published again.
    connect(&tiling, &WindowTilingManager::repeatActionChanged, this, [this] {
        if (WindowTilingManager::shared().repeatAction().kind != WindowRepeatAction::Kind::arrange) return;
        OnboardingGridSteps::Signals s = signals_;
        s.arranged = true;
        setSignals(s);
        // The window is looked up when the delay ends, not now, so one that has closed by then is
        // skipped. Nothing of the page is captured.
        platform::Platform::current().scheduler->after(platform::seconds(arrangeFrontDelay), [] {
            if (QWidget* w = OnboardingWindowController::shared().window()) w->raise();
        });
    });
    // Any window dropped into the grid completes the step. It leaves placed_ alone, so the status
    // says "Placed" without promising a move back; that is kept for the onboarding window.
    connect(&WindowTilingDragController::shared(), &WindowTilingDragController::windowDroppedIntoGrid, this, [this] {
        OnboardingGridSteps::Signals s = signals_;
        s.windowPlaced = true;
        setSignals(s);
    });
    WindowTilingDragController& drag = WindowTilingDragController::shared();
    // Read before connecting, so changes already pending when the page is built do not tick the
    // edit step.
    editPending_ = drag.hasGridChangesToSave();
    connect(&drag, &WindowTilingDragController::hasGridChangesToSaveChanged, this, [this] { editPendingChanged(); });
    // With appeared_ still false, this first pass sets the dimming directly instead of animating
    // it.
    refreshView();
}

WindowsPage::~WindowsPage() {
    if (tick_) platform::Platform::current().scheduler->cancel(tick_);
    if (watched_) watched_->removeEventFilter(this);
}

// Seconds on the scheduler's monotonic clock, the unit that graceSeconds is compared in.
double WindowsPage::nowSeconds() const { return platform::Platform::current().scheduler->monotonicMs() / 1000.0; }

void WindowsPage::setContentWidth(double width) {
    OnboardingPage::setContentWidth(width);
    steps_->setAvailableWidth(width);
}

void WindowsPage::showEvent(QShowEvent* event) {
    OnboardingPage::showEvent(event);
    // A page can be shown many times. A second appear() would overwrite tick_ and leave the
    // destructor unable to cancel the first timer.
    if (!appeared_) appear();
}

void WindowsPage::appear() {
    appeared_ = true;
    // The poll goes on after trust is granted, so a permission taken away later also brings the
    // card back.
    tick_ = platform::Platform::current().scheduler->every(platform::seconds(1.0), [this] { refreshTrust(); }, this);
    if (QWidget* window = OnboardingWindowController::shared().window()) {
        // Without this first frame there would be nowhere to move the window back to if the user
        // goes straight to the grid.
        savedFrame_ = window->geometry();
        watched_ = window;
        window->installEventFilter(this);
    }
    // A layout that was up before the constructor connected sent this page no signal, so it is
    // picked up here.
    if (WindowTilingManager::shared().dropLayout()) {
        OnboardingGridSteps::Signals s = signals_;
        s.gridShown = true;
        setSignals(s);
    }
}

// signals_ must be stored before refreshView runs, because statusText and statusDone read it.
void WindowsPage::setSignals(const OnboardingGridSteps::Signals& s) {
    signals_ = s;
    steps_->setSignals(s);
    refreshView();
}

void WindowsPage::editPendingChanged() {
    // The controller announces every write; only a change to pending counts.
    const bool pending = WindowTilingDragController::shared().hasGridChangesToSave();
    // Just the step from false to true counts. A save (true to false) is recorded without a tick,
    // so the next edit is seen as a new change.
    const bool became = pending && !editPending_;
    editPending_ = pending;
    if (!became) return;
    OnboardingGridSteps::Signals s = signals_;
    s.editEntered = true;
    setSignals(s);
}

void WindowsPage::refreshTrust() {
    const bool now = mayMoveWindows();
    if (now == trusted_) {
        if (!trusted_) refreshView();  // the reason may have changed
        return;
    }
    trusted_ = now;
    refreshView();
}

// Without capabilities the reason is empty and the sentence ends in a space, which refreshView
// trims.
QString WindowsPage::accessText() const {
    const platform::Capabilities* caps = platform::Platform::current().capabilities;
    if (caps && caps->needsPermissionPrompt()) return QStringLiteral("First, allow Wendlow to move windows.");
    const QString reason = caps ? caps->cannotMoveOtherWindowsReason() : QString();
    return QStringLiteral("Wendlow cannot move windows on this desktop. ") + reason;
}

// The same test as the first branch of accessText, so the button goes with the sentence that asks
// for permission.
bool WindowsPage::offersAllow() const {
    const platform::Capabilities* caps = platform::Platform::current().capabilities;
    return caps && caps->needsPermissionPrompt();
}

// No answer is awaited here; the next poll notices a grant, within about a second.
void WindowsPage::requestAccess() {
    if (platform::Platform::current().windowControl) platform::Platform::current().windowControl->requestTrust();
}

// placed_ is tested first because confirmPlacement sets windowPlaced as well, and the plain
// "Placed" would otherwise hide the notice of the move back.
QString WindowsPage::statusText() const {
    if (placed_) return restored_ ? QStringLiteral("Placed") : QStringLiteral("Placed. Moving it back…");
    return signals_.windowPlaced ? QStringLiteral("Placed") : QStringLiteral("Waiting for you to place a window");
}

bool WindowsPage::statusDone() const { return placed_ || signals_.windowPlaced; }

void WindowsPage::refreshView() {
    trustedRow_->setVisible(trusted_);
    accessCard_->setVisible(!trusted_);
    accessLabel_->setText(accessText().trimmed());
    allow_->setVisible(offersAllow());
    // The steps stay usable while dimmed; a change of the check dims or lights them. In full
    // light the effect goes, so the rows' own effects are not drawn inside another.
    const double opacity = trusted_ ? 1.0 : 0.55;
    // dimmedTo_ holds the target, not the opacity of the moment, so a refresh during the fade does
    // not restart it. Its starting value of -1 differs from both targets, which makes the first
    // call go through.
    if (opacity != dimmedTo_) {
        const bool animated = appeared_ && dimmedTo_ >= 0;
        dimmedTo_ = opacity;
        auto* dim = qobject_cast<QGraphicsOpacityEffect*>(steps_->graphicsEffect());
        if (!dim && opacity < 1) {
            dim = new QGraphicsOpacityEffect(steps_);
            steps_->setGraphicsEffect(dim);
        }
        // The old fade has to go before a new one starts, or two would drive the same opacity. Its
        // finished connection goes with it.
        delete dimming_;
        if (dim && animated) {
            // When no animation comes back there is no finished signal to wait for, so the removal
            // is requested at once.
            dimming_ = Motion::animate(dim, "opacity", opacity, MotionCurve::timed(CubicBezier::easeInOut(), 0.18));
            if (dimming_ && opacity >= 1)
                connect(dimming_, &QAbstractAnimation::finished, this, [this] { removeDimIfLit(); });
            else if (!dimming_)
                removeDimIfLit();
        } else if (dim) {
            dim->setOpacity(opacity);
            removeDimIfLit();
        }
    }
    status_->setText(statusText());
    status_->setDone(statusDone());
    status_->setTextColor(statusDone() ? toneColor(Tone::Windows) : AppColors::textSecondary());
}

void WindowsPage::removeDimIfLit() {
    // Not from inside the animation's own signal: on the next turn.
    QPointer<WindowsPage> self(this);
    platform::Platform::current().scheduler->post(
        [self] {
            // The target is checked again on that later turn: if trust was lost meanwhile,
            // dimmedTo_ is 0.55 and the effect stays.
            if (self && self->dimmedTo_ >= 1 && self->steps_->graphicsEffect()) self->steps_->setGraphicsEffect(nullptr);
        },
        this);
}

bool WindowsPage::eventFilter(QObject* watched, QEvent* event) {
    // The event is just observed; the window still receives it.
    if (watched == watched_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) windowFrameChanged();
    return OnboardingPage::eventFilter(watched, event);
}

void WindowsPage::windowFrameChanged() {
    // The frame changes that restoreWindow causes itself are neither the user's nor the grid's.
    if (restoring_) return;
    QWidget* window = OnboardingWindowController::shared().window();
    if (!window || window != watched_) return;
    // The grid may close before the window reaches its new frame. If it closed at 10.0 s, a change
    // at 12.0 s still counts as the grid's, while one at 12.5 s counts as made by hand.
    const bool byGrid = WindowTilingManager::shared().dropLayout().has_value() ||
                        (gridEndedAt_ && nowSeconds() - *gridEndedAt_ < graceSeconds);
    if (!byGrid) {
        // Moved by hand: the move back returns it here.
        if (placed_ && !restored_) return;
        savedFrame_ = window->geometry();
        return;
    }
    if (placed_) return;
    // Each change starts its own timer, and the stamp tells which is the latest. With changes at
    // 1000 and 1200 ms, the timer due at 1600 finds 1200 stored and gives up; the one due at 1800
    // confirms.
    const std::int64_t stamp = platform::Platform::current().scheduler->monotonicMs();
    lastWindowChange_ = stamp;
    QPointer<WindowsPage> self(this);
    platform::Platform::current().scheduler->after(platform::seconds(settleSeconds), [self, stamp] {
        if (self) self->confirmPlacement(stamp);
    });
}

void WindowsPage::confirmPlacement(std::int64_t stamp) {
    if (lastWindowChange_ != stamp) return;
    // Two changes in the same millisecond share a stamp, so both timers pass the check above. This
    // stops the second from scheduling another move back.
    if (placed_) return;
    // Set before setSignals, whose refresh then shows "Placed. Moving it back…".
    placed_ = true;
    OnboardingGridSteps::Signals s = signals_;
    s.windowPlaced = true;
    setSignals(s);
    // A move back that is due happens even if the user has left the page by then.
    QPointer<WindowsPage> self(this);
    const std::optional<QRect> frame = savedFrame_;
    platform::Platform::current().scheduler->after(platform::seconds(moveBackDelay), [self, frame] {
        if (self) {
            self->restoreWindow();
        } else if (QWidget* w = OnboardingWindowController::shared().window(); w && frame) {
            w->setGeometry(*frame);
        }
    });
}

void WindowsPage::restoreWindow() {
    QWidget* window = OnboardingWindowController::shared().window();
    // With nothing to move, the page still counts as restored, or the status would stay at "Moving
    // it back…".
    if (!window || !savedFrame_) {
        restored_ = true;
        refreshView();
        return;
    }
    // Raised before setGeometry, since its move and resize events can arrive during that call. It
    // stays up for moveBackDuration to cover later ones.
    restoring_ = true;
    window->setGeometry(*savedFrame_);
    QPointer<WindowsPage> self(this);
    platform::Platform::current().scheduler->after(platform::seconds(moveBackDuration), [self] {
        if (self) self->finishRestore();
    });
}

// From here by-hand moves update savedFrame_ again. placed_ stays true, so a further grid
// placement is not moved back.
void WindowsPage::finishRestore() {
    restoring_ = false;
    restored_ = true;
    refreshView();
}

}  // namespace wendlow

#include "moc_WindowsPage.cpp"
