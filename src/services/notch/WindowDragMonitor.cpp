/*
 * Polls the mouse, keyboard and window list to notice a window being dragged, and turns a modifier
 * pressed during that drag into a switch mode and then a confirmation. A left press starts the
 * timer; each tick updates the gesture state and runs the toggle or the hold step. Window lists
 * are read on a serial queue and handed back to the main scheduler, where movement of the tracked
 * window confirms the drag. The was... fields hold what an earlier tick saw.
 */
#include "services/notch/WindowDragMonitor.h"

#include "services/automations/ToastManager.h"
#include "services/core/Log.h"
#include "services/core/ScreenCoordinates.h"
#include "services/core/Shared.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QPointer>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace wendlow {

WENDLOW_DEFINE_SHARED(WindowDragMonitor)

namespace {


// Accepts only finite numbers that did not come as text: QVariant would turn the string "12" into
// 12.0, so strings are refused by type.
std::optional<double> number(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !v.isValid() || v.typeId() == QMetaType::QString || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace

std::optional<DragWindowSnapshot> DragWindowSnapshot::from(const QVariant& entry) {
    const QVariantMap m = entry.toMap();
    const QVariant number_ = m.value(platform::WindowKeys::Number);
    const QVariant layer = m.value(platform::WindowKeys::Layer);
    const QVariant bounds = m.value(platform::WindowKeys::Bounds);
    bool ok = false;
    const qlonglong n = number_.toLongLong(&ok);
    if (!ok || !number_.isValid() || number_.typeId() == QMetaType::QString || n < 0 ||
        n > qlonglong(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    // The layer must be a whole number.
    const std::optional<double> l = number(layer);
    // The 9.0e15 limit stays where doubles hold whole numbers exactly, so the cast to qint64 below
    // loses nothing: 25.0 passes, 25.5 does not.
    if (!l || std::floor(*l) != *l || std::fabs(*l) > 9.0e15) return std::nullopt;
    if (bounds.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap b = bounds.toMap();
    const auto x = number(b.value("X")), y = number(b.value("Y")), w = number(b.value("Width")),
               h = number(b.value("Height"));
    if (!x || !y || !w || !h) return std::nullopt;
    DragWindowSnapshot s;
    s.id = quint32(n);
    const QVariant owner = m.value(platform::WindowKeys::OwnerName);
    s.owner = owner.typeId() == QMetaType::QString ? owner.toString() : QString();
    s.layer = qint64(*l);
    s.bounds = QRectF(*x, *y, *w, *h);
    return s;
}

// Bad entries are dropped one by one and the order is kept, which readFinished relies on because
// it takes the first window that fits.
QList<DragWindowSnapshot> DragWindowSnapshot::fromList(const QVariant& list) {
    QList<DragWindowSnapshot> out;
    if (list.typeId() != QMetaType::QVariantList) return out;
    for (const QVariant& e : list.toList())
        if (auto s = from(e)) out.append(*s);
    return out;
}

WindowDragMonitor::WindowDragMonitor(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform),
      windowReader_(platform.scheduler->makeSerialQueue(QStringLiteral("com.corvalen.wendlow.drag-window-reader"))) {}

WindowDragMonitor::~WindowDragMonitor() {
    if (pollTimer_) platform_.scheduler->cancel(pollTimer_);
    if (modifierWatch_ && platform_.globalInput) platform_.globalInput->unsubscribe(modifierWatch_);
    if (buttonWatch_ && platform_.globalInput) platform_.globalInput->unsubscribe(buttonWatch_);
    // Reads still queued hold the monitor weakly; the queue ends with it.
    windowReader_.reset();
}

quint32 WindowDragMonitor::modifierMask(DragSwitchModifier modifier) {
    switch (modifier) {
    case DragSwitchModifier::command: return 0x100;
    case DragSwitchModifier::option: return 0x800;
    case DragSwitchModifier::control: return 0x1000;
    case DragSwitchModifier::shift: return 0x200;
    }
    return 0x200;
}

QString WindowDragMonitor::glyph(DragSwitchModifier modifier) {
    return platform::KeyFormatter::current().modifier(modifierMask(modifier));
}

bool WindowDragMonitor::isModifierReservedByGrid() const {
    // Shift places windows on the drag-to-tile grid while it shows a layout.
    return SettingsManager::shared().dragSwitchModifier() == DragSwitchModifier::shift &&
           hasSharedInstance<WindowTilingManager>() && WindowTilingManager::shared().dropLayout().has_value();
}

// While the grid has Shift reserved, a held Shift reads as up here, and the next tick after the
// grid lets go takes it for a fresh press.
bool WindowDragMonitor::modifierDown(quint32 flags) const {
    return (flags & modifierMask(SettingsManager::shared().dragSwitchModifier())) != 0 && !isModifierReservedByGrid();
}

void WindowDragMonitor::start() {
    if (started_) return;
    started_ = true;
    WLOG(QStringLiteral("[DragMonitor] Starting drag monitor (polling)"));
    if (platform_.globalInput) {
        modifierWatch_ = platform_.globalInput->subscribe(
            platform::InputKind::ModifiersChanged,
            [this](const platform::GlobalInputEvent& e) { handleModifierFlags(e.modifiers); }, this);
        // Between gestures a tick has nothing to do, so the press of the left button wakes
        // the tick instead of a poll that never stops.
        buttonWatch_ = platform_.globalInput->subscribe(
            platform::InputKind::ButtonDown,
            [this](const platform::GlobalInputEvent& e) {
                if (e.button == platform::MouseButton::Left) startTicking();
            },
            this);
    }
    // A button that is already held was pressed before the subscription, so no event will wake the
    // timer for that gesture.
    if (!platform_.globalInput || (platform_.input->pressedMouseButtons() & 1)) startTicking();
}

void WindowDragMonitor::startTicking() {
    if (pollTimer_) return;
    // The pointer where the gesture starts, so moves made with the button up count for nothing.
    lastMouseLocation_ = ScreenCoordinates::current().toBottomLeft(platform_.input->mouseLocation());
    wasEscPressed_ = platform_.input->isKeyDown(escapeKeyCode);
    pollTimer_ = platform_.scheduler->every(platform::seconds(tickInterval), [this] { tick(); }, this);
}

void WindowDragMonitor::stopTickingIfIdle(bool buttonDown) {
    // Without a watch for presses the tick never rests.
    if (!platform_.globalInput || buttonDown || isDragging_ || !pollTimer_) return;
    platform_.scheduler->cancel(pollTimer_);
    pollTimer_ = 0;
}

// Catches taps that fall between two ticks. If the modifier goes down and up before the next poll,
// tick never sees it held, but pendingModifierPress_ stays set and still arms the step.
void WindowDragMonitor::handleModifierFlags(quint32 flags) {
    const bool down = modifierDown(flags);
    // The tick reads the keyboard itself and may see a press before its event arrives: that
    // press is counted already, and counting it again would confirm at once. A release the
    // tick has not seen yet still lets the next press count.
    if (down && !eventModifierDown_ && !wasModifierDown_ && (platform_.input->pressedMouseButtons() & 1))
        pendingModifierPress_ = true;
    if (!down) wasModifierDown_ = false;
    eventModifierDown_ = down;
}

void WindowDragMonitor::setDragging(bool value) {
    if (isDragging_ == value) return;
    isDragging_ = value;
    emit isDraggingChanged();
}

void WindowDragMonitor::setDraggedNote(std::optional<QUuid> value) {
    if (draggedNoteDocID_ == value) return;
    draggedNoteDocID_ = value;
    emit draggedNoteDocIDChanged();
}

// Press and release edges come from comparing this tick's input with the was... fields, so the
// mode step has to run before wasButtonDown_ and wasWindowDragConfirmed_ are overwritten near the
// end.
void WindowDragMonitor::tick() {
    SettingsManager& settings = SettingsManager::shared();
    platform::InputState& input = *platform_.input;
    const bool buttonDown = (input.pressedMouseButtons() & 1) != 0;
    const bool modHeld = modifierDown(input.modifierFlags());
    const ScreenCoordinates coords = ScreenCoordinates::current();
    const QPointF mouse = coords.toBottomLeft(input.mouseLocation());
    // One key state stands for both of the desktop's views of the keyboard here.
    const bool escDown = input.isKeyDown(escapeKeyCode);

    if (escDown && !wasEscPressed_ && buttonDown) handleEscKeyCore();
    wasEscPressed_ = escDown;

    if (isDragging_) {
        const double age = input.secondsSinceLastKeyDown();
        const std::int64_t nowMs = platform_.scheduler->monotonicMs();
        if (age < 0.25 && (!lastPulseLogMs_ || nowMs - *lastPulseLogMs_ > 1000)) {
            lastPulseLogMs_ = nowMs;
            WLOG(QStringLiteral("[DragMonitor] keyDown pulse during drag: age=%1s escHid=%2 escSession=%2")
                     .arg(QString::number(age, 'f', 2), QLatin1String(boolText(escDown))));
        }
    }

    if (buttonDown) {
        if (!wasButtonDown_) {
            // The generation changes at both press and release, so a window read posted before
            // either is recognised as stale: one sent at 5 is dropped once the release makes it 6.
            ++mouseSessionGeneration_;
            cancelled_ = false;
            confirmedThisDrag_ = false;
            // A modifier held since before the button went down has no new edge to detect, so it
            // is counted as a press here.
            if (modHeld) pendingModifierPress_ = true;
        }
        if (!windowDragConfirmed_) scheduleWindowRead(mouse);
    } else {
        if (wasButtonDown_) {
            ++mouseSessionGeneration_;
            // Kept aside because setDraggedNote below clears the note before toggleModeStep
            // handles this release.
            noteAtRelease_ = draggedNoteDocID_;
        }
        lastFrontWindowOrigin_.reset();
        trackedWindowID_.reset();
        windowDragConfirmed_ = false;
        setDraggedNote(std::nullopt);
        pendingModifierPress_ = false;
    }

    if (buttonDown && modHeld && !wasModifierDown_ && !escDown) pendingModifierPress_ = true;
    // A press made before the window is known to move stays pending and arms the first tick after
    // confirmation. The value in armed survives the clearing on the next line, so one press counts
    // once.
    const bool armed = (modHeld && !wasModifierDown_) || pendingModifierPress_;
    if (windowDragConfirmed_) pendingModifierPress_ = false;
    wasModifierDown_ = modHeld;

    if (settings.dragSwitchToggleMode())
        toggleModeStep(buttonDown, modHeld, escDown, armed);
    else
        holdModeStep(buttonDown, modHeld, escDown);
    noteAtRelease_.reset();

    if (isDragging_ != lastLoggedDragging_ || escDown != lastLoggedEsc_) {
        WLOG(QStringLiteral("[DragDiag] isDragging=%1 esc=%2 buttonDown=%3 confirmed=%4 cmdDown=%5 toggle=%6")
                 .arg(QLatin1String(boolText(isDragging_)), QLatin1String(boolText(escDown)),
                      QLatin1String(boolText(buttonDown)), QLatin1String(boolText(windowDragConfirmed_)),
                      QLatin1String(boolText(modHeld)), QLatin1String(boolText(settings.dragSwitchToggleMode()))));
        lastLoggedDragging_ = isDragging_;
        lastLoggedEsc_ = escDown;
    }

    wasButtonDown_ = buttonDown;
    wasWindowDragConfirmed_ = windowDragConfirmed_;

    if (buttonDown && !isDragging_ &&
        (std::fabs(mouse.x() - lastMouseLocation_.x()) > 10 || std::fabs(mouse.y() - lastMouseLocation_.y()) > 10)) {
        // Counts ticks with the button down, the mode off and a move of more than 10 on either
        // axis. The setting is written before the tip is requested, so it is not requested again.
        ++dragCount_;
        if (dragCount_ == 3 && !settings.dragToSwitchTipShown()) {
            settings.setDragToSwitchTipShown(true);
            showDragToSwitchTip();
        }
    }
    lastMouseLocation_ = mouse;
    stopTickingIfIdle(buttonDown);
}

// In toggle mode the first press during a confirmed drag opens the switch mode and the next one
// confirms. Letting go near the top edge confirms too; letting go elsewhere cancels with a hint.
// Other ends, such as Esc or the setting being turned off, close the mode without a message.
void WindowDragMonitor::toggleModeStep(bool buttonDown, bool modHeld, bool escDown, bool armed) {
    SettingsManager& settings = SettingsManager::shared();
    const auto startMode = [this] {
        confirmedThisDrag_ = false;
        cancelled_ = false;
        modifierOffCount_ = 0;
        setDragging(true);
    };
    if (buttonDown && !escDown && windowDragConfirmed_ && !cancelled_ && settings.dragToSwitchEnabled()) {
        if (armed) {
            if (!isDragging_)
                startMode();
            else
                confirmSwitch();
        } else if (modHeld && !wasWindowDragConfirmed_ && !isDragging_) {
            // The drag was confirmed since the last tick with the modifier already down, so the
            // mode opens without a new press.
            startMode();
        }
        return;
    }
    if (!isDragging_) return;
    if (!buttonDown && wasButtonDown_ && !escDown) {
        if (isMouseNearTopEdge()) {
            // The release already forgot the dragged window; a note let go here still goes
            // to the Space this confirmation picks.
            if (noteAtRelease_) setDraggedNote(noteAtRelease_);
            confirmSwitch();
        } else {
            WLOG(QStringLiteral("[DragMonitor] released away from bar — cancelling (hint: keep dragging to the top)"));
            setDragging(false);
            cancelled_ = true;
            const QString message = QStringLiteral("Keep holding the window, drag it up to the bar, then press ") +
                                    glyph(settings.dragSwitchModifier()) + QStringLiteral(" again to switch");
            platform_.scheduler->post([message] { ToastManager::shared().post(message, QStringLiteral("hand.draw"), 400, 4.5); },
                                      this);
        }
        return;
    }
    setDragging(false);
}

// In hold mode the switch mode lasts while the modifier is held during a confirmed drag, and
// letting go of the modifier with the button still down confirms. Releasing the button first ends
// it without a confirmation.
void WindowDragMonitor::holdModeStep(bool buttonDown, bool modHeld, bool escDown) {
    const bool active = buttonDown && modHeld && windowDragConfirmed_ && !escDown &&
                        SettingsManager::shared().dragToSwitchEnabled();
    const std::int64_t nowMs = platform_.scheduler->monotonicMs();
    if (active && !cmdPressedMs_) cmdPressedMs_ = nowMs;
    if (!active) cmdPressedMs_.reset();
    // Needs more than 200 ms without a break: pressed at 1000, it counts at 1201 but not at 1200.
    // An inactive tick clears the start time.
    const bool heldLong = cmdPressedMs_ && nowMs - *cmdPressedMs_ > 200;

    // Here end only means that no lapse is counted this tick; it does not close the mode.
    enum class Next { lapse, end } next = Next::end;
    if (escDown && isDragging_) {
        cancelled_ = true;
        setDragging(false);
        modifierOffCount_ = 0;
    } else if (cancelled_) {
        if (active)
            modifierOffCount_ = 0;
        else
            next = Next::lapse;
    } else if (active) {
        if (heldLong && !isDragging_) {
            cancelled_ = false;
            confirmedThisDrag_ = false;
            setDragging(true);
        }
        modifierOffCount_ = 0;
    } else {
        next = Next::lapse;
    }

    // Three inactive ticks in a row are needed, because an active tick sets the count back to 0. A
    // dropout of one or two ticks leaves the mode open.
    if (next == Next::lapse) {
        if (!isDragging_) {
            modifierOffCount_ = 0;
        } else if (++modifierOffCount_ >= 3) {
            modifierOffCount_ = 0;
            if (modHeld || !buttonDown || cancelled_) {
                setDragging(false);
            } else if (!confirmedThisDrag_) {
                // Once per arming: the mode stays on for 0.15 s after a confirmation, long
                // enough for the lapse to come round again.
                confirmedThisDrag_ = true;
                ++confirmCount_;
                emit confirmCountChanged();
                QPointer<WindowDragMonitor> self(this);
                platform_.scheduler->after(platform::seconds(0.15), [self] { if (self) self->setDragging(false); }, this);
                cancelled_ = false;
                return;
            }
        }
    }
    // After Esc, a modifier that is still held cannot reopen the mode; it has to come up first.
    if (!modHeld) cancelled_ = false;
}

// Allows one read at a time; ticks that come meanwhile skip theirs. The pointer travels along in
// both coordinate systems: q from the top left for window bounds, mouse from the bottom left for
// noteDocID.
void WindowDragMonitor::scheduleWindowRead(QPointF mouse) {
    if (windowReadInFlight_) return;
    const QList<platform::ScreenInfo> screens = platform_.screens->screens();
    if (screens.isEmpty()) return;
    windowReadInFlight_ = true;
    const qint64 generation = mouseSessionGeneration_;
    const QPointF q = ScreenCoordinates::forScreens(screens).toTopLeft(mouse);
    QPointer<WindowDragMonitor> self(this);
    platform::WindowServer* server = platform_.windowServer;
    platform::Scheduler* main = platform_.scheduler;
    windowReader_->post([self, server, main, generation, q, mouse] {
        const QList<DragWindowSnapshot> snapshots = DragWindowSnapshot::fromList(server->copyWindowList(
            platform::WindowListOptions::OnScreenOnly | platform::WindowListOptions::ExcludeDesktopElements));
        main->post([self, snapshots, generation, q, mouse] {
            if (self) self->readFinished(snapshots, generation, q, mouse);
        });
    });
}

// Picks the window being dragged and confirms the drag once it moves. The first successful read
// chooses the window and records its position; later reads compare against the read before.
void WindowDragMonitor::readFinished(const QList<DragWindowSnapshot>& snapshots, qint64 generation, QPointF q,
                                     QPointF mouse) {
    // Cleared before any return, or a stale result would block further reads for good.
    windowReadInFlight_ = false;
    if (generation != mouseSessionGeneration_ || !started_ || !(platform_.input->pressedMouseButtons() & 1) ||
        windowDragConfirmed_)
        return;
    const DragWindowSnapshot* pick = nullptr;
    for (const DragWindowSnapshot& s : snapshots) {
        // Once a window is tracked, only its id counts, so neither the pointer leaving its bounds
        // nor another window on top changes the choice.
        if (trackedWindowID_) {
            if (s.id == *trackedWindowID_) {
                pick = &s;
                break;
            }
            continue;
        }
        if (!s.bounds.contains(q)) continue;
        // Another app's window must be on layer 0; one of ours must be above it and have a note at
        // the pointer. Windows that fail are passed over, so one listed later can still be picked.
        const bool ours = s.owner == QLatin1String(appOwnerName);
        if (!ours && s.layer == 0 && s.owner != QLatin1String("Dock") && s.owner != QLatin1String("Window Server")) {
            pick = &s;
            break;
        }
        if (ours && s.layer > 0 && noteDocID(mouse)) {
            pick = &s;
            break;
        }
    }
    if (!pick) return;
    if (!trackedWindowID_) {
        trackedWindowID_ = pick->id;
        if (pick->owner == QLatin1String(appOwnerName)) setDraggedNote(noteDocID(mouse));
    }
    const QPointF origin = pick->bounds.topLeft();
    // A move of exactly 3 does not count: from x 100, 103 is ignored and 104 confirms. The
    // comparison is with the previous read, not with the start of the drag.
    if (lastFrontWindowOrigin_ && (std::fabs(origin.x() - lastFrontWindowOrigin_->x()) > 3 ||
                                   std::fabs(origin.y() - lastFrontWindowOrigin_->y()) > 3))
        windowDragConfirmed_ = true;
    lastFrontWindowOrigin_ = origin;
}

// Gives one confirmation per arming; opening the mode clears confirmedThisDrag_. The mode stays on
// for another 0.15 s unless a tick ends it sooner, and the weak pointer covers a monitor destroyed
// meanwhile.
void WindowDragMonitor::confirmSwitch() {
    if (confirmedThisDrag_) return;
    confirmedThisDrag_ = true;
    ++confirmCount_;
    emit confirmCountChanged();
    QPointer<WindowDragMonitor> self(this);
    platform_.scheduler->after(platform::seconds(0.15), [self] { if (self) self->setDragging(false); }, this);
}

// Esc with neither a drag mode nor a held button is ignored. Otherwise cancelled_ blocks toggle
// mode until the next mouse press, and hold mode until the modifier is released.
void WindowDragMonitor::handleEscKeyCore() {
    if (!isDragging_ && !(platform_.input->pressedMouseButtons() & 1)) return;
    if (isDragging_) WLOG(QStringLiteral("[DragMonitor] Esc pressed — cancelling drag mode"));
    cancelled_ = true;
    setDragging(false);
    pendingModifierPress_ = false;
    modifierOffCount_ = 0;
}

// Answers only during a confirmed drag without a note, since notes go through handleNoteDrop. The
// button is read live because the last tick may be older than the release.
std::optional<qint64> WindowDragMonitor::heldWindow() const {
    if (!trackedWindowID_ || !windowDragConfirmed_ || draggedNoteDocID_ ||
        !(platform_.input->pressedMouseButtons() & 1))
        return std::nullopt;
    return qint64(*trackedWindowID_);
}

void WindowDragMonitor::handleNoteDrop(qint64 spaceID) {
    if (!draggedNoteDocID_) return;
    const QUuid doc = *draggedNoteDocID_;
    setDraggedNote(std::nullopt);
    rehomeNote(doc, spaceID);
}

bool WindowDragMonitor::isMouseOnScreen(double width) const {
    const QPointF p = platform_.input->mouseLocation();
    for (const platform::ScreenInfo& s : platform_.screens->screens())
        if (s.contains(p) && std::fabs(s.frame.width() - width) < 1) return true;
    return false;
}

bool WindowDragMonitor::isMouseOnDisplay(std::optional<quint32> displayNumber) const {
    const QPointF p = platform_.input->mouseLocation();
    for (const platform::ScreenInfo& s : platform_.screens->screens())
        if (s.contains(p)) return s.displayNumber == displayNumber;
    return false;
}

// The screen must contain the pointer, since a pointer on a screen further up would also pass the
// y test.
bool WindowDragMonitor::isMouseNearTopEdge() const {
    // In top-left coordinates a screen's maximum y (bottom-left) is its top edge.
    const QPointF p = platform_.input->mouseLocation();
    for (const platform::ScreenInfo& s : platform_.screens->screens())
        if (s.contains(p) && p.y() <= s.frame.normalized().top() + nearTopEdge) return true;
    return false;
}

void WindowDragMonitor::showDragToSwitchTip() {
    platform_.scheduler->post([this] { emit dragToSwitchTipRequested(); }, this);
}

// Takes a bottom-left point and converts it for the hook. With no hook installed there is never a
// note, so readFinished picks none of our own windows.
std::optional<QUuid> WindowDragMonitor::noteDocID(QPointF at) const {
    if (!noteWindows_.noteDocID) return std::nullopt;
    return noteWindows_.noteDocID(ScreenCoordinates::current().toTopLeft(at));
}

void WindowDragMonitor::rehomeNote(const QUuid& docID, qint64 spaceID) {
    if (noteWindows_.rehomeNote) noteWindows_.rehomeNote(docID, spaceID);
}

}  // namespace wendlow

#include "moc_WindowDragMonitor.cpp"
