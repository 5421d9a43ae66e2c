// Automations and On Click group descriptions per Space, keyed by the decimal Space ID.
#include "services/settings/SettingsManager.h"

#include "services/core/AnalyticsManager.h"

namespace wendlow {

namespace {

// Edits the per-Space automation lists and group descriptions held in two maps that share the
// decimal Space ID as key. An edit copies the map, changes the copy and hands it to the map's
// setter, so one operation over several Spaces costs one write and one change signal. An
// automation placed in several Spaces has the same id in each, and that id alone links the copies.
// Group descriptions live apart from the automations, which name their group in their config.
const QString kGroup = QStringLiteral("group");

// Gives the position of the first match, or -1 when the id is absent; callers test the sign before
// indexing.
qsizetype indexOfID(const QList<SpaceAutomation>& list, const QUuid& id) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return -1;
}

// Removes every automation with `id` from the Space's list; an emptied list loses its key.
void removeFrom(SpaceAutomationMap& map, const QString& key, const QUuid& id) {
    // Looks up with find rather than operator[], which would insert an empty list for a Space that
    // has none.
    auto it = map.find(key);
    if (it == map.end()) return;
    it->removeIf([&id](const SpaceAutomation& a) { return a.id == id; });
    if (it->isEmpty()) map.erase(it);
}

}  // namespace

qint64 SettingsManager::enabledAutomationCount(qint64 spaceID) const {
    qint64 count = 0;
    for (const SpaceAutomation& a : automations(spaceID))
        if (a.enabled) ++count;
    return count;
}

void SettingsManager::setAutomations(const QList<SpaceAutomation>& automations, qint64 spaceID) {
    SpaceAutomationMap map = spaceAutomations_;
    if (automations.isEmpty()) map.remove(SpaceKeys::decimalKey(spaceID));
    else map.insert(SpaceKeys::decimalKey(spaceID), automations);
    setSpaceAutomations(map);
    trackSpaceConfigured(QStringLiteral("automation"));
}

void SettingsManager::addAutomation(const SpaceAutomation& automation, qint64 spaceID) {
    SpaceAutomationMap map = spaceAutomations_;
    map[SpaceKeys::decimalKey(spaceID)].append(automation);
    setSpaceAutomations(map);
}

void SettingsManager::removeAutomation(const QUuid& id, qint64 spaceID) {
    const QString key = SpaceKeys::decimalKey(spaceID);
    // A Space without an entry causes no write and no signal; one with an entry is written even
    // when the id is not in its list.
    if (!spaceAutomations_.contains(key)) return;
    SpaceAutomationMap map = spaceAutomations_;
    removeFrom(map, key, id);
    setSpaceAutomations(map);
}

void SettingsManager::updateAutomation(const SpaceAutomation& automation, qint64 spaceID) {
    const QString own = SpaceKeys::decimalKey(spaceID);
    // The edit has to start from a Space that holds the automation; otherwise copies in other
    // Spaces stay untouched too.
    if (indexOfID(spaceAutomations_.value(own), automation.id) < 0) return;
    SpaceAutomationMap map = spaceAutomations_;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const qsizetype i = indexOfID(*it, automation.id);
        if (i < 0) continue;
        SpaceAutomation& copy = (*it)[i];
        if (it.key() == own) {
            // The edited Space takes everything, including trigger and group.
            copy = automation;
            continue;
        }
        // Copies elsewhere keep when they run and which On Click group they belong to.
        const std::optional<QString> group =
            copy.config.contains(kGroup) ? std::optional<QString>(copy.config.value(kGroup)) : std::nullopt;
        copy.type = automation.type;
        copy.enabled = automation.enabled;
        // Takes over the whole config, so the copy's group had to be read beforehand. With a copy
        // in "Work" and an edit that says "Home", the copy ends in "Work"; a copy that had no
        // group ends without one.
        copy.config = automation.config;
        copy.config.remove(kGroup);
        if (group) copy.config.insert(kGroup, *group);
    }
    setSpaceAutomations(map);
}

