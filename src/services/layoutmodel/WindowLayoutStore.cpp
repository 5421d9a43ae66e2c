/*
 * Keeps the user's grid layouts in a JSON file and the layout aliases and per-Space defaults in
 * the preferences, and carries older data over into them. Loading fills the in-memory state or
 * records a storage error, and a recorded error makes the matching save method refuse, so
 * unreadable data is not overwritten. The save methods write first and change memory and emit
 * their signal only after the write succeeded. Merging setups relies on aliases, layouts and Space
 * defaults, so all three have to be loaded before migrateSetupsIfNeeded runs. Restoring a backup
 * goes through the same migration, merge and save steps, and puts the earlier state back when
 * saving fails.
 */
#include "services/layoutmodel/WindowLayoutStore.h"

#include "platform/AtomicFileWriter.h"
#include "platform/RegularFileReader.h"
#include "services/core/TextCharacters.h"

#include "services/core/Log.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace wendlow {

const QString WindowLayoutStoreError::storeUnreadableMessage =
    QStringLiteral("The file couldn’t be opened because it isn’t in the correct format.");
const QString WindowLayoutStoreError::invalidLayoutMessage =
    QStringLiteral("This layout is missing a name or valid cells.");
const QString WindowLayoutStoreError::lastLayoutMessage = QStringLiteral("The last layout can’t be deleted.");
const QString WindowLayoutStore::layoutsFileName = QStringLiteral("layouts-v2.json");
const QString WindowLayoutStore::legacyLayoutsFileName = QStringLiteral("layouts.json");
const QString WindowLayoutStore::legacyBackupFileName = QStringLiteral("layouts.v1-backup.json");
const QString WindowLayoutStore::setupsFileName = QStringLiteral("setups.json");
const QString WindowLayoutStore::setupsBackupFileName = QStringLiteral("setups.before-merge.json");
const QString WindowLayoutStore::layoutsBackupFileName = QStringLiteral("layouts-v2.before-merge.json");
const QString WindowLayoutStore::customLayoutsUnreadableMessage =
    QStringLiteral("Custom layouts could not be read. The saved file has been preserved.");
const QString WindowLayoutStore::layoutsUnreadableMessage =
    QStringLiteral("Layouts could not be read. The saved file has been preserved.");
const QString WindowLayoutStore::spaceDefaultsUnreadableMessage =
    QStringLiteral("Saved Space window defaults could not be read. They have been preserved.");
const QString WindowLayoutStore::corruptFileMessage =
    QStringLiteral("The file couldn’t be opened because it isn’t in the correct format.");

