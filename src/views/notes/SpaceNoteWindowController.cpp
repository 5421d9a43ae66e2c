/*
 * Keeps a window for an opened note and a small edge tab, the nub, for a docked one, and shows
 * them only while their Space is the one showing on its display. The store holds the notes, while
 * windows_ and nubs_ map a note's id to its live window or nub. A window edits a working copy that
 * goes back to the store through onChange, so code that changes the store must also update or drop
 * that copy. A repeating check compares Spaces with visibility and corrects what differs. A drag
 * to another display ends in a mouse release, which moves the note to the Space showing there by
 * rebuilding its window.
 */
#include "views/notes/SpaceNoteWindowController.h"

#include "views/common/OnScreenKeeper.h"
#include "views/common/KeyText.h"
#include "views/common/OnScreenKeeper.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/notes/SpaceNotesManager.h"
#include "services/settings/SettingsManager.h"
#include "views/notes/NoteFrameText.h"
#include "views/notes/NoteNubWindow.h"
#include "views/notes/NoteWindow.h"
#include "views/notes/TodoListView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <algorithm>

namespace wendlow {

WENDLOW_DEFINE_SHARED(SpaceNoteWindowController)

namespace {

// Seconds to wait after the last request before the Spaces are compared with the windows. A new
// request restarts the wait.
constexpr double kBindingCheckDelay = 0.4;
// Used both to place nubs and to turn a dropped position into a stored fraction. The two
// calculations must share one height, or a nub would shift at the next layout after a drop.
constexpr double kNubHeight = 54;
constexpr double kNubGap = 8;

SpaceNotesManager& store() { return SpaceNotesManager::shared(); }
SpaceTracker& tracker() { return SpaceTracker::shared(); }

// The thin bar along the right edge while a note window is held against it.
class EdgeHintView : public Panel {
public:
    explicit EdgeHintView(platform::Platform& platform) : Panel(platform, style()) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Set by showEdgeHint before it asks for a repaint; its alpha is what makes the bar
    // see-through.
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The radius is half of the 5-point width that showEdgeHint gives the bar, so both ends
        // come out as half circles.
        path.addRoundedRect(QRectF(rect()), 2.5, 2.5);
        p.fillPath(path, color);
    }

private:
    // Static because the constructor calls it for the base class argument, before any member
    // exists. The bar appears in the middle of a drag, so it must take neither the focus nor the
    // pointer.
    static PanelStyle style() {
        PanelStyle s;
        s.takesFocus = false;
        s.shadow = false;
        s.clickThrough = true;
        s.allSpaces = true;
        return s;
    }
};

}  // namespace

SpaceNoteWindowController::SpaceNoteWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    connect(&SettingsManager::shared(), &SettingsManager::noteNubsEnabledChanged, this,
            [this] { noteNubsSettingChanged(); });
    connect(&tracker(), &SpaceTracker::currentSpaceIDChanged, this, [this] { scheduleBindingCheck(); });
    connect(&tracker(), &SpaceTracker::allDisplaysChanged, this, [this] { scheduleBindingCheck(); });
    if (platform_.screens)
        connect(platform_.screens, &platform::Screens::screensChanged, this, [this] {
            // Every Space's tabs, shown or not: one on another desktop would show off screen.
            QSet<qint64> spaces{tracker().currentSpaceID()};
            for (const NoteNubWindow* n : std::as_const(nubs_)) spaces.insert(n->spaceID);
            // The ids were gathered in a set, so a Space with several nubs is laid out once.
            for (const qint64 space : std::as_const(spaces)) layoutNubs(space);
            scheduleBindingCheck();
        });
    // Every left-button release in our windows re-checks the Spaces.
    qApp->installEventFilter(this);
}

// The event filter, subscriptions and timers go first, because their callbacks use this object and
// the maps. Only then are the windows and nubs deleted. The application object can already be gone
// at shutdown, hence the test.
SpaceNoteWindowController::~SpaceNoteWindowController() {
    if (qApp) qApp->removeEventFilter(this);
    if (buttonUpSubscription_ && platform_.globalInput) platform_.globalInput->unsubscribe(buttonUpSubscription_);
    if (windowDragSubscription_ && platform_.globalInput) platform_.globalInput->unsubscribe(windowDragSubscription_);
    if (bindingTimer_) platform_.scheduler->cancel(bindingTimer_);
    if (bindingCheckWork_) platform_.scheduler->cancel(bindingCheckWork_);
    qDeleteAll(windows_);
    qDeleteAll(nubs_);
    delete edgeHint_;
}

// A filter on the application sees one release several times, first for the native window and then
// for the widgets under it. Accepting only window objects keeps it to the native window's event.
// The event is passed on, so the widgets still get their release.
bool SpaceNoteWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !windows_.isEmpty())
        handleMouseUp();
    return QObject::eventFilter(watched, event);
}

QList<platform::ScreenInfo> SpaceNoteWindowController::screens() const {
    return platform_.screens ? platform_.screens->screens() : QList<platform::ScreenInfo>{};
}

// Gives nothing when there is no screen service, no known main display or no current screen with
// its id, so callers need a fallback of their own.
std::optional<platform::ScreenInfo> SpaceNoteWindowController::mainScreen() const {
    if (!platform_.screens) return std::nullopt;
    const auto mainID = platform_.screens->mainDisplayID();
    for (const auto& s : screens())
        if (mainID && s.displayNumber == mainID) return s;
    return std::nullopt;
}

QWidget* SpaceNoteWindowController::edgeHint() const { return edgeHint_; }

// --- timers --------------------------------------------------------------------------------

