/*
 * Reads and switches a Space's automations that arrange its windows on entry. Nothing is kept
 * here: both functions filter the list in SettingsManager on each call, and changes go back there
 * by automation id.
 */
#include "views/windowsettings/ArrangeOnEnterHook.h"

#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

namespace {

// Disabled ones are included. The result is a separate list, so setArrangeOnEnter can remove
// automations while walking it.
QList<SpaceAutomation> arrangeOnEnterAutomations(const SpaceTracker::SpaceInfo& space) {
    QList<SpaceAutomation> found;
    for (const SpaceAutomation& automation : SettingsManager::shared().automations(space.id))
        if (automation.type == AutomationType::arrangeWindows && automation.trigger == AutomationTrigger::onEnter)
            found.append(automation);
    return found;
}

}  // namespace

bool hasEnabledArrangeAutomation(const SpaceTracker::SpaceInfo& space) {
    for (const SpaceAutomation& automation : arrangeOnEnterAutomations(space))
        if (automation.enabled) return true;
    return false;
}

void setArrangeOnEnter(bool on, const SpaceTracker::SpaceInfo& space, const std::optional<QString>& layoutID) {
    SettingsManager& settings = SettingsManager::shared();
    const QList<SpaceAutomation> existing = arrangeOnEnterAutomations(space);
    if (!on) {
        for (const SpaceAutomation& automation : existing) settings.removeAutomation(automation.id, space.id);
        return;
    }
    // An enabled automation keeps its layout: `layoutID` is ignored here.
    if (hasEnabledArrangeAutomation(space)) return;
    const WindowTilingManager& manager = WindowTilingManager::shared();
    QString stored = layoutID.value_or(QString());
    // A match counts only when the Space has window defaults of its own.
    if (layoutID && manager.hasSpaceWindowDefaults(space) && manager.effectiveWindowDefaults(space).layoutID == *layoutID)
        stored.clear();
    if (!existing.isEmpty()) {
        SpaceAutomation first = existing.first();
        first.enabled = true;
        // Replaces the whole config, so other entries are dropped; the id stays, and further
        // automations stay disabled.
        first.config = {{QStringLiteral("layoutID"), stored}};
        settings.updateAutomation(first, space.id);
        return;
    }
    SpaceAutomation automation;
    automation.id = QUuid::createUuid();
    automation.type = AutomationType::arrangeWindows;
    automation.trigger = AutomationTrigger::onEnter;
    automation.enabled = true;
    automation.config = {{QStringLiteral("layoutID"), stored}};
    settings.addAutomation(automation, space.id);
}

}  // namespace wendlow
