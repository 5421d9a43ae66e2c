#pragma once

#include "platform/Platform.h"
#include "services/settings/SettingsCatalogue.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace wendlow {

// One on-screen window of the window list, as the drag monitor reads it.
struct DragWindowSnapshot {
    quint32 id = 0;
    QString owner;
    qint64 layer = 0;
    QRectF bounds;  // top-left global coordinates

    // None for an entry without a 32-bit number, an integer layer or complete bounds.
    static std::optional<DragWindowSnapshot> from(const QVariant& entry);
    // Every usable entry of a window list, front to back; a malformed list is empty.
    static QList<DragWindowSnapshot> fromList(const QVariant& list);
};

// Watches window drags and publishes drag-to-Space mode. While the user drags a window, the
// configured modifier opens the strips (`isDragging`); a confirmation (`confirmCount`) makes
// them switch to the Space they highlight. It decides and publishes only: it never switches,
// moves windows or shows panels.
class WindowDragMonitor : public QObject {
    Q_OBJECT
public:
    static WindowDragMonitor& shared();
    explicit WindowDragMonitor(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowDragMonitor() override;

    static constexpr const char* appOwnerName = "Wendlow";
    static constexpr quint16 escapeKeyCode = 53;
    static constexpr double tickInterval = 1.0 / 30.0;
    static constexpr double nearTopEdge = 80;

    bool isDragging() const { return isDragging_; }
    qint64 confirmCount() const { return confirmCount_; }
    const std::optional<QUuid>& draggedNoteDocID() const { return draggedNoteDocID_; }
    // The window number of another app's window the left button holds in a window drag; none
    // between drags and for a note of ours (which its own rehoming moves).
    std::optional<qint64> heldWindow() const;

    // Installs the modifier and button watches; nothing the second time. The 30 Hz tick runs
    // from a press of the left button until the gesture and drag-to-Space mode are over.
    virtual void start();
    bool isStarted() const { return started_; }
    bool isTicking() const { return pollTimer_ != 0; }
    virtual void handleEscKeyCore();
    // `flags` is the stored modifier mask of a modifier-change event.
    virtual void handleModifierFlags(quint32 flags);
    // `mouse` is the pointer with the origin at the bottom left.
    virtual void scheduleWindowRead(QPointF mouse);
    virtual void confirmSwitch();
    // A note window being dragged moves to `spaceID` (called by the strip that acts on a
    // confirmation, before it switches).
    virtual void handleNoteDrop(qint64 spaceID);
    bool isMouseOnScreen(double width) const;
    // The same question for one screen, told apart by its display number.
    bool isMouseOnDisplay(std::optional<quint32> displayNumber) const;
    bool isMouseNearTopEdge() const;
    void showDragToSwitchTip();

    // The stored modifier bit of a drag modifier, and its name as the desktop writes it.
    static quint32 modifierMask(DragSwitchModifier modifier);
    static QString glyph(DragSwitchModifier modifier);

    // The note windows are views; the app connects them here, one answer each. Points are
    // global, origin top left. Unset: no window is a note.
    struct NoteWindows {
        std::function<std::optional<QUuid>(QPointF)> noteDocID;
        std::function<void(const QUuid&, qint64)> rehomeNote;
    };
    void setNoteWindows(NoteWindows windows) { noteWindows_ = std::move(windows); }

    // One poll step (the tick calls it; benchmarks and tests may too).
    void tick();

signals:
    void isDraggingChanged();
    void confirmCountChanged();
    void draggedNoteDocIDChanged();
    // The one-time tip should show now; the tip panel's view listens.
    void dragToSwitchTipRequested();

protected:
    // The note windows, reached through their controller. `at` has the origin at the
    // bottom left.
    virtual std::optional<QUuid> noteDocID(QPointF at) const;
    virtual void rehomeNote(const QUuid& docID, qint64 spaceID);

private:
    bool modifierDown(quint32 flags) const;
    bool isModifierReservedByGrid() const;
    void setDragging(bool value);
    void setDraggedNote(std::optional<QUuid> value);
    void readFinished(const QList<DragWindowSnapshot>& snapshots, qint64 generation, QPointF windowPoint,
                      QPointF mouse);
    void toggleModeStep(bool buttonDown, bool modHeld, bool escDown, bool armed);
    void holdModeStep(bool buttonDown, bool modHeld, bool escDown);
    void startTicking();
    void stopTickingIfIdle(bool buttonDown);

    platform::Platform& platform_;
    NoteWindows noteWindows_;
    bool isDragging_ = false;
    qint64 confirmCount_ = 0;
    std::optional<QUuid> draggedNoteDocID_;

    bool started_ = false;
    platform::Scheduler::TimerId pollTimer_ = 0;
    platform::GlobalInputMonitor::SubscriptionId modifierWatch_ = 0;
    platform::GlobalInputMonitor::SubscriptionId buttonWatch_ = 0;
    QPointF lastMouseLocation_;
    bool cancelled_ = false;
    qint64 dragCount_ = 0;
    bool wasButtonDown_ = false;
    std::optional<QPointF> lastFrontWindowOrigin_;
    std::optional<quint32> trackedWindowID_;
    std::unique_ptr<platform::Scheduler> windowReader_;
    bool windowReadInFlight_ = false;
    qint64 mouseSessionGeneration_ = 0;
    bool pendingModifierPress_ = false;
    bool eventModifierDown_ = false;
    bool windowDragConfirmed_ = false;
    std::optional<std::int64_t> cmdPressedMs_;
    qint64 modifierOffCount_ = 0;
    bool wasModifierDown_ = false;
    bool wasWindowDragConfirmed_ = false;
    bool confirmedThisDrag_ = false;
    bool lastLoggedDragging_ = false;
    bool lastLoggedEsc_ = false;
    bool wasEscPressed_ = false;
    std::optional<std::int64_t> lastPulseLogMs_;
    // A note window let go near the top edge in toggle mode: its note, kept for the
    // confirmation that the release makes.
    std::optional<QUuid> noteAtRelease_;
};

}  // namespace wendlow