void SpaceNoteWindowController::updateTimer() {
    // Must run after every change to windows_ or nubs_. It compares what is needed with what is
    // running, so calling it again without a change does nothing. A handle of 0 means not running,
    // which is why handles are cleared after a cancel.
    const bool needed = !windows_.isEmpty() || !nubs_.isEmpty();
    if (needed && !bindingTimer_)
        bindingTimer_ = platform_.scheduler->every(platform::seconds(1.0), [this] { enforceSpaceBinding(); }, this);
    if (!needed && bindingTimer_) {
        platform_.scheduler->cancel(bindingTimer_);
        bindingTimer_ = 0;
    }
    // A title-bar drag runs under the window manager's grab: we learn of it only here.
    const bool watchDrags = !windows_.isEmpty() && platform_.globalInput;
    // Nubs alone do not need this, so the subscription follows windows_ while the timer above
    // follows both maps.
    if (watchDrags && !windowDragSubscription_)
        windowDragSubscription_ = platform_.globalInput->subscribe(
            platform::InputKind::WindowDrag, [this](const platform::GlobalInputEvent& e) { windowDragEvent(e); }, this);
    if (!watchDrags && windowDragSubscription_) {
        platform_.globalInput->unsubscribe(windowDragSubscription_);
        windowDragSubscription_ = 0;
    }
}

void SpaceNoteWindowController::windowDragEvent(const platform::GlobalInputEvent& e) {
    NoteWindow* dragged = nullptr;
    for (NoteWindow* w : windows_)
        if (quint64(w->panel()->winId()) == e.window) dragged = w;
    if (!dragged) return;
    // The frame goes in before the release is handled, so handleMouseUp judges the last position
    // reported and not an earlier one.
    if (e.frame.isValid()) dragged->windowDragged(e.frame);
    if (e.phase == platform::DragPhase::Ended) handleMouseUp();
}

// Replaces a check that is still waiting, so a burst of signals ends in one pass. Requests at 0
// and 0.3 seconds give a single check at 0.7.
void SpaceNoteWindowController::scheduleBindingCheck() {
    if (bindingCheckWork_) platform_.scheduler->cancel(bindingCheckWork_);
    bindingCheckWork_ = platform_.scheduler->after(platform::seconds(kBindingCheckDelay), [this] {
        // Cleared before the check runs, since this job is now spent and a later request must not
        // try to cancel it.
        bindingCheckWork_ = 0;
        enforceSpaceBinding();
    }, this);
}

// --- Spaces and screens --------------------------------------------------------------------

std::optional<qint64> SpaceNoteWindowController::currentSpacesByDisplay(qint64 spaceID) const {
    // Finds the display that owns the Space and returns the Space showing there now. If a display
    // holds Spaces 3 and 4 and shows 4, asking for 3 gives 4, which tells the caller that notes of
    // 3 are hidden. The result is empty when the Space or its display is not listed, and the
    // binding check then falls back to the tracker's current Space.
    const auto& spaces = tracker().allSpaces();
    const auto space = std::find_if(spaces.begin(), spaces.end(), [&](const auto& s) { return s.id == spaceID; });
    if (space == spaces.end()) {
        // Once per gone Space, not at every check.
        if (!spacesWithoutInfo_.contains(spaceID))
            WLOG(QStringLiteral("notes: no space info for id %1 in currentSpacesByDisplay").arg(spaceID));
        spacesWithoutInfo_.insert(spaceID);
        return std::nullopt;
    }
    // The Space is known again, so a later disappearance is logged anew.
    spacesWithoutInfo_.remove(spaceID);
    std::optional<qint64> result;
    for (const auto& d : tracker().allDisplays())
        if (d.id == space->displayUUID) {
            result = d.currentSpaceID;
            break;
        }
    // No line for the answer: the binding check asks every second for every window.
    return result;
}

// Matches the Space to a screen by display UUID. A Space can also carry the word main, in any
// letter case, in place of a UUID that matches a screen, and then the main screen is used.
std::optional<platform::ScreenInfo> SpaceNoteWindowController::screenForSpace(qint64 spaceID) const {
    const auto& spaces = tracker().allSpaces();
    const auto space = std::find_if(spaces.begin(), spaces.end(), [&](const auto& s) { return s.id == spaceID; });
    if (space == spaces.end()) return std::nullopt;
    for (const auto& s : screens())
        if (tracker().displayUUID(s) == space->displayUUID) return s;
    if (space->displayUUID.toLower() == u"main") return mainScreen();
    return std::nullopt;
}

// Prefers the screen under the pointer, but only if it belongs to the Space's display. That
// matters when several screens report the same display UUID, where screenForSpace would take the
// first. With one match both give the same screen.
std::optional<platform::ScreenInfo> SpaceNoteWindowController::openingScreen(qint64 spaceID) const {
    const auto& spaces = tracker().allSpaces();
    const auto space = std::find_if(spaces.begin(), spaces.end(), [&](const auto& s) { return s.id == spaceID; });
    const QPointF mouse = platform_.input ? platform_.input->mouseLocation() : QPointF();
    if (space != spaces.end())
        for (const auto& s : screens())
            if (s.contains(mouse) && tracker().displayUUID(s) == space->displayUUID) return s;
    return screenForSpace(spaceID);
}

// A Space that is not listed is treated as the first on its display, so a colour is still looked
// up.
QColor SpaceNoteWindowController::spaceColor(qint64 spaceID) const {
    int index = 1;
    for (const auto& s : tracker().allSpaces())
        if (s.id == spaceID) index = s.indexOnDisplay;
    const SpaceColor& c = SettingsManager::shared().color(spaceID, index);
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), 1.0f);
}

// --- the binding check ---------------------------------------------------------------------

