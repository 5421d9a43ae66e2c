/*
 * Holds the window layouts, the default layout of each Space and the aliases that lead from
 * built-in layout IDs to user layouts. Layouts live in a JSON file, the other two in the
 * platform's defaults; all are read once at construction. Saving writes to storage first and
 * changes memory and signals only on success. Data that cannot be read sets an error and leaves
 * the member empty, and a restore then refuses to run over it. A restore works on copies, merges
 * old setups into them, saves, and puts the previous layouts and aliases back if a save fails.
 */
#include "services/windowlayout/WindowLayoutStore.h"

#include "platform/AtomicFileWriter.h"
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

namespace {

const QString kAliasesKey = QStringLiteral("tiling.layoutAliases");
const QString kSpaceDefaultsKey = QStringLiteral("tiling.spaceWindowDefaults");
const QString kWideColumnsKey = QStringLiteral("tiling.wideColumns");
const QString kArrangementModeKey = QStringLiteral("tiling.arrangementMode");
const QString kBuiltInPrefix = QStringLiteral("builtin.");
constexpr int kMaxTitleLength = 80;

QJsonArray layoutsJson(const QList<WindowGridLayout>& layouts) {
    QJsonArray array;
    for (const WindowGridLayout& l : layouts) array.append(l.toJson());
    return array;
}

// Equal IDs collapse in the set, so a smaller set means a duplicate.
bool uniqueIDs(const QList<WindowGridLayout>& layouts) {
    QSet<QString> ids;
    for (const WindowGridLayout& l : layouts) ids.insert(l.id);
    return ids.size() == layouts.size();
}

// Always returns false, so a caller can record the message and leave in one statement; the error
// pointer may be null.
bool fail(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

}  // namespace

WindowLayoutStore::WindowLayoutStore(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    // Aliases are read before the layouts, because a first run in loadLayouts replaces them. One
    // value that is not text discards the whole map.
    const QVariantMap aliases = platform_.defaults->standard().value(kAliasesKey).toMap();
    const bool allText = std::all_of(aliases.cbegin(), aliases.cend(),
                                     [](const QVariant& v) { return v.metaType().id() == QMetaType::QString; });
    if (allText)
        for (auto it = aliases.cbegin(); it != aliases.cend(); ++it) layoutAliases_.insert(it.key(), it.value().toString());
    loadLayouts();
    loadSpaceWindowDefaults();
}

QString WindowLayoutStore::folder() const { return QDir(platform_.folders.applicationSupport).filePath("WindowLayout"); }

QString WindowLayoutStore::layoutsPath() const { return QDir(folder()).filePath(layoutsFileName); }

bool WindowLayoutStore::wideColumns() const { return platform_.defaults->standard().boolValue(kWideColumnsKey, false); }

QString WindowLayoutStore::arrangementMode() const {
    // A missing or unknown stored mode counts as "arrange".
    return platform_.defaults->standard().stringValue(kArrangementModeKey) == QLatin1String("drag")
               ? QStringLiteral("drag")
               : QStringLiteral("arrange");
}

// --- Grid rules ---------------------------------------------------------------------------

QList<WindowGridLayout> WindowLayoutStore::builtInLayouts(bool wideColumns) {
    using A = WindowArrangement;
    // The order matters: migrateLayouts walks this list and gives its result the same order.
    QList<WindowGridLayout> list;
    // The left stack comes before the top stack here.
    for (A a : {A::vertical, A::horizontal, A::quarters, A::columns, A::leftStack, A::topStack, A::bottomStack,
                A::rightStack, A::wideLeft, A::wideRight})
        list.append(WindowGridLayout::builtin(a, wideColumns));
    return list;
}

// Builds a list in which each built-in keeps its place, unless a user layout with the same cells
// stands in for it; the remaining user layouts follow. With ten built-ins and three user layouts,
// one of which has the cells of the second built-in, the result has twelve entries: that user
// layout is second, the other two come last, and one alias leads from the second built-in's ID to
// it.
std::pair<QList<WindowGridLayout>, QMap<QString, QString>> WindowLayoutStore::migrateLayouts(
    const QList<WindowGridLayout>& userLayouts, bool wideColumns) {
    QList<WindowGridLayout> result;
    QMap<QString, QString> aliases;
    QSet<QString> taken;
    for (const WindowGridLayout& builtIn : builtInLayouts(wideColumns)) {
        const auto user = std::find_if(userLayouts.cbegin(), userLayouts.cend(), [&](const WindowGridLayout& l) {
            // A user layout already used is passed over, so it can stand in for one built-in only
            // and appears once in the result.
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

void WindowLayoutStore::loadLayouts() {
    QFile file(layoutsPath());
    if (file.exists()) {
        QJsonParseError parseError{};
        // A file that cannot be opened gives an empty document, which is not an array and so
        // counts as unreadable below.
        const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &parseError)
                                                                : QJsonDocument();
        QList<WindowGridLayout> list;
        bool readable = parseError.error == QJsonParseError::NoError && doc.isArray();
        for (const QJsonValue& v : doc.array()) {
            const std::optional<WindowGridLayout> layout = v.isObject() ? WindowGridLayout::fromJson(v.toObject())
                                                                        : std::nullopt;
            // One bad entry makes the whole file unreadable; loading the rest would lose that
            // layout at the next save.
            if (!layout || !layout->isValid()) {
                readable = false;
                break;
            }
            list.append(*layout);
        }
        // The file stays as it is and the list stays empty, so layouts() answers with the
        // built-ins.
        if (!readable || !uniqueIDs(list)) {
            layoutStorageError_ = layoutsUnreadableMessage;
            WLOG(QStringLiteral("[WindowLayout] %1 %2").arg(layoutsUnreadableMessage, layoutsPath()));
            return;
        }
        // App entries are filtered in memory only; the file keeps them until the next save.
        for (WindowGridLayout& l : list) l.apps = l.validApps();
        layoutList_ = list;
        return;
    }
    // First run: the built-ins.
    const auto [list, aliases] = migrateLayouts({}, wideColumns());
    layoutAliases_ = aliases;
    storeAliases();
    QString error;
    if (!saveLayouts(list, &error)) layoutList_ = list;  // written again at the next start
}

void WindowLayoutStore::loadSpaceWindowDefaults() {
    const QVariant stored = platform_.defaults->standard().value(kSpaceDefaultsKey);
    // Nothing stored is the normal state before the first save, not an error.
    if (!stored.isValid()) return;
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toByteArray(), &parseError);
    QMap<QString, SpaceWindowDefaults> defaults;
    // The type is checked as well, because toByteArray would also convert a plain string.
    bool readable = stored.metaType().id() == QMetaType::QByteArray && parseError.error == QJsonParseError::NoError &&
                    doc.isObject();
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); readable && it != object.end(); ++it) {
        const std::optional<SpaceWindowDefaults> entry = SpaceWindowDefaults::fromJson(it.value().toObject());
        // A key must name a Space by UUID or by display and desktop, and the mode must be one of
        // the two known words. The loop ends at the first entry that breaks this.
        readable = (it.key().startsWith(QStringLiteral("uuid:")) || it.key().startsWith(QStringLiteral("display-desktop:"))) &&
                   entry && (entry->mode == QLatin1String("arrange") || entry->mode == QLatin1String("drag"));
        if (entry) defaults.insert(it.key(), *entry);
    }
    if (!readable) {
        spaceDefaultsError_ = spaceDefaultsUnreadableMessage;
        return;
    }
    // Taken over only when every entry was good, so the defaults are never loaded in part.
    spaceWindowDefaults_ = defaults;
}

bool WindowLayoutStore::writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QString why;
    if (platform::AtomicFileWriter::write(path, bytes, &why)) return true;
    return fail(error, why);
}

