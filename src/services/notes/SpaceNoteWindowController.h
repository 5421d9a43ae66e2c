#pragma once

#include "platform/Platform.h"

#include <QObject>

namespace wendlow {

// Per-Space note windows and their edge nubs. It follows the nubs setting by itself
// (connected when it is created); the rest of the app reaches it only through the calls below.
// The notes themselves come with their own feature; the calls are virtual so a test can stand
// in a double that records them.
class SpaceNoteWindowController : public QObject {
    Q_OBJECT
public:
    static SpaceNoteWindowController& shared();
    explicit SpaceNoteWindowController(platform::Platform& platform, QObject* parent = nullptr);

    virtual void refreshNubs(qint64 spaceID);
    virtual void toggleNotesForCurrentSpace();
    virtual void noteNubsSettingChanged();

private:
    platform::Platform& platform_;
};

}  // namespace wendlow
