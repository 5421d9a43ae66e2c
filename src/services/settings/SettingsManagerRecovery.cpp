// The review of desktop names kept under old keys, part of SettingsManager.

#include "services/core/DecimalInteger.h"
#include "services/core/Log.h"
#include "services/settings/SettingsManager.h"

#include <QSet>

#include <algorithm>

namespace wendlow {

namespace {

// Collects names stored under position or decimal keys and offers them for the Desktop Spaces that
// have a UUID. The item builder looks up one Space; the list builder decides whether a review is
// due, then gathers and sorts the items. No stored name changes until the apply step puts the
// confirmed names under "uuid:" keys. Applying and dismissing both set the reviewed flag, and
// while it is set an unforced call returns an empty list.
const QString kReviewedKey = QStringLiteral("didReviewLegacyDesktopNameRecovery");
const QString kResetListKey = QStringLiteral("explicitlyResetSpaceUUIDs");

QString stableKey(const QString& uuid) { return QStringLiteral("uuid:") + uuid; }

// Desktop Spaces with a UUID, in the tracker's order: the only ones the review can move.
QList<SpaceTracker::SpaceInfo> candidateSpaces() {
    // Callers dereference the UUID without a test of their own and rely on this filter.
    QList<SpaceTracker::SpaceInfo> candidates;
    for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces())
        if (!space.isFullscreen && space.uuid && !space.uuid->isEmpty()) candidates.append(space);
    return candidates;
}

}  // namespace

bool SettingsManager::isLegacyNameKey(const QString& key) {
    return key.startsWith(QStringLiteral("pos:")) || decimalInteger(key).has_value();
}

// No result means the Space is left out of the review; an item with Source::none means it is
// listed without a suggestion.
std::optional<SettingsManager::LegacyDesktopNameRecoveryItem> SettingsManager::legacyDesktopNameRecoveryItem(
    const SpaceTracker::SpaceInfo& space) const {
    if (!space.uuid || space.uuid->isEmpty()) return std::nullopt;
    const QString key = stableKey(*space.uuid);
    // The list is compared with the whole "uuid:" key, not with the bare UUID.
    if (defaults().value(kResetListKey).toStringList().contains(key)) return std::nullopt;

    LegacyDesktopNameRecoveryItem item;
    item.spaceID = space.id;
    item.uuid = *space.uuid;
    item.displayIndex = space.displayIndex;
    item.indexOnDisplay = space.indexOnDisplay;
    using Source = LegacyDesktopNameRecoveryItem::Source;
    // The order is the priority: for id 17 at index 2 on display A, the stable key is tried first,
    // then "pos:A:2", then "17", and the first non-empty name wins.
    const std::pair<QString, Source> lookups[] = {
        {key, Source::stableUUID},
        {QStringLiteral("pos:%1:%2").arg(space.displayUUID).arg(space.indexOnDisplay), Source::position},
        {QString::number(space.id), Source::managedSpaceID},
    };
    for (const auto& [lookup, source] : lookups) {
        const QString name = spaceNames_.value(lookup);
        if (name.isEmpty()) continue;  // an empty entry gives no suggestion
        item.suggestedName = name;
        item.source = source;
        return item;
    }
    item.source = Source::none;
    return item;
}

QList<SettingsManager::LegacyDesktopNameRecoveryItem> SettingsManager::legacyDesktopNameRecoveryItems(bool force) const {
    const QList<SpaceTracker::SpaceInfo> candidates = candidateSpaces();
    if (!force) {
        if (defaults().boolValue(kReviewedKey)) return {};
        const QStringList keys = spaceNames_.keys();
        if (std::none_of(keys.cbegin(), keys.cend(), isLegacyNameKey)) return {};
        const QStringList reset = defaults().value(kResetListKey).toStringList();
        // A Space counts as settled once its stable key exists or is on the reset list. One
        // unsettled Space is enough to open the review, which then also lists Spaces already named
        // under their stable key.
        const bool anyNeedsReview = std::any_of(candidates.cbegin(), candidates.cend(), [&](const auto& space) {
            const QString key = stableKey(*space.uuid);
            return !spaceNames_.contains(key) && !reset.contains(key);
        });
        if (!anyNeedsReview) return {};
    }
    QList<LegacyDesktopNameRecoveryItem> items;
    for (const SpaceTracker::SpaceInfo& space : candidates)
        if (auto item = legacyDesktopNameRecoveryItem(space)) items.append(*item);
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return std::pair(a.displayIndex, a.indexOnDisplay) < std::pair(b.displayIndex, b.indexOnDisplay);
    });
    return items;
}

void SettingsManager::applyLegacyDesktopNameRecovery(const QMap<QString, QString>& namesByUUID) {
    QSet<QString> current;
    for (const SpaceTracker::SpaceInfo& space : candidateSpaces()) current.insert(*space.uuid);

    // Edited as a copy and assigned once after the loop, so the setter does not run for each name.
    SpaceNameMap names = spaceNames_;
    int stored = 0;
    for (auto it = namesByUUID.cbegin(); it != namesByUUID.cend(); ++it) {
        if (!current.contains(it.key())) continue;  // the Space has gone since the review opened
        const QString name = it.value().trimmed();
        // A blank answer removes the name under the stable key and is not counted as stored.
        if (name.isEmpty()) {
            names.remove(stableKey(it.key()));
        } else {
            names.insert(stableKey(it.key()), name);
            ++stored;
        }
    }
    setSpaceNames(names);
    write(kReviewedKey, true);
    WLOG(QStringLiteral("[Settings] user confirmed %1 legacy desktop name mappings to UUID keys").arg(stored));
    emit legacyDesktopNamesRecovered();
}

// Leaves the names and their old keys in place, so a forced call can still offer them.
void SettingsManager::markLegacyDesktopNameRecoveryReviewed() {
    write(kReviewedKey, true);
    WLOG(QStringLiteral("[Settings] user dismissed legacy desktop name recovery (no mappings saved)"));
}

}  // namespace wendlow
