// The tray panel's content and its controls' actions.

#include "services/sidetray/WindowSideTray.h"
#include "services/sidetray/WindowSideTrayRules.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowusage/WindowUsageTracker.h"

namespace wendlow {

namespace {

// Gives a copy of the first entry with this pid, or nothing when there is no workspace or the
// process is not listed.
std::optional<platform::RunningApp> runningApp(const platform::Platform& platform, qint64 pid) {
    if (!platform.workspace) return std::nullopt;
    for (const platform::RunningApp& a : platform.workspace->runningApplications())
        if (a.pid == pid) return a;
    return std::nullopt;
}

}  // namespace

// Rebuilds the whole layout from trayCards_, the usage data and the stored choices, then replaces
// the panel. Nothing is patched in place, so a caller changes the state first and renders
// afterwards.
void WindowSideTray::renderTray(const platform::ScreenInfo& screen, bool keepScroll) {
    WindowUsageTracker& usage = WindowUsageTracker::shared();
    const bool tracking = usage.isEnabled();
    WindowSideTrayPanelLayout layout;
    layout.tracking = tracking;
    layout.reviewUnused = reviewUnused_;
    layout.unusedHours = usage.unusedHours();
    layout.sortIndex = usageSort_ == QLatin1String("recent") ? 1 : 0;
    // The introduction shows until the stored flag is true; with no defaults store it shows on
    // each render.
    layout.introduction =
        !(platform_.defaults && platform_.defaults->standard().boolValue(introductionKey, false));

    // 1-2. The shown entries and their usage.
    QHash<quint32, WindowUsageTracker::Summary> summaries;
    for (const WindowSideTrayCardEntry& e : trayCards_) {
        const std::optional<WindowUsageTracker::Summary> summary = usage.summary(e.window);
        // The filter counts only while tracking is on. A window without a summary is then left out
        // too, since nothing says it is unused.
        if (tracking && reviewUnused_ && !(summary && summary->unused)) continue;
        if (summary) summaries.insert(e.window.id, *summary);
        layout.entries.append(e);
    }
    const double band = WindowSideTrayRules::cardTextBand(tracking);
    for (const WindowSideTrayCardEntry& e : layout.entries)
        layout.cardHeights.append(WindowSideTrayRules::cardPictureHeight(e.window.frame.size()) + band);

    // 4. The list's distance from the top before the rebuild.
    const double offset = keepScroll && panelShown_ && surfaces_ ? std::max(0.0, surfaces_->trayScrollOffsetFromTop()) : 0;

    layout.frame = WindowSideTrayRules::trayPanelFrame(screen.visibleFrame);
    layout.listTop = WindowSideTrayRules::listTop(tracking, layout.introduction);
    layout.listHeight = WindowSideTrayRules::listHeight(layout.frame.height(), tracking, layout.introduction);

    // 11. Groups.
    const bool recentMode = tracking && usageSort_ == QLatin1String("recent");
    // Gives nothing for a window without a summary or a last use; sortedByRecentUse puts such
    // windows last.
    const auto lastUsed = [&](const TileWindow& w) -> std::optional<QDateTime> {
        const auto it = summaries.constFind(w.id);
        return it == summaries.cend() ? std::nullopt : it->lastUsed;
    };
    // Stays parallel to layout.entries. The card indices in the groups are taken from this list
    // but used on the entries, so neither may be filtered or reordered alone.
    QList<TileWindow> windows;
    for (const WindowSideTrayCardEntry& e : layout.entries) windows.append(e.window);
    if (recentMode) {
        // With no entries there is no group, so no header stands over an empty list.
        if (!windows.isEmpty()) {
            WindowSideTrayGroupLayout group;
            group.title = QStringLiteral("Recently used");
            group.recent = true;
            group.cards = WindowSideTrayRules::sortedByRecentUse(windows, lastUsed);
            layout.groups.append(group);
        }
    } else {
        // byApp and inputs share their indices, which is why each g below can be used on both.
        const auto byApp = WindowSideTrayRules::groupByApp(windows);
        QList<WindowSideTrayRules::GroupInput> inputs;
        for (const auto& [key, members] : byApp) {
            // The first window stands for its whole group. groupByApp creates a group only
            // together with a member, so first() has something to return. If the app is not
            // running or has no name, the bundle ID becomes the title.
            const auto app = runningApp(platform_, windows[members.first()].pid);
            inputs.append({key, app && !app->localizedName.isEmpty() ? app->localizedName : key, std::nullopt});
        }
        for (int g : WindowSideTrayRules::sortedGroups(inputs, false)) {
            WindowSideTrayGroupLayout group;
            group.title = inputs[g].title;
            const qint64 pid = windows[byApp[g].second.first()].pid;
            group.iconPid = runningApp(platform_, pid) ? pid : 0;
            group.cards = byApp[g].second;
            layout.groups.append(group);
        }
    }
    layout.documentHeight =
        WindowSideTrayRules::documentHeight(int(layout.groups.size()), layout.cardHeights, layout.listHeight);
    // Measured before showTrayPanel replaces the old panel. It is 0 without keepScroll or when no
    // panel was shown, so the new list starts at the top.
    layout.scrollOffsetFromTop = offset;

    if (surfaces_) surfaces_->showTrayPanel(layout);
    // showHoverPreview places its panel beside this frame, so the layout kept here must be the one
    // last shown.
    lastPanel_ = layout;
    panelShown_ = true;
    emit stateChanged();
}

// The preview goes first, because the card it belongs to may move or be filtered out. The slot
// hotkeys are updated last, when the new panel is already in place.
void WindowSideTray::refresh() {
    if (!active_) return;
    const std::optional<platform::ScreenInfo> screen = sessionScreen();
    if (!screen) return;
    hideHoverPreview();
    renderTray(*screen, true);
    WindowTilingDragController::shared().updateSlotHotkeys();
}

// The choice is stored even while the tray is closed; refresh then returns early and the next
// render picks it up. An index other than 1 means grouping by app.
void WindowSideTray::usageSortChanged(int index) {
    usageSort_ = index == 1 ? QStringLiteral("recent") : QStringLiteral("app");
    if (platform_.defaults) platform_.defaults->standard().setValue(usageSortKey, usageSort_);
    refresh();
}

// Unlike the sort order, this choice is not written to the defaults here.
void WindowSideTray::unusedFilterChanged(bool on) {
    reviewUnused_ = on;
    refresh();
}

// The flag is written before rendering because renderTray reads it back to decide whether the
// introduction takes up room. It is stored even when the tray is closed.
void WindowSideTray::dismissIntroduction() {
    if (platform_.defaults) platform_.defaults->standard().setValue(introductionKey, true);
    if (!active_) return;
    const std::optional<platform::ScreenInfo> screen = sessionScreen();
    if (!screen) return;
    hideHoverPreview();
    renderTray(*screen, true);
}

void WindowSideTray::finishClicked() { WindowTilingManager::shared().closeGrid(true); }

}  // namespace wendlow