namespace {

const QString kAliasesKey = QStringLiteral("tiling.layoutAliases");
const QString kSpaceDefaultsKey = QStringLiteral("tiling.spaceWindowDefaults");
// Marks the merge of the setups file as finished; while it is unset, migrateSetupsIfNeeded tries
// again.
const QString kSetupsMergedKey = QStringLiteral("tiling.setupsMergedIntoLayouts");
const QString kArrangementModeKey = QStringLiteral("tiling.arrangementMode");
const QString kBuiltInPrefix = QStringLiteral("builtin.");
// Equal to the longest title that WindowGridLayout::isValid accepts, so a title cut to this length
// still passes; the two limits have to change together.
constexpr int kMaxTitleLength = 80;

QJsonArray layoutsJson(const QList<WindowGridLayout>& layouts) {
    QJsonArray array;
    for (const WindowGridLayout& l : layouts) array.append(l.toJson());
    return array;
}

// A set drops duplicates, so it is smaller than the list as soon as two layouts share an id.
// Lookups and aliases go by id and would otherwise reach just the first of them.
bool uniqueIDs(const QList<WindowGridLayout>& layouts) {
    QSet<QString> ids;
    for (const WindowGridLayout& l : layouts) ids.insert(l.id);
    return ids.size() == layouts.size();
}

// Returns false so that a caller can report and leave in one statement; a null `error` means the
// caller does not want the text.
bool fail(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

}  // namespace

WindowLayoutStore::WindowLayoutStore(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

// Replaces the aliases in memory. With nothing stored the map is empty, which passes the check and
// leaves no aliases; a single value of another type discards the whole map.
void WindowLayoutStore::loadAliases() {
    // Taken only when every value is text.
    const QVariantMap aliases = platform_.defaults->standard().value(kAliasesKey).toMap();
    const bool allText = std::all_of(aliases.cbegin(), aliases.cend(),
                                     [](const QVariant& v) { return v.metaType().id() == QMetaType::QString; });
    layoutAliases_.clear();
    if (allText)
        for (auto it = aliases.cbegin(); it != aliases.cend(); ++it) layoutAliases_.insert(it.key(), it.value().toString());
}

QString WindowLayoutStore::folder() const { return QDir(platform_.folders.applicationSupport).filePath("WindowLayout"); }

QString WindowLayoutStore::layoutsPath() const { return QDir(folder()).filePath(layoutsFileName); }

QString WindowLayoutStore::arrangementMode() const {
    // Any value other than "drag", including a missing one, counts as "arrange", so the result is
    // one of the two modes that loadSpaceWindowDefaults accepts.
    return platform_.defaults->standard().stringValue(kArrangementModeKey) == QLatin1String("drag")
               ? QStringLiteral("drag")
               : QStringLiteral("arrange");
}

// --- Grid rules ---------------------------------------------------------------------------

QList<WindowGridLayout> WindowLayoutStore::builtInLayouts(bool wideColumns) {
    using A = WindowArrangement;
    QList<WindowGridLayout> list;
    // The left stack comes before the top stack here.
    for (A a : {A::vertical, A::horizontal, A::quarters, A::columns, A::leftStack, A::topStack, A::bottomStack,
                A::rightStack, A::wideLeft, A::wideRight})
        list.append(WindowGridLayout::builtin(a, wideColumns));
    return list;
}

// Puts the user's layouts into the built-in order. Each built-in gives its place to the first
// unused user layout with the same cells, and an alias leads from the built-in id to the user's;
// the remaining user layouts follow in their own order. For example, with user layouts U1, which
// has the cells of the first built-in, and U2, which matches none, the result is U1, nine
// built-ins, then U2, with one alias to U1.
std::pair<QList<WindowGridLayout>, QMap<QString, QString>> WindowLayoutStore::migrateLayouts(
    const QList<WindowGridLayout>& userLayouts, bool wideColumns) {
    QList<WindowGridLayout> result;
    QMap<QString, QString> aliases;
    QSet<QString> taken;
    for (const WindowGridLayout& builtIn : builtInLayouts(wideColumns)) {
        const auto user = std::find_if(userLayouts.cbegin(), userLayouts.cend(), [&](const WindowGridLayout& l) {
            // `taken` keeps one user layout from filling two places. It works by id, so the ids
            // passed in have to be unique; readLayouts and restoreWindowBackup check that
            // beforehand.
            return !taken.contains(l.id) && builtIn.hasSameCells(l.cells);
        });
        if (user == userLayouts.cend()) {
            result.append(builtIn);
            continue;
        }
        result.append(*user);
        taken.insert(user->id);
        aliases.insert(builtIn.id, user->id);
    }
    for (const WindowGridLayout& l : userLayouts)
        if (!taken.contains(l.id)) result.append(l);
    return {result, aliases};
}

// --- Reading and writing --------------------------------------------------------------------

std::optional<QList<WindowGridLayout>> WindowLayoutStore::readLayouts(const QString& path, QString* error) {
    const std::optional<QByteArray> bytes = platform::RegularFileReader::read(path, error);
    if (!bytes) return std::nullopt;
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &parseError);
    // `error` is not set for malformed content, only handed to the file reader. That is why
    // loadLayouts logs the path and reason only when the text is not empty.
    if (parseError.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    QList<WindowGridLayout> list;
    for (const QJsonValue& v : doc.array()) {
        const std::optional<WindowGridLayout> layout =
            v.isObject() ? WindowGridLayout::fromJson(v.toObject()) : std::nullopt;
        // One bad layout rejects the whole file. Skipping it would lose it for good at the next
        // save, which writes the complete list.
        if (!layout || !layout->isValid()) return std::nullopt;
        list.append(*layout);
    }
    if (!uniqueIDs(list)) return std::nullopt;
    return list;
}

// Tries the current file, then the legacy one, and otherwise starts from the built-ins. Once the
// current file exists the legacy file is no longer looked at, even if the current one cannot be
// read.
void WindowLayoutStore::loadLayouts() {
    const QDir dir(folder());
    QList<WindowGridLayout> userLayouts;
    platform::AtomicFileWriter::removeStaleTemporaries(layoutsPath());
    if (QFile::exists(layoutsPath())) {
        QString why;
        std::optional<QList<WindowGridLayout>> list = readLayouts(layoutsPath(), &why);
        if (!list) {
            // Never written while the app runs: the user may repair it, the next start reads it again.
            layoutStorageError_ = layoutsUnreadableMessage;
            WLOG(QStringLiteral("[WindowTiling] ") + layoutsUnreadableMessage +
                 (why.isEmpty() ? QString() : QStringLiteral(" (%1: %2)").arg(layoutsPath(), why)));
            return;
        }
        // Drops apps for cells that do not exist, along with empty bundle IDs and lists. This
        // happens in memory only; the file changes with the next save.
        for (WindowGridLayout& l : *list) l.apps = l.validApps();
        layoutList_ = *list;
        emit layoutListChanged();
        return;
    }
    const QString legacyPath = dir.filePath(legacyLayoutsFileName);
    if (QFile::exists(legacyPath)) {
        QString why;
        const std::optional<QList<WindowGridLayout>> legacy = readLayouts(legacyPath, &why);
        // A legacy file may hold only the user's own layouts, so an id with the built-in prefix
        // makes it count as unreadable. An empty array passes and leads to a plain list of
        // built-ins.
        const bool ownOnly = legacy && std::none_of(legacy->cbegin(), legacy->cend(), [](const WindowGridLayout& l) {
                                 return l.id.startsWith(kBuiltInPrefix);
                             });
        // Recording the error also blocks saveLayouts, so no new file is created that would hide
        // the legacy one at the next start. Until then layouts() answers with the built-ins.
        if (!ownOnly) {
            layoutStorageError_ = customLayoutsUnreadableMessage;
            WLOG(QStringLiteral("[WindowTiling] ") + customLayoutsUnreadableMessage +
                 (why.isEmpty() ? QString() : QStringLiteral(" (%1: %2)").arg(legacyPath, why)));
            return;
        }
        const QString backup = dir.filePath(legacyBackupFileName);
        // An existing backup is kept, so it holds the legacy file as first seen.
        if (!QFile::exists(backup)) QFile::copy(legacyPath, backup);  // a failed copy is no reason to stop
        userLayouts = *legacy;
    }
    // Also reached on a first start with neither file: the user list is then empty, and the ten
    // built-ins are saved without aliases.
    const auto [list, aliases] = migrateLayouts(userLayouts, wideColumns_);
    layoutAliases_ = aliases;
    storeAliases();
    // Not written: published anyway, and the next start migrates again.
    if (!saveLayouts(list, nullptr)) {
        layoutList_ = list;
        emit layoutListChanged();
    }
}

// Merges the old setups file into layouts and Space defaults once. The flag is set only when there
// is nothing to merge or after both saves succeeded; every other exit leaves it unset, so a later
// call starts over.
void WindowLayoutStore::migrateSetupsIfNeeded() {
    platform::Defaults& defaults = platform_.defaults->standard();
    if (defaults.boolValue(kSetupsMergedKey)) return;
    const QDir dir(folder());
    const QString setupsPath = dir.filePath(setupsFileName);
    if (!QFile::exists(setupsPath)) {
        defaults.setValue(kSetupsMergedKey, true);
        return;
    }
    // Merging needs both stores, because their save methods refuse after a read error and the
    // lists in memory would not reflect what the user has stored.
    if (layoutStorageError_ || spaceDefaultsError_) {
        WLOG(QStringLiteral("[SetupMerge] postponed: layouts or Space defaults unreadable"));
        return;
    }
    QString why;
    const std::optional<QList<WindowSetup>> setups = readSetups(setupsPath, &why);
    if (!setups) {
        WLOG(QStringLiteral("[SetupMerge] setups.json unreadable, left untouched: ") + why);
        return;
    }
    auto failed = [](const QString& error) { WLOG(QStringLiteral("[SetupMerge] failed, will retry next launch: ") + error); };
    // Backups of the first attempt are never overwritten by a later one.
    const QString setupsBackup = dir.filePath(setupsBackupFileName);
    // The merge does not go on without a backup. QFile::copy does not overwrite an existing file,
    // so the existence test is also what lets a retry get past this point.
    if (!QFile::exists(setupsBackup) && !QFile::copy(setupsPath, setupsBackup))
        return failed(QStringLiteral("The file “%1” couldn’t be copied.").arg(setupsFileName));
    const QString layoutsBackup = dir.filePath(layoutsBackupFileName);
    if (QFile::exists(layoutsPath()) && !QFile::exists(layoutsBackup) && !QFile::copy(layoutsPath(), layoutsBackup))
        return failed(QStringLiteral("The file “%1” couldn’t be copied.").arg(layoutsFileName));

    // The merge works on local copies, so a failure before saving leaves the published layouts and
    // defaults as they were.
    QList<WindowGridLayout> layouts = layoutList_.isEmpty() ? builtInLayouts(wideColumns_) : layoutList_;
    QMap<QString, SpaceWindowDefaults> spaceDefaults = spaceWindowDefaults_;
    const QStringList lines = mergeSetups(*setups, layouts, spaceDefaults);
    if (!std::all_of(layouts.cbegin(), layouts.cend(), [](const WindowGridLayout& l) { return l.isValid(); }))
        return failed(corruptFileMessage);
    // Layouts are saved first because the new defaults may refer to ids of copied layouts. If the
    // second save fails, the layouts stay saved, and a retry finds their apps already equal or
    // finds the copy as a twin instead of copying again.
    if (!saveLayouts(layouts, &why) || !saveSpaceWindowDefaults(spaceDefaults, &why)) return failed(why);
    for (const QString& line : lines) WLOG(QStringLiteral("[SetupMerge] ") + line);
    WLOG(QStringLiteral("[SetupMerge] merged %1 setups into %2 layouts").arg(setups->size()).arg(layouts.size()));
    defaults.setValue(kSetupsMergedKey, true);
}

// All or nothing, like readLayouts, but here malformed content also sets `error`, because the
// caller logs that text directly.
std::optional<QList<WindowSetup>> WindowLayoutStore::readSetups(const QString& path, QString* error) {
    const std::optional<QByteArray> bytes = platform::RegularFileReader::read(path, error);
    if (!bytes) return std::nullopt;
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray()) {
        if (error) *error = corruptFileMessage;
        return std::nullopt;
    }
    QList<WindowSetup> setups;
    for (const QJsonValue& v : doc.array()) {
        const std::optional<WindowSetup> setup = WindowSetup::fromJson(v);
        if (!setup) {
            if (error) *error = corruptFileMessage;
            return std::nullopt;
        }
        setups.append(*setup);
    }
    return setups;
}

void WindowLayoutStore::loadSpaceWindowDefaults() {
    const QVariant stored = platform_.defaults->standard().value(kSpaceDefaultsKey);
    // Nothing stored is normal and leaves the defaults empty without an error.
    if (!stored.isValid()) return;
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toByteArray(), &parseError);
    QMap<QString, SpaceWindowDefaults> defaults;
    // The stored value must be a byte array holding a JSON object. The type is tested as well
    // because toByteArray() would also convert a plain string.
    bool readable = stored.metaType().id() == QMetaType::QByteArray && parseError.error == QJsonParseError::NoError &&
                    doc.isObject();
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); readable && it != object.end(); ++it) {
        const std::optional<SpaceWindowDefaults> entry = SpaceWindowDefaults::fromJson(it.value().toObject());
        // A key must name a Space by one of the two known prefixes, and the mode must be one of
        // the two known words. The first entry that fails ends the loop, and the entries collected
        // so far are discarded below.
        readable = (it.key().startsWith(QStringLiteral("uuid:")) || it.key().startsWith(QStringLiteral("display-desktop:"))) &&
                   entry && (entry->mode == QLatin1String("arrange") || entry->mode == QLatin1String("drag"));
        if (entry) defaults.insert(it.key(), *entry);
    }
    if (!readable) {
        // With this set, saveSpaceWindowDefaults refuses, which is what preserves the stored
        // value.
        spaceDefaultsError_ = spaceDefaultsUnreadableMessage;
        return;
    }
    spaceWindowDefaults_ = defaults;
}

