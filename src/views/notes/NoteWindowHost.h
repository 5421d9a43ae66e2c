#pragma once

#include "platform/Platform.h"

#include <QColor>

namespace wendlow {

class NoteWindow;

// What a note window asks of the one that owns the note windows: the windows only call
// through this, so the owner may build and drive them without the two including each other.
// What the window's tabs and menus ask for (another note, a new one, the trash) they say
// through the window's callbacks, which the owner sets.
class NoteWindowHost {
public:
    virtual bool isTerminating() const = 0;
    virtual void toggleNotesForCurrentSpace() = 0;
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
