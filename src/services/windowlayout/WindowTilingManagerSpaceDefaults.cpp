/*
 * Answers which grid a Space last used and switches a Space's arranging on entry on or off. The
 * switch has no field of its own: it is the presence of an enabled arrangeWindows automation with
 * the onEnter trigger in SettingsManager, and both the query and the setter look for that pair.
 * The setter also consults the Space's window defaults to decide whether to store a fixed layout
 * id or an empty one.
 */
#include "services/windowlayout/WindowTilingManager.h"

#include "services/settings/SettingsManager.h"
#include "services/layoutmodel/WindowLayoutStore.h"

namespace wendlow {

namespace {

bool isArrangeOnEnter(const SpaceAutomation& automation) {
    return automation.type == AutomationType::arrangeWindows && automation.trigger == AutomationTrigger::onEnter;
}

}  // namespace

// Gives nothing when the Space has no key or no remembered grid; it does not fall back to the
// Space's defaults.
std::optional<WindowGridLayout> WindowTilingManager::lastGridLayout(const SpaceTracker::SpaceInfo& space) const {
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    if (!key || !lastGridBySpace_.contains(*key)) return std::nullopt;
    return layout(lastGridBySpace_.value(*key).layoutID);
}

bool WindowTilingManager::hasEnabledArrangeAutomation(const SpaceTracker::SpaceInfo& space) const {
    const QList<SpaceAutomation> automations = SettingsManager::shared().automations(space.id);
    return std::any_of(automations.cbegin(), automations.cend(),
                       [](const SpaceAutomation& a) { return isArrangeOnEnter(a) && a.enabled; });
}

void WindowTilingManager::setArrangeOnEnter(bool on, const SpaceTracker::SpaceInfo& space,
                                            const std::optional<QString>& layoutID) {
    SettingsManager& settings = SettingsManager::shared();
    const QList<SpaceAutomation> automations = settings.automations(space.id);
    if (!on) {
        // Removes each matching automation, enabled or not. The loop walks a local copy of the
        // list, so removing from the settings does not disturb it.
        for (const SpaceAutomation& a : automations)
            if (isArrangeOnEnter(a)) settings.removeAutomation(a.id, space.id);
        return;
    }
    // An automation that is already on keeps its config, and layoutID is not applied to it.
    if (hasEnabledArrangeAutomation(space)) return;
    // "" arranges with the Space's own default layout, which stays right when that changes.
    QString chosen;
    // The id is stored only when it differs from the Space's own default or the Space has no
    // default entry. No layoutID also leaves the empty string.
    if (layoutID && !(*layoutID == effectiveWindowDefaults(space).layoutID && hasSpaceWindowDefaults(space)))
        chosen = *layoutID;
    const QMap<QString, QString> config{{QStringLiteral("layoutID"), chosen}};
    // The matching automations left at this point are disabled. The first is switched on again
    // with the new config, which avoids adding a second one.
    for (SpaceAutomation a : automations) {
        if (!isArrangeOnEnter(a)) continue;
        a.enabled = true;
        a.config = config;
        settings.updateAutomation(a, space.id);
        return;
    }
    SpaceAutomation automation;
    automation.id = QUuid::createUuid();
    automation.type = AutomationType::arrangeWindows;
    automation.trigger = AutomationTrigger::onEnter;
    automation.enabled = true;
    automation.config = config;
    settings.addAutomation(automation, space.id);
}

}  // namespace wendlow