void SpaceNoteWindowController::enforceSpaceBinding() {
    if (isTerminating_) return;
    const qint64 current = tracker().currentSpaceID();
    // With no known Space the fallback below would compare notes with 0 and hide them, so the pass
    // is left to a later tick.
    if (current == 0) return;
    for (NoteWindow* w : windows_) {
        const auto stored = store().doc(w->doc.id, w->spaceID);
        // Read from the store and not from the working copy. On a showing Space an unwanted window
        // is neither shown nor hidden here, so a note that was just docked can finish its slide
        // undisturbed.
        const bool wanted = stored && stored->isOpen && !stored->docked;
        const qint64 shown = currentSpacesByDisplay(w->spaceID).value_or(current);
        Panel* panel = w->panel();
        if (shown == w->spaceID) {
            if (!wanted || panel->isVisible()) continue;
            // Left on a monitor that has gone, it comes back onto the nearest one.
            const QRectF frame = w->panel()->frame();
            const QRectF kept = OnScreenKeeper::keptOnScreen(frame, screens());
            if (kept != frame) panel->move(kept.topLeft().toPoint());
            panel->orderFrontRegardless();
            WLOG(QStringLiteral("notes: show window %1 on space %2").arg(uuidText(w->doc.id)).arg(w->spaceID));
        } else {
            if (panel->isVisible())
                WLOG(QStringLiteral("notes: hide window %1 (space %2, current %3)")
                         .arg(uuidText(w->doc.id))
                         .arg(w->spaceID)
                         .arg(shown));
            panel->orderOut();
        }
    }
    for (NoteNubWindow* n : nubs_) {
        const qint64 shown = currentSpacesByDisplay(n->spaceID).value_or(current);
        if (shown == n->spaceID) {
            if (!n->panel()->isVisible()) n->panel()->orderFrontRegardless();
        } else {
            n->panel()->orderOut();
        }
    }
}

// --- windows -------------------------------------------------------------------------------

NoteWindow* SpaceNoteWindowController::makeWindow(const NoteDoc& doc, qint64 spaceID) {
    // Builds and wires the window only; the caller still has to place, register and show it. The
    // callbacks capture the Space id by value, so a window belongs to one Space for life, and a
    // move means building a new one, as rehome does. The guarded pointer makes a callback do
    // nothing once the controller is gone.
    auto* w = new NoteWindow(doc, spaceID, spaceColor(spaceID), *this, platform_);
    w->onChange = [spaceID](const NoteDoc& changed) { store().updateDoc(changed, spaceID); };
    QPointer<SpaceNoteWindowController> self(this);
    w->onNewNote = [self, spaceID](NoteTab::Kind kind) { if (self) self->createNote(spaceID, kind); };
    w->onOpenNote = [self, spaceID](const QUuid& id) { if (self) self->openNote(id, spaceID); };
    w->onRestoreTrashed = [self, spaceID](const QUuid& id) { if (self) self->restoreTrashedItem(id, spaceID, true); };
    w->onTrash = [self, spaceID](const QUuid& id) { if (self) self->trashNote(id, spaceID); };
    w->onClose = [self](NoteWindow* closed) { if (self) self->forgetWindow(closed->doc.id); };
    return w;
}

// Inserting would replace an entry with the same id without deleting its window, so callers either
// look in windows_ first or pass a note just created.
void SpaceNoteWindowController::registerWindow(NoteWindow* window) {
    windows_.insert(window->doc.id, window);
    updateTimer();
}

// Saves nothing, so callers that want the latest text must write it first. The callbacks are
// cleared before hiding, so a late save or close cannot reach the store or come back here.
// Deletion is deferred because the call can come from the window's own onClose or onTrash. An
// unknown id only refreshes the timers.
void SpaceNoteWindowController::forgetWindow(const QUuid& docID) {
    NoteWindow* w = windows_.take(docID);
    if (w) {
        w->onChange = nullptr;
        w->onClose = nullptr;
        w->panel()->orderOut();
        w->deleteLater();
    }
    updateTimer();
}

// Deletion is deferred because a click on the nub leads here through openFromNub and undock, while
// the nub is still running its handler.
void SpaceNoteWindowController::dropNub(const QUuid& docID) {
    if (NoteNubWindow* n = nubs_.take(docID)) {
        n->panel()->orderOut();
        n->deleteLater();
    }
    updateTimer();
}

void SpaceNoteWindowController::restoreStoredFrame(NoteWindow* window, qint64 spaceID) {
    const auto all = screens();
    const auto doc = store().doc(window->doc.id, spaceID);
    std::optional<QRectF> frame;
    if (doc && doc->frameString && !doc->frameString->isEmpty()) frame = NoteFrameText::read(*doc->frameString, all);
    // A stored frame counts only if it is more than 80 points both ways and touches a screen. A
    // frame of 60 by 200, or one left on a display that has been unplugged, is passed over and the
    // window stays near where it is.
    if (frame && frame->width() > 80 && frame->height() > 80 &&
        std::any_of(all.begin(), all.end(), [&](const auto& s) { return s.frame.intersects(*frame); })) {
        const QRectF kept = OnScreenKeeper::keptOnScreen(*frame, all);
        if (kept.topLeft() != window->panel()->frame().topLeft()) window->panel()->setFrame(kept);
        return;
    }
    // No stored place on a screen: where the window is, whole on a screen.
    const QRectF current = window->panel()->frame();
    const QRectF kept = OnScreenKeeper::keptOnScreen(current, all);
    if (kept != current) window->panel()->move(kept.topLeft().toPoint());
}

void SpaceNoteWindowController::placeNewWindow(NoteWindow* window, qint64 spaceID) {
    // Counts the Space's windows before the new one is registered, so the first note gets an
    // offset of 0. Placing must therefore come before registerWindow.
    const auto n = std::count_if(windows_.begin(), windows_.end(), [&](NoteWindow* w) { return w->spaceID == spaceID; });
    std::optional<platform::ScreenInfo> screen;
    const QPointF mouse = platform_.input ? platform_.input->mouseLocation() : QPointF();
    for (const auto& s : screens())
        if (s.contains(mouse)) {
            screen = s;
            break;
        }
    if (!screen) screen = mainScreen();
    if (!screen) return window->applySavedFrame({}, true, openingScreen(spaceID));
    // With the middle at (960, 540) the first note is given (800, 420) and the third, with n at 2,
    // is given (852, 472).
    const QPointF mid = screen->visibleFrame.center();
    // The bottom-left corner goes 160 left of and 120 above the middle, 26 further each time.
    window->applySavedFrame(QPointF(mid.x() - 160 + 26 * n, mid.y() - 120 + 26 * n), false, screen);
}

void SpaceNoteWindowController::openWindowAndFocus(NoteWindow* window) {
    window->panel()->makeKey(0);
    window->panel()->orderFrontRegardless();
    window->showAndFocus();
}

