// The status message, the command gate, the grid choice and the per-Space grid state of
// WindowTilingManager.

#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <memory>

namespace wendlow {

namespace {

const QString kLastGridKey = QStringLiteral("tiling.lastGridBySpace");
const QString kRecentBySpaceKey = QStringLiteral("tiling.recentLayoutsBySpace");
const QString kRecentOverallKey = QStringLiteral("tiling.recentLayoutsOverall");
const QString kDragSource = QStringLiteral("drag");
constexpr double kCommandMessageLifetime = 8;
constexpr int kRecentLimit = 5;

// A list of strings only when every element is one.
std::optional<QStringList> stringList(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList) return std::nullopt;
    QStringList list;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString) return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

QVariantList variantList(const QStringList& list) {
    QVariantList out;
    for (const QString& s : list) out.append(s);
    return out;
}

QStringList withFirst(const QString& id, QStringList list) {
    list.removeAll(id);
    list.prepend(id);
    return list.mid(0, kRecentLimit);
}

}  // namespace

void WindowTilingManager::loadSpaceState() {
    platform::Defaults& defaults = platform_.defaults->standard();

    // Last grids: every entry must decode, else none are taken (the next save replaces them).
    const QJsonDocument lastGrids = QJsonDocument::fromJson(defaults.dataValue(kLastGridKey));
    if (lastGrids.isObject()) {
        QMap<QString, SpaceGridSelection> decoded;
        bool ok = true;
        const QJsonObject object = lastGrids.object();
        for (auto it = object.begin(); ok && it != object.end(); ++it) {
            const QJsonObject entry = it.value().toObject();
            const QJsonValue id = entry.value(QStringLiteral("layoutID"));
            const QJsonValue mirrored = entry.value(QStringLiteral("mirrored"));
            ok = it.value().isObject() && id.isString() && mirrored.isBool();
            if (ok) decoded.insert(it.key(), {id.toString(), mirrored.toBool()});
        }
        if (ok) lastGridBySpace_ = decoded;
    }

    const QVariant bySpace = defaults.value(kRecentBySpaceKey);
    if (bySpace.typeId() == QMetaType::QVariantMap) {
        QMap<QString, QStringList> decoded;
        bool ok = true;
        const QVariantMap map = bySpace.toMap();
        for (auto it = map.begin(); ok && it != map.end(); ++it) {
            const std::optional<QStringList> list = stringList(it.value());
            ok = list.has_value();
            if (ok) decoded.insert(it.key(), *list);
        }
        if (ok) recentLayoutsBySpace_ = decoded;
    }
    if (const std::optional<QStringList> overall = stringList(defaults.value(kRecentOverallKey)))
        recentLayoutsOverall_ = *overall;
}

// ---- Status message ----

void WindowTilingManager::setMessage(const QString& message) {
    if (messageClearItem_ != 0) {
        platform_.scheduler->cancel(messageClearItem_);
        messageClearItem_ = 0;
    }
    double lifetime = nextMessageLifetime_.value_or(defaultMessageLifetime);
    if (!std::isfinite(lifetime) || lifetime < 0) lifetime = defaultMessageLifetime;
    nextMessageLifetime_.reset();
    message_ = message;
    emit messageChanged();
    if (message.isEmpty()) return;
    // The toast comes after the current event, even when the message is set on the main queue.
    platform_.scheduler->post([this, message] { emit messageToastRequested(message); }, this);
    messageClearItem_ = platform_.scheduler->after(platform::seconds(lifetime), [this] {
        messageClearItem_ = 0;
        setMessage(QString());
    }, this);
}

// ---- Command gate ----

void WindowTilingManager::setBusy(bool busy) {
    busy_ = busy;
    emit busyChanged();
}

bool WindowTilingManager::canControlWindows() {
    if (suspended_) {
        setMessage(remoteControlMessage);
        return false;
    }
    const platform::Capabilities* capabilities = platform_.capabilities;
    if (capabilities && capabilities->canMoveOtherWindows()) return true;
    // This desktop has no permission prompt to raise: the reason is all the user can act on.
    const QString reason = capabilities ? capabilities->cannotMoveOtherWindowsReason() : QString();
    setMessage(reason.isEmpty() ? noWindowControlMessage : reason);
    return false;
}

void WindowTilingManager::runWindowCommand(WindowOperation operation) {
    if (busy_) return;
    if (!canControlWindows()) return;
    setBusy(true);
    setMessage(QString());
    platform_.scheduler->post([this, operation = std::move(operation)] {
        auto finished = std::make_shared<bool>(false);
        auto done = [this, finished] {
            if (*finished) return;
            *finished = true;
            setBusy(false);
        };
        if (operation)
            operation(done);
        else
            done();
    }, this);
}

