// Space keys, names, icons, colours, per-Space chords and the inactive mark.
#include "services/settings/SettingsManager.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"

namespace wendlow {

namespace {

// Stores what the user sets for a Space in maps keyed by strings, with the keys worked out from
// the Space's id and the tracker's current list. Icons, colours, chords and marks share two
// templates: one reads through the keys in turn, the other writes the same value under each of
// them. Names follow stricter rules, since a Space with a stable key reads that key alone.
// Clearing such a name also drops the old keys and puts the Space on the reset list. Name and icon
// changes end by raising the names version.
const QString kDesktopPrefix = QStringLiteral("Desktop ");

QString desktopName(qint64 index) { return kDesktopPrefix + QString::number(index); }

// Icons, colours, chords and marks: the stable key, then the decimal key, then the position
// key; only a value found under the position key is copied to the stable key.
template <class Map>
std::optional<typename Map::mapped_type> readCarryingForward(SettingsManager& store, const Map& (SettingsManager::*get)() const,
                                                             void (SettingsManager::*set)(const Map&),
                                                             const SpaceKeys& keys) {
    const Map& map = (store.*get)();
    if (keys.stable)
        if (auto it = map.constFind(*keys.stable); it != map.cend()) return it.value();
    // A value found here is returned without being copied to the stable key.
    if (auto it = map.constFind(keys.decimal); it != map.cend()) return it.value();
    if (!keys.position) return std::nullopt;
    const auto it = map.constFind(*keys.position);
    if (it == map.cend()) return std::nullopt;
    // Taken by value because the setter below replaces the map that the iterator points into.
    const typename Map::mapped_type value = it.value();
    // Once copied, the value is found under the stable key at the next read, even if the Space
    // then has another position. The copy goes through the normal setter, so a plain read can
    // write and emit a signal, which is why the getters built on this are not const.
    if (keys.stable) {
        Map copy = map;
        copy.insert(*keys.stable, value);
        (store.*set)(copy);
    }
    return value;
}

// One assignment (one write) per key: decimal, position, stable. None removes.
template <class Map>
void writeUnderEveryKey(SettingsManager& store, const Map& (SettingsManager::*get)() const,
                        void (SettingsManager::*set)(const Map&), const SpaceKeys& keys,
                        const std::optional<typename Map::mapped_type>& value) {
    // All the keys have to change together. Reading tries the stable key first, so an old value
    // left there would hide the new one, and a removal that missed a key would let the value
    // reappear from it.
    QStringList targets{keys.decimal};
    if (keys.position) targets.append(*keys.position);
    if (keys.stable) targets.append(*keys.stable);
    for (const QString& key : targets) {
        // Fetched again on each pass, so the copy includes what the previous pass stored.
        Map copy = (store.*get)();
        if (value) copy.insert(key, *value);
        else copy.remove(key);
        (store.*set)(copy);
    }
}

}  // namespace

// Worked out afresh on each call rather than cached, so the keys follow the tracker's list when
// Spaces move or close.
SpaceKeys SettingsManager::keysOf(qint64 spaceID) const { return SpaceKeys::of(spaceID, SpaceTracker::shared().allSpaces()); }

std::optional<QString> SettingsManager::spaceKey(qint64 spaceID) const { return keysOf(spaceID).stable; }
std::optional<QString> SettingsManager::fullscreenSpaceKey(qint64 spaceID) const { return keysOf(spaceID).fullscreen; }
std::optional<QString> SettingsManager::positionSpaceKey(qint64 spaceID) const { return keysOf(spaceID).position; }

// --- Names -------------------------------------------------------------------------------

std::optional<QString> SettingsManager::customName(qint64 spaceID) const {
    const SpaceKeys keys = keysOf(spaceID);
    // Tells a missing entry from a stored empty one: the first gives no name, the second an empty
    // string.
    const auto entry = [this](const std::optional<QString>& key) -> std::optional<QString> {
        if (!key) return std::nullopt;
        const auto it = spaceNames_.constFind(*key);
        if (it == spaceNames_.cend()) return std::nullopt;
        return it.value();
    };
    // A Space with a stable key shows only what is stored under it; names kept under its old
    // keys are offered by the recovery review instead.
    if (keys.stable) return entry(keys.stable);
    // A fullscreen Space without a fullscreen key has no custom name; the decimal and position
    // keys are not tried for it.
    if (keys.isListedFullscreen()) return entry(keys.fullscreen);
    if (auto name = entry(keys.decimal)) return name;
    return entry(keys.position);
}

QString SettingsManager::name(qint64 spaceID, qint64 index) const {
    const SpaceKeys keys = keysOf(spaceID);
    // The default applies only when the key is missing; for index 3 it is "Desktop 3".
    if (keys.stable) return spaceNames_.value(*keys.stable, desktopName(index));
    if (auto custom = customName(spaceID)) return *custom;
    // Without a custom name, a fullscreen Space takes the name of its app, as long as that app is
    // running.
    if (keys.space && keys.space->isFullscreen && keys.space->fullscreenAppBundleID) {
        for (const platform::RunningApp& app : platform_.workspace->runningApplications()) {
            if (app.bundleID != *keys.space->fullscreenAppBundleID) continue;
            if (!app.localizedName.isEmpty()) return app.localizedName;
            // The first app with this bundle ID settles the search; if its name is empty, the
            // general label below is used.
            break;
        }
    }
    return keys.isListedFullscreen() ? QStringLiteral("Fullscreen") : desktopName(index);
}

void SettingsManager::setName(const QString& text, qint64 spaceID) {
    const QString name = text.trimmed();
    // The prefix ends in a space. So " Mail " is stored as "Mail" and "Desktop 3" clears the name,
    // while "Desktop" alone is stored as a name.
    const bool clears = name.isEmpty() || name.startsWith(kDesktopPrefix);
    const SpaceKeys keys = keysOf(spaceID);
    const auto store = [this, &name, clears](const QString& key) {
        SpaceNameMap copy = spaceNames_;
        if (clears) copy.remove(key);
        else copy.insert(key, name);
        setSpaceNames(copy);
    };

    if (keys.stable) {
        store(*keys.stable);
        if (clears) {
            // Dropping the stable entry is not enough: the names under the old keys would remain
            // as suggestions for the recovery review.
            forgetLegacyNameKeys(*keys.stable, spaceID);
        } else {
            // A Space that has a name again no longer counts as reset, so its key leaves the list.
            QStringList reset = resetSpaceUUIDs();
            reset.removeAll(*keys.stable);
            writeResetSpaceUUIDs(reset);
        }
    } else if (keys.isListedFullscreen()) {
        if (!keys.fullscreen) {
            WLOG(QStringLiteral("[Settings] fullscreen name not saved: no space UUID"));
            // Returns before the version bump and the tracking call, as nothing was stored.
            return;
        }
        store(*keys.fullscreen);
    } else {
        // Without a stable key the name goes under both old keys. Reading tries the decimal one
        // first and falls back to the position.
        store(keys.decimal);
        if (keys.position) store(*keys.position);
    }
    bumpNamesVersion();
    trackSpaceConfigured(QStringLiteral("name"));
}

// Removes the same entries as setName with an empty text, but sends no analytics event.
void SettingsManager::resetName(qint64 spaceID) {
    const SpaceKeys keys = keysOf(spaceID);
    const auto remove = [this](const QString& key) {
        SpaceNameMap copy = spaceNames_;
        copy.remove(key);
        setSpaceNames(copy);
    };
    if (keys.stable) {
        remove(*keys.stable);
        forgetLegacyNameKeys(*keys.stable, spaceID);
    } else if (keys.isListedFullscreen()) {
        if (keys.fullscreen) remove(*keys.fullscreen);
    } else {
        remove(keys.decimal);
        if (keys.position) remove(*keys.position);
    }
    bumpNamesVersion();
}

// Leaves the entry under the stable key alone; both callers remove that one first.
void SettingsManager::forgetLegacyNameKeys(const QString& uuidKey, qint64 spaceID) {
    const SpaceKeys keys = keysOf(spaceID);
    SpaceNameMap copy = spaceNames_;
    copy.remove(keys.decimal);
    setSpaceNames(copy);
    if (keys.position) {
        // Copied again because the setter has just replaced the map.
        copy = spaceNames_;
        copy.remove(*keys.position);
        setSpaceNames(copy);
    }
    QStringList reset = resetSpaceUUIDs();
    // Keeps the list free of duplicates when the same name is reset twice.
    if (!reset.contains(uuidKey)) reset.append(uuidKey);
    writeResetSpaceUUIDs(reset);
}

QStringList SettingsManager::resetSpaceUUIDs() const {
    QStringList keys;
    // Entries that are not strings are skipped and repeats dropped, with the first occurrence
    // keeping its place.
    for (const QVariant& v : defaults().value(explicitlyResetSpaceUUIDsKey).toList())
        if (v.metaType().id() == QMetaType::QString && !keys.contains(v.toString())) keys.append(v.toString());
    return keys;
}

void SettingsManager::writeResetSpaceUUIDs(const QStringList& keys) {
    QVariantList list;
    for (const QString& k : keys) list.append(k);
    write(explicitlyResetSpaceUUIDsKey, list);
}

void SettingsManager::bumpNamesVersion() { setNamesVersion(namesVersion_ + 1); }

void SettingsManager::trackSpaceConfigured(const QString& field) {
    // Reports only which kind of setting changed, not its value or the Space.
    AnalyticsManager::shared().track(QStringLiteral("space_configured"), {{QStringLiteral("field"), field}});
}

// --- Icons, colours, chords, inactive mark ---------------------------------------------------

std::optional<QString> SettingsManager::icon(qint64 spaceID) {
    return readCarryingForward(*this, &SettingsManager::spaceIcons, &SettingsManager::setSpaceIcons, keysOf(spaceID));
}

void SettingsManager::setIcon(const std::optional<QString>& icon, qint64 spaceID) {
    // An empty text counts as no icon, so it removes the entries instead of storing an empty
    // string that would read back as a set icon.
    const std::optional<QString> value = (icon && !icon->isEmpty()) ? icon : std::nullopt;
    writeUnderEveryKey(*this, &SettingsManager::spaceIcons, &SettingsManager::setSpaceIcons, keysOf(spaceID), value);
    trackSpaceConfigured(QStringLiteral("icon"));
    // Icon changes raise the names version too; colours, chords and marks do not.
    bumpNamesVersion();
}

std::optional<qint64> SettingsManager::colorIndex(qint64 spaceID) {
    return readCarryingForward(*this, &SettingsManager::spaceColors, &SettingsManager::setSpaceColors, keysOf(spaceID));
}

void SettingsManager::setColorIndex(std::optional<qint64> index, qint64 spaceID) {
    writeUnderEveryKey(*this, &SettingsManager::spaceColors, &SettingsManager::setSpaceColors, keysOf(spaceID), index);
    trackSpaceConfigured(QStringLiteral("color"));
}

int SettingsManager::colorPaletteIndex(qint64 spaceID, qint64 index) {
    return spaceColorPaletteIndex(colorIndex(spaceID), index);
}

const SpaceColor& SettingsManager::color(qint64 spaceID, qint64 index) {
    // Relies on the index lying within the palette: the cast would turn a negative value into a
    // huge one.
    return spaceColorPalette[static_cast<size_t>(colorPaletteIndex(spaceID, index))];
}

std::optional<KeyboardShortcut> SettingsManager::shortcut(qint64 spaceID) {
    return readCarryingForward(*this, &SettingsManager::spaceShortcuts, &SettingsManager::setSpaceShortcuts,
                               keysOf(spaceID));
}

void SettingsManager::setShortcut(const std::optional<KeyboardShortcut>& shortcut, qint64 spaceID) {
    // The setter runs once per key, so a Space with all three keys causes three writes and three
    // runs of the shortcuts callback.
    writeUnderEveryKey(*this, &SettingsManager::spaceShortcuts, &SettingsManager::setSpaceShortcuts, keysOf(spaceID),
                       shortcut);
}

bool SettingsManager::isInactive(qint64 spaceID) {
    return readCarryingForward(*this, &SettingsManager::spaceInactive, &SettingsManager::setSpaceInactive,
                               keysOf(spaceID))
        .value_or(false);
}

void SettingsManager::setInactive(bool inactive, qint64 spaceID) {
    // Only true is stored. Active is the absence of an entry, which isInactive reads as false.
    writeUnderEveryKey(*this, &SettingsManager::spaceInactive, &SettingsManager::setSpaceInactive, keysOf(spaceID),
                       inactive ? std::optional<bool>(true) : std::nullopt);
}

}  // namespace wendlow
