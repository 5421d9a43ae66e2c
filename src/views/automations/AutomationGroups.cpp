/*
 * Derives the groups of manual automations from the automations themselves and from a map of
 * descriptions keyed by group name, so a group can exist through its description alone.
 */
#include "views/automations/AutomationGroups.h"

#include <algorithm>

namespace wendlow {

// Groups in use come first, in the order in which their first automation appears, each once.
// Groups that only have a description follow, sorted.
QStringList automationGroupNames(const QList<SpaceAutomation>& manualAutomations,
                                 const QMap<QString, QString>& descriptions) {
    QStringList names;
    for (const SpaceAutomation& automation : manualAutomations) {
        const QString group = automation.groupName();
        if (!names.contains(group)) names.append(group);
    }
    QStringList describedOnly;
    for (auto it = descriptions.constBegin(); it != descriptions.constEnd(); ++it)
        if (!names.contains(it.key())) describedOnly.append(it.key());
    // Character-code order, not localized: "Zoo" before "apps".
    std::sort(describedOnly.begin(), describedOnly.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    return names + describedOnly;
}

QList<SpaceAutomation> automationsInGroup(const QList<SpaceAutomation>& manualAutomations, const QString& group) {
    QList<SpaceAutomation> members;
    for (const SpaceAutomation& automation : manualAutomations)
        if (automation.groupName() == group) members.append(automation);
    return members;
}

// With no "Setup" in the list the answer is "Setup", even if "Group 2" exists. With "Setup" and
// "Group 2" taken it is "Group 3". The loop ends because the list is finite.
QString nextDefaultGroupName(const QStringList& groupNames) {
    const QString setup = QStringLiteral("Setup");
    if (!groupNames.contains(setup)) return setup;
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("Group %1").arg(n);
        if (!groupNames.contains(name)) return name;
    }
}

}  // namespace wendlow
