#pragma once

#include "platform/Platform.h"
#include "services/notes/NoteDoc.h"
#include "views/notes/NoteWindowHost.h"

#include <QSet>
#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QUuid>

#include <optional>

namespace wendlow {

class NoteWindow;
class NoteNubWindow;
class NoteEdgeHint;

// Which note windows and edge nubs exist, to which Space each belongs and when each is on
// screen. Every persistent fact lives in the notes store; this object keeps only windows.
// The calls other parts of the app make are virtual, so a test can stand in a double that
// records them.
class SpaceNoteWindowController : public QObject, public NoteWindowHost {
    Q_OBJECT
public:
    static SpaceNoteWindowController& shared();
    explicit SpaceNoteWindowController(platform::Platform& platform, QObject* parent = nullptr);
    ~SpaceNoteWindowController() override;

    // The note hotkey and the note panels' Super+H: docks the current Space's visible note
    // windows, or shows its notes when none is visible.
    void toggleNotesForCurrentSpace() override;
    // Shows the current Space's notes and focuses the first of them 0.2 s later.
    virtual void showNotesForCurrentSpace();
    // Shows every open note of a Space (reopening or creating one when it has none); the
    // first window, if any.
    virtual NoteWindow* showNotes(qint64 spaceID);
    virtual void openNote(const QUuid& docID, qint64 spaceID);
    virtual void createNote(qint64 spaceID, NoteTab::Kind kind);
    // The Space's text note with its text tab selected, or a new text note.
    virtual void openTextNote(qint64 spaceID);
    // Stores a note's window content and removes its window and nub; the note's open flag
    // is left to the caller.
    virtual void closeNote(const QUuid& docID);
    virtual void trashNote(const QUuid& docID, qint64 spaceID);
    // Moves a note stored under a Space that no longer exists into `toSpaceID` and opens it.
    virtual void recoverNote(const QUuid& docID, qint64 toSpaceID);
    // The notes library's move; opens the note when the Space is current on a display.
    virtual void moveLibraryNote(const QUuid& docID, qint64 toSpaceID);
    virtual void restoreTrashedItem(const QUuid& id, qint64 toSpaceID, bool activate);
    // Hands every open window's content to the store now.
    virtual void flushOpenNotes();

    // Edge nubs of docked notes.
    virtual void refreshNubs(qint64 spaceID);
    virtual void noteNubsSettingChanged();

    // For the window-drag monitor: the note whose visible window contains `globalPoint`
    // (global coordinates, origin top left, like every window frame here).
    virtual std::optional<QUuid> noteDocID(const QPointF& globalPoint) const;
    // The note shown by one of our windows, by its native window id (the X11 client window
    // a window-drag event names); none for any other window.
    virtual std::optional<QUuid> noteDocIDForWindow(quint64 nativeWindow) const;
    // A note window dropped on a Space of the strips moves its note there.
    virtual void rehomeNote(const QUuid& docID, qint64 toSpaceID);

    // The rest of the notes' own parts call these.
    bool isTerminating() const override { return isTerminating_; }
    // Saves every window's note; the app calls it as it quits.
    virtual void prepareForTermination();
    // Slides a window into its edge nub (or discards it when it is blank and never moved).
    void dock(NoteWindow* window) override;
    // Restores the newer of the Space's last trashed item and its last closed note.
    void reopenLastClosed(qint64 spaceID) override;
    void showEdgeHint(const platform::ScreenInfo& screen, const QColor& accent) override;
    void hideEdgeHint() override;
    // A note window is being moved with the button held; its release is awaited globally.
    void noteWindowDragged(NoteWindow* window) override;

    // Shows and hides windows and nubs by Space.
    void enforceSpaceBinding();
    // One binding check 0.4 s after the last call.
    void scheduleBindingCheck();
    // The current Space of the display that holds `spaceID`.
    std::optional<qint64> currentSpacesByDisplay(qint64 spaceID) const;
    std::optional<platform::ScreenInfo> screenForSpace(qint64 spaceID) const;
    // The screen a note of the Space opens on when it has no place of its own: the one under
    // the pointer when it shows the Space's display (on X11 every monitor does), else the
    // Space's screen.
    std::optional<platform::ScreenInfo> openingScreen(qint64 spaceID) const;
    QColor spaceColor(qint64 spaceID) const;

    // Nubs.
    void showNub(const QUuid& docID, qint64 spaceID, bool pulse);
    void layoutNubs(qint64 spaceID);
    void nubMoved(NoteNubWindow* nub);
    void openFromNub(const QUuid& docID, qint64 spaceID, int tabIndex);
    void undock(const QUuid& docID, qint64 spaceID);
    std::optional<platform::ScreenInfo> nubScreen(const NoteDoc& doc, qint64 spaceID) const;
    std::optional<platform::ScreenInfo> noteScreen(const NoteDoc& doc, qint64 spaceID) const;

    // Moving between Spaces.
    void handleMouseUp();
    void rehome(NoteWindow* window, qint64 toSpaceID);
    std::optional<platform::ScreenInfo> dominantScreen(const NoteWindow* window) const;

    // What exists now (tests and the drag monitor).
    NoteWindow* window(const QUuid& docID) const { return windows_.value(docID); }
    NoteNubWindow* nub(const QUuid& docID) const { return nubs_.value(docID); }
    QList<NoteWindow*> windows() const { return windows_.values(); }
    QList<NoteNubWindow*> nubs() const { return nubs_.values(); }
    QWidget* edgeHint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    platform::Platform& platform_;

private:
    NoteWindow* makeWindow(const NoteDoc& doc, qint64 spaceID);
    void placeNewWindow(NoteWindow* window, qint64 spaceID);
    void restoreStoredFrame(NoteWindow* window, qint64 spaceID);
    void registerWindow(NoteWindow* window);
    void forgetWindow(const QUuid& docID);
    void dropNub(const QUuid& docID);
    // The one-second check and the watch on window-manager drags, only while there is a
    // window or a nub.
    void updateTimer();
    void windowDragEvent(const platform::GlobalInputEvent& event);
    void openWindowAndFocus(NoteWindow* window);
    QList<platform::ScreenInfo> screens() const;
    std::optional<platform::ScreenInfo> mainScreen() const;

    QHash<QUuid, NoteWindow*> windows_;
    QHash<QUuid, NoteNubWindow*> nubs_;
    QPointer<QWidget> edgeHint_;
    // Spaces whose missing info currentSpacesByDisplay() has logged already.
    mutable QSet<qint64> spacesWithoutInfo_;
    platform::Scheduler::TimerId bindingCheckWork_ = 0;
    platform::Scheduler::TimerId bindingTimer_ = 0;
    quint64 buttonUpSubscription_ = 0;
    quint64 windowDragSubscription_ = 0;
    bool isTerminating_ = false;
};

}  // namespace wendlow