bool WindowLayoutStore::saveLayouts(const QList<WindowGridLayout>& layouts, QString* error) {
    if (!QDir().mkpath(folder())) return fail(error, QStringLiteral("Could not create the folder %1").arg(folder()));
    if (!writeFile(layoutsPath(), QJsonDocument(layoutsJson(layouts)).toJson(QJsonDocument::Indented), error))
        return false;
    // Memory changes only after the file is written, so a failed save leaves the list and its
    // listeners untouched.
    layoutList_ = layouts;
    emit layoutListChanged();
    return true;
}

bool WindowLayoutStore::saveSpaceWindowDefaults(const QMap<QString, SpaceWindowDefaults>& defaults, QString* error) {
    QJsonObject object;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        object.insert(it.key(), QJsonObject{{QStringLiteral("layoutID"), it.value().layoutID},
                                            {QStringLiteral("mode"), it.value().mode}});
    // Stored as a byte array of JSON, the type loadSpaceWindowDefaults insists on. As with the
    // layouts, memory follows only after the store succeeded.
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
    // The values are stored as text, the form the constructor requires when it reads them back.
    QVariantMap stored;
    for (auto it = layoutAliases_.cbegin(); it != layoutAliases_.cend(); ++it) stored.insert(it.key(), it.value());
    platform_.defaults->standard().setValue(kAliasesKey, stored);
}

