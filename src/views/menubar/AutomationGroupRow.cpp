/*
 * Turns a Space's flat automation list into menu groups: the settings overload supplies the list
 * and a description lookup to the other overload, which filters and buckets it.
 */
#include "views/menubar/AutomationGroupRow.h"

#include "services/settings/SettingsManager.h"

namespace wendlow {

QString AutomationGroupRow::displayTitle() const {
    if (name == QStringLiteral("Setup") && description.isEmpty() && actions.size() == 1)
        return actions.first().displayName();
    return name;
}

QString AutomationGroupRow::countText() const {
    return actions.size() == 1 ? QStringLiteral("1 action") : QStringLiteral("%1 actions").arg(actions.size());
}

// Automations A in "X", B in "Y" and C in "X" give rows X [A, C] and Y [B]. The description lookup
// runs once per group and may be unset.
QList<AutomationGroupRow> AutomationGroupRow::groups(const QList<SpaceAutomation>& automations,
                                                     const std::function<QString(const QString&)>& description) {
    QList<AutomationGroupRow> rows;
    for (const SpaceAutomation& a : automations) {
        if (a.trigger != AutomationTrigger::manual || !a.enabled) continue;
        const QString group = a.groupName();
        auto it = std::find_if(rows.begin(), rows.end(), [&](const AutomationGroupRow& r) { return r.name == group; });
        if (it == rows.end()) {
            rows << AutomationGroupRow{group, description ? description(group) : QString(), {}};
            // Appending can reallocate the list, so the iterator is taken anew before use.
            it = rows.end() - 1;
        }
        it->actions << a;
    }
    return rows;
}

QList<AutomationGroupRow> AutomationGroupRow::groups(qint64 spaceID) {
    SettingsManager& settings = SettingsManager::shared();
    return groups(settings.automations(spaceID), [&settings, spaceID](const QString& group) {
        return settings.groupDescription(group, spaceID).value_or(QString());
    });
}

}  // namespace wendlow
