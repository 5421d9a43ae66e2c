#pragma once

#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/WindowGridLayout.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace wendlow {

struct NoteDoc;
class WindowTilingManager;

// What the "Each Space" card of one Space shows, worked out from the stores on every draw.
struct WorkspaceSummary {
    std::optional<WindowGridLayout> layout;  // the Space's default, else its last grid
    bool isSpaceDefault = false;             // stored defaults name a layout that exists
    QStringList appIDs;                      // of the layout's cells, each once
    qint64 automationCount = 0;              // every automation, whatever its trigger

    static WorkspaceSummary of(const SpaceTracker::SpaceInfo& space);
};

// The card's layout menu: the options, the selected id, and whether the stored default names
// a layout that is gone.
struct WorkspaceLayoutChoice {
    QList<WindowGridLayout> options;  // user layouts first, then the built-ins
    QString selectedID;
    bool hasDefaults = false;
    bool hasKey = false;
    bool deleted = false;
    QString effectiveID;
    QString mode;

    static WorkspaceLayoutChoice of(const SpaceTracker::SpaceInfo& space);
};

// The first text of a Space's notes to preview, with the note it came from.
struct WorkspaceNotePreview {
    QUuid docID;
    QString text;
};

namespace workspacetext {

// "No automations", "1 automation", "3 automations".
QString countPhrase(qint64 count, const QString& noun);
// "A, B +1 more" for A, B, C with limit 2.
QString joinedList(const QStringList& items, int limit);
// The first `limit` non-empty lines, each trimmed of horizontal blanks.
QString firstLines(const QString& text, int limit);
// The bundle IDs of the cells in ascending order, each once.
QStringList uniqueAppIDs(const QMap<int, QStringList>& apps);
// The preview of the first note that gives text: text tabs as plain text, checklist items as
// "☐ " or "☑ " lines, pictures dropped, at most three lines.
std::optional<WorkspaceNotePreview> notePreview(const QList<NoteDoc>& docs);

}  // namespace workspacetext

}  // namespace wendlow