// --- Lookups --------------------------------------------------------------------------------

QList<WindowGridLayout> WindowLayoutStore::layouts() const {
    // An empty list, whether from an unreadable file or a file with no layouts, gives the
    // built-ins, computed for the current wide-columns setting.
    return layoutList_.isEmpty() ? builtInLayouts(wideColumns()) : layoutList_;
}

std::optional<WindowGridLayout> WindowLayoutStore::layout(const QString& id) const {
    const QList<WindowGridLayout> list = layouts();
    const std::optional<QString> resolved = resolvedLayoutID(id, list);
    if (!resolved) return std::nullopt;
    for (const WindowGridLayout& l : list)
        if (l.id == *resolved) return l;
    return std::nullopt;
}

// An ID that is in the list wins over an alias for it. An alias is followed for one step and
// counts only if its target is in the given list, which during a restore is the working list
// rather than the stored one.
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
    // Changes both arguments in place and returns lines for the log. IDs are resolved through
    // layoutAliases_, so the caller must have added the aliases of a migration before.
    QStringList lines;
    const QString mode = arrangementMode();
    for (const WindowSetup& setup : setups) {
        const std::optional<QString> resolved = resolvedLayoutID(setup.layoutID, layouts);
        if (!resolved) {
            lines.append(QStringLiteral("setup '%1': layout %2 not found, skipped").arg(setup.name, setup.layoutID));
            continue;
        }
        // An index is kept rather than a reference, because the insertion below may move the
        // elements.
        const qsizetype l = std::find_if(layouts.cbegin(), layouts.cend(),
                                         [&](const WindowGridLayout& x) { return x.id == *resolved; }) -
                            layouts.cbegin();

        // A temporary layout with the target's cells and the setup's apps serves only to filter
        // the apps against those cells.
        const QMap<int, QStringList> apps =
            WindowGridLayout{{}, {}, layouts[l].cells, setup.preferredApps, std::nullopt}.validApps();

        qsizetype target = l;
        // A setup with no usable apps, or with the layout's own apps, uses the layout as it is.
        if (!apps.isEmpty() && apps != layouts[l].apps) {
            if (layouts[l].apps.isEmpty()) {
                layouts[l].apps = apps;
            } else {
                // If layout L has app a in cell 0 and the setup wants b there, L must keep a. A
                // layout with the same cells and exactly the wanted apps is reused, so a second
                // setup that wants b, or a repeated import, makes no further copy.
                const auto twin = std::find_if(layouts.cbegin(), layouts.cend(), [&](const WindowGridLayout& x) {
                    return x.apps == apps && x.hasSameCells(layouts[l].cells);
                });
                if (twin != layouts.cend()) {
                    target = twin - layouts.cbegin();
                } else {
                    const QString trimmed = setup.name.trimmed();
                    // The copy is named after the setup, or after the layout when that name is
                    // blank, cut to 80 characters.
                    WindowGridLayout copy{WindowGridLayout::newID(),
                                          firstCharacters(trimmed.isEmpty() ? layouts[l].title : trimmed,
                                                          kMaxTitleLength),
                                          layouts[l].cells, apps, layouts[l].opensMissingApps};
                    lines.append(QStringLiteral("setup '%1': copied layout '%2' because it already had different apps")
                                     .arg(setup.name, layouts[l].title));
                    // The copy goes right behind its original. Later layouts shift by one, which
                    // does no harm because each setup looks up its index afresh.
                    layouts.insert(l + 1, copy);
                    target = l + 1;
                }
            }
        }

        // The reference is taken after the insertion and the list does not change again in this
        // round.
        const WindowGridLayout& chosen = layouts[target];
        // Sorting gives the log lines a fixed order.
        QStringList uuids(setup.spaceUUIDs.cbegin(), setup.spaceUUIDs.cend());
        std::sort(uuids.begin(), uuids.end());
        for (const QString& uuid : uuids) {
            const QString key = QStringLiteral("uuid:") + uuid;
            // A default that exists is kept, so with two setups for one Space the first wins. It
            // is compared after resolving aliases: a default that names a built-in whose alias
            // leads to the chosen layout counts as equal and is not reported.
            const auto existing = spaceDefaults.constFind(key);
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

bool WindowLayoutStore::restoreWindowBackup(const std::optional<QList<WindowGridLayout>>& layouts,
                                            const std::optional<QList<WindowSetup>>& setups, QString* error) {
    if (!layouts && !setups) return true;
    // Saving would overwrite data that could not be read. Unreadable Space defaults matter only
    // when setups are restored, since otherwise they are not written.
    if (layoutStorageError_ || (setups && spaceDefaultsError_)) return fail(error, corruptFileMessage);

    // Without layouts in the backup, the setups are merged into the current list.
    QList<WindowGridLayout> working = layouts ? *layouts : layoutList_;
    // Apps are filtered before the validity check, as loadLayouts does only after it.
    for (WindowGridLayout& l : working) l.apps = l.validApps();
    if (!std::all_of(working.cbegin(), working.cend(), [](const WindowGridLayout& l) { return l.isValid(); }) || !uniqueIDs(working))
        return fail(error, corruptFileMessage);

    QMap<QString, QString> newAliases;
    // A list that holds a built-in ID is taken as it stands; one without any is combined with the
    // built-ins. An empty list falls in the second case and gives the plain built-ins.
    if (layouts && std::none_of(layouts->cbegin(), layouts->cend(),
                                [](const WindowGridLayout& l) { return l.id.startsWith(kBuiltInPrefix); }))
        std::tie(working, newAliases) = migrateLayouts(working, wideColumns());

    const QMap<QString, QString> previousAliases = layoutAliases_;
    QMap<QString, SpaceWindowDefaults> workingDefaults = spaceWindowDefaults_;
    // The new aliases must be in place before the merge, so that a setup naming a replaced
    // built-in finds the user layout. From here on, each failure has to put previousAliases back.
    layoutAliases_.insert(newAliases);

    if (setups) {
        QSet<QUuid> ids;
        for (const WindowSetup& s : *setups) ids.insert(s.id);
        // Two setups with the same ID reject the whole backup before anything is merged.
        if (ids.size() != setups->size()) {
            layoutAliases_ = previousAliases;
            return fail(error, corruptFileMessage);
        }
        for (const QString& line : mergeSetups(*setups, working, workingDefaults))
            WLOG(QStringLiteral("[SetupMerge] import: ") + line);
        // The merge may have added copies or changed apps, so the layouts are checked again before
        // anything is written.
        if (!std::all_of(working.cbegin(), working.cend(), [](const WindowGridLayout& l) { return l.isValid(); })) {
            layoutAliases_ = previousAliases;
            return fail(error, corruptFileMessage);
        }
    }

    const QList<WindowGridLayout> previousList = layoutList_;
    QString saveError;
    bool saved = saveLayouts(working, &saveError);
    // The layouts are saved first. If the defaults then fail, saveLayouts has already replaced the
    // list and signalled, which is why the undo below restores the list and signals again. The
    // Space defaults in memory need no undo, because they change only on success.
    if (saved && setups) saved = saveSpaceWindowDefaults(workingDefaults, &saveError);
    if (!saved) {
        layoutAliases_ = previousAliases;
        // Best effort: the previous list goes back on disk; a failure here changes nothing more.
        if (QDir().mkpath(folder()))
            writeFile(layoutsPath(), QJsonDocument(layoutsJson(previousList)).toJson(QJsonDocument::Compact), nullptr);
        layoutList_ = previousList;
        emit layoutListChanged();
        return fail(error, saveError);
    }
    // Aliases are stored last, so on a failed restore only their copy in memory had to be put
    // back.
    storeAliases();
    return true;
}

}  // namespace wendlow
