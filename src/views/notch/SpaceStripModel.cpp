/*
 * Decides when a strip of Spaces is open, what it highlights and when it switches Space, for the
 * notch and for a top bar. The view reports hover, cell crossings and clicks, while the drag
 * monitor, the tracker and the settings send signals. These paths end in small setters that get
 * the strip redrawn, or in beginSwitching() followed by switchTo(). A hover opens the strip in two
 * delayed steps, shape then content, and leaving undoes them in reverse order, with the hover
 * tested again as each timer fires. The open flag lives in the shared notch view model for the
 * notch kind and in ownExpanded_ for a top bar.
 */
#include "views/notch/SpaceStripModel.h"

#include "services/core/Log.h"
#include "services/core/SpaceSwitcher.h"
#include "services/missioncontrol/MissionControlLabelsManager.h"
#include "services/notch/NotchSpaceViewModel.h"
#include "services/notch/WindowDragMonitor.h"
#include "services/settings/SettingsManager.h"

#include <QApplication>
#include <QFontMetricsF>

#include <cmath>
#include <limits>

namespace wendlow {

namespace {
// Drag tracking polls the pointer position instead of waiting for mouse events; 33 ms makes about
// 30 steps a second.
constexpr auto trackInterval = std::chrono::milliseconds(33);
}  // namespace

int stripHighlightIndex(double x, double minX, double width, int count) {
    if (count <= 0) return 0;
    // A fifth of the width on each side is margin. With 4 cells on a screen from 0 to 1920 the
    // margin is 384, so x = 960 gives 4 × 576 / 1152 = 2, the third cell.
    const double margin = width * 0.2;
    const double raw = count * (x - (minX + margin)) / (width - 2 * margin);
    // A zero width makes the division infinite or NaN. NaN and minus infinity pick the first cell,
    // plus infinity the last.
    if (!std::isfinite(raw)) return raw > 0 ? count - 1 : 0;
    // The range is tested while the value is still a double, because converting one that does not
    // fit an int is undefined.
    const double truncated = std::trunc(raw);
    if (truncated < 0) return 0;
    if (truncated > count - 1) return count - 1;
    return int(truncated);
}

qint64 dwellMilliseconds(double storedDelay) {
    // The longest wait whose nanoseconds still fit a signed 64-bit count.
    constexpr qint64 longest = std::numeric_limits<qint64>::max() / 1000000;
    // NaN has to be caught here, since it fails every comparison and would reach the cast. Plus
    // infinity is held to `longest`, and 300.7 becomes 300.
    if (std::isnan(storedDelay) || storedDelay <= 0) return 0;
    if (storedDelay >= double(longest)) return longest;
    return qint64(storedDelay);
}

QString stripDragHint(bool toggleMode, const QString& glyph) {
    // QString::arg replaces every %1 with the glyph, so one argument fills all three places in the
    // toggle text.
    if (toggleMode)
        return QStringLiteral("%1 to open · drag to choose space · %1 again to switch · release %1 after").arg(glyph);
    return QStringLiteral("hold %1 while dragging · release to switch").arg(glyph);
}

SpaceStripModel::SpaceStripModel(platform::Platform& platform, Kind kind, std::optional<quint32> displayID,
                                 double screenWidth, QObject* parent)
    : QObject(parent), platform_(platform), kind_(kind), displayID_(displayID), screenWidth_(screenWidth) {
    WindowDragMonitor& monitor = WindowDragMonitor::shared();
    connect(&monitor, &WindowDragMonitor::isDraggingChanged, this, &SpaceStripModel::dragStateChanged);
    connect(&monitor, &WindowDragMonitor::confirmCountChanged, this, &SpaceStripModel::confirmed);
    SpaceTracker& tracker = SpaceTracker::shared();
    // A change of the displays is taken as the switch having landed. Without a switch under way it
    // only redraws, so it schedules no close.
    connect(&tracker, &SpaceTracker::allDisplaysChanged, this, [this] {
        if (isSwitching_) finishSwitching();
        emit changed();
    });
    connect(&tracker, &SpaceTracker::allSpacesChanged, this, &SpaceStripModel::changed);
    connect(&tracker, &SpaceTracker::currentSpaceIDChanged, this, &SpaceStripModel::changed);
    SettingsManager& settings = SettingsManager::shared();
    connect(&settings, &SettingsManager::namesVersionChanged, this, &SpaceStripModel::changed);
    connect(&settings, &SettingsManager::notchSpacesEnabledChanged, this, &SpaceStripModel::notchSpacesEnabledChanged);
    // For the notch kind setExpanded() emits nothing itself; this connection turns a change of the
    // open state into changed().
    if (kind_ == Kind::notch)
        connect(&NotchSpaceViewModel::shared(), &NotchSpaceViewModel::isExpandedChanged, this, &SpaceStripModel::changed);
}

SpaceStripModel::~SpaceStripModel() {
    cancel(hoverTask_);
    cancel(switchTimeoutTask_);
    cancel(dragDwellTask_);
    cancel(dragTrackTimer_);
}

const char* SpaceStripModel::tag() const { return kind_ == Kind::notch ? "[NotchDrag]" : "[TopBarDrag]"; }

// Zeroing the handle through the reference marks the slot as empty, so a second cancel does
// nothing. isTrackingDrag() relies on zero meaning no task.
void SpaceStripModel::cancel(platform::Scheduler::TimerId& task) {
    if (task) platform_.scheduler->cancel(task);
    task = 0;
}

bool SpaceStripModel::isExpanded() const {
    return kind_ == Kind::notch ? NotchSpaceViewModel::shared().isExpanded() : ownExpanded_;
}

void SpaceStripModel::setExpanded(bool value) {
    if (kind_ == Kind::notch) {
        NotchSpaceViewModel::shared().setExpanded(value);
        return;
    }
    if (ownExpanded_ == value) return;
    ownExpanded_ = value;
    // The callback comes before changed(), so its receiver has the new width before a redraw is
    // asked for.
    if (onExpansionChange) onExpansionChange(value, expansionWidth());
    emit changed();
}

void SpaceStripModel::setHovering(bool value) {
    if (isHovering_ == value) return;
    isHovering_ = value;
    emit changed();
}

void SpaceStripModel::setShowContent(bool value) {
    if (showContent_ == value) return;
    showContent_ = value;
    emit changed();
}

void SpaceStripModel::setHighlight(std::optional<qint64> id) {
    if (dragHoverSpaceID_ == id) return;
    dragHoverSpaceID_ = id;
    emit changed();
}

std::optional<platform::ScreenInfo> SpaceStripModel::screen() const {
    if (kind_ == Kind::notch) return notchScreen(platform_);
    if (!platform_.screens) return std::nullopt;
    // Without a displayID_ no screen matches, since an empty optional never equals a number.
    for (const platform::ScreenInfo& s : platform_.screens->screens())
        if (s.displayNumber == displayID_) return s;
    return std::nullopt;
}

std::optional<QString> SpaceStripModel::displayUUID() const {
    const auto s = screen();
    return s ? SpaceTracker::shared().displayUUID(*s) : std::nullopt;
}

QList<SpaceTracker::SpaceInfo> SpaceStripModel::spaces() const {
    const SpaceTracker& tracker = SpaceTracker::shared();
    const QList<SpaceTracker::SpaceInfo>& all = tracker.allSpaces();
    const auto onDisplay = [&all](const QString& uuid) {
        QList<SpaceTracker::SpaceInfo> out;
        for (const SpaceTracker::SpaceInfo& s : all)
            if (s.displayUUID == uuid) out.append(s);
        return out;
    };
    // If the screen has no UUID, or no Space carries it, the number of displays decides: with one
    // or none, the whole list is returned.
    if (const auto uuid = displayUUID()) {
        QList<SpaceTracker::SpaceInfo> mine = onDisplay(*uuid);
        if (!mine.isEmpty()) return mine;
    }
    if (tracker.allDisplays().size() > 1) {
        // The notch strip falls back to the first display; a top bar shows nothing.
        return kind_ == Kind::notch ? onDisplay(tracker.allDisplays().first().id) : QList<SpaceTracker::SpaceInfo>{};
    }
    return all;
}

qint64 SpaceStripModel::currentSpaceID() const { return SpaceTracker::shared().currentSpaceID(displayUUID()); }

double SpaceStripModel::expansionWidth() const {
    // Each cell takes 54, its tile of 48 and a gap of 6; the last 60 is room beside the card,
    // which the view takes off again. Five Spaces give 270 + 28 + 60 = 358, and two give 196,
    // raised to 200.
    const double cells = std::max(200.0, double(spaces().size()) * 54 + 2 * cardPadding + 60);
    // The key is named in words here ("Shift to open · …"), wider than the cells of a few Spaces.
    if (!WindowDragMonitor::shared().isDragging()) return cells;
    // Rounded up because the view cuts its line to whole pixels before eliding. A hint of 210.3
    // counts as 211, which makes 299 in all and leaves the text whole.
    return std::max(cells, std::ceil(dragHintWidth()) + 2 * cardPadding + 60);
}

QString SpaceStripModel::dragHint() {
    const SettingsManager& settings = SettingsManager::shared();
    return stripDragHint(settings.dragSwitchToggleMode(), WindowDragMonitor::glyph(settings.dragSwitchModifier()));
}

QFont SpaceStripModel::dragHintFont() {
    QFont f = QApplication::font();
    f.setPixelSize(9);
    f.setWeight(QFont::Normal);
    return f;
}

double SpaceStripModel::dragHintWidth() { return QFontMetricsF(dragHintFont()).horizontalAdvance(dragHint()); }

bool SpaceStripModel::pointerOnScreen() const {
    // Screens are told apart by their display number, so two screens of equal width each
    // keep their own strip.
    const auto s = screen();
    return s && WindowDragMonitor::shared().isMouseOnDisplay(s->displayNumber);
}

void SpaceStripModel::handleHover(bool inside) {
    // Recorded before any early return, because dragStateChanged() restores the hover from it.
    // Cancelling next lets a quick return undo a planned close, and a quick exit a planned
    // opening.
    pointerInside_ = inside;
    cancel(hoverTask_);
    if (inside) {
        setHovering(true);
        // With the setting off, a hover opens the strip only during a drag, though the hover flag
        // is set all the same.
        if (!SettingsManager::shared().notchSpacesEnabled() && !WindowDragMonitor::shared().isDragging()) return;
        // Only a real overview covers the strip; labels forced on where none exists do not.
        if (MissionControlLabelsManager::shared().missionControlActive() && platform_.overview &&
            platform_.overview->exists())
            return;
        if (isExpanded()) return;
        // The shape opens after 0.1 s and the content 0.15 s later, each only if the hover still
        // holds. The task clears its own handle first, so a later cancel() does not name one that
        // has already run.
        hoverTask_ = platform_.scheduler->after(platform::seconds(0.1), [this] {
            hoverTask_ = 0;
            if (isExpanded() || !isHovering_) return;
            setExpanded(true);
            platform_.scheduler->after(platform::seconds(0.15), [this] {
                if (isHovering_ && isExpanded()) setShowContent(true);
            }, this);
        }, this);
        return;
    }
    setHovering(false);
    // A switch under way keeps the strip open; finishSwitching() does the closing skipped here.
    if (isSwitching_) return;
    hoverTask_ = platform_.scheduler->after(platform::seconds(0.1), [this] {
        hoverTask_ = 0;
        if (isHovering_ || isSwitching_ || !isExpanded()) return;
        setShowContent(false);
        platform_.scheduler->after(platform::seconds(0.1), [this] {
            if (!isHovering_ && !isSwitching_) setExpanded(false);
        }, this);
    }, this);
}

void SpaceStripModel::notchSpacesEnabledChanged() {
    // Turning the setting off closes a top bar at once, without the delays of a hover exit. A drag
    // keeps its strip, since dragging works with the setting off too.
    if (kind_ != Kind::topBar || SettingsManager::shared().notchSpacesEnabled() ||
        WindowDragMonitor::shared().isDragging())
        return;
    cancel(hoverTask_);
    setHovering(false);
    setShowContent(false);
    setExpanded(false);
}

void SpaceStripModel::dragStateChanged() {
    if (WindowDragMonitor::shared().isDragging()) {
        setHighlight(currentSpaceID());
        const bool on = pointerOnScreen();
        setExpanded(on);
        setShowContent(on);
        setHovering(on);
        WLOG(QStringLiteral("%1 expanded content %2=%3 showContent=%4")
                 .arg(QLatin1String(tag()), QLatin1String(kind_ == Kind::notch ? "vmExpanded" : "isExpanded"),
                      QLatin1String(boolText(isExpanded())), QLatin1String(boolText(showContent_))));
        // Stopped first so that a repeated start cannot leave two timers running with one handle
        // between them.
        cancel(dragTrackTimer_);
        dragTrackTimer_ = platform_.scheduler->every(trackInterval, [this] { dragTick(); }, this);
        if (kind_ == Kind::notch) WLOG(QStringLiteral("[NotchDrag] Started tracking timer"));
        return;
    }
    if (kind_ == Kind::notch) WLOG(QStringLiteral("[NotchDrag] Closing panel"));
    cancel(dragTrackTimer_);
    // confirmed() takes its target from the highlight, so a confirmation has to arrive before the
    // end of the drag clears it. A dwell still waiting tests the drag and the highlight again when
    // it fires.
    setHighlight(std::nullopt);
    setShowContent(false);
    // The hover the drag set goes with it; left on, it kept the top bar's pill on screen after
    // the drop, away from the pointer, until the pointer next passed over it.
    setHovering(pointerInside_);
    platform_.scheduler->after(platform::seconds(0.15), [this] { setExpanded(false); }, this);
}

void SpaceStripModel::dragTick() {
    if (!WindowDragMonitor::shared().isDragging()) return;
    const bool on = pointerOnScreen();
    // Moving to another screen closes this strip at the next tick, and moving back opens it,
    // without the hover delays.
    if (on != isExpanded()) {
        setExpanded(on);
        setShowContent(on);
        setHovering(on);
    }
    if (isExpanded()) updateDragHighlightX();
}

void SpaceStripModel::updateDragHighlightX() {
    const QList<SpaceTracker::SpaceInfo> list = spaces();
    if (list.isEmpty()) return;
    const double x = platform_.input->mouseLocation().x();
    const auto s = screen();
    if (!s) {
        if (kind_ == Kind::notch) WLOG(QStringLiteral("[NotchDrag] No notch screen found"));
        return;
    }
    const QRectF f = s->frame.normalized();
    if (x < f.left() || x > f.left() + f.width()) {
        setHighlight(std::nullopt);
        return;
    }
    // Only x counts, so the pointer may be at any height on the screen. The list is not empty
    // here, which keeps the index within it.
    const qint64 id = list.at(stripHighlightIndex(x, f.left(), f.width(), int(list.size()))).id;
    // Returning while the Space is the same lets the dwell run on; restarting it at every tick
    // would keep a wait longer than 33 ms from ending.
    if (dragHoverSpaceID_ == id) return;
    setHighlight(id);
    SettingsManager& settings = SettingsManager::shared();
    if (!settings.dragSwitchOnHover()) return;
    cancel(dragDwellTask_);
    // Back over the current Space, the old dwell is gone and no new one starts.
    if (id == currentSpaceID()) return;
    dragDwellTask_ = platform_.scheduler->after(
        std::chrono::milliseconds(dwellMilliseconds(settings.dragSwitchHoverDelay())), [this, id] {
            dragDwellTask_ = 0;
            if (dragHoverSpaceID_ != id || !WindowDragMonitor::shared().isDragging()) return;
            beginSwitching();
            switchTo(id);
        }, this);
}

void SpaceStripModel::cellHover(qint64 spaceID, bool entered) {
    if (kind_ != Kind::topBar || !WindowDragMonitor::shared().isDragging()) return;
    // Entering the current Space's cell takes the leaving path below. For other cells the wait is
    // a fixed 0.3 s, not the stored delay. Drag tracking writes the same highlight, so the switch
    // happens only if it still names this Space.
    if (entered && spaceID != currentSpaceID()) {
        setHighlight(spaceID);
        cancel(dragDwellTask_);
        dragDwellTask_ = platform_.scheduler->after(platform::seconds(0.3), [this, spaceID] {
            dragDwellTask_ = 0;
            if (!WindowDragMonitor::shared().isDragging() || dragHoverSpaceID_ != spaceID) return;
            beginSwitching();
            switchTo(spaceID);
        }, this);
        return;
    }
    if (dragHoverSpaceID_ == spaceID) {
        setHighlight(std::nullopt);
        cancel(dragDwellTask_);
    }
}

void SpaceStripModel::confirmed() {
    if (!dragHoverSpaceID_) return;
    // Only the strip on the pointer's screen acts, so one drop makes one switch.
    if (!pointerOnScreen()) return;
    // Copied out because the highlight is reset below. The drop is reported even for the current
    // Space; only the switch is left out then.
    const qint64 target = *dragHoverSpaceID_;
    WindowDragMonitor::shared().handleNoteDrop(target);
    if (target != currentSpaceID()) {
        beginSwitching();
        switchTo(target);
    }
    setHighlight(std::nullopt);
    // A timer left running would set the highlight again at its next tick if the drag were still
    // on.
    cancel(dragTrackTimer_);
}

void SpaceStripModel::tapCell(qint64 spaceID, bool wasCurrent) {
    if (wasCurrent) return;
    beginSwitching();
    switchTo(spaceID);
}

void SpaceStripModel::beginSwitching() {
    isSwitching_ = true;
    cancel(switchTimeoutTask_);
    // If no display change arrives within 0.5 s the switch counts as over, so a failed one cannot
    // hold the strip open. Callers set this state before switchTo(), so a change reported during
    // that call is not missed.
    switchTimeoutTask_ = platform_.scheduler->after(platform::seconds(0.5), [this] {
        switchTimeoutTask_ = 0;
        if (isSwitching_) finishSwitching();
    }, this);
}

void SpaceStripModel::finishSwitching() {
    isSwitching_ = false;
    cancel(switchTimeoutTask_);
    // A strip under the pointer stays open after the switch; otherwise the content goes after 0.15
    // s and the shape 0.1 s later.
    platform_.scheduler->after(platform::seconds(0.15), [this] {
        if (isHovering_) return;
        setShowContent(false);
        platform_.scheduler->after(platform::seconds(0.1), [this] {
            if (!isHovering_) setExpanded(false);
        }, this);
    }, this);
}

void SpaceStripModel::switchTo(qint64 spaceID) {
    SpaceSwitcher::shared().switchTo(spaceID);
    // The window still held goes along: some window managers (xfwm4) leave it behind.
    if (const std::optional<qint64> held = WindowDragMonitor::shared().heldWindow())
        SpaceSwitcher::shared().carryWindow(*held, spaceID);
}

}  // namespace wendlow

#include "moc_SpaceStripModel.cpp"
