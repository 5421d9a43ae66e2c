#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QStringList>

namespace wendlow {

// Per-Space note windows and their edge nubs. This holds the surface the core and the
// settings store call; the notes themselves come with their own feature.
class SpaceNoteWindowController : public QObject {
    Q_OBJECT
public:
    static SpaceNoteWindowController& shared();
    explicit SpaceNoteWindowController(platform::Platform& platform, QObject* parent = nullptr);

    void refreshNubs(qint64 spaceID);
    void toggleNotesForCurrentSpace();
    void noteNubsSettingChanged();
    const QStringList& calls() const { return calls_; }

private:
    platform::Platform& platform_;
    QStringList calls_;
};

}  // namespace wendlow