// Falls back step by step: notes open and undocked, then the docked ones, then the last closed
// one, and at last a new text note. Later steps run only when the earlier ones find nothing, so an
// open note keeps the docked ones in their nubs. Existing windows are reused and put back at their
// stored frame.
NoteWindow* SpaceNoteWindowController::showNotes(qint64 spaceID) {
    auto openUndocked = [spaceID] {
        QList<NoteDoc> list;
        for (const NoteDoc& d : store().docs(spaceID))
            if (d.isOpen && !d.docked) list << d;
        return list;
    };
    QList<NoteDoc> list = openUndocked();
    if (list.isEmpty()) {
        const QList<NoteDoc> docked = store().dockedDocs(spaceID);
        if (!docked.isEmpty()) {
            for (const NoteDoc& d : docked) undock(d.id, spaceID);
            // Read again because undock has just changed the store, and the windows must be built
            // from the undocked state.
            list = openUndocked();
        } else if (const auto closed = store().lastClosedDoc(spaceID)) {
            store().setOpen(true, closed->id, spaceID);
            list = {store().doc(closed->id, spaceID).value_or(*closed)};
        } else {
            list = {store().createDoc(spaceID, NoteTab::Kind::text)};
        }
    }
    NoteWindow* first = nullptr;
    for (const NoteDoc& d : list) {
        NoteWindow* w = windows_.value(d.id);
        if (w) {
            restoreStoredFrame(w, spaceID);
        } else {
            w = makeWindow(d, spaceID);
            w->applySavedFrame({}, true, openingScreen(spaceID));
            registerWindow(w);
        }
        // Keys typed right after the hotkey go to the note's text.
        w->showAndFocus();
        if (!first) first = w;
    }
    return first;
}

// Any visible window of the Space means hide, and then all the visible ones are docked. Only when
// none is visible are notes shown, so windows hidden by docking do not count.
void SpaceNoteWindowController::toggleNotesForCurrentSpace() {
    const qint64 current = tracker().currentSpaceID();
    if (current == 0) return;
    AnalyticsManager::shared().trackFeatureUsed(QStringLiteral("notes"));
    // Collected first because docking a blank note ends in forgetWindow, which removes entries
    // from windows_ and would disturb a loop over it.
    QList<NoteWindow*> visible;
    for (NoteWindow* w : windows_)
        if (w->spaceID == current && w->panel()->isVisible()) visible << w;
    if (visible.isEmpty()) {
        showNotes(current);
        return;
    }
    for (NoteWindow* w : visible) dock(w);
}

void SpaceNoteWindowController::showNotesForCurrentSpace() {
    const qint64 current = tracker().currentSpaceID();
    if (current == 0) return;
    QPointer<NoteWindow> first = showNotes(current);
    // showNotes focuses its windows in turn, which leaves the focus with the last, so the first
    // one asks for it again a moment later. The window can be closed within that time, hence the
    // guarded pointer.
    platform_.scheduler->after(platform::seconds(0.2), [first] {
        if (first) first->showAndFocus();
    }, this);
}

// The nub goes first and the remaining ones close the gap. The note is marked open before it is
// read, so a new window starts from the open state. An id the store does not know for this Space
// ends without a window.
void SpaceNoteWindowController::openNote(const QUuid& docID, qint64 spaceID) {
    undock(docID, spaceID);
    layoutNubs(spaceID);
    store().setOpen(true, docID, spaceID);
    if (NoteWindow* w = windows_.value(docID)) {
        restoreStoredFrame(w, spaceID);
        openWindowAndFocus(w);
        return;
    }
    const auto doc = store().doc(docID, spaceID);
    if (!doc) return;
    NoteWindow* w = makeWindow(*doc, spaceID);
    w->applySavedFrame({}, true, openingScreen(spaceID));
    registerWindow(w);
    openWindowAndFocus(w);
}

void SpaceNoteWindowController::createNote(qint64 spaceID, NoteTab::Kind kind) {
    const NoteDoc doc = store().createDoc(spaceID, kind);
    NoteWindow* w = makeWindow(doc, spaceID);
    placeNewWindow(w, spaceID);
    registerWindow(w);
    w->showAndFocus();
}

void SpaceNoteWindowController::openTextNote(qint64 spaceID) {
    QList<NoteDoc> docs = store().docs(spaceID);
    // An open window's working copy can hold tabs the store has not seen yet, so it replaces the
    // stored note before the search.
    for (NoteDoc& d : docs)
        if (NoteWindow* w = windows_.value(d.id)) d = w->doc;
    auto hasText = [](const NoteDoc& d) {
        return std::any_of(d.tabs.begin(), d.tabs.end(), [](const NoteTab& t) { return t.kind == NoteTab::Kind::text; });
    };
    // An open note with a text tab wins over a closed one that comes earlier in the list. If no
    // note has a text tab, a new one is created.
    auto target = std::find_if(docs.begin(), docs.end(), [&](const NoteDoc& d) { return d.isOpen && hasText(d); });
    if (target == docs.end()) target = std::find_if(docs.begin(), docs.end(), hasText);
    if (target == docs.end()) return createNote(spaceID, NoteTab::Kind::text);
    const QUuid id = target->id;
    openNote(id, spaceID);
    NoteWindow* w = windows_.value(id);
    if (!w) return;
    const NoteDoc& d = w->doc;
    // A text tab that is already active stays active; otherwise the first text tab is chosen.
    if (!d.tabs.isEmpty() && d.tabs[w->activeIndex()].kind != NoteTab::Kind::text)
        for (int i = 0; i < d.tabs.size(); ++i)
            if (d.tabs[i].kind == NoteTab::Kind::text) {
                w->selectTab(i);
                break;
            }
    w->showAndFocus();
}

// The text is taken into the working copy, written to the store and flushed before forgetWindow,
// which clears onChange. The store is not told that the note closed: recoverNote and
// moveLibraryNote call this only to let go of the window before the store moves the note.
void SpaceNoteWindowController::closeNote(const QUuid& docID) {
    if (NoteWindow* w = windows_.value(docID)) {
        w->disarmEdgeSnap();
        w->saveActiveTabContent();
        if (w->onChange) w->onChange(w->doc);
        w->flushPendingSave();
        forgetWindow(docID);
    }
    dropNub(docID);
}