bool WindowLayoutStore::writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QString why;
    if (platform::AtomicFileWriter::write(path, bytes, &why)) return true;
    return fail(error, why);
}

// Writes the full list and publishes it only afterwards, so a false result means that memory still
// holds the previous list and no signal was sent. The layouts are not validated here; callers
// check them first.
bool WindowLayoutStore::saveLayouts(const QList<WindowGridLayout>& layouts, QString* error) {
    // The file that could not be read stays as the user left it.
    if (layoutStorageError_) return fail(error, corruptFileMessage);
    if (!QDir().mkpath(folder())) return fail(error, QStringLiteral("Could not create the folder %1").arg(folder()));
    if (!writeFile(layoutsPath(), QJsonDocument(layoutsJson(layouts)).toJson(QJsonDocument::Indented), error))
        return false;
    layoutList_ = layouts;
    emit layoutListChanged();
    return true;
}

bool WindowLayoutStore::saveSpaceWindowDefaults(const QMap<QString, SpaceWindowDefaults>& defaults, QString* error) {
    // Same guard as in saveLayouts: the stored value that could not be read must not be replaced
    // by an incomplete map.
    if (spaceDefaultsError_) return fail(error, corruptFileMessage);
    QJsonObject object;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        object.insert(it.key(), QJsonObject{{QStringLiteral("layoutID"), it.value().layoutID},
                                            {QStringLiteral("mode"), it.value().mode}});
    if (!platform_.defaults->standard().setValue(kSpaceDefaultsKey, QJsonDocument(object).toJson(QJsonDocument::Compact)))
        return fail(error, QStringLiteral("The Space window defaults could not be stored"));
    spaceWindowDefaults_ = defaults;
    emit spaceWindowDefaultsChanged();
    return true;
}