// ---- Layouts and the grid ----

QList<WindowGridLayout> WindowTilingManager::layouts() const { return layoutStore().layouts(); }

std::optional<WindowGridLayout> WindowTilingManager::layout(const QString& withID) const {
    return layoutStore().layout(withID);
}

WindowGridLayout WindowTilingManager::currentLayout() const {
    WindowGridLayout chosen = layout(preferredLayoutID_).value_or(layouts().value(0));
    return gridMirrored_ ? chosen.mirrored() : chosen;
}

void WindowTilingManager::clearArrangementState() { gridRotationState_.reset(); }

void WindowTilingManager::openGrid(const WindowGridLayout& layout) {
    if (!tilingEnabled_) {
        nextMessageLifetime_ = kCommandMessageLifetime;
        setMessage(openGridTilingOffMessage);
        return;
    }
    if (busy_ || !canControlWindows()) return;
    const auto kind = WindowSideTray::shared().active() ? WindowRepeatAction::Kind::tray : WindowRepeatAction::Kind::manual;
    setRepeatAction({kind, layout.id});
    setArrangementMode(kDragSource);
    selectLayout(layout, std::nullopt);
    dropLayout_ = layout;
    emit dropLayoutChanged();
    WindowTilingDragController::shared().gridStateChanged();
}

void WindowTilingManager::closeGrid(bool expandTray) {
    WindowSideTray::shared().finish(expandTray);
    if (!dropLayout_) return;
    dropLayout_.reset();
    clearArrangementState();
    emit dropLayoutChanged();
    WindowTilingDragController::shared().gridStateChanged();
}

void WindowTilingManager::clearDropLayout() {
    if (!dropLayout_) return;
    dropLayout_.reset();
    emit dropLayoutChanged();
}

void WindowTilingManager::changeOpenGridLayout(const WindowGridLayout& layout) {
    if (!dropLayout_) return;
    const QList<WindowGridLayout> offered = layouts();
    if (std::none_of(offered.cbegin(), offered.cend(), [&](const WindowGridLayout& l) { return l.id == layout.id; }))
        return;
    selectLayout(layout, std::nullopt);
    dropLayout_ = layout;
    emit dropLayoutChanged();
    const auto kind = WindowSideTray::shared().active() ? WindowRepeatAction::Kind::tray : WindowRepeatAction::Kind::manual;
    setRepeatAction({kind, layout.id});
    WindowTilingDragController::shared().layoutChanged();
}

void WindowTilingManager::toggleGridMirrored() {
    const WindowGridLayout chosen = layout(preferredLayoutID_).value_or(layouts().value(0));
    if (!chosen.canMirror()) return;
    setGridMirrored(!gridMirrored_);
    clearArrangementState();
    saveLastGrid(std::nullopt);
    WindowTilingDragController::shared().layoutChanged();
}

void WindowTilingManager::toggleLayoutGrid() {
    if (dropLayout_) {
        closeGrid(true);
        return;
    }
    applySpaceGrid(std::nullopt);
    openGrid(currentLayout());
}

void WindowTilingManager::openSideTray() {
    if (!tilingEnabled_) {
        nextMessageLifetime_ = kCommandMessageLifetime;
        setMessage(sideTrayTilingOffMessage);
        return;
    }
    if (busy_ || !canControlWindows()) return;
    WindowSideTray::shared().begin();
}

std::optional<WindowGridLayout> WindowTilingManager::openGridLayout() const {
    if (!dropLayout_) return std::nullopt;
    const WindowGridLayout shown = layout(dropLayout_->id).value_or(*dropLayout_);
    return gridMirrored_ ? shown.mirrored() : shown;
}

void WindowTilingManager::snap(WindowTile tile, bool viaHotkey) {
    if (!tilingEnabled_) {
        nextMessageLifetime_ = kCommandMessageLifetime;
        setMessage(snapTilingOffMessage);
        return;
    }
    setRepeatAction({WindowRepeatAction::Kind::position, rawValue(tile)});
    runWindowCommand([this, tile, viaHotkey](std::function<void()> done) {
        snapTarget(tile, viaHotkey).start(std::move(done));
    });
}

