#pragma once

#include "services/core/SpaceTracker.h"
#include "services/settings/SpaceAutomation.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace wendlow {

// One automation as the automation pages see it: the copy held by the first Space (in the
// tracker's order) that holds it, and the trigger of each current Space holding a copy.
// Rebuilt at every redraw, never stored.
struct AutomationLibraryItem {
    SpaceAutomation automation;
    QHash<qint64, AutomationTrigger> triggersBySpace;

    QUuid id() const { return automation.id; }
    // The first of `spaces` that holds a copy; none when no listed Space does.
    std::optional<qint64> homeSpaceID(const QList<SpaceTracker::SpaceInfo>& spaces) const;
    bool operator==(const AutomationLibraryItem&) const = default;
};

using AutomationsOfSpace = std::function<QList<SpaceAutomation>(qint64 spaceID)>;
using SpaceNameOf = std::function<QString(const SpaceTracker::SpaceInfo&)>;

// Every automation of the listed Spaces once, in order of first appearance, in one pass
// with a map from UUID to position. A later copy in one Space sets that Space's trigger.
QList<AutomationLibraryItem> buildAutomationLibrary(const QList<SpaceTracker::SpaceInfo>& spaces,
                                                    const AutomationsOfSpace& automationsOf);
// The item of one Space's copy, as the "By Space" view edits it.
AutomationLibraryItem libraryItemFor(const SpaceAutomation& automation, qint64 spaceID);

// "Name · On Enter, Other · On Click", in the order of `spaces`.
QString placementSummary(const AutomationLibraryItem& item, const QList<SpaceTracker::SpaceInfo>& spaces,
                         const SpaceNameOf& nameOf);

// The symbol standing for an automation's kind.
QString automationTypeSymbol(AutomationType type);

// The Spaces a search keeps, in order: all for an empty search; otherwise those whose name
// contains the text (case-insensitive, as typed) or whose number on its display is exactly
// the text.
QList<SpaceTracker::SpaceInfo> filterPlacementSpaces(const QList<SpaceTracker::SpaceInfo>& spaces,
                                                     const QString& search, const SpaceNameOf& nameOf);

// The name and position of a Space as the settings store gives it.
QString spaceDisplayName(const SpaceTracker::SpaceInfo& space);

}  // namespace wendlow