void WindowLayoutStore::setLayoutAliases(const QMap<QString, QString>& aliases) {
    layoutAliases_ = aliases;
    storeAliases();
}

void WindowLayoutStore::storeAliases() {
    QVariantMap stored;
    for (auto it = layoutAliases_.cbegin(); it != layoutAliases_.cend(); ++it) stored.insert(it.key(), it.value());
    platform_.defaults->standard().setValue(kAliasesKey, stored);
}

// --- Lookups --------------------------------------------------------------------------------

QList<WindowGridLayout> WindowLayoutStore::layouts() const {
    // An empty list stands for "nothing loaded", as after a read error, so callers still get the
    // built-ins to work with.
    return layoutList_.isEmpty() ? builtInLayouts(wideColumns()) : layoutList_;
}

std::optional<WindowGridLayout> WindowLayoutStore::layout(const QString& id) const {
    const QList<WindowGridLayout> list = layouts();
    // Resolved against the same list that is searched below, so an id found here is also found
    // there.
    const std::optional<QString> resolved = resolvedLayoutID(id, list);
    if (!resolved) return std::nullopt;
    for (const WindowGridLayout& l : list)
        if (l.id == *resolved) return l;
    return std::nullopt;
}

// An id that is present wins over an alias of the same name. An alias is followed for one step
// only and counts only if its target is in the list, so an outdated alias gives none.
std::optional<QString> WindowLayoutStore::resolvedLayoutID(const QString& id, const QList<WindowGridLayout>& in) const {
    auto present = [&](const QString& wanted) {
        return std::any_of(in.cbegin(), in.cend(), [&](const WindowGridLayout& l) { return l.id == wanted; });
    };
    if (present(id)) return id;
    const auto alias = layoutAliases_.constFind(id);
    if (alias != layoutAliases_.cend() && present(alias.value())) return alias.value();
    return std::nullopt;
}

