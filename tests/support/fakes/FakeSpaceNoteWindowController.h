#pragma once

#include "services/core/Shared.h"
#include "services/notes/SpaceNoteWindowController.h"

#include <QStringList>

namespace wendlow::test {

// Stands in for the shared note window controller and records every call, oldest first,
// then does what the real one does.
class FakeSpaceNoteWindowController : public SpaceNoteWindowController {
public:
    using SpaceNoteWindowController::SpaceNoteWindowController;

    static FakeSpaceNoteWindowController& install() {
        auto* fake = new FakeSpaceNoteWindowController(platform::Platform::current());
        installShared<SpaceNoteWindowController>(fake);
        return *fake;
    }

    void refreshNubs(qint64 spaceID) override {
        calls << QStringLiteral("refreshNubs:%1").arg(spaceID);
        SpaceNoteWindowController::refreshNubs(spaceID);
    }
    void toggleNotesForCurrentSpace() override { calls << QStringLiteral("toggleNotesForCurrentSpace"); }
    void noteNubsSettingChanged() override { calls << QStringLiteral("noteNubsSettingChanged"); }

    QStringList calls;
};

}  // namespace wendlow::test
