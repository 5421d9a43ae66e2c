/*
 * Merges the automation lists of several Spaces into one list of distinct automations, and derives
 * the texts, symbols and search results shown for them. Copies of one automation share a UUID, and
 * that UUID is what joins them into a single item. The functions keep no state: Spaces, their
 * order and the lookups come in as arguments, and only spaceDisplayName reads the shared settings.
 */
#include "views/automations/AutomationLibrary.h"

#include "services/settings/SettingsManager.h"

namespace wendlow {

std::optional<qint64> AutomationLibraryItem::homeSpaceID(const QList<SpaceTracker::SpaceInfo>& spaces) const {
    for (const SpaceTracker::SpaceInfo& space : spaces)
        if (triggersBySpace.contains(space.id)) return space.id;
    return std::nullopt;
}

QList<AutomationLibraryItem> buildAutomationLibrary(const QList<SpaceTracker::SpaceInfo>& spaces,
                                                    const AutomationsOfSpace& automationsOf) {
    QList<AutomationLibraryItem> items;
    QHash<QUuid, qsizetype> positions;
    for (const SpaceTracker::SpaceInfo& space : spaces) {
        for (const SpaceAutomation& automation : automationsOf(space.id)) {
            const auto found = positions.constFind(automation.id);
            if (found != positions.constEnd()) {
                // A later copy adds its trigger and nothing else. If Space 1 holds A on enter and
                // Space 2 holds A on exit, the result is one A with two triggers and the other
                // fields of Space 1's copy.
                items[*found].triggersBySpace.insert(space.id, automation.trigger);
                continue;
            }
            // The size before the append is the index the new item gets. Indexes stay valid
            // because items are only appended.
            positions.insert(automation.id, items.size());
            items.append({automation, {{space.id, automation.trigger}}});
        }
    }
    return items;
}

AutomationLibraryItem libraryItemFor(const SpaceAutomation& automation, qint64 spaceID) {
    return {automation, {{spaceID, automation.trigger}}};
}

QString placementSummary(const AutomationLibraryItem& item, const QList<SpaceTracker::SpaceInfo>& spaces,
                         const SpaceNameOf& nameOf) {
    QStringList parts;
    // Walks the Spaces and not the hash, whose order is not fixed. Triggers of unlisted Spaces are
    // left out.
    for (const SpaceTracker::SpaceInfo& space : spaces) {
        const auto trigger = item.triggersBySpace.constFind(space.id);
        if (trigger == item.triggersBySpace.constEnd()) continue;
        parts.append(nameOf(space) + QStringLiteral(" \u00B7 ") + label(*trigger));
    }
    return parts.join(QStringLiteral(", "));
}

QString automationTypeSymbol(AutomationType type) {
    switch (type) {
    case AutomationType::launchApp: return QStringLiteral("app.badge");
    case AutomationType::openFolder: return QStringLiteral("folder");
    case AutomationType::runShortcut: return QStringLiteral("bolt.fill");
    case AutomationType::runScript: return QStringLiteral("terminal");
    case AutomationType::arrangeWindows: return QStringLiteral("rectangle.3.group");
    }
    return QStringLiteral("app.badge");
}

QList<SpaceTracker::SpaceInfo> filterPlacementSpaces(const QList<SpaceTracker::SpaceInfo>& spaces,
                                                     const QString& search, const SpaceNameOf& nameOf) {
    if (search.isEmpty()) return spaces;
    QList<SpaceTracker::SpaceInfo> kept;
    for (const SpaceTracker::SpaceInfo& space : spaces) {
        // The number must match as a whole: "1" keeps Space 1, but Space 10 only if its name
        // contains a 1.
        if (nameOf(space).contains(search, Qt::CaseInsensitive) || search == QString::number(space.indexOnDisplay))
            kept.append(space);
    }
    return kept;
}

QString spaceDisplayName(const SpaceTracker::SpaceInfo& space) {
    return SettingsManager::shared().name(space.id, space.indexOnDisplay);
}

}  // namespace wendlow