// --- Restore ----------------------------------------------------------------------------------

QStringList WindowLayoutStore::mergeSetups(const QList<WindowSetup>& setups, QList<WindowGridLayout>& layouts,
                                           QMap<QString, SpaceWindowDefaults>& spaceDefaults) const {
    // Changes `layouts` and `spaceDefaults` in place and returns lines for the log. Take a layout
    // without apps and setups A, B and C for it, where B and C want the same apps and A others: A
    // fills the layout, B gets a copy right after it, and C reuses B's copy.
    QStringList lines;
    const QString mode = arrangementMode();
    for (const WindowSetup& setup : setups) {
        const std::optional<QString> resolved = resolvedLayoutID(setup.layoutID, layouts);
        if (!resolved) {
            lines.append(QStringLiteral("setup '%1': layout %2 not found, skipped").arg(setup.name, setup.layoutID));
            continue;
        }
        // The id was resolved against this list, so the search cannot miss. An index is kept
        // instead of an iterator because the insertion below would invalidate the iterator.
        const qsizetype l = std::find_if(layouts.cbegin(), layouts.cend(),
                                         [&](const WindowGridLayout& x) { return x.id == *resolved; }) -
                            layouts.cbegin();

        // A temporary layout with these cells borrows the filter of validApps. With two cells and
        // apps wanted for cells 0 and 5, only the entry for cell 0 remains.
        const QMap<int, QStringList> apps =
            WindowGridLayout{{}, {}, layouts[l].cells, setup.preferredApps, std::nullopt}.validApps();

        qsizetype target = l;
        // A setup that wants no apps, or just those the layout already has, uses the layout
        // unchanged.
        if (!apps.isEmpty() && apps != layouts[l].apps) {
            if (layouts[l].apps.isEmpty()) {
                layouts[l].apps = apps;
            } else {
                // An equal layout anywhere in the list is reused, which keeps setups that differ
                // only in name or Spaces from each adding a copy.
                const auto twin = std::find_if(layouts.cbegin(), layouts.cend(), [&](const WindowGridLayout& x) {
                    return x.apps == apps && x.hasSameCells(layouts[l].cells);
                });
                if (twin != layouts.cend()) {
                    target = twin - layouts.cbegin();
                } else {
                    const QString trimmed = setup.name.trimmed();
                    // The copy has to pass isValid later: a blank setup name falls back to the
                    // layout's title, and the result is cut to 80 characters. The new id keeps the
                    // ids unique.
                    WindowGridLayout copy{WindowGridLayout::newID(),
                                          firstCharacters(trimmed.isEmpty() ? layouts[l].title : trimmed,
                                                          kMaxTitleLength),
                                          layouts[l].cells, apps, layouts[l].opensMissingApps};
                    lines.append(QStringLiteral("setup '%1': copied layout '%2' because it already had different apps")
                                     .arg(setup.name, layouts[l].title));
                    layouts.insert(l + 1, copy);
                    target = l + 1;
                }
            }
        }

        // Taken only after the insertion, which may move the list's elements and leave an earlier
        // reference dangling.
        const WindowGridLayout& chosen = layouts[target];
        QStringList uuids(setup.spaceUUIDs.cbegin(), setup.spaceUUIDs.cend());
        // Sorting gives the log lines a fixed order, whatever order the container yields.
        std::sort(uuids.begin(), uuids.end());
        for (const QString& uuid : uuids) {
            const QString key = QStringLiteral("uuid:") + uuid;
            const auto existing = spaceDefaults.constFind(key);
            // An existing default stays. Since this map also receives the entries added here, the
            // first of several setups naming the same Space wins. The comparison resolves the old
            // id first, so a default that reaches the chosen layout through an alias is not logged
            // as a conflict.
            if (existing == spaceDefaults.cend()) {
                spaceDefaults.insert(key, {chosen.id, mode});
            } else if (resolvedLayoutID(existing->layoutID, layouts) != chosen.id) {
                lines.append(QStringLiteral("space %1: kept existing default %2, not '%3'")
                                 .arg(uuid, existing->layoutID, chosen.title));
            }
        }
    }
    return lines;
}