// The save comes before trashDoc so that the trashed note has the latest text. The window goes
// before it too, so no later save can store the note again.
void SpaceNoteWindowController::trashNote(const QUuid& docID, qint64 spaceID) {
    if (NoteWindow* w = windows_.value(docID)) {
        w->flushPendingSave();
        forgetWindow(docID);
    }
    dropNub(docID);
    store().trashDoc(docID, spaceID);
    layoutNubs(spaceID);
}

void SpaceNoteWindowController::recoverNote(const QUuid& docID, qint64 toSpaceID) {
    closeNote(docID);
    if (store().recoverOrphanedNote(docID, toSpaceID)) openNote(docID, toSpaceID);
}

void SpaceNoteWindowController::moveLibraryNote(const QUuid& docID, qint64 toSpaceID) {
    const auto& spaces = tracker().allSpaces();
    // Checked before closeNote, so an unknown Space leaves the note's window as it is.
    if (std::none_of(spaces.begin(), spaces.end(), [&](const auto& s) { return s.id == toSpaceID; })) return;
    closeNote(docID);
    if (!store().assignLibraryNote(docID, toSpaceID)) return;
    const auto& displays = tracker().allDisplays();
    // The note is opened only if some display is showing the target Space. Otherwise it is just
    // moved and opens when asked for there.
    if (std::any_of(displays.begin(), displays.end(), [&](const auto& d) { return d.currentSpaceID == toSpaceID; }))
        openNote(docID, toSpaceID);
}

// Handles three cases: a whole note returns as open, a tab returns to its source note if that is
// in the target Space, and any other tab gets a note of its own. The Space is checked before the
// entry is taken, so an unknown one leaves the trash alone.
void SpaceNoteWindowController::restoreTrashedItem(const QUuid& id, qint64 toSpaceID, bool activate) {
    const auto& spaces = tracker().allSpaces();
    if (std::none_of(spaces.begin(), spaces.end(), [&](const auto& s) { return s.id == toSpaceID; })) return;
    const auto item = store().takeFromTrash(id);
    if (!item) return;
    if (item->doc) {
        NoteDoc doc = *item->doc;
        doc.isOpen = true;
        doc.closedAt.reset();
        // Open and docked at once would leave the note without a window and without a nub.
        doc.docked = false;
        store().updateDoc(doc, toSpaceID);
        if (activate) openNote(doc.id, toSpaceID);
        return;
    }
    if (!item->tab) return;
    const NoteTab tab = *item->tab;
    if (item->sourceDocID) {
        if (auto source = store().doc(*item->sourceDocID, toSpaceID)) {
            // With a live window the tab must go in through it. Added only to the store, it would
            // be lost at the window's next save, which writes the whole working copy.
            if (NoteWindow* w = windows_.value(source->id)) {
                w->appendTab(tab);
                if (activate) openWindowAndFocus(w);
                return;
            }
            source->tabs.append(tab);
            // The last index after the append: a note that had 3 tabs now has 4, and tab 3 becomes
            // active.
            source->activeTab = source->tabs.size() - 1;
            store().updateDoc(*source, toSpaceID);
            if (activate) openNote(source->id, toSpaceID);
            return;
        }
    }
    NoteDoc doc = store().createDoc(toSpaceID, NoteTab::Kind::text);
    doc.title = tab.title;
    // Replaces the tabs createDoc made, so the new note holds the restored tab and nothing else.
    doc.tabs = {tab};
    doc.activeTab = 0;
    store().updateDoc(doc, toSpaceID);
    if (activate) openNote(doc.id, toSpaceID);
}

void SpaceNoteWindowController::flushOpenNotes() {
    for (NoteWindow* w : windows_) {
        w->disarmEdgeSnap();
        w->saveActiveTabContent();
        if (w->onChange) w->onChange(w->doc);
    }
    hideEdgeHint();
}

void SpaceNoteWindowController::prepareForTermination() {
    // Set before the saving starts, so that a binding check no longer shows or hides windows.
    isTerminating_ = true;
    for (NoteWindow* w : windows_) {
        w->disarmEdgeSnap();
        w->saveActiveTabContent();
        // A window hidden by docking must not store its note open again.
        if (const auto stored = store().doc(w->doc.id, w->spaceID); stored && stored->docked) continue;
        if (w->onChange) w->onChange(w->doc);
    }
}

// Compares the newest trash entry, taken as the first in the list, with the last closed note and
// brings back the later one. An entry trashed at 10:05 beats a note closed at 10:00, and at equal
// times the trash wins. With neither there is only a beep.
void SpaceNoteWindowController::reopenLastClosed(qint64 spaceID) {
    const QList<TrashedItem> trash = store().recentTrash(spaceID);
    const auto closed = store().lastClosedDoc(spaceID);
    // Stands in for a missing time, so that a side without a date loses to one that has any real
    // date.
    const QDateTime distantPast = QDateTime::fromSecsSinceEpoch(-62135596800LL, Qt::UTC);
    const QDateTime trashTime = trash.isEmpty() ? distantPast : trash.first().deletedAt;
    const QDateTime closedTime = closed && closed->closedAt ? *closed->closedAt : distantPast;
    if (!trash.isEmpty() && trashTime >= closedTime) return restoreTrashedItem(trash.first().id, spaceID, true);
    if (!closed) return QApplication::beep();
    openNote(closed->id, spaceID);
}

// --- docking -------------------------------------------------------------------------------