void WindowTilingManager::arrange(const WindowGridLayout& layout, const std::optional<QString>& displayUUID,
                                  bool smart, bool keepGridOpen, bool onlyIfNeeded) {
    ArrangeRequest request{layout, displayUUID, smart, keepGridOpen, onlyIfNeeded};
    runWindowCommand([this, request](std::function<void()> done) {
        if (arrangeOperation_) {
            arrangeOperation_(request, std::move(done));
            return;
        }
        arrangeWindows(request).start(std::move(done));
    });
}

// ---- Per-Space grid state ----

std::optional<QString> WindowTilingManager::spaceKey(const SpaceTracker::SpaceInfo& space,
                                                     const QList<SpaceTracker::SpaceInfo>& in) {
    if (space.isFullscreen) return std::nullopt;
    if (space.uuid && !space.uuid->isEmpty()) return QStringLiteral("uuid:") + *space.uuid;
    int candidates = 0;
    for (const SpaceTracker::SpaceInfo& other : in)
        if (!other.isFullscreen && other.displayUUID == space.displayUUID && (!other.uuid || other.uuid->isEmpty()))
            ++candidates;
    if (candidates == 1) return QStringLiteral("display-desktop:") + space.displayUUID;
    return std::nullopt;
}

std::optional<SpaceTracker::SpaceInfo> WindowTilingManager::currentSpace(
    const std::optional<QString>& displayUUID) const {
    const SpaceTracker& tracker = SpaceTracker::shared();
    const qint64 id = tracker.currentSpaceID(displayUUID);
    for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces())
        if (space.id == id) return space;
    return std::nullopt;
}

std::pair<WindowGridLayout, bool> WindowTilingManager::gridSelection(const SpaceTracker::SpaceInfo& space) const {
    const std::optional<QString> key = spaceKey(space, SpaceTracker::shared().allSpaces());
    std::optional<SpaceGridSelection> last;
    std::optional<SpaceWindowDefaults> defaults;
    if (key) {
        if (lastGridBySpace_.contains(*key)) last = lastGridBySpace_.value(*key);
        if (layoutStore().spaceWindowDefaults().contains(*key)) defaults = layoutStore().spaceWindowDefaults().value(*key);
    }
    const QString chosenID = last ? last->layoutID : defaults ? defaults->layoutID : preferredLayoutID_;
    std::optional<WindowGridLayout> resolved = layout(chosenID);
    if (!resolved) resolved = layout(preferredLayoutID_);
    const WindowGridLayout result = resolved.value_or(layouts().value(0));
    const bool wanted = last ? last->mirrored : (chosenID == preferredLayoutID_ && gridMirrored_);
    return {result, wanted && result.canMirror()};
}

WindowGridLayout WindowTilingManager::gridLayout(const std::optional<QString>& forDisplayUUID) const {
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID);
    if (!space) return currentLayout();
    const auto [layout, mirrored] = gridSelection(*space);
    return mirrored ? layout.mirrored() : layout;
}

WindowGridLayout WindowTilingManager::arrangeLayout(const std::optional<QString>& forDisplayUUID) const {
    if (const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID)) {
        const std::optional<QString> key = spaceKey(*space, SpaceTracker::shared().allSpaces());
        const QMap<QString, SpaceWindowDefaults>& defaults = layoutStore().spaceWindowDefaults();
        if (key && defaults.contains(*key)) {
            if (const std::optional<WindowGridLayout> resolved = layout(defaults.value(*key).layoutID)) {
                const auto last = lastGridBySpace_.find(*key);
                const bool mirrored = last != lastGridBySpace_.end() && last->layoutID == resolved->id &&
                                      last->mirrored && resolved->canMirror();
                return mirrored ? resolved->mirrored() : *resolved;
            }
        }
    }
    return gridLayout(forDisplayUUID);
}

void WindowTilingManager::selectLayout(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID) {
    const QList<WindowGridLayout> offered = layouts();
    const bool known = std::any_of(offered.begin(), offered.end(), [&](const WindowGridLayout& l) { return l.id == layout.id; });
    if (!known) return;
    const bool changes = preferredLayoutID_ != layout.id;
    if (changes) clearArrangementState();
    if (const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID)) {
        const WindowGridLayout previous = gridSelection(*space).first;
        if (previous.id != layout.id) previousGridCellCountBySpace_.insert(space->id, int(previous.cells.size()));
    }
    if (changes) setGridMirrored(false);
    setPreferredLayoutID(layout.id);
    saveLastGrid(forDisplayUUID);
}

