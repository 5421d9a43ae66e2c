/*
 * Runs the tour as a small state machine over the step list, driven by a repeating timer and by an
 * application-wide key filter. Both paths meet in goToStep, which picks the next step whose
 * requirement was not skipped, and in updateHole, which turns the reported target frames into the
 * highlighted rectangle and then places the card. A start is delayed first, and the key filter
 * already runs during that wait to notice typing. The position, the skipped kinds and the hole are
 * shared by all of this, so they are reset in begin, before the first signal goes out.
 */
#include "services/switcher/SwitcherTour.h"

#include "platform/Appearance.h"
#include "platform/Defaults.h"
#include "platform/KeyFormatter.h"
#include "platform/KeyCodes.h"
#include "platform/Screens.h"
#include "services/core/Shared.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace wendlow {

WENDLOW_DEFINE_SHARED(SwitcherTour)
WENDLOW_DEFINE_SHARED(SwitcherTourMeasure)

namespace {

using Kind = SwitcherTourKind;

namespace KeyCode {
constexpr quint16 returnKey = 36, keypadEnter = 76, escape = 53, tab = 48, two = 19;
constexpr quint16 left = 123, right = 124, down = 125, up = 126;
}  // namespace KeyCode

// Both conversions below read this one table, so a kind without a row here would turn into an
// empty string and could not be parsed back.
constexpr std::pair<Kind, const char*> kRawValues[] = {
    {Kind::search, "search"},         {Kind::numbers, "numbers"}, {Kind::spaceKey, "spaceKey"},
    {Kind::page, "page"},             {Kind::windowsTab, "windowsTab"}, {Kind::layouts, "layouts"},
    {Kind::pills, "pills"},           {Kind::bottom, "bottom"},
};

// The list order is the order of the tour, and stepIndex_ indexes it. The last field names the
// step this one depends on, which has to stand earlier in the list, because its skipping must be
// known before goToStep reaches this one.
QList<SwitcherTourStep> buildSteps(const platform::KeyFormatter& keys) {
    const QString cmd = keys.modifier(platform::Modifier::Command);
    const QString tryIt = QStringLiteral("try it");
    return {
        {Kind::search, QStringLiteral("Find a Space"),
         QStringLiteral("Type a few letters to find a Space. Return jumps there; in this tour it takes you to the next step."),
         {}, std::nullopt, std::nullopt},
        {Kind::numbers, QStringLiteral("Numbers"), QStringLiteral("1–9 jumps straight to that Space."), {}, std::nullopt,
         std::nullopt},
        {Kind::spaceKey, QStringLiteral("Space page"), QStringLiteral("Press %1 to open this Space's page.").arg(keys.chord(platform::Modifier::Command, keys.returnKey())),
         {cmd, keys.returnKey()}, tryIt, std::nullopt},
        {Kind::page, QStringLiteral("On the Space page"),
         QStringLiteral("Rename it, pick a color and icon, choose its window layout. Later, Esc takes you back to the list."),
         {}, std::nullopt, Kind::spaceKey},
        {Kind::windowsTab, QStringLiteral("Windows"), QStringLiteral("Press %1 for Windows.").arg(keys.chord(platform::Modifier::Command, QStringLiteral("2"))),
         {cmd, QStringLiteral("2")},
         tryIt, std::nullopt},
        {Kind::layouts, QStringLiteral("Layouts"),
         QStringLiteral("Pick a layout. The one this Space used last is already selected."), {}, std::nullopt,
         Kind::windowsTab},
        {Kind::pills, QStringLiteral("Smart or Manual"),
         QStringLiteral("Return: Smart arrange puts every window in place. Shift-Return: open the grid with this layout "
                        "and drag them yourself."),
         {}, std::nullopt, Kind::windowsTab},
        {Kind::bottom, QStringLiteral("More actions"),
         QStringLiteral("Arrange just the current window, or save how your windows sit now as a layout. Restart "
                        "anytime in Settings."),
         {}, std::nullopt, Kind::windowsTab},
    };
}

// A rectangle clipped to the list when the list reported a frame; too thin a rest is none.
std::optional<QRectF> clippedToList(const std::optional<QRectF>& rect, const QHash<QString, QRectF>& targets) {
    if (!rect) return std::nullopt;
    const auto list = targets.constFind(QStringLiteral("list"));
    if (list == targets.cend()) return rect;
    const QRectF clipped = rect->intersected(*list);
    // A row scrolled out of the list leaves an empty intersection. Returning none then makes the
    // step count as having no target, so tick can pass over it instead of pointing at a sliver.
    if (clipped.isEmpty() || clipped.width() < 1 || clipped.height() < 1) return std::nullopt;
    return clipped;
}

std::optional<QRectF> frameOf(const QHash<QString, QRectF>& targets, const QString& id) {
    const auto it = targets.constFind(id);
    if (it == targets.cend()) return std::nullopt;
    return *it;
}

// Matches on the start of the id, so every reported id that begins with the prefix widens the
// result. The hash order does not matter for a union; no match gives none.
std::optional<QRectF> unionOfPrefixed(const QHash<QString, QRectF>& targets, const QString& prefix) {
    std::optional<QRectF> united;
    for (auto it = targets.cbegin(); it != targets.cend(); ++it)
        if (it.key().startsWith(prefix)) united = united ? united->united(*it) : *it;
    return united;
}

// Bits outside ChordMask are dropped before the comparison, and a further chord bit beside Command
// makes the result false.
bool commandOnly(const platform::KeyEventInfo& key) {
    return (key.flags & platform::KeyFlag::ChordMask) == platform::KeyFlag::Command;
}

}  // namespace

