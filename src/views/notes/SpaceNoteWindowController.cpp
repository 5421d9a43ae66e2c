#include "views/notes/SpaceNoteWindowController.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/settings/SettingsManager.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(SpaceNoteWindowController)

SpaceNoteWindowController::SpaceNoteWindowController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    connect(&SettingsManager::shared(), &SettingsManager::noteNubsEnabledChanged, this,
            [this] { noteNubsSettingChanged(); });
}

SpaceNoteWindowController::~SpaceNoteWindowController() = default;

void SpaceNoteWindowController::toggleNotesForCurrentSpace() {}
void SpaceNoteWindowController::showNotesForCurrentSpace() {}
NoteWindow* SpaceNoteWindowController::showNotes(qint64) { return nullptr; }
void SpaceNoteWindowController::openNote(const QUuid&, qint64) {}
void SpaceNoteWindowController::createNote(qint64, NoteTab::Kind) {}
void SpaceNoteWindowController::openTextNote(qint64) {}
void SpaceNoteWindowController::closeNote(const QUuid&) {}
void SpaceNoteWindowController::trashNote(const QUuid&, qint64) {}
void SpaceNoteWindowController::recoverNote(const QUuid&, qint64) {}
void SpaceNoteWindowController::moveLibraryNote(const QUuid&, qint64) {}
void SpaceNoteWindowController::restoreTrashedItem(const QUuid&, qint64, bool) {}
void SpaceNoteWindowController::flushOpenNotes() {}
void SpaceNoteWindowController::prepareForTermination() {}

void SpaceNoteWindowController::refreshNubs(qint64 spaceID) {
    WLOG(QStringLiteral("nubs: refresh space %1 — 0 docked, 0 nubs live").arg(spaceID));
}

void SpaceNoteWindowController::noteNubsSettingChanged() {}

std::optional<QUuid> SpaceNoteWindowController::noteDocID(const QPointF&) const { return std::nullopt; }
std::optional<QUuid> SpaceNoteWindowController::noteDocIDForWindow(quint64) const { return std::nullopt; }
void SpaceNoteWindowController::rehomeNote(const QUuid&, qint64) {}

}  // namespace wendlow
