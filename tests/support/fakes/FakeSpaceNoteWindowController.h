/*
 * Turns requests for note windows into text lines that a test can compare. install() hands a new
 * double over as the shared controller, and its overrides append to one list, so the order of the
 * lines is the order of the calls. Requests that would change notes have no effect here, and the
 * two methods that return something give null or a preset answer.
 */
#pragma once

#include "services/core/Shared.h"
#include "views/notes/SpaceNoteWindowController.h"

#include <QStringList>

namespace wendlow::test {

// Stands in for the shared note window controller and records every call, oldest first,
// as "name" or "name:arguments" (ids in upper-case text, kinds by their stored names).
// Only refreshNubs goes on to the real body.
class FakeSpaceNoteWindowController : public SpaceNoteWindowController {
public:
    using SpaceNoteWindowController::SpaceNoteWindowController;

    // The returned reference is the installed object itself, so a test can set noteAtPoint on it
    // and read its calls.
    static FakeSpaceNoteWindowController& install() {
        auto* fake = new FakeSpaceNoteWindowController(platform::Platform::current());
        installShared<SpaceNoteWindowController>(fake);
        return *fake;
    }

    // Records before the real body runs, so calls made from inside it to other overrides land
    // after this line.
    void refreshNubs(qint64 spaceID) override {
        calls << QStringLiteral("refreshNubs:%1").arg(spaceID);
        SpaceNoteWindowController::refreshNubs(spaceID);
    }
    void toggleNotesForCurrentSpace() override { calls << QStringLiteral("toggleNotesForCurrentSpace"); }
    void noteNubsSettingChanged() override { calls << QStringLiteral("noteNubsSettingChanged"); }
    void showNotesForCurrentSpace() override { calls << QStringLiteral("showNotesForCurrentSpace"); }
    // There is no window to hand out, so callers get null for any Space.
    NoteWindow* showNotes(qint64 spaceID) override {
        calls << QStringLiteral("showNotes:%1").arg(spaceID);
        return nullptr;
    }
    void openNote(const QUuid& docID, qint64 spaceID) override {
        calls << QStringLiteral("openNote:%1:%2").arg(uuidText(docID)).arg(spaceID);
    }
    void createNote(qint64 spaceID, NoteTab::Kind kind) override {
        calls << QStringLiteral("createNote:%1:%2").arg(spaceID).arg(NoteTab::rawValue(kind));
    }
    void openTextNote(qint64 spaceID) override { calls << QStringLiteral("openTextNote:%1").arg(spaceID); }
    void closeNote(const QUuid& docID) override { calls << QStringLiteral("closeNote:%1").arg(uuidText(docID)); }
    void trashNote(const QUuid& docID, qint64 spaceID) override {
        calls << QStringLiteral("trashNote:%1:%2").arg(uuidText(docID)).arg(spaceID);
    }
    void recoverNote(const QUuid& docID, qint64 toSpaceID) override {
        calls << QStringLiteral("recoverNote:%1:%2").arg(uuidText(docID)).arg(toSpaceID);
    }
    void moveLibraryNote(const QUuid& docID, qint64 toSpaceID) override {
        calls << QStringLiteral("moveLibraryNote:%1:%2").arg(uuidText(docID)).arg(toSpaceID);
    }
    // The flag is written as 1 or 0, so restoring into Space 7 with activation ends in ":7:1".
    void restoreTrashedItem(const QUuid& id, qint64 toSpaceID, bool activate) override {
        calls << QStringLiteral("restoreTrashedItem:%1:%2:%3").arg(uuidText(id)).arg(toSpaceID).arg(activate);
    }
    void flushOpenNotes() override { calls << QStringLiteral("flushOpenNotes"); }
    // The point is recorded but plays no part in the answer; (12.5, 40) gives "noteDocID:12.5,40".
    std::optional<QUuid> noteDocID(const QPointF& point) const override {
        calls << QStringLiteral("noteDocID:%1,%2").arg(point.x()).arg(point.y());
        return noteAtPoint;
    }
    void rehomeNote(const QUuid& docID, qint64 toSpaceID) override {
        calls << QStringLiteral("rehomeNote:%1:%2").arg(uuidText(docID)).arg(toSpaceID);
    }
    void prepareForTermination() override { calls << QStringLiteral("prepareForTermination"); }

    // Mutable because noteDocID is const and still has to record itself.
    mutable QStringList calls;
    std::optional<QUuid> noteAtPoint;  // what noteDocID answers
};

}  // namespace wendlow::test
