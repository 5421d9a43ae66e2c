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

bool close(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

bool sameCell(const QRectF& a, const QRectF& b, double tolerance) {
    return close(a.x(), b.x(), tolerance) && close(a.y(), b.y(), tolerance) &&
           close(a.width(), b.width(), tolerance) && close(a.height(), b.height(), tolerance);
}

QJsonArray layoutsJson(const QList<WindowGridLayout>& layouts) {
    QJsonArray array;
    for (const WindowGridLayout& l : layouts) array.append(l.toJson());
    return array;
}

struct Arrangement {
    const char* name;
    const char* title;
    QList<QRectF> cells;
};

QList<Arrangement> arrangements(bool wideColumns) {
    const double s = wideColumns ? 0.25 : 0.3;
    const QRectF left(0, 0, 0.5, 1), right(0.5, 0, 0.5, 1), top(0, 0, 1, 0.5), bottom(0, 0.5, 1, 0.5);
    const QRectF topLeft(0, 0, 0.5, 0.5), topRight(0.5, 0, 0.5, 0.5), bottomLeft(0, 0.5, 0.5, 0.5),
        bottomRight(0.5, 0.5, 0.5, 0.5);
    // Built-in order: leftStack comes before topStack.
    return {
        {"vertical", "Two columns", {left, right}},
        {"horizontal", "Two rows", {top, bottom}},
        {"quarters", "Four quarters", {topLeft, topRight, bottomLeft, bottomRight}},
        {"columns", "Three columns", {QRectF(0, 0, s, 1), QRectF(s, 0, 1 - 2 * s, 1), QRectF(1 - s, 0, s, 1)}},
        {"leftStack", "Left stack", {left, topRight, bottomRight}},
        {"topStack", "Top stack", {top, bottomLeft, bottomRight}},
        {"bottomStack", "Bottom stack", {topLeft, topRight, bottom}},
        {"rightStack", "Right stack", {topLeft, bottomLeft, right}},
        {"wideLeft", "70 / 30", {QRectF(0, 0, 0.7, 1), QRectF(0.7, 0, 0.3, 1)}},
        {"wideRight", "30 / 70", {QRectF(0, 0, 0.3, 1), QRectF(0.3, 0, 0.7, 1)}},
    };
}

bool uniqueIDs(const QList<WindowGridLayout>& layouts) {
    QSet<QString> ids;
    for (const WindowGridLayout& l : layouts) ids.insert(l.id);
    return ids.size() == layouts.size();
}

bool fail(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

}  // namespace

WindowLayoutStore::WindowLayoutStore(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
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
    return platform_.defaults->standard().stringValue(kArrangementModeKey) == QLatin1String("drag")
               ? QStringLiteral("drag")
               : QStringLiteral("arrange");
}

// --- Grid rules ---------------------------------------------------------------------------

bool WindowLayoutStore::isValid(const WindowGridLayout& layout) {
    if (layout.title.trimmed().isEmpty() || characterCount(layout.title) > kMaxTitleLength) return false;
    if (layout.cells.isEmpty() || layout.cells.size() > 16) return false;
    constexpr double t = 0.00001;
    double area = 0;
    for (qsizetype i = 0; i < layout.cells.size(); ++i) {
        const QRectF& c = layout.cells[i];
        if (!std::isfinite(c.x()) || !std::isfinite(c.y()) || !std::isfinite(c.width()) || !std::isfinite(c.height()))
            return false;
        if (c.width() < 0.04 || c.height() < 0.04) return false;
        if (c.x() < -t || c.y() < -t || c.x() + c.width() > 1 + t || c.y() + c.height() > 1 + t) return false;
        for (qsizetype j = 0; j < i; ++j) {
            const QRectF& e = layout.cells[j];
            const double w = std::min(c.right(), e.right()) - std::max(c.left(), e.left());
            const double h = std::min(c.bottom(), e.bottom()) - std::max(c.top(), e.top());
            if (w > 0 && h > 0 && w * h > 0.000001) return false;
        }
        area += c.width() * c.height();
    }
    return std::fabs(area - 1.0) < t;
}

QMap<int, QStringList> WindowLayoutStore::validApps(const WindowGridLayout& layout) {
    QMap<int, QStringList> apps;
    for (auto it = layout.apps.cbegin(); it != layout.apps.cend(); ++it) {
        if (it.key() < 0 || it.key() >= layout.cells.size()) continue;
        QStringList ids;
        for (const QString& id : it.value())
            if (!id.isEmpty()) ids.append(id);
        if (!ids.isEmpty()) apps.insert(it.key(), ids);
    }
    return apps;
}

bool WindowLayoutStore::hasSameCells(const QList<QRectF>& a, const QList<QRectF>& b) {
    if (a.size() != b.size()) return false;
    QList<QRectF> unpaired = b;
    for (const QRectF& cell : a) {
        const auto match = std::find_if(unpaired.begin(), unpaired.end(),
                                        [&](const QRectF& other) { return sameCell(cell, other, 0.005); });
        if (match == unpaired.end()) return false;
        unpaired.erase(match);
    }
    return true;
}

QList<WindowGridLayout> WindowLayoutStore::builtInLayouts(bool wideColumns) {
    QList<WindowGridLayout> list;
    for (const Arrangement& a : arrangements(wideColumns))
        list.append(WindowGridLayout{kBuiltInPrefix + QLatin1String(a.name), QString::fromUtf8(a.title), a.cells, {},
                                     std::nullopt});
    return list;
}

std::pair<QList<WindowGridLayout>, QMap<QString, QString>> WindowLayoutStore::migrateLayouts(
    const QList<WindowGridLayout>& userLayouts, bool wideColumns) {
    QList<WindowGridLayout> result;
    QMap<QString, QString> aliases;
    QSet<QString> taken;
    for (const WindowGridLayout& builtIn : builtInLayouts(wideColumns)) {
        const auto user = std::find_if(userLayouts.cbegin(), userLayouts.cend(), [&](const WindowGridLayout& l) {
            return !taken.contains(l.id) && hasSameCells(builtIn.cells, l.cells);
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
        const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &parseError)
                                                                : QJsonDocument();
        QList<WindowGridLayout> list;
        bool readable = parseError.error == QJsonParseError::NoError && doc.isArray();
        for (const QJsonValue& v : doc.array()) {
            const std::optional<WindowGridLayout> layout = v.isObject() ? WindowGridLayout::fromJson(v.toObject())
                                                                        : std::nullopt;
            if (!layout || !isValid(*layout)) {
                readable = false;
                break;
            }
            list.append(*layout);
        }
        if (!readable || !uniqueIDs(list)) {
            layoutStorageError_ = layoutsUnreadableMessage;
            WLOG(QStringLiteral("[WindowLayout] %1 %2").arg(layoutsUnreadableMessage, layoutsPath()));
            return;
        }
        for (WindowGridLayout& l : list) l.apps = validApps(l);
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
    if (!stored.isValid()) return;
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toByteArray(), &parseError);
    QMap<QString, SpaceWindowDefaults> defaults;
    bool readable = stored.metaType().id() == QMetaType::QByteArray && parseError.error == QJsonParseError::NoError &&
                    doc.isObject();
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); readable && it != object.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QJsonValue layoutID = entry.value(QStringLiteral("layoutID"));
        const QString mode = entry.value(QStringLiteral("mode")).toString();
        readable = (it.key().startsWith(QStringLiteral("uuid:")) || it.key().startsWith(QStringLiteral("display-desktop:"))) &&
                   layoutID.isString() && (mode == QLatin1String("arrange") || mode == QLatin1String("drag"));
        defaults.insert(it.key(), {layoutID.toString(), mode});
    }
    if (!readable) {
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

bool WindowLayoutStore::saveLayouts(const QList<WindowGridLayout>& layouts, QString* error) {
    if (!QDir().mkpath(folder())) return fail(error, QStringLiteral("Could not create the folder %1").arg(folder()));
    if (!writeFile(layoutsPath(), QJsonDocument(layoutsJson(layouts)).toJson(QJsonDocument::Indented), error))
        return false;
    layoutList_ = layouts;
    emit layoutListChanged();
    return true;
}

bool WindowLayoutStore::saveSpaceWindowDefaults(const QMap<QString, SpaceWindowDefaults>& defaults, QString* error) {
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

void WindowLayoutStore::storeAliases() {
    QVariantMap stored;
    for (auto it = layoutAliases_.cbegin(); it != layoutAliases_.cend(); ++it) stored.insert(it.key(), it.value());
    platform_.defaults->standard().setValue(kAliasesKey, stored);
}

// --- Lookups --------------------------------------------------------------------------------

QList<WindowGridLayout> WindowLayoutStore::layouts() const {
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
    QStringList lines;
    const QString mode = arrangementMode();
    for (const WindowSetup& setup : setups) {
        const std::optional<QString> resolved = resolvedLayoutID(setup.layoutID, layouts);
        if (!resolved) {
            lines.append(QStringLiteral("setup '%1': layout %2 not found, skipped").arg(setup.name, setup.layoutID));
            continue;
        }
        const qsizetype l = std::find_if(layouts.cbegin(), layouts.cend(),
                                         [&](const WindowGridLayout& x) { return x.id == *resolved; }) -
                            layouts.cbegin();

        QMap<int, QStringList> apps;
        for (auto it = setup.preferredApps.cbegin(); it != setup.preferredApps.cend(); ++it) {
            if (it.key() < 0 || it.key() >= layouts[l].cells.size()) continue;
            QStringList ids;
            for (const QString& id : it.value())
                if (!id.isEmpty()) ids.append(id);
            if (!ids.isEmpty()) apps.insert(it.key(), ids);
        }

        qsizetype target = l;
        if (!apps.isEmpty() && apps != layouts[l].apps) {
            if (layouts[l].apps.isEmpty()) {
                layouts[l].apps = apps;
            } else {
                const auto twin = std::find_if(layouts.cbegin(), layouts.cend(), [&](const WindowGridLayout& x) {
                    return x.apps == apps && hasSameCells(x.cells, layouts[l].cells);
                });
                if (twin != layouts.cend()) {
                    target = twin - layouts.cbegin();
                } else {
                    const QString trimmed = setup.name.trimmed();
                    WindowGridLayout copy{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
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

        const WindowGridLayout& chosen = layouts[target];
        QStringList uuids(setup.spaceUUIDs.cbegin(), setup.spaceUUIDs.cend());
        std::sort(uuids.begin(), uuids.end());
        for (const QString& uuid : uuids) {
            const QString key = QStringLiteral("uuid:") + uuid;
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
    if (layoutStorageError_ || (setups && spaceDefaultsError_)) return fail(error, corruptFileMessage);

    QList<WindowGridLayout> working = layouts ? *layouts : layoutList_;
    for (WindowGridLayout& l : working) l.apps = validApps(l);
    if (!std::all_of(working.cbegin(), working.cend(), isValid) || !uniqueIDs(working))
        return fail(error, corruptFileMessage);

    QMap<QString, QString> newAliases;
    if (layouts && std::none_of(layouts->cbegin(), layouts->cend(),
                                [](const WindowGridLayout& l) { return l.id.startsWith(kBuiltInPrefix); }))
        std::tie(working, newAliases) = migrateLayouts(working, wideColumns());

    const QMap<QString, QString> previousAliases = layoutAliases_;
    QMap<QString, SpaceWindowDefaults> workingDefaults = spaceWindowDefaults_;
    layoutAliases_.insert(newAliases);

    if (setups) {
        QSet<QUuid> ids;
        for (const WindowSetup& s : *setups) ids.insert(s.id);
        if (ids.size() != setups->size()) {
            layoutAliases_ = previousAliases;
            return fail(error, corruptFileMessage);
        }
        for (const QString& line : mergeSetups(*setups, working, workingDefaults))
            WLOG(QStringLiteral("[SetupMerge] import: ") + line);
        if (!std::all_of(working.cbegin(), working.cend(), isValid)) {
            layoutAliases_ = previousAliases;
            return fail(error, corruptFileMessage);
        }
    }

    const QList<WindowGridLayout> previousList = layoutList_;
    QString saveError;
    bool saved = saveLayouts(working, &saveError);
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
    storeAliases();
    return true;
}

}  // namespace wendlow
