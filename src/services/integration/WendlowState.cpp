#include "services/integration/WendlowState.h"

#include "platform/AtomicFileWriter.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageJson.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace wendlow {

const QString WendlowState::fileName = QStringLiteral("wendlow-state.json");

WENDLOW_DEFINE_SHARED(WendlowState)

namespace {


int component(double value) {
    // Cut toward zero like an integer conversion; the palette keeps every value in 0…1.
    return std::isfinite(value) ? int(std::trunc(std::clamp(value, 0.0, 1.0) * 255.0)) : 0;
}

}  // namespace

QJsonObject WendlowState::SpaceState::toJson() const {
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("index"), index},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("isCurrent"), isCurrent},
                  {QStringLiteral("displayUUID"), displayUUID},
                  {QStringLiteral("displayIndex"), displayIndex},
                  {QStringLiteral("colorHex"), colorHex}};
    if (icon) o.insert(QStringLiteral("icon"), *icon);
    if (colorIndex) o.insert(QStringLiteral("colorIndex"), *colorIndex);
    if (iconRefused)
        o.insert(QStringLiteral("iconRefused"),
                 QJsonObject{{QStringLiteral("icon"), iconRefused->icon}, {QStringLiteral("reason"), iconRefused->reason}});
    return o;
}

std::optional<WendlowState::SpaceState> WendlowState::SpaceState::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    SpaceState s;
    const auto id = UsageJson::decodeInteger(o.value(QStringLiteral("id")));
    const auto index = UsageJson::decodeInteger(o.value(QStringLiteral("index")));
    const auto displayIndex = UsageJson::decodeInteger(o.value(QStringLiteral("displayIndex")));
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue current = o.value(QStringLiteral("isCurrent"));
    const QJsonValue display = o.value(QStringLiteral("displayUUID"));
    const QJsonValue hex = o.value(QStringLiteral("colorHex"));
    if (!id || !index || !displayIndex || !name.isString() || !current.isBool() || !display.isString() ||
        !hex.isString())
        return std::nullopt;
    s.id = *id;
    s.index = *index;
    s.displayIndex = *displayIndex;
    s.name = name.toString();
    s.isCurrent = current.toBool();
    s.displayUUID = display.toString();
    s.colorHex = hex.toString();
    const QJsonValue icon = o.value(QStringLiteral("icon"));
    if (icon.isString()) s.icon = icon.toString();
    else if (!icon.isUndefined() && !icon.isNull()) return std::nullopt;
    const QJsonValue refused = o.value(QStringLiteral("iconRefused"));
    if (refused.isObject()) {
        const QJsonValue icon = refused[QStringLiteral("icon")], reason = refused[QStringLiteral("reason")];
        if (!icon.isString() || !reason.isString()) return std::nullopt;
        s.iconRefused = IconRefusal{icon.toString(), reason.toString()};
    } else if (!refused.isUndefined() && !refused.isNull()) {
        return std::nullopt;
    }
    const QJsonValue color = o.value(QStringLiteral("colorIndex"));
    if (!color.isUndefined() && !color.isNull()) {
        s.colorIndex = UsageJson::decodeInteger(color);
        if (!s.colorIndex) return std::nullopt;
    }
    return s;
}

WendlowState::WendlowState(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

QString WendlowState::statePath() const { return QDir(platform_.folders.temporary).filePath(fileName); }

QString WendlowState::colorHex(double red, double green, double blue) {
    return QString::asprintf("#%02X%02X%02X", component(red), component(green), component(blue));
}

QByteArray WendlowState::encode(const QList<SpaceState>& states) {
    QJsonArray array;
    for (const SpaceState& s : states) array.append(s.toJson());
    // Objects keep their keys sorted, so the indented form is the sorted, pretty one.
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QList<WendlowState::SpaceState> WendlowState::spaceStates() const {
    const SpaceTracker& tracker = SpaceTracker::shared();
    SettingsManager& settings = SettingsManager::shared();
    QList<SpaceState> states;
    states.reserve(tracker.allSpaces().size());
    const qint64 currentID = tracker.currentSpaceID();
    for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces()) {
        SpaceState s;
        s.id = space.id;
        s.index = space.indexOnDisplay;
        s.name = settings.name(space.id, space.indexOnDisplay);
        s.isCurrent = space.id == currentID;
        s.displayUUID = space.displayUUID;
        s.displayIndex = space.displayIndex;
        s.icon = settings.icon(space.id);
        s.colorIndex = settings.colorIndex(space.id);
        const SpaceColor& color = settings.color(space.id, space.indexOnDisplay);
        s.colorHex = colorHex(color.red, color.green, color.blue);
        // A refusal speaks of the icon the Space had then; an icon set since makes it stale.
        if (const auto held = iconRefusals_.constFind(space.id); held != iconRefusals_.cend() && held->iconThen == s.icon)
            s.iconRefused = held->refusal;
        states.append(std::move(s));
    }
    return states;
}

void WendlowState::writeStateJSON() {
    const QByteArray bytes = encode(spaceStates());
    QString error;
    // The folder is shared with other users: a link planted at the path is replaced, never
    // followed.
    platform::AtomicFileWriter::Options options;
    options.links = platform::AtomicFileWriter::Links::Replace;
    options.mode = 0644u;
    options.sync = false;  // rewritten at every change and gone at the next boot: no disk wait
    if (!platform::AtomicFileWriter::write(statePath(), bytes, options, &error))
        WLOG(QStringLiteral("[WendlowState] Failed to write state: ") + error);
}

void WendlowState::setIconRefusal(qint64 spaceID, const std::optional<IconRefusal>& refusal) {
    if (refusal) iconRefusals_.insert(spaceID, HeldRefusal{*refusal, SettingsManager::shared().icon(spaceID)});
    else iconRefusals_.remove(spaceID);
}

void WendlowState::queueWrite() {
    platform_.scheduler->post([this] { writeStateJSON(); }, this);
}

void WendlowState::startObserving() {
    if (observing_) return;  // the subscriptions are made once for the life of the process
    observing_ = true;
    platform_.scheduler->after(platform::seconds(2.0), [this] { writeStateJSON(); }, this);
    if (platform_.workspace)
        connect(platform_.workspace, &platform::Workspace::activeSpaceDidChange, this, &WendlowState::queueWrite);
    // Each subscription delivers its current value once, then every assignment; each delivery
    // runs after the tracker's publish has assigned all its values.
    SpaceTracker& tracker = SpaceTracker::shared();
    queueWrite();
    connect(&tracker, &SpaceTracker::allSpacesChanged, this, &WendlowState::queueWrite);
    queueWrite();
    connect(&tracker, &SpaceTracker::currentSpaceIDChanged, this, &WendlowState::queueWrite);
    // Names, icons and colours change only in the settings store, whichever page, list or
    // command changes them: the file follows each change, not only the next Space change.
    SettingsManager& settings = SettingsManager::shared();
    for (void (SettingsManager::*changed)() :
         {&SettingsManager::spaceNamesChanged, &SettingsManager::spaceIconsChanged, &SettingsManager::spaceColorsChanged})
        connect(&settings, changed, this, &WendlowState::queueSettingsWrite);
}

void WendlowState::queueSettingsWrite() {
    // One rename can store under several keys; the file is rewritten once after them.
    if (settingsWritePending_) return;
    settingsWritePending_ = true;
    platform_.scheduler->post([this] {
        settingsWritePending_ = false;
        writeStateJSON();
    }, this);
}

}  // namespace wendlow

#include "moc_WendlowState.cpp"
