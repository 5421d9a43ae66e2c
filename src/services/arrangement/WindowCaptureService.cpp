/*
 * Turns the window server's front-to-back list into a saved layout. Usable entries are grouped by
 * process, each process is resolved to its app, and each entry is compared with the app's windows
 * as window control reports them. An entry without a match is still kept, with its server frame
 * and default state. The apps are sorted by name at the end, so the stacking order survives only
 * in the indices stored with each window.
 */
#include "services/arrangement/WindowCaptureService.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace wendlow {

using platform::WindowHandle;

QString description(WindowLayoutError error) {
    switch (error) {
    case WindowLayoutError::accessibilityPermissionMissing:
        return QStringLiteral("The window layout could not be captured because window control is not available on this desktop.");
    case WindowLayoutError::captureFailed:
        return QStringLiteral("No windows could be captured.");
    }
    return {};
}

WindowCaptureService::Result WindowCaptureService::captureLayout() const {
    return captureLayout(platform_.screens ? LayoutDisplay::currentDisplays(*platform_.screens) : QList<LayoutDisplay>());
}

WindowCaptureService::Result WindowCaptureService::captureLayout(const QList<LayoutDisplay>& displays) const {
    platform::WindowControl* control = platform_.windowControl;
    if (!control || !control->isTrusted()) return WindowLayoutError::accessibilityPermissionMissing;

    const qint64 ownPid = platform_.workspace ? platform_.workspace->ownPid() : 0;
    QList<VisibleWindowRecord> records;
    const QList<platform::ServerWindow> list = control->serverWindowList();
    for (qsizetype offset = 0; offset < list.size(); ++offset) {
        const platform::ServerWindow& entry = list[offset];
        if (entry.pid == ownPid || entry.layer != 0) continue;
        // A window of exactly 80 × 60 is too small to be worth restoring.
        if (!(entry.bounds.width() > 80) || !(entry.bounds.height() > 60)) continue;
        // The offset counts skipped entries too, so the numbers may have gaps but still compare
        // across apps.
        records.append({qint64(offset), entry.number, entry.pid, entry.bounds, entry.title});
    }
    if (records.isEmpty()) return WindowLayoutError::captureFailed;

    // Per process, in list order.
    QList<qint64> pids;
    // A QHash has no defined order, so the pids list alone carries the order in which the
    // processes first appear.
    QHash<qint64, QList<VisibleWindowRecord>> groups;
    for (const VisibleWindowRecord& r : std::as_const(records)) {
        if (!groups.contains(r.pid)) pids.append(r.pid);
        groups[r.pid].append(r);
    }

    QList<LayoutApp> apps;
    for (const qint64 pid : std::as_const(pids)) {
        const std::optional<platform::RunningApp> app = control->application(pid);
        if (!app || app->bundleID.isEmpty() || app->bundleID.startsWith(QLatin1String("com.apple.accessibility.")) ||
            app->localizedName.toLower().contains(QLatin1String("authwarn")))
            continue;
        // The app's standard windows (or windows whose kind cannot be read), with their frames.
        struct Candidate {
            WindowHandle handle;
            std::optional<QRectF> frame;
            QString title;
        };
        QList<Candidate> candidates;
        for (const WindowHandle& h : control->windows(pid)) {
            const std::optional<platform::WindowSubrole> subrole = control->subrole(h);
            if (subrole && *subrole != platform::WindowSubrole::Standard) continue;
            // Frame and title are read once per app here, so matching several records needs no
            // further queries for them.
            candidates.append({h, control->frame(h), control->title(h).value_or(QString())});
        }
        const std::optional<WindowHandle> focused = control->focusedWindow(pid);

        QList<VisibleWindowRecord> group = groups.value(pid);
        std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
        LayoutApp layoutApp;
        layoutApp.bundleIdentifier = app->bundleID;
        layoutApp.displayName = app->localizedName.isEmpty() ? app->bundleID : app->localizedName;
        for (qsizetype i = 0; i < group.size(); ++i) {
            const VisibleWindowRecord& r = group[i];
            LayoutWindow window;
            window.isMinimized = false;
            // The frontmost record of an app is always a main candidate; a focused window further
            // back becomes a second one.
            window.isMainCandidate = i == 0;
            for (const Candidate& c : std::as_const(candidates)) {
                if (!c.frame) continue;
                // Titles rule a candidate out only when both are known; otherwise the frame alone
                // decides.
                if (!r.title.isEmpty() && !c.title.isEmpty() && r.title.compare(c.title, Qt::CaseInsensitive) != 0)
                    continue;
                // The four differences are added up: a window 30 pt further right, 20 pt lower and
                // 40 pt wider has distance 90 and matches. The first candidate below 120 is taken,
                // not the nearest.
                const double distance = std::abs(c.frame->x() - r.frame.x()) + std::abs(c.frame->y() - r.frame.y()) +
                                        std::abs(c.frame->width() - r.frame.width()) +
                                        std::abs(c.frame->height() - r.frame.height());
                if (!(distance < 120)) continue;
                // A state that cannot be read counts as not minimized.
                window.isMinimized = control->isMinimized(c.handle) == std::optional(true);
                // The app's focused window is its main one.
                if (focused) window.isMainCandidate = i == 0 || *focused == c.handle;
                break;
            }
            window.display = LayoutDisplay::bestDisplay(r.frame, displays);
            if (window.display) window.normalizedFrame = normalizeFrame(r.frame, window.display->visibleFrame.rect());
            window.title = r.title;
            window.frame = LayoutWindowFrame::from(r.frame);
            // This index counts within the app, while the stacking index below is the position
            // among the windows of all apps.
            window.orderIndex = i;
            window.stackingIndex = r.offset;
            layoutApp.windows.append(window);
        }
        apps.append(layoutApp);
    }
    // Records can exist and still leave no app, when every process was unknown, had no bundle ID
    // or was filtered out above.
    if (apps.isEmpty()) return WindowLayoutError::captureFailed;

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Being stable, the sort keeps apps with equal names in the order of their frontmost windows.
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const LayoutApp& a, const LayoutApp& b) { return collator.compare(a.displayName, b.displayName) < 0; });
    WindowLayout layout;
    layout.version = 1;
    layout.capturedAt = platform_.scheduler ? platform_.scheduler->now() : QDateTime::currentDateTime();
    layout.apps = apps;
    return layout;
}

}  // namespace wendlow