void SpaceNoteWindowController::dock(NoteWindow* w) {
    w->disarmEdgeSnap();
    // Saves now and drops a pending delayed save, which would store the note again later.
    w->flushPendingSave();
    const QUuid id = w->doc.id;
    const qint64 spaceID = w->spaceID;
    QPointer<SpaceNoteWindowController> self(this);
    QPointer<NoteWindow> window(w);
    // A blank note the user never moved is deleted and gets no nub. onChange is cleared before the
    // slide so that a save cannot bring it back, and onClose then removes the window from
    // windows_.
    if (w->doc.isBlank() && !w->doc.userMoved) {
        store().deleteDoc(id, spaceID);
        w->onChange = nullptr;
        w->slideOut([window] {
            if (window && window->onClose) window->onClose(window);
        });
        return;
    }
    // Stored before the slide starts, so the store already says docked while the window is still
    // moving. The window stays in windows_ for openFromNub to reuse, and the nub appears only when
    // the slide is over.
    store().setDocked(true, id, spaceID);
    // The working copy follows, so a later save does not store the note open again.
    w->doc.docked = true;
    w->doc.isOpen = false;
    if (const auto stored = store().doc(id, spaceID)) w->doc.closedAt = stored->closedAt;
    w->slideOut([self, id, spaceID] {
        if (self) self->showNub(id, spaceID, true);
    });
}

void SpaceNoteWindowController::showEdgeHint(const platform::ScreenInfo& screen, const QColor& accent) {
    // One bar is made on first use and then reused for any screen. The cast relies on this method
    // putting an EdgeHintView into edgeHint_.
    auto* hint = static_cast<EdgeHintView*>(edgeHint_.data());
    if (!hint) {
        hint = new EdgeHintView(platform_);
        edgeHint_ = hint;
    }
    const QRectF v = screen.visibleFrame;
    // On a visible frame of 1920 by 1080 at the origin the bar lies at (1915, 8) and is 5 wide and
    // 1064 high.
    hint->setGeometry(QRectF(v.right() - 5, v.top() + 8, 5, v.height() - 16).toRect());
    QColor c = accent;
    c.setAlphaF(0.6);
    hint->color = c;
    hint->update();
    hint->orderFrontRegardless();
}

void SpaceNoteWindowController::hideEdgeHint() {
    if (auto* hint = static_cast<Panel*>(edgeHint_.data())) hint->orderOut();
}

// --- nubs ----------------------------------------------------------------------------------

void SpaceNoteWindowController::refreshNubs(qint64 spaceID) {
    if (spaceID == 0) return;
    const QList<NoteDoc> docked = store().dockedDocs(spaceID);
    WLOG(QStringLiteral("nubs: refresh space %1 — %2 docked, %3 nubs live").arg(spaceID).arg(docked.size()).arg(nubs_.size()));
    // Makes the live nubs agree with the store's docked notes. A missing nub is created without a
    // pulse, since nothing was docked just now.
    for (const NoteDoc& d : docked) {
        NoteWindow* w = windows_.value(d.id);
        // A window still sliding out after its dock is on its way to the nub, not back open.
        if (w && w->panel()->isVisible() && !w->isAnimatingDock()) {
            // The store says docked but the window is on screen, so the window wins and the store
            // is corrected.
            undock(d.id, spaceID);
        } else if (NoteNubWindow* n = nubs_.value(d.id)) {
            if (!n->panel()->isVisible()) n->panel()->orderFrontRegardless();
        } else {
            showNub(d.id, spaceID, false);
        }
    }
    layoutNubs(spaceID);
}

// Switching off removes the nubs but leaves the notes docked in the store. Switching on can
// therefore build them again, for the current Space.
void SpaceNoteWindowController::noteNubsSettingChanged() {
    if (!SettingsManager::shared().noteNubsEnabled()) {
        for (NoteNubWindow* n : nubs_) {
            n->panel()->orderOut();
            n->deleteLater();
        }
        nubs_.clear();
        updateTimer();
        return;
    }
    refreshNubs(tracker().currentSpaceID());
}

// With nubs switched off the note simply stays docked without one. If it already has a nub, only
// the layout is refreshed, so there is at most one per note.
void SpaceNoteWindowController::showNub(const QUuid& docID, qint64 spaceID, bool pulse) {
    if (!SettingsManager::shared().noteNubsEnabled()) return;
    if (nubs_.contains(docID)) return layoutNubs(spaceID);
    const auto doc = store().doc(docID, spaceID);
    if (!doc) return;
    QList<NubRow> rows;
    for (const NoteTab& t : doc->tabs)
        rows << NubRow{t.title, t.kind == NoteTab::Kind::todo ? QStringLiteral("checklist") : QStringLiteral("note.text")};
    auto* nub = new NoteNubWindow(docID, spaceID, spaceColor(spaceID), rows, platform_);
    QPointer<SpaceNoteWindowController> self(this);
    nub->onClickTab = [self, docID, spaceID](int row) { if (self) self->openFromNub(docID, spaceID, row); };
    nub->onMoved = [self](NoteNubWindow* moved) { if (self) self->nubMoved(moved); };
    // Inserted before the layout, which finds nubs through this map, and laid out before it is
    // shown, so it does not appear first in the wrong place.
    nubs_.insert(docID, nub);
    updateTimer();
    layoutNubs(spaceID);
    nub->panel()->orderFrontRegardless();
    WLOG(QStringLiteral("nubs: show %1 space %2 frame %3 visible %4")
             .arg(uuidText(docID))
             .arg(spaceID)
             .arg(NoteFrameText::write(nub->frame(), screens()))
             .arg(nub->panel()->isVisible() ? QStringLiteral("true") : QStringLiteral("false")));
    if (pulse) nub->pulse();
}

// Goes from the most exact hint to the least: the live window, the stored frame, the Space's
// display, the pointer, the main screen and then the first screen. It is empty only when there are
// no screens at all.
std::optional<platform::ScreenInfo> SpaceNoteWindowController::noteScreen(const NoteDoc& doc, qint64 spaceID) const {
    const auto all = screens();
    if (NoteWindow* w = windows_.value(doc.id)) {
        const QRectF f = w->panel()->frame();
        for (const auto& s : all)
            if (s.frame.intersects(f)) return s;
    }
    if (doc.frameString) {
        const QRectF r = NoteFrameText::parse(*doc.frameString);
        if (r.width() > 0)
            if (const auto f = NoteFrameText::read(*doc.frameString, all))
                for (const auto& s : all)
                    if (s.frame.intersects(*f)) return s;
    }
    if (const auto s = screenForSpace(spaceID)) return s;
    const QPointF mouse = platform_.input ? platform_.input->mouseLocation() : QPointF();
    for (const auto& s : all)
        if (s.contains(mouse)) return s;
    if (const auto m = mainScreen()) return m;
    if (!all.isEmpty()) return all.first();
    return std::nullopt;
}

