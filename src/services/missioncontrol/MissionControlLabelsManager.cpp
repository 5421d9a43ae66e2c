/*
 * Keeps the Space labels in step with the settings, the Space tracker and the open or closed state
 * of the desktop overview. There are two branches: with overlays, decorations and large labels are
 * derived from the thumbnail frames at each update; without them, each Space has a label window of
 * its own that is shown or hidden. Signals from the settings and the tracker post their reaction
 * to the main queue, and most paths end in updateActiveStates(), which reads both sources anew.
 * The connections of subscribe() outlast disable(), while those of subscribeToChanges() exist only
 * between enable() and disable().
 */
#include "services/missioncontrol/MissionControlLabelsManager.h"
#include "services/missioncontrol/SpaceLabelGeometry.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/ScreenCoordinates.h"
#include "services/core/Shared.h"
#include "services/core/SpaceSwitcher.h"
#include "services/settings/EnumRawValues.h"
#include "services/settings/SettingsManager.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace wendlow {

WENDLOW_DEFINE_SHARED(MissionControlLabelsManager)

namespace {

QString flag(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// Sorted because a QSet has no dependable order; the same Spaces then give the same log text, such
// as [3, 7].
QString setText(const QSet<qint64>& ids) {
    QList<qint64> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList parts;
    for (qint64 id : sorted) parts << QString::number(id);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

// Copies the settings into a plain value, so a whole paint works with one consistent set even if a
// setting changes meanwhile.
MCPreviewStyle MCPreviewStyle::fromSettings(const SettingsManager& s) {
    MCPreviewStyle out;
    out.fontScale = s.mcLabelsFontScale();
    out.opacity = s.mcLabelsBgOpacity();
    out.background = s.mcLabelsBgColor();
    out.foreground = s.mcLabelsFontColor();
    out.useSpaceColor = s.mcLabelsUseSpaceColor();
    out.fillPreview = s.mcLabelsFullScreen();
    out.coverDesktopNames = s.mcLabelsCoverDesktopNames();
    out.borders = s.mcPreviewBordersEnabled();
    out.borderWidth = s.mcPreviewBorderWidth();
    out.currentMarker = s.mcCurrentMarker();
    out.iconStyle = s.mcLabelsIconStyle();
    out.showIndex = s.mcLabelsShowIndex();
    out.position = s.mcLabelsPosition();
    return out;
}

MissionControlLabelsManager::MissionControlLabelsManager(platform::Platform& platform, QObject* parent)
    : QObject(parent),
      platform_(platform),
      previewReader_(platform.scheduler->makeSerialQueue(QStringLiteral("com.corvalen.wendlow.mc-preview-reader"))) {
    // Makes only the lasting connections. They react to changes of the enabled setting; its
    // starting value is not read here.
    subscribe();
}

MissionControlLabelsManager::~MissionControlLabelsManager() {
    if (pollTimer_) platform_.scheduler->cancel(pollTimer_);
}

// State may change between the signal and the posted work. That is why reactions test enabled_ or
// look up the window maps when they run, not when they are posted.
void MissionControlLabelsManager::onMainQueue(std::function<void()> work) {
    platform_.scheduler->post(std::move(work), this);
}

// Chooses the branch for the whole class. Missing capabilities count as no overview, which leads
// to the label windows.
bool MissionControlLabelsManager::overlayBranch() const {
    return platform_.capabilities && platform_.capabilities->hasDesktopOverview();
}

QList<platform::ScreenInfo> MissionControlLabelsManager::screens() const {
    return platform_.screens ? platform_.screens->screens() : QList<platform::ScreenInfo>();
}

// Every reaction runs on the main queue after the event that caused it.
void MissionControlLabelsManager::subscribe() {
    SettingsManager& s = SettingsManager::shared();
    // The new value is read when the signal arrives and travels with the posted call, so each
    // change is carried out as it was made.
    connect(&s, &SettingsManager::missionControlLabelsEnabledChanged, this, [this, &s] {
        onMainQueue([this, on = s.missionControlLabelsEnabled()] { on ? enable() : disable(); });
    });
    // For settings that can affect size, place or content. Pure colour and opacity changes take
    // the lighter path of `styles` below, which does not lay label windows out again.
    const auto layout = [this] { onMainQueue([this] { relayoutLabels(); }); };
    for (auto signal : {&SettingsManager::mcLabelsFullScreenChanged, &SettingsManager::mcCurrentMarkerChanged,
                        &SettingsManager::mcLabelsIconStyleChanged, &SettingsManager::mcLabelsCoverDesktopNamesChanged,
                        &SettingsManager::mcLabelsHideLargeLabelsChanged, &SettingsManager::mcPreviewBordersEnabledChanged,
                        &SettingsManager::mcPreviewBorderWidthChanged, &SettingsManager::mcLabelsShowIndexChanged,
                        &SettingsManager::mcLabelsPositionChanged, &SettingsManager::mcLabelsFontScaleChanged})
        connect(&s, signal, this, layout);
    const auto styles = [this] { onMainQueue([this] { refreshLabelStyles(); }); };
    for (auto signal : {&SettingsManager::mcLabelsUseSpaceColorChanged, &SettingsManager::mcLabelsBgColorChanged,
                        &SettingsManager::mcLabelsBgOpacityChanged, &SettingsManager::mcLabelsFontColorChanged})
        connect(&s, signal, this, styles);
    connect(&s, &SettingsManager::mcLabelsHideStrategyChanged, this,
            [this] { onMainQueue([this] { applyHideStrategy(); }); });
    connect(&s, &SettingsManager::mcLabelsDetectionMethodChanged, this,
            [this] { onMainQueue([this] { applyDetectionMethod(); }); });
    connect(&s, &SettingsManager::mcLabelsShowCurrentSpaceChanged, this,
            [this] { onMainQueue([this] { updateActiveStates(); }); });
    // Recovered names show on the labels once they are built again.
    connect(&s, &SettingsManager::legacyDesktopNamesRecovered, this, [this] { onMainQueue([this] { rebuildLabels(); }); });
    connect(&SpaceSwitcher::shared(), &SpaceSwitcher::switchStarted, this,
            [this](qint64 spaceID) { onMainQueue([this, spaceID] { hideLabel(spaceID); }); });
    if (platform_.overview) {
        connect(platform_.overview, &platform::OverviewEvents::notificationPosted, this, [this](const QString& name) {
            // The flag drops notifications that still arrive after the observer was stopped or
            // another method was chosen.
            if (!enabled_ || !notificationObserver_) return;
            // The observer is a wildcard one, so unrelated names arrive as well and have to be
            // filtered. Matching is case-sensitive, hence both spellings of the first letter; the
            // fragment stops before the last letter, so "Expose" matches with or without an
            // accent.
            static const QStringList parts{QStringLiteral("expos"), QStringLiteral("Expos"), QStringLiteral("mission"),
                                           QStringLiteral("Mission")};
            const bool matches = name == QLatin1String("com.apple.dock.willShowSpaces") ||
                                 std::any_of(parts.begin(), parts.end(), [&](const QString& p) {
                                     return name.contains(p, Qt::CaseSensitive);
                                 });
            if (!matches) return;
            WLOG(QStringLiteral("[MCLabels] Mission Control detected via notification: ") + name);
            // Several matching notifications for one opening do no harm, because the call returns
            // at once when the overview already counts as open.
            missionControlDidOpen();
        });
        connect(platform_.overview, &platform::OverviewEvents::dockNotification, this, [this](const QString& name) {
            if (!dockObserver_) return;
            onMainQueue([this, name] { handleDockNotification(name); });
        });
    }
}

// Must run once per enabling, or each reaction would happen twice; the early return in enable()
// sees to that. The connections are stored so that unsubscribeFromChanges() can cut exactly these.
void MissionControlLabelsManager::subscribeToChanges() {
    SpaceTracker& tracker = SpaceTracker::shared();
    spaceTrackerConnections_ << connect(&tracker, &SpaceTracker::allSpacesChanged, this,
                                        [this] { onMainQueue([this] { rebuildLabels(); }); });
    spaceTrackerConnections_ << connect(&tracker, &SpaceTracker::currentSpaceIDChanged, this, [this, &tracker] {
        onMainQueue([this, id = tracker.currentSpaceID()] {
            if (!enabled_) return;
            WLOG(QStringLiteral("[MCLabels] Space changed to %1, mcActive=%2").arg(id).arg(flag(missionControlActive_)));
            // A changed Space is taken as the end of the overview. The update after it is still
            // needed for the case where the overview was not open and closing did nothing.
            if (missionControlActive_) missionControlDidClose();
            updateActiveStates();
        });
    });
    spaceTrackerConnections_ << connect(&tracker, &SpaceTracker::allDisplaysChanged, this,
                                        [this] { onMainQueue([this] { updateActiveStates(); }); });
    spaceTrackerConnections_ << connect(&SettingsManager::shared(), &SettingsManager::namesVersionChanged, this,
                                        [this] { onMainQueue([this] { refreshLabelContent(); }); });
    if (platform_.screens)
        spaceTrackerConnections_ << connect(platform_.screens, &platform::Screens::screensChanged, this,
                                            [this] { onMainQueue([this] { screenParametersChanged(); }); });
}

void MissionControlLabelsManager::unsubscribeFromChanges() {
    for (const QMetaObject::Connection& c : spaceTrackerConnections_) disconnect(c);
    spaceTrackerConnections_.clear();
}

void MissionControlLabelsManager::enable() {
    WLOG(QStringLiteral("[MCLabels] enable() called, existing windows: %1").arg(labelWindows_.size()));
    if (enabled_) return;
    // Set before the calls below, since rebuildLabels() returns at once while it is false.
    enabled_ = true;
    subscribeToChanges();
    rebuildLabels();
    installDetectionObservers();
    startPolling();
    AnalyticsManager::shared().trackFeatureUsed(QStringLiteral("mission_control_labels"));
}

// Also runs when nothing was enabled. Clearing the flag first turns posted rebuilds and delayed
// screen work into no-ops; the windows are ordered out before the maps release them.
void MissionControlLabelsManager::disable() {
    enabled_ = false;
    for (auto* windows : {&labelWindows_, &overviewWindows_})
        for (auto& [id, w] : *windows) w->orderOut();
    for (auto& [key, w] : previewOverlays_) w->orderOut();
    labelWindows_.clear();
    overviewWindows_.clear();
    previewOverlays_.clear();
    unsubscribeFromChanges();
    removeDetectionObservers();
    stopPolling();
    // Does not go through missionControlDidClose(), which would start the poll again. The signal
    // is sent only if the state really changes.
    if (missionControlActive_) {
        missionControlActive_ = false;
        emit missionControlActiveChanged();
    }
    thumbnailDisplays_.clear();
    // Makes a background read that is still running count as outdated when it returns.
    ++readGeneration_;
    latestWindows_.clear();
}

// Works in stages after the signal: the rebuild at 0.5 s, a second look at the Spaces at 1.5 s and
// the final update at about 1.6 s.
void MissionControlLabelsManager::screenParametersChanged() {
    WLOG(QStringLiteral("[MCLabels] Screen parameters changed — scheduling full rebuild"));
    platform::Scheduler* s = platform_.scheduler;
    s->after(platform::seconds(0.5), [this, s] {
        // Tested again here because disable() may have run during the delay.
        if (!enabled_) return;
        WLOG(QStringLiteral("[MCLabels] Executing full rebuild after screen change"));
        // Comes before the rebuild, which takes its Spaces and their displays from the tracker.
        SpaceTracker::shared().updateCurrentSpace();
        // The map is emptied on purpose: rebuildLabels() reuses any window it finds there, while
        // these are to be made and bound to their Spaces anew.
        for (auto& [id, w] : labelWindows_) w->orderOut();
        labelWindows_.clear();
        rebuildLabels();
        s->after(platform::seconds(1.0), [this, s] {
            SpaceTracker::shared().updateCurrentSpace();
            s->after(platform::seconds(0.1), [this] { updateActiveStates(); }, this);
        }, this);
    }, this);
}

// Brings the windows in line with the present screens and Spaces. It can be repeated at any time:
// what still fits is updated in place, what has gone is removed and only missing labels are
// created.
void MissionControlLabelsManager::rebuildLabels() {
    if (!enabled_) return;
    const QList<platform::ScreenInfo> all = screens();
    // Here only overlays of vanished screens are removed. New overlays are made by
    // updateActiveStates() once a screen has something to show.
    if (overlayBranch()) {
        QSet<QString> keys;
        for (const platform::ScreenInfo& s : all) keys.insert(screenKey(s));
        for (auto it = previewOverlays_.begin(); it != previewOverlays_.end();) {
            if (keys.contains(it->first)) { ++it; continue; }
            it->second->orderOut();
            it = previewOverlays_.erase(it);
        }
        updateActiveStates();
        return;
    }
    SpaceTracker& tracker = SpaceTracker::shared();
    SettingsManager& settings = SettingsManager::shared();
    const QList<SpaceTracker::SpaceInfo> spaces = tracker.allSpaces();
    QSet<qint64> ids;
    for (const auto& s : spaces) ids.insert(s.id);
    // erase() returns the next entry, so the iterator is advanced by hand only when a label stays.
    for (auto it = labelWindows_.begin(); it != labelWindows_.end();) {
        if (ids.contains(it->first)) { ++it; continue; }
        it->second->orderOut();
        it = labelWindows_.erase(it);
    }
    QStringList descriptions;
    for (const auto& s : spaces)
        descriptions << QStringLiteral("id%1@%2%3")
                            .arg(s.id)
                            .arg(s.indexOnDisplay)
                            .arg(s.isFullscreen ? QStringLiteral(" FS:") + s.fullscreenAppBundleID.value_or(QStringLiteral("?"))
                                                : QStringLiteral(" D"));
    WLOG(QStringLiteral("[MCLabels] rebuildLabels: %1 spaces -> %2").arg(spaces.size()).arg(descriptions.join(QStringLiteral(" | "))));
    bool created = false;
    for (const auto& space : spaces) {
        const std::optional<platform::ScreenInfo> screen = this->screen(space);
        // A Space without a screen gets no new label, and a label it already has is left as it
        // was.
        if (!screen) {
            WLOG(QStringLiteral("[MCLabels] rebuildLabels: NO SCREEN for id%1 idx%2 disp=%3")
                     .arg(space.id).arg(space.indexOnDisplay).arg(space.displayUUID.left(8)));
            continue;
        }
        const QString name = settings.name(space.id, space.indexOnDisplay);
        const std::optional<QString> icon = settings.icon(space.id);
        auto it = labelWindows_.find(space.id);
        // Reusing the window keeps its binding to the Space; only text and layout are renewed.
        if (it != labelWindows_.end()) {
            it->second->setContent(name, space.indexOnDisplay, icon);
            it->second->relayout(*screen);
            continue;
        }
        // Without a factory existing labels are still updated, and a later rebuild can create the
        // missing ones.
        if (!factory_) continue;
        std::unique_ptr<SpaceLabelHandle> window = factory_->makeLabel(space.id, name, space.indexOnDisplay, icon, *screen, false);
        // The plain pointer stays valid after the move, because the map takes over the same
        // object.
        SpaceLabelHandle* w = window.get();
        labelWindows_[space.id] = std::move(window);
        // Put into its hidden state before it is ordered in, so the label does not flash up before
        // updateActiveStates() decides about it.
        w->hide(*screen);
        w->orderBack();
        // Bound into its Space, so that the overview's picture of that Space shows it.
        const qint64 number = w->windowNumber();
        const qint64 current = tracker.currentSpaceID();
        platform_.windowServer->addWindowsToSpaces({number}, {space.id});
        // With current Space 5, the label for 7 is added to 7 and then taken out of 5. The label
        // for 5 itself must not be removed, as that would undo the binding just made; 0 means that
        // no current Space is known.
        if (space.id != current && current != 0) platform_.windowServer->removeWindowsFromSpaces({number}, {current});
        WLOG(QStringLiteral("[MCLabels] bindWindow: label win%1 -> spaceID %2, removed from current %3")
                 .arg(number).arg(space.id).arg(current));
        WLOG(QStringLiteral("[MCLabels] rebuildLabels: CREATE label win%1 id%2 idx%3 name='%4' %5 disp=%6")
                 .arg(number).arg(space.id).arg(space.indexOnDisplay).arg(name)
                 .arg(space.isFullscreen ? QStringLiteral("FS") : QStringLiteral("D"))
                 .arg(space.displayUUID.left(8)));
        created = true;
    }
    // New windows get 0.3 s before the first decision to show or hide them. If none was created,
    // the update happens at once.
    if (created) platform_.scheduler->after(platform::seconds(0.3), [this] { updateActiveStates(); }, this);
    else updateActiveStates();
}

// The one place that decides what is visible, worked out afresh from the tracker, the settings and
// missionControlActive_, so it may be called after any change. `windows` is the list a poll has
// just read; other callers leave it out.
void MissionControlLabelsManager::updateActiveStates(const std::optional<QVariantList>& windows) {
    SpaceTracker& tracker = SpaceTracker::shared();
    SettingsManager& settings = SettingsManager::shared();
    QSet<qint64> current;
    // Each display has a current Space of its own, so with two displays the set can hold two IDs.
    for (const auto& d : tracker.allDisplays()) current.insert(d.currentSpaceID);
    const bool showCurrent = settings.mcLabelsShowCurrentSpace();
    if (!overlayBranch()) {
        int shown = 0, hidden = 0;
        for (auto& [id, window] : labelWindows_) {
            const auto space = std::find_if(tracker.allSpaces().begin(), tracker.allSpaces().end(),
                                            [id = id](const SpaceTracker::SpaceInfo& s) { return s.id == id; });
            // The label of a Space the tracker no longer lists is left alone here; rebuildLabels()
            // removes it.
            if (space == tracker.allSpaces().end()) continue;
            const std::optional<platform::ScreenInfo> screen = this->screen(*space);
            if (!screen) continue;
            // With Space 3 current and the setting off, an open overview shows label 4 and hides
            // label 3; with the setting on it shows both. Once closed, both are hidden.
            if (missionControlActive_ && (!current.contains(id) || showCurrent)) {
                window->show(*screen);
                ++shown;
            } else {
                window->hide(*screen);
                ++hidden;
            }
        }
        if (shown > 0 || missionControlActive_)
            WLOG(QStringLiteral("[MCLabels] updateActiveStates: shown=%1 hidden=%2 mcActive=%3 currentSpaces=%4")
                     .arg(shown).arg(hidden).arg(flag(missionControlActive_), setText(current)));
        return;
    }
    // The overlay branch: every change of one update is made before the next paint.
    const ThumbnailFrames frames = missionControlActive_ ? thumbnailFrames(windows) : ThumbnailFrames();
    // While closed the frames are empty. No decorations come out below, so visible overlays are
    // ordered out by the same code that serves the open state.
    updateOverviewLabels(current, frames);
    const QList<platform::ScreenInfo> all = screens();
    QHash<QString, QList<MCPreviewDecoration>> decorations;
    for (const platform::ScreenInfo& screen : all) {
        const QString key = screenKey(screen);
        const auto f = frames.constFind(key);
        if (f == frames.cend()) continue;
        QList<MCPreviewDecoration> list;
        // Goes through all Spaces, not just those of this screen's display, because one row can
        // show Spaces of other displays. The frames alone decide what belongs here.
        for (const auto& space : tracker.allSpaces()) {
            const auto t = f->constFind(space.id);
            if (t == f->cend()) continue;
            MCPreviewDecoration d;
            d.thumbnail = *t;
            d.name = settings.name(space.id, space.indexOnDisplay);
            d.icon = settings.icon(space.id);
            d.index = space.indexOnDisplay;
            d.color = settings.color(space.id, space.indexOnDisplay).color();
            d.isCurrent = current.contains(space.id);
            // A current Space without a label still gets its entry, so the overlay knows its
            // thumbnail and can mark it in other ways.
            d.showsLabel = !d.isCurrent || showCurrent;
            list << d;
        }
        if (!list.isEmpty()) decorations.insert(key, list);
    }
    // Overlays with nothing to show are ordered out but kept, ready for the next update that has
    // decorations for their screen.
    for (auto& [key, overlay] : previewOverlays_)
        if (!decorations.contains(key) && overlay->isVisible()) overlay->orderOut();
    for (const platform::ScreenInfo& screen : all) {
        const QString key = screenKey(screen);
        const auto d = decorations.constFind(key);
        if (d == decorations.cend()) continue;
        auto it = previewOverlays_.find(key);
        // Made on first need, so a screen without thumbnails never gets an overlay window.
        if (it == previewOverlays_.end()) {
            if (!factory_) continue;
            it = previewOverlays_.emplace(key, factory_->makeOverlay()).first;
        }
        it->second->update(*d, screen);
    }
}

// Maintains one large label for each current Space in the overlay branch. Labels of Spaces that
// are no longer current are destroyed first, so the map never holds more than the current set.
void MissionControlLabelsManager::updateOverviewLabels(const QSet<qint64>& currentSpaceIDs, const ThumbnailFrames& frames) {
    for (auto it = overviewWindows_.begin(); it != overviewWindows_.end();) {
        if (currentSpaceIDs.contains(it->first)) { ++it; continue; }
        it->second->orderOut();
        it = overviewWindows_.erase(it);
    }
    SettingsManager& settings = SettingsManager::shared();
    // Hidden rather than destroyed, so switching the setting back during the same overview reuses
    // them.
    if (!missionControlActive_ || settings.mcLabelsHideLargeLabels()) {
        for (auto& [id, w] : overviewWindows_)
            if (w->isVisible()) w->orderOut();
        return;
    }
    // Platform frames count from the top left and thumbnails from the bottom left. The screen
    // frame is converted so that overviewArea() gets both in one system.
    const ScreenCoordinates coordinates = ScreenCoordinates::forScreens(screens());
    for (qint64 id : currentSpaceIDs) {
        const auto& spaces = SpaceTracker::shared().allSpaces();
        const auto space = std::find_if(spaces.begin(), spaces.end(), [id](const auto& s) { return s.id == id; });
        if (space == spaces.end()) continue;
        const std::optional<platform::ScreenInfo> screen = this->screen(*space);
        if (!screen) continue;
        auto it = overviewWindows_.find(id);
        if (it == overviewWindows_.end()) {
            if (!factory_) continue;
            it = overviewWindows_
                     .emplace(id, factory_->makeLabel(id, settings.name(id, space->indexOnDisplay), space->indexOnDisplay,
                                                      settings.icon(id), *screen, true))
                     .first;
        }
        // A screen without frames yields an empty list, and the area is then worked out from the
        // screen alone.
        const QList<QRectF> thumbs = frames.value(screenKey(*screen)).values();
        it->second->showAsOverview(*screen,
                                   SpaceLabelGeometry::overviewArea(coordinates.toBottomLeft(screen->frame), thumbs));
    }
}

// Reached from polls, notifications and the Dock observer. The early return lets them overlap
// without starting the sequence twice.
void MissionControlLabelsManager::missionControlDidOpen() {
    if (missionControlActive_) return;
    WLOG(QStringLiteral("[MCLabels] Mission Control OPENED — showing all labels"));
    missionControlActive_ = true;
    // Starts the 500 ms during which evaluatePoll() ignores closed readings, whichever path opened
    // the overview.
    openedAtMs_ = platform_.scheduler->monotonicMs();
    // These entries hold for a single opening, so they are cleared both here and on closing.
    thumbnailDisplays_.clear();
    // startPolling() picks its interval from missionControlActive_, so the restart has to come
    // after the flag is set. Where no overview exists, the poll stays off from here until closing.
    stopPolling();
    startPolling();
    emit missionControlActiveChanged();
    updateActiveStates();
}

void MissionControlLabelsManager::missionControlDidClose() {
    if (!missionControlActive_) return;
    WLOG(QStringLiteral("[MCLabels] Mission Control CLOSED — hiding all labels"));
    missionControlActive_ = false;
    thumbnailDisplays_.clear();
    // A read begun while the overview was open could otherwise return late and open it again.
    ++readGeneration_;
    latestWindows_.clear();
    stopPolling();
    startPolling();
    emit missionControlActiveChanged();
    updateActiveStates();
    // Overlays and large labels last for one opening and are made anew for the next. The label
    // windows of the other branch live on, since they stay bound to their Spaces.
    if (overlayBranch()) closePreviewWindows();
}

// Each window is ordered out and closed while its handle still exists; clearing the maps
// afterwards releases the handles.
void MissionControlLabelsManager::closePreviewWindows() {
    for (auto& [key, w] : previewOverlays_) {
        w->orderOut();
        w->close();
    }
    for (auto& [id, w] : overviewWindows_) {
        w->orderOut();
        w->close();
    }
    previewOverlays_.clear();
    overviewWindows_.clear();
}

// Hides a single label when a switch starts, ahead of the tracker's report. missionControlActive_
// is untouched, so the next updateActiveStates() decides anew. In the overlay branch the map is
// empty and nothing happens.
void MissionControlLabelsManager::hideLabel(qint64 spaceID) {
    auto it = labelWindows_.find(spaceID);
    if (it == labelWindows_.end()) return;
    const auto& spaces = SpaceTracker::shared().allSpaces();
    const auto space = std::find_if(spaces.begin(), spaces.end(), [spaceID](const auto& s) { return s.id == spaceID; });
    if (space == spaces.end()) return;
    if (const auto screen = this->screen(*space)) it->second->hide(*screen);
}

// Windows restyle themselves, but overlays have no such call and take their style during update(),
// hence the extra step for that branch.
void MissionControlLabelsManager::refreshLabelStyles() {
    for (auto* windows : {&labelWindows_, &overviewWindows_})
        for (auto& [id, w] : *windows) w->applyStyle();
    if (overlayBranch()) updateActiveStates();
}

// Renames in place, which spares a rebuild and keeps each window bound to its Space. Windows whose
// Space is no longer listed keep their old text.
void MissionControlLabelsManager::refreshLabelContent() {
    SettingsManager& settings = SettingsManager::shared();
    const auto& spaces = SpaceTracker::shared().allSpaces();
    for (auto* windows : {&labelWindows_, &overviewWindows_})
        for (auto& [id, w] : *windows) {
            const auto space = std::find_if(spaces.begin(), spaces.end(), [id = id](const auto& s) { return s.id == id; });
            if (space == spaces.end()) continue;
            w->setContent(settings.name(id, space->indexOnDisplay), space->indexOnDisplay, settings.icon(id));
        }
    if (overlayBranch()) updateActiveStates();
}

// Only label windows need the explicit layout, as overlays and large labels get their geometry
// with every update. The closing call settles afterwards which labels are shown.
void MissionControlLabelsManager::relayoutLabels() {
    if (!overlayBranch()) {
        const auto& spaces = SpaceTracker::shared().allSpaces();
        for (auto& [id, w] : labelWindows_) {
            const auto space = std::find_if(spaces.begin(), spaces.end(), [id = id](const auto& s) { return s.id == id; });
            if (space == spaces.end()) continue;
            if (const auto screen = this->screen(*space)) w->relayout(*screen);
        }
    }
    updateActiveStates();
}

void MissionControlLabelsManager::applyHideStrategy() {
    if (!enabled_) return;
    WLOG(QStringLiteral("[MCLabels] Rebuilding labels after strategy change → ") +
         rawValue(SettingsManager::shared().mcLabelsHideStrategy()));
    // Emptying the map forces new windows, since rebuildLabels() would only refresh those it still
    // finds there.
    for (auto& [id, w] : labelWindows_) w->orderOut();
    labelWindows_.clear();
    rebuildLabels();
}

// Returns a borrowed pointer, or null if the Space has no label. It must not be kept: a rebuild, a
// screen change or disable() can destroy the window.
SpaceLabelHandle* MissionControlLabelsManager::labelWindow(qint64 spaceID) const {
    auto it = labelWindows_.find(spaceID);
    return it == labelWindows_.end() ? nullptr : it->second.get();
}

// As above, but shorter-lived: the pointer ends with the overview, or earlier when its Space stops
// being current.
SpaceLabelHandle* MissionControlLabelsManager::overviewWindow(qint64 spaceID) const {
    auto it = overviewWindows_.find(spaceID);
    return it == overviewWindows_.end() ? nullptr : it->second.get();
}

// The key is the one screenKey() gives. Null is normal until the screen has first had decorations,
// and again after the overview closes.
MCPreviewOverlayHandle* MissionControlLabelsManager::previewOverlay(const QString& key) const {
    auto it = previewOverlays_.find(key);
    return it == previewOverlays_.end() ? nullptr : it->second.get();
}

}  // namespace wendlow

#include "moc_MissionControlLabelsManager.cpp"