// Only Spaces in `spaceIDs` are touched. With `spaceIDs` {3, 5} and a trigger for 3 alone, Space 3
// gets or keeps a copy, Space 5 loses its own, and Space 7 stays as it is, even if a trigger is
// given for it.
void SettingsManager::placeAutomation(const SpaceAutomation& automation,
                                      const QHash<qint64, AutomationTrigger>& triggersBySpace,
                                      const QSet<qint64>& spaceIDs) {
    SpaceAutomationMap map = spaceAutomations_;
    for (qint64 spaceID : spaceIDs) {
        const QString key = SpaceKeys::decimalKey(spaceID);
        const auto trigger = triggersBySpace.constFind(spaceID);
        if (trigger == triggersBySpace.cend()) {
            removeFrom(map, key, automation.id);
            continue;
        }
        // May create the entry, but it never stays empty: either the id is found in it or a copy
        // is appended below.
        QList<SpaceAutomation>& list = map[key];
        const qsizetype i = indexOfID(list, automation.id);
        if (i >= 0) {
            list[i].trigger = trigger.value();
            continue;
        }
        // The copy keeps the id, which lets updateAutomation and removeAutomationEverywhere find
        // it later.
        SpaceAutomation copy = automation;
        copy.trigger = trigger.value();
        // A new manual copy without a group goes into "Setup"; a group already in the config is
        // kept.
        if (copy.trigger == AutomationTrigger::manual && !copy.config.contains(kGroup))
            copy.config.insert(kGroup, QStringLiteral("Setup"));
        list.append(copy);
    }
    setSpaceAutomations(map);
}

void SettingsManager::removeAutomationEverywhere(const QUuid& id) {
    SpaceAutomationMap map = spaceAutomations_;
    // Walks a separate list of keys, because removeFrom may erase entries from `map` on the way.
    for (const QString& key : spaceAutomations_.keys()) removeFrom(map, key, id);
    setSpaceAutomations(map);
}

QMap<QString, QString> SettingsManager::groupDescriptions(qint64 spaceID) const {
    return spaceGroupMeta_.value(SpaceKeys::decimalKey(spaceID));
}

std::optional<QString> SettingsManager::groupDescription(const QString& group, qint64 spaceID) const {
    // The map is returned by value, so this local keeps it alive while the iterator points into
    // it.
    const QMap<QString, QString> groups = groupDescriptions(spaceID);
    const auto it = groups.constFind(group);
    if (it == groups.cend()) return std::nullopt;
    return it.value();
}

bool SettingsManager::addGroup(const QString& group, const QString& description, qint64 spaceID) {
    const QString name = trimBlanks(group);
    if (name.isEmpty()) return false;
    SpaceGroupMetaMap map = spaceGroupMeta_;
    QMap<QString, QString>& groups = map[SpaceKeys::decimalKey(spaceID)];
    // Has to be asked before the insert. For an existing group the description is replaced and the
    // result is false, as it is for a blank name.
    const bool isNew = !groups.contains(name);
    groups.insert(name, description);
    setSpaceGroupMeta(map);
    return isNew;
}

void SettingsManager::setGroupDescription(const QString& description, const QString& group, qint64 spaceID) {
    const QString name = trimBlanks(group);
    if (name.isEmpty()) return;
    SpaceGroupMetaMap map = spaceGroupMeta_;
    // Creates the Space's entry and the group when they are missing.
    map[SpaceKeys::decimalKey(spaceID)].insert(name, description);
    setSpaceGroupMeta(map);
}

void SettingsManager::removeGroupDescription(const QString& group, qint64 spaceID) {
    const QString key = SpaceKeys::decimalKey(spaceID);
    if (!spaceGroupMeta_.contains(key)) return;
    SpaceGroupMetaMap map = spaceGroupMeta_;
    QMap<QString, QString>& groups = map[key];
    groups.remove(group);
    // Drops the Space's key with its last group, so no empty entry is stored.
    if (groups.isEmpty()) map.remove(key);
    setSpaceGroupMeta(map);
}

void SettingsManager::renameGroupDescription(const QString& from, const QString& to, qint64 spaceID) {
    const QString key = SpaceKeys::decimalKey(spaceID);
    const auto space = spaceGroupMeta_.constFind(key);
    if (space == spaceGroupMeta_.cend() || !space->contains(from)) return;
    SpaceGroupMetaMap map = spaceGroupMeta_;
    QMap<QString, QString>& groups = map[key];
    // Taking the old entry out before inserting keeps the description when `from` and `to` are
    // equal. If `to` already exists, its description is replaced.
    const QString description = groups.take(from);
    groups.insert(to, description);
    setSpaceGroupMeta(map);
}

}  // namespace wendlow