// The display the nub was dropped on comes first. If that one is not connected, the nub goes to
// the note's own screen and the stored display id is kept.
std::optional<platform::ScreenInfo> SpaceNoteWindowController::nubScreen(const NoteDoc& doc, qint64 spaceID) const {
    if (doc.nubDisplayID)
        for (const auto& s : screens())
            if (NoteNubWindow::screenNumber(s) == quint64(*doc.nubDisplayID)) return s;
    return noteScreen(doc, spaceID);
}

void SpaceNoteWindowController::layoutNubs(qint64 spaceID) {
    // Nubs the user has moved keep their own stored height, while the others share a centred
    // column on their note's screen. The docked notes come from the store, and those without a
    // live nub take up no room.
    const QList<NoteDoc> docked = store().dockedDocs(spaceID);
    QList<NoteDoc> stacked;
    for (const NoteDoc& d : docked) {
        NoteNubWindow* n = nubs_.value(d.id);
        if (!d.nubPosY) {
            stacked << d;
            continue;
        }
        if (!n) continue;
        const auto screen = nubScreen(d, spaceID);
        if (!screen) continue;
        const QRectF v = screen->visibleFrame;
        const QRectF f = n->frame();
        // The fraction measures the nub's bottom up from the visible frame's bottom.
        const double bottom = v.bottom() - std::max(v.height() - kNubHeight, 1.0) * *d.nubPosY;
        // On a visible frame from 0 to 1080 a nub can travel 1080 - 54 = 1026 points. A fraction
        // of 0.5 puts its bottom at 1080 - 513 = 567, and 0 puts it on the lower edge.
        n->panel()->move(qRound(v.right() - f.width()), qRound(bottom - f.height()));
    }
    for (const auto& screen : screens()) {
        QList<NoteNubWindow*> column;
        for (const NoteDoc& d : stacked) {
            const auto s = noteScreen(d, spaceID);
            if (!s || s->frame != screen.frame || s->displayNumber != screen.displayNumber) continue;
            if (NoteNubWindow* n = nubs_.value(d.id)) column << n;
        }
        const int n = int(column.size());
        if (n == 0) continue;
        const QRectF v = screen.visibleFrame;
        // Three nubs need 54 * 3 + 8 * 2 = 178 points. Around a middle of 540 the column starts at
        // 451, and the nubs lie at 451, 513 and 575.
        const double top = v.center().y() - (kNubHeight * n + kNubGap * (n - 1)) / 2;
        for (int i = 0; i < n; ++i) {
            const QRectF f = column[i]->frame();
            column[i]->panel()->move(qRound(v.right() - f.width()), qRound(top + (kNubHeight + kNubGap) * i));
        }
    }
}

// Runs after the user drops a nub: it picks the screen under the nub's middle, slides the nub to
// that screen's right edge and stores the place. From then on layoutNubs leaves it out of the
// centred column.
void SpaceNoteWindowController::nubMoved(NoteNubWindow* nub) {
    const QRectF f = nub->frame();
    std::optional<platform::ScreenInfo> screen;
    const auto all = screens();
    for (const auto& s : all)
        if (s.contains(f.center())) {
            screen = s;
            break;
        }
    if (!screen) screen = mainScreen();
    if (!screen && !all.isEmpty()) screen = all.first();
    if (!screen) return;
    const QRectF v = screen->visibleFrame;
    // Keep 4 points from both ends; the top limit wins when both cannot hold.
    double bottom = f.bottom();
    bottom = std::min(bottom, v.bottom() - NoteNubWindow::margin);
    bottom = std::max(bottom, v.top() + kNubHeight + NoteNubWindow::margin);
    nub->animateMove(v.right() - f.width(), bottom - f.height());
    // The inverse of the calculation in layoutNubs, so the two must change together: a bottom at
    // 567 on a frame from 0 to 1080 gives 513 / 1026 = 0.5. A fraction keeps the relative height
    // when the resolution changes, and the lower limit of 1 prevents a division by zero.
    const double fraction = (v.bottom() - bottom) / std::max(v.height() - kNubHeight, 1.0);
    const QString key = store().storageKey(nub->spaceID);
    // A copy of the whole store, changed here and written back in one go. If the Space or the note
    // is no longer in it, nothing is written.
    SpaceNotesManager::Store all_ = store().store();
    if (!all_.contains(key)) return;
    QList<NoteDoc>& list = all_[key];
    for (NoteDoc& d : list) {
        if (d.id != nub->docID) continue;
        d.nubPosY = fraction;
        d.nubDisplayID = NoteNubWindow::screenNumber(*screen);
        store().setStore(all_);
        return;
    }
}

void SpaceNoteWindowController::openFromNub(const QUuid& docID, qint64 spaceID, int tabIndex) {
    undock(docID, spaceID);
    layoutNubs(spaceID);
    NoteWindow* w = windows_.value(docID);
    // A docked note usually still has its hidden window, which is reused with its state. After a
    // restart there is none, so one is built from the store.
    if (w) {
        restoreStoredFrame(w, spaceID);
        // The working copy comes back open, as the store now says.
        w->doc.docked = false;
        w->doc.isOpen = true;
        w->doc.closedAt.reset();
    } else {
        const auto doc = store().doc(docID, spaceID);
        if (!doc) return;
        w = makeWindow(*doc, spaceID);
        w->applySavedFrame({}, true, openingScreen(spaceID));
        registerWindow(w);
    }
    if (tabIndex > 0) w->selectTab(tabIndex);
    w->animateReveal();
    w->showAndFocus();
}

// Updates the nub, the store and the working copy together. Without the last part the window's
// next save would store the note as docked again. The remaining nubs are not moved up here, so
// callers lay them out afterwards if needed.
void SpaceNoteWindowController::undock(const QUuid& docID, qint64 spaceID) {
    dropNub(docID);
    store().setDocked(false, docID, spaceID);
    if (NoteWindow* w = windows_.value(docID)) {
        w->doc.docked = false;
        w->doc.isOpen = true;
        w->doc.closedAt.reset();
    }
}