// Brings in layouts, setups or both from a backup. Everything is checked and merged on copies
// first; only the aliases change early, and each failure after that point puts them back. With
// neither part given it succeeds without touching anything.
bool WindowLayoutStore::restoreWindowBackup(const std::optional<QList<WindowGridLayout>>& layouts,
                                            const std::optional<QList<WindowSetup>>& setups, QString* error) {
    if (!layouts && !setups) return true;
    if (layoutStorageError_ || (setups && spaceDefaultsError_)) return fail(error, corruptFileMessage);

    // A backup with setups alone is merged into the current layouts.
    QList<WindowGridLayout> working = layouts ? *layouts : layoutList_;
    for (WindowGridLayout& l : working) l.apps = l.validApps();
    if (!std::all_of(working.cbegin(), working.cend(), [](const WindowGridLayout& l) { return l.isValid(); }) || !uniqueIDs(working))
        return fail(error, corruptFileMessage);

    QMap<QString, QString> newAliases;
    // A list without any built-in id is treated like a legacy file and sorted into the built-in
    // order. An empty list meets the condition too and becomes the ten built-ins.
    if (layouts && std::none_of(layouts->cbegin(), layouts->cend(),
                                [](const WindowGridLayout& l) { return l.id.startsWith(kBuiltInPrefix); }))
        std::tie(working, newAliases) = migrateLayouts(working, wideColumns());

    const QMap<QString, QString> previousAliases = layoutAliases_;
    QMap<QString, SpaceWindowDefaults> workingDefaults = spaceWindowDefaults_;
    // Set before merging because mergeSetups resolves ids through this member: a setup that names
    // a built-in replaced by a user layout is found only through the new alias. Existing aliases
    // with other keys are kept.
    layoutAliases_.insert(newAliases);

    if (setups) {
        // Two setups with the same id make the backup invalid; the set is smaller than the list in
        // that case.
        QSet<QUuid> ids;
        for (const WindowSetup& s : *setups) ids.insert(s.id);
        if (ids.size() != setups->size()) {
            layoutAliases_ = previousAliases;
            return fail(error, corruptFileMessage);
        }
        for (const QString& line : mergeSetups(*setups, working, workingDefaults))
            WLOG(QStringLiteral("[SetupMerge] import: ") + line);
        // Checked again because the merge may have added copies and filled in apps.
        if (!std::all_of(working.cbegin(), working.cend(), [](const WindowGridLayout& l) { return l.isValid(); })) {
            layoutAliases_ = previousAliases;
            return fail(error, corruptFileMessage);
        }
    }

    const QList<WindowGridLayout> previousList = layoutList_;
    QString saveError;
    bool saved = saveLayouts(working, &saveError);
    // Without setups the Space defaults are not written at all.
    if (saved && setups) saved = saveSpaceWindowDefaults(workingDefaults, &saveError);
    if (!saved) {
        layoutAliases_ = previousAliases;
        // Best effort: the previous list goes back on disk; a failure here changes nothing more.
        if (QDir().mkpath(folder()))
            writeFile(layoutsPath(), QJsonDocument(layoutsJson(previousList)).toJson(QJsonDocument::Compact), nullptr);
        // saveLayouts may already have published the new list before the defaults failed, so the
        // old one is put back and announced again.
        layoutList_ = previousList;
        emit layoutListChanged();
        return fail(error, saveError);
    }
    // Stored only once both saves have succeeded, so a failed restore leaves the aliases in the
    // preferences as they were.
    storeAliases();
    return true;
}

}  // namespace wendlow

#include "moc_WindowLayoutStore.cpp"