QString switcherTourKindRawValue(SwitcherTourKind kind) {
    for (const auto& [k, raw] : kRawValues)
        if (k == kind) return QString::fromLatin1(raw);
    return {};
}

// The match is exact and case-sensitive; an unknown string gives nullopt.
std::optional<SwitcherTourKind> switcherTourKindFromRawValue(const QString& raw) {
    for (const auto& [k, name] : kRawValues)
        if (raw == QLatin1String(name)) return k;
    return std::nullopt;
}

SwitcherTourMeasure::SwitcherTourMeasure(platform::Platform&, QObject* parent) : QObject(parent) {}

// Counts up so that each raise carries a new value, which lets a listener tell one request from
// the last.
void SwitcherTourMeasure::raise() {
    ++token_;
    emit tokenChanged(token_);
}

SwitcherTour::SwitcherTour(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {
    enteredAt_ = nowMs();
}

// Uses the platform when a timer is still running, so the platform has to outlive the tour.
SwitcherTour::~SwitcherTour() {
    if (timer_) platform_.scheduler->cancel(timer_);
    setFilterInstalled(false);
}

// Each list is built once, but the choice between them is made on every call, so a changed key
// style shows at the next call. Both hold the same kinds in the same order, which keeps stepIndex_
// valid across such a change.
const QList<SwitcherTourStep>& SwitcherTour::steps() {
    using Style = platform::KeyFormatter::Style;
    static const QList<SwitcherTourStep> symbols = buildSteps(platform::KeyFormatter(Style::symbols));
    static const QList<SwitcherTourStep> words = buildSteps(platform::KeyFormatter(Style::words));
    return platform::KeyFormatter::current().style() == Style::words ? words : symbols;
}

std::int64_t SwitcherTour::nowMs() const { return platform_.scheduler->monotonicMs(); }

const SwitcherTourStep& SwitcherTour::currentStep() const {
    return steps()[std::clamp(stepIndex_, 0, int(steps().size()) - 1)];
}

// A step is hidden when it was skipped itself or when the step it depends on was. This is what
// keeps the card's count and number in agreement.
bool SwitcherTour::isHidden(const SwitcherTourStep& step) const {
    return skipped_.contains(step.kind) || (step.requiredKind && skipped_.contains(*step.requiredKind));
}

int SwitcherTour::displayCount() const {
    return int(std::count_if(steps().begin(), steps().end(), [this](const auto& s) { return !isHidden(s); }));
}

// Counts from 1 over the steps that are not hidden. If spaceKey was refused, page is hidden with
// it, so windowsTab at index 4 shows as 4 + 1 - 2 = 3, and displayCount gives 6.
int SwitcherTour::displayNumber() const {
    int hiddenBefore = 0;
    for (int i = 0; i < stepIndex_ && i < steps().size(); ++i)
        if (isHidden(steps()[i])) ++hiddenBefore;
    return stepIndex_ + 1 - hiddenBefore;
}

// A missing callback counts as not visible, so the tour neither begins nor takes keys until one is
// installed.
bool SwitcherTour::switcherVisible() const { return switcherWindowFrame && switcherWindowFrame().has_value(); }

void SwitcherTour::markSeen() { platform_.defaults->standard().setValue(QString::fromLatin1(seenKey), true); }

bool SwitcherTour::perform(Action action) { return handler ? handler(action) : false; }

void SwitcherTour::startIfUnseen() {
    platform::Defaults& defaults = platform_.defaults->standard();
    const bool seen = defaults.boolValue(QString::fromLatin1(seenKey), false);
    const bool onboarded = defaults.boolValue(QString::fromLatin1(onboardedKey), false);
    const bool onboardingUp = onboardingWindowVisible && onboardingWindowVisible();
    // A replay passes over all three conditions. The request is copied and cleared below, so it
    // serves one start, and the copy travels with the delayed call.
    if (!replayRequested && (!onboarded || seen || onboardingUp)) return;
    const bool replay = replayRequested;
    replayRequested = false;
    const std::int64_t scheduledAt = nowMs();
    // Keys typed into the switcher while the start waits show that the user is busy there.
    startPending_ = true;
    lastKeyAt_.reset();
    // While the start is only pending, the filter notes key times and consumes nothing.
    setFilterInstalled(true);
    QPointer<SwitcherTour> self(this);
    platform_.scheduler->after(
        platform::seconds(startDelay),
        [self, replay, scheduledAt] {
            if (self) self->beginAfterDelay(replay, scheduledAt);
        },
        this);
}

// Decides again after the wait, since the switcher may have closed or the tour may have begun
// meanwhile. Returning early leaves the tour unmarked as seen, so a later startIfUnseen can try
// again.
void SwitcherTour::beginAfterDelay(bool replay, std::int64_t scheduledAt) {
    startPending_ = false;
    if (!active_) setFilterInstalled(false);
    if (active_ || !switcherVisible()) return;
    if (!replay) {
        // Turns the age of the last key-down into a time on the scheduler's clock, then takes the
        // later of that and what the filter noted. With the start scheduled at 10000 ms, a key at
        // 10200 cancels it, while one at 10040 is within the 50 ms slack and does not.
        std::int64_t lastKey = nowMs() - std::int64_t(platform_.input->secondsSinceLastKeyDown() * 1000.0);
        if (lastKeyAt_) lastKey = std::max(lastKey, *lastKeyAt_);
        if (lastKey > scheduledAt + std::int64_t(typedSlack * 1000.0)) return;
    }
    begin();
}

void SwitcherTour::begin() {
    skipped_.clear();
    stepIndex_ = 0;
    enteredAt_ = nowMs();
    hole_.reset();
    // Set after the reset and before the signals, so that listeners read the state of the new run
    // and not that of the last one.
    active_ = true;
    emit activeChanged();
    emit stepChanged();
    emit holeChanged();
    if (handler) {
        perform(Action::showSpacesTab);
        perform(Action::selectFirstSpace);
    }
    setFilterInstalled(true);
    QPointer<SwitcherTour> self(this);
    timer_ = platform_.scheduler->every(
        platform::seconds(tickInterval),
        [self] {
            if (self) self->tick();
        },
        this);
    // Measures at once instead of leaving the first hole to the first tick 0.2 s later.
    updateHole();
}

// The checks run in order and the first match decides. Escape ends the tour on every step,
// whatever modifiers are held. When the switcher is not visible, keys pass through although the
// tour is still active.
bool SwitcherTour::handleKey(const platform::KeyEventInfo& key) {
    if (!active_ || !switcherVisible()) return false;
    const SwitcherTourKind kind = currentStep().kind;
    if (key.keyCode == KeyCode::escape) {
        skip();
        return true;
    }
    if (kind == Kind::spaceKey) {
        // The key is consumed even here, because advance opens the page through the handler. Other
        // keys are swallowed too, so this step waits for the chord, Escape or the card.
        if ((key.keyCode == KeyCode::returnKey || key.keyCode == KeyCode::keypadEnter) && commandOnly(key)) advance();
        return true;
    }
    if (kind == Kind::windowsTab && key.keyCode == KeyCode::two && commandOnly(key)) {
        advance();
        return true;
    }
    using namespace platform::KeyFlag;
    // A step with no key of its own goes on with Return, as its card's Next does: without it
    // the keyboard alone could only end the tour there.
    const bool plain = (key.flags & (Shift | Control | Option | Command)) == 0;
    // The search step handles its own Return further down, and windowsTab waits for Command-2.
    // Shift-Return is not plain, so on layouts, for example, it is swallowed by the next check
    // without moving on.
    if (kind != Kind::search && kind != Kind::windowsTab && plain &&
        (key.keyCode == KeyCode::returnKey || key.keyCode == KeyCode::keypadEnter)) {
        advance();
        return true;
    }
    // Past this line the step is search and at most Shift is held; Shift is let through because
    // capital letters are typing too.
    if ((key.flags & (Control | Option | Command)) != 0 || kind != Kind::search) return true;
    if (key.keyCode == KeyCode::returnKey || key.keyCode == KeyCode::keypadEnter) {
        advance();
        return true;
    }
    switch (key.keyCode) {
    case KeyCode::tab:
    case KeyCode::left:
    case KeyCode::right:
    case KeyCode::down:
    case KeyCode::up: return true;
    default: return false;  // typing filters the switcher's list
    }
}

void SwitcherTour::skip() {
    markSeen();
    stop();
}

// The action runs before goToStep because a refusal is recorded in skipped_, which goToStep reads:
// if the Space page cannot be opened, the page step is passed over as well. The answer to
// closePage is ignored, as no later step depends on it.
void SwitcherTour::advance() {
    if (!active_) return;
    switch (currentStep().kind) {
    case Kind::spaceKey:
        if (!perform(Action::openSpacePage)) skipped_.insert(Kind::spaceKey);
        break;
    case Kind::page: perform(Action::closePage); break;
    case Kind::windowsTab:
        if (!perform(Action::showWindowsTab)) skipped_.insert(Kind::windowsTab);
        break;
    default: break;
    }
    goToStep(stepIndex_ + 1);
}

// Tests only the requirement and not whether the step itself was skipped, which is enough because
// the tour moves forward only. If windowsTab at index 4 was skipped, a start of 5 passes over 5, 6
// and 7, finds nothing, and the tour ends as seen.
void SwitcherTour::goToStep(int start) {
    int next = -1;
    for (int i = std::max(start, 0); i < steps().size(); ++i) {
        const auto& requiredKind = steps()[i].requiredKind;
        if (!requiredKind || !skipped_.contains(*requiredKind)) {
            next = i;
            break;
        }
    }
    if (next < 0) {
        markSeen();
        stop();
        return;
    }
    stepIndex_ = next;
    // Restarts the time a target may stay missing; dropping the old hole below keeps it from
    // standing for the new step's target.
    enteredAt_ = nowMs();
    const bool hadHole = hole_.has_value();
    hole_.reset();
    emit stepChanged();
    if (hadHole) emit holeChanged();
    // Comes before the measuring so that the actions can be brought into view first. If their
    // frames are reported later, a following tick picks them up.
    if (steps()[next].kind == Kind::bottom) perform(Action::revealBottom);
    updateHole();
}

void SwitcherTour::tick() {
    if (!active_) return;
    SwitcherTourMeasure::shared().raise();
    updateHole();
    // active_ is checked again because a listener of the signals sent by updateHole may have
    // stopped the tour. The time runs from entering the step, not from losing the target: one that
    // vanishes after more than 0.9 s is skipped at that same tick.
    if (active_ && !hole_ && nowMs() - enteredAt_ > std::int64_t(skipAfter * 1000.0)) {
        skipped_.insert(currentStep().kind);
        goToStep(stepIndex_ + 1);
    }
}

void SwitcherTour::updateHole() {
    if (!active_) return;
    const std::optional<QRectF> rect = targetRect(currentStep().kind, targets);
    // The signal goes out only on a change, but the card is placed every time, since the window or
    // its screen may have moved while the hole, in window coordinates, stayed the same.
    if (rect != hole_) {
        hole_ = rect;
        emit holeChanged();
    }
    placeCard();
}

std::optional<QRectF> SwitcherTour::targetRect(SwitcherTourKind kind, const QHash<QString, QRectF>& targets) {
    switch (kind) {
    case Kind::search: return frameOf(targets, QStringLiteral("search"));
    case Kind::numbers: {
        std::optional<QRectF> first;
        std::optional<QRectF> united;
        // Covers the nine rows that the digits 1–9 reach. Ids that were not reported are passed
        // over, so a gap does not end the search. Rows at (10, 40) and (10, 70), each 300 by 30,
        // give a hole at (18, 40) of 24 by 60 before clipping.
        for (int i = 0; i <= 8; ++i) {
            const std::optional<QRectF> row = frameOf(targets, QStringLiteral("space%1").arg(i));
            if (!row) continue;
            if (!first) first = row;
            united = united ? united->united(*row) : *row;
        }
        if (!first) return std::nullopt;
        // The column of the rows' number badges, 8 pt in from their leading edge.
        return clippedToList(QRectF(first->left() + 8, united->top(), 24, united->height()), targets);
    }
    case Kind::spaceKey: return clippedToList(frameOf(targets, QStringLiteral("selectedRow")), targets);
    case Kind::page: {
        const std::optional<QRectF> panel = frameOf(targets, QStringLiteral("panel"));
        if (!panel) return std::nullopt;
        // Pulled in by 6 on each side, so a panel of 400 by 300 gives a hole of 388 by 288.
        return panel->adjusted(6, 6, -6, -6);
    }
    case Kind::windowsTab: return frameOf(targets, QStringLiteral("windowsTab"));
    case Kind::layouts: return clippedToList(unionOfPrefixed(targets, QStringLiteral("layout")), targets);
    case Kind::pills: return frameOf(targets, QStringLiteral("pills"));
    case Kind::bottom: return clippedToList(unionOfPrefixed(targets, QStringLiteral("action")), targets);
    }
    return std::nullopt;
}

SwitcherTourCardPlacement SwitcherTour::cardPlacement(const QRectF& window, const QRectF& visible, const QRectF& hole) {
    constexpr double gap = 8;
    const double width = cardSize.width();
    const double height = cardSize.height();
    SwitcherTourCardPlacement placement;
    // The right side needs the gap plus the card's width, 8 + 316 = 324, beyond the window.
    // Otherwise the card goes left, without a check that it fits there.
    placement.onRight = visible.right() >= window.right() + gap + width;
    const double left = placement.onRight ? window.right() + gap : window.left() - gap - width;
    // Global coordinates grow downward here, so "above" is a smaller y.
    const double holeCentre = window.top() + hole.center().y();
    // Puts the card's top 44 above the middle of the hole where there is room, so the pointer
    // normally sits at 44.
    double top = std::max(holeCentre - 44, visible.top() + gap);
    top = std::min(top, visible.bottom() - gap - height);  // the bottom edge wins a conflict
    // Measured after the top was limited, so the pointer still aims at the hole when the card
    // could not follow. On a screen visible from 0 to 800 with the hole centred at 700, the top is
    // 512, the distance 188, and the pointer stops at 130.
    placement.nubY = std::clamp(holeCentre - top, 28.0, 130.0);
    placement.frame = QRectF(left, top, width, height);
    return placement;
}

// Without a hole or a window frame the card stays where it is, so no panel is made before the
// first target is found.
void SwitcherTour::placeCard() {
    if (!hole_ || !switcherWindowFrame) return;
    const std::optional<QRectF> window = switcherWindowFrame();
    if (!window) return;
    // The window's own frame serves when no screens are known. It leaves no room on the right, so
    // the card then goes to the left.
    QRectF visible = *window;
    const QList<platform::ScreenInfo> screens = platform_.screens ? platform_.screens->screens() : QList<platform::ScreenInfo>{};
    const auto hit = std::find_if(screens.begin(), screens.end(),
                                  [&](const platform::ScreenInfo& s) { return s.frame.intersects(*window); });
    // Takes the first screen that touches the window, not the one with the largest share of it. A
    // window off every screen falls back to the main one, or to the first in the list.
    if (hit != screens.end()) {
        visible = hit->visibleFrame;
    } else if (!screens.isEmpty()) {
        const std::optional<quint32> main = platform_.screens->mainDisplayID();
        const auto mainScreen = std::find_if(screens.begin(), screens.end(),
                                             [&](const platform::ScreenInfo& s) { return s.displayNumber == main; });
        visible = (mainScreen != screens.end() ? *mainScreen : screens.first()).visibleFrame;
    }
    const SwitcherTourCardPlacement placement = cardPlacement(*window, visible, *hole_);
    bool changed = false;
    if (placement.onRight != cardOnRight_) {
        cardOnRight_ = placement.onRight;
        changed = true;
    }
    // Compared with the last stored value, so small shifts are ignored singly but still count once
    // they add up to more than 0.5.
    if (std::abs(placement.nubY - nubY_) > 0.5) {
        nubY_ = placement.nubY;
        changed = true;
    }
    if (changed) emit cardChanged();
    if (cardPanel_) {
        // This runs on every tick, so the frame is set only when it differs; otherwise an animated
        // move would be asked for again each time.
        if (cardPanel_->frame() != placement.frame)
            cardPanel_->setFrame(placement.frame, !(platform_.appearance && platform_.appearance->reduceMotion()));
    } else if (makeCardPanel) {
        cardPanel_ = makeCardPanel(placement.frame);
    }
}

void SwitcherTour::stop() {
    if (!active_) return;
    // Cleared first, so that a nested call to stop returns at once. stepIndex_ and skipped_ keep
    // their values until the next begin.
    active_ = false;
    hole_.reset();
    if (timer_) platform_.scheduler->cancel(timer_);
    timer_ = 0;
    // A pending start still needs the filter for its key times, and beginAfterDelay removes it
    // afterwards.
    if (!startPending_) setFilterInstalled(false);
    // Ownership passes to the panel here: it has to outlive this call to finish its fade, so the
    // unique_ptr must not delete it.
    if (std::unique_ptr<SwitcherTourCardPanel> panel = std::move(cardPanel_)) panel.release()->fadeOutAndClose();
    emit holeChanged();
    emit activeChanged();
}

// Asking for the state it already has does nothing, so callers need not check. Without an
// application object the flag stays unchanged too, and a later call can still install the filter.
void SwitcherTour::setFilterInstalled(bool installed) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed == filterInstalled_) return;
    filterInstalled_ = installed;
    if (installed)
        app->installEventFilter(this);
    else
        app->removeEventFilter(this);
}

bool SwitcherTour::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // One key press reaches the filter once per receiver on its way (window, focus widget,
    // its parents); it is judged once.
    if (event == lastEvent_ && qint64(keyEvent->timestamp()) == lastEventStamp_) return lastEventConsumed_;
    // The pointer is kept only for comparison and is not dereferenced later. The timestamp beside
    // it tells apart a new event that happens to reuse the same address.
    lastEvent_ = event;
    lastEventStamp_ = qint64(keyEvent->timestamp());
    if (startPending_ && !active_) lastKeyAt_ = nowMs();
    lastEventConsumed_ = active_ && handleKey(platform::keyEventInfo(*keyEvent, platform_.keyboard));
    return lastEventConsumed_;
}

}  // namespace wendlow

#include "moc_SwitcherTour.cpp"