// --- moving between Spaces -----------------------------------------------------------------

std::optional<QUuid> SpaceNoteWindowController::noteDocID(const QPointF& globalPoint) const {
    // Docked notes keep a hidden window in this map, so visibility is tested too, or a point over
    // an empty spot could find one.
    for (NoteWindow* w : windows_)
        if (w->panel()->isVisible() && w->currentFrame().contains(globalPoint)) return w->doc.id;
    return std::nullopt;
}

std::optional<QUuid> SpaceNoteWindowController::noteDocIDForWindow(quint64 nativeWindow) const {
    for (NoteWindow* w : windows_)
        if (w->panel()->isVisible() && quint64(w->panel()->winId()) == nativeWindow) return w->doc.id;
    return std::nullopt;
}

void SpaceNoteWindowController::noteWindowDragged(NoteWindow*) {
    // While the window manager moves a window it holds the pointer, so the release reaches
    // us only as global input; listen for it only until it comes.
    if (buttonUpSubscription_ || !platform_.globalInput) return;
    QPointer<SpaceNoteWindowController> self(this);
    buttonUpSubscription_ = platform_.globalInput->subscribe(platform::InputKind::ButtonUp, [self](const platform::GlobalInputEvent& e) {
        if (!self || e.button != platform::MouseButton::Left) return;
        // The subscription ends before the release is handled, so the next drag can subscribe
        // afresh. Releases of other buttons leave it in place.
        self->platform_.globalInput->unsubscribe(self->buttonUpSubscription_);
        self->buttonUpSubscription_ = 0;
        self->handleMouseUp();
    }, this);
}

// Picks the screen with the largest overlap and ignores strips of 20 points or less either way. A
// window 400 wide and 300 high with 250 points on the left screen has 75000 there against 45000 on
// the right, so the left one wins.
std::optional<platform::ScreenInfo> SpaceNoteWindowController::dominantScreen(const NoteWindow* window) const {
    const QRectF f = window->currentFrame();
    std::optional<platform::ScreenInfo> best;
    double bestArea = 0;
    for (const auto& s : screens()) {
        const QRectF i = s.frame.intersected(f);
        if (i.width() <= 20 || i.height() <= 20) continue;
        const double area = i.width() * i.height();
        if (!best || area > bestArea) {
            best = s;
            bestArea = area;
        }
    }
    return best;
}

void SpaceNoteWindowController::handleMouseUp() {
    // Rehoming removes and adds windows, so the loop runs over a copy and skips those no longer in
    // the map.
    const QList<NoteWindow*> snapshot = windows_.values();
    for (NoteWindow* w : snapshot) {
        if (!windows_.values().contains(w) || !w->wasDraggedToDifferentDisplay) continue;
        // Cleared before the steps that can give up, so one drag is judged once and a failed
        // lookup is not repeated at every later click.
        w->wasDraggedToDifferentDisplay = false;
        const auto screen = dominantScreen(w);
        if (!screen) continue;
        const auto display = tracker().displayUUID(*screen);
        if (!display) continue;
        for (const auto& d : tracker().allDisplays())
            if (d.id == *display) {
                // A display with no known Space, or one already showing the note's own Space,
                // leaves the note where it is.
                if (d.currentSpaceID != 0 && d.currentSpaceID != w->spaceID) rehome(w, d.currentSpaceID);
                break;
            }
    }
    scheduleBindingCheck();
}

// Saves the working copy under the old Space, reads it back, moves it in the store and replaces
// the window. The window cannot simply be given a new Space, because its callbacks hold the old id
// and would save there.
void SpaceNoteWindowController::rehome(NoteWindow* w, qint64 toSpaceID) {
    const qint64 from = w->spaceID;
    if (from == toSpaceID) return;
    const QUuid id = w->doc.id;
    if (!store().doc(id, from)) return;
    w->disarmEdgeSnap();
    w->saveActiveTabContent();
    if (w->onChange) w->onChange(w->doc);
    auto moved = store().doc(id, from);
    if (!moved) return;
    // The place where the window was dropped is stored, so the window that showNotes builds can
    // open there.
    moved->frameString = NoteFrameText::write(w->currentFrame(), screens());
    moved->isOpen = true;
    moved->docked = false;
    // The nub's place belonged to the old display, so the next docking starts in the centred
    // column again.
    moved->nubPosY.reset();
    moved->nubDisplayID.reset();
    store().moveDoc(*moved, from, toSpaceID);
    forgetWindow(id);
    dropNub(id);
    showNotes(toSpaceID);
    WLOG(QStringLiteral("notes: rehomed doc %1 from space %2 to %3 — window torn down, dest revealed")
             .arg(uuidText(id))
             .arg(from)
             .arg(toSpaceID));
}

void SpaceNoteWindowController::rehomeNote(const QUuid& docID, qint64 toSpaceID) {
    NoteWindow* w = windows_.value(docID);
    if (!w || w->spaceID == toSpaceID) return;
    WLOG(keyText(QStringLiteral("notes: ⌘-drag rehome doc %1 → space %2")).arg(uuidText(docID)).arg(toSpaceID));
    rehome(w, toSpaceID);
    // The switch to the target Space can take a while, so three later moments are tried. An
    // attempt made before the Space is current does nothing, and the window is looked up by id
    // again because rehome has replaced it and it may have closed since.
    for (double delay : {0.5, 0.9, 1.4})
        platform_.scheduler->after(platform::seconds(delay), [this, docID, toSpaceID] {
            if (tracker().currentSpaceID() != toSpaceID) return;
            if (NoteWindow* arrived = windows_.value(docID); arrived && !arrived->panel()->isVisible()) {
                arrived->panel()->orderFrontRegardless();
                WLOG(keyText(QStringLiteral("notes: ⌘-drag arrival — re-showed doc %1 on space %2")).arg(uuidText(docID)).arg(toSpaceID));
            }
            scheduleBindingCheck();
        }, this);
}

}  // namespace wendlow

#include "moc_SpaceNoteWindowController.cpp"
