#pragma once

#include "platform/Platform.h"
#include "services/notes/NoteDoc.h"

#include <QObject>
#include <QPointF>
#include <QUuid>

#include <optional>

namespace wendlow {

class NoteWindow;

// Which note windows and edge nubs exist, to which Space each belongs and when each is on
// screen. Every persistent fact lives in the notes store; this object keeps only windows.
// The calls other parts of the app make are virtual, so a test can stand in a double that
// records them.
class SpaceNoteWindowController : public QObject {
    Q_OBJECT
public:
    static SpaceNoteWindowController& shared();
    explicit SpaceNoteWindowController(platform::Platform& platform, QObject* parent = nullptr);
    ~SpaceNoteWindowController() override;

    // The note hotkey and the note panels' Super+H: docks the current Space's visible note
    // windows, or shows its notes when none is visible.
    virtual void toggleNotesForCurrentSpace();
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
    // Saves every window's note; the app calls it as it quits.
    virtual void prepareForTermination();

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

protected:
    platform::Platform& platform_;
};

}  // namespace wendlow