void WindowTilingManager::saveLastGrid(const std::optional<QString>& forDisplayUUID) {
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(forDisplayUUID);
    if (!space) return;
    const std::optional<QString> key = spaceKey(*space, SpaceTracker::shared().allSpaces());
    if (!key) return;
    const SpaceGridSelection selection{preferredLayoutID_, gridMirrored_};
    const auto existing = lastGridBySpace_.find(*key);
    if (existing != lastGridBySpace_.end() && *existing == selection) return;
    lastGridBySpace_.insert(*key, selection);
    emit lastGridBySpaceChanged();
    writeLastGrids();
}

void WindowTilingManager::writeLastGrids() {
    QJsonObject json;
    for (auto it = lastGridBySpace_.begin(); it != lastGridBySpace_.end(); ++it)
        json.insert(it.key(), QJsonObject{{QStringLiteral("layoutID"), it->layoutID},
                                          {QStringLiteral("mirrored"), it->mirrored}});
    platform_.defaults->standard().setValue(kLastGridKey, QJsonDocument(json).toJson(QJsonDocument::Compact));
}

void WindowTilingManager::applySpaceGrid(const std::optional<QString>& onDisplayUUID) {
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(onDisplayUUID);
    if (!space) return;
    const auto [layout, mirrored] = gridSelection(*space);
    if (layout.id == preferredLayoutID_ && mirrored == gridMirrored_) return;
    if (layout.id != preferredLayoutID_) clearArrangementState();
    setPreferredLayoutID(layout.id);
    setGridMirrored(mirrored);
}

void WindowTilingManager::recordRecentLayout(const QString& layoutID, const QString& spaceKey) {
    const auto own = recentLayoutsBySpace_.find(spaceKey);
    if (own != recentLayoutsBySpace_.end() && own->value(0) == layoutID && !own->isEmpty() &&
        recentLayoutsOverall_.value(0) == layoutID && !recentLayoutsOverall_.isEmpty())
        return;
    recentLayoutsBySpace_.insert(spaceKey, withFirst(layoutID, recentLayoutsBySpace_.value(spaceKey)));
    recentLayoutsOverall_ = withFirst(layoutID, recentLayoutsOverall_);
    writeRecentLayouts();
}

void WindowTilingManager::writeRecentLayouts() {
    QVariantMap bySpace;
    for (auto it = recentLayoutsBySpace_.begin(); it != recentLayoutsBySpace_.end(); ++it)
        bySpace.insert(it.key(), variantList(it.value()));
    platform::Defaults& defaults = platform_.defaults->standard();
    defaults.setValue(kRecentBySpaceKey, bySpace);
    defaults.setValue(kRecentOverallKey, variantList(recentLayoutsOverall_));
}

void WindowTilingManager::noteRecentLayout(const QString& layoutID) {
    const SpaceTracker& tracker = SpaceTracker::shared();
    qint64 activeID = tracker.currentSpaceID();
    if (tracker.allDisplays().size() > 1) {
        if (const std::optional<QString> underMouse = tracker.displayUUIDUnderMouse()) {
            for (const SpaceTracker::DisplayInfo& display : tracker.allDisplays())
                if (display.id == *underMouse) {
                    activeID = display.currentSpaceID;
                    break;
                }
        }
    }
    for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces()) {
        if (space.id != activeID) continue;
        if (const std::optional<QString> key = spaceKey(space, tracker.allSpaces())) recordRecentLayout(layoutID, *key);
        return;
    }
}

void WindowTilingManager::noteRecentLayoutOnDisplay(const std::optional<QString>& onDisplayUUID) {
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(onDisplayUUID);
    if (!space) return;
    if (const std::optional<QString> key = spaceKey(*space, SpaceTracker::shared().allSpaces()))
        recordRecentLayout(preferredLayoutID_, *key);
}

WindowTilingManager::RecentLayoutIDs WindowTilingManager::recentLayoutIDs(const SpaceTracker::SpaceInfo& forSpace) const {
    const std::optional<QString> key = spaceKey(forSpace, SpaceTracker::shared().allSpaces());
    return {key ? recentLayoutsBySpace_.value(*key) : QStringList(), recentLayoutsOverall_};
}

QSet<QString> WindowTilingManager::spaceKeys(const QString& usingLayoutID) const {
    QSet<QString> keys;
    const QList<WindowGridLayout> offered = layouts();
    const QMap<QString, SpaceWindowDefaults>& defaults = layoutStore().spaceWindowDefaults();
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (!it.key().startsWith(QStringLiteral("uuid:")) && !it.key().startsWith(QStringLiteral("display-desktop:")))
            continue;
        if (layoutStore().resolvedLayoutID(it->layoutID, offered) == usingLayoutID) keys.insert(it.key());
    }
    return keys;
}

}  // namespace wendlow
