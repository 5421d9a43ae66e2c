#pragma once

#include "platform/Platform.h"

#include <QColor>
#include <QUuid>

namespace wendlow {

class NoteWindow;

// What a note window asks of the one that owns the note windows: the windows only call
// through this, so the owner may build and drive them without the two including each other.
class NoteWindowHost {
public:
    virtual bool isTerminating() const = 0;
    virtual void toggleNotesForCurrentSpace() = 0;
    virtual void openNote(const QUuid& docID, qint64 spaceID) = 0;
    virtual void trashNote(const QUuid& docID, qint64 spaceID) = 0;
    virtual void restoreTrashedItem(const QUuid& id, qint64 toSpaceID, bool activate) = 0;
    virtual void reopenLastClosed(qint64 spaceID) = 0;
    // A window was dropped: docks it to the screen edge it was let go at, if any.
    virtual void dock(NoteWindow* window) = 0;
    virtual void noteWindowDragged(NoteWindow* window) = 0;
    virtual void showEdgeHint(const platform::ScreenInfo& screen, const QColor& accent) = 0;
    virtual void hideEdgeHint() = 0;

protected:
    ~NoteWindowHost() = default;
};

}  // namespace wendlow
