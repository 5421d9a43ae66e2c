// The enlarged picture of the hovered tray card.

#include "services/core/Log.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/sidetray/WindowSideTrayRules.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowusage/WindowUsageTracker.h"

namespace wendlow {

// The guards run before the old preview is hidden, so a call refused for a closed tray, a hidden
// panel or a lost screen leaves the current preview as it was. The layout depends on
// lastPanel_.frame, which renderTray fills in, so the panel must have been rendered first.
void WindowSideTray::showHoverPreview(const TileWindow& record, const QImage& picture, const QRectF& from) {
    if (!active_ || !panelShown_) return;
    const std::optional<platform::ScreenInfo> screen = sessionScreen();
    if (!screen) return;
    hideHoverPreview();
    const bool reduceMotion = platform_.appearance && platform_.appearance->reduceMotion();
    const std::optional<WindowGridLayout> layout = WindowTilingManager::shared().openGridLayout();
    const int cells = layout ? int(layout->cells.size()) : 0;
    // The picture is shown at the window's size in points.
    const QSizeF points = record.frame.size().isEmpty() ? QSizeF(picture.size()) : record.frame.size();
    // The picture's width in pixels goes in next to its size in points: the points give the
    // aspect, the pixels limit how far the picture may be enlarged.
    const WindowSideTrayRules::HoverPreview geometry = WindowSideTrayRules::hoverPreview(
        screen->visibleFrame, lastPanel_.frame, points, picture.width(), screen->scale, reduceMotion, cells, from);

    // These defaults stay when no running process has the window's pid: the subtitle then starts
    // with "Window" and the icon pid is 0. A process with an empty name still supplies its icon.
    QString appName = QStringLiteral("Window");
    qint64 iconPid = 0;
    if (platform_.workspace)
        for (const platform::RunningApp& a : platform_.workspace->runningApplications())
            if (a.pid == record.pid) {
                if (!a.localizedName.isEmpty()) appName = a.localizedName;
                iconPid = a.pid;
            }
    QString subtitle = appName;
    // A window without a usage summary gets the app name alone.
    if (const auto summary = WindowUsageTracker::shared().summary(record)) {
        const QDateTime now = platform_.scheduler ? platform_.scheduler->now() : QDateTime::currentDateTime();
        subtitle += QStringLiteral(" · ") + summary->lastUsedText(now) + QStringLiteral(" · ") + summary->todayText();
    }

    WindowSideTrayHoverContent content;
    content.window = record;
    content.picture = picture;
    content.title = record.title;
    content.subtitle = subtitle;
    content.iconPid = iconPid;
    content.cardSize = geometry.cardSize;
    content.panel = geometry.panel;
    content.margin = geometry.margin;
    content.slotCount = geometry.slotCount;
    content.tilt = !reduceMotion;
    // At least 3 pixels per point: a screen scale of 1 or 2 gives 3, a scale of 3 gives 4.5.
    content.renderScale = std::max(screen->scale * 1.5, 3.0);
    if (surfaces_) surfaces_->showHoverPreview(content);
    // Recorded even when there are no surfaces, so hiding and showing again follow the same path
    // with or without views.
    hoverShown_ = true;
    hoverWindowID_ = record.id;
    hoverContent_ = HoverContent{record, picture, from};
}

// With an ID, only the preview of that window is taken down, so closing one window leaves the
// preview of another alone. Without an ID, whatever is shown goes.
void WindowSideTray::hideHoverPreview(std::optional<quint32> windowID) {
    if (windowID && (!hoverWindowID_ || *hoverWindowID_ != *windowID)) return;
    if (hoverShown_ && surfaces_) surfaces_->hideHoverPreview();
    hoverShown_ = false;
    hoverWindowID_.reset();
    hoverContent_.reset();
}

// Runs the full layout again from the remembered input, so a changed screen, grid or motion
// setting is taken into account.
void WindowSideTray::reshowHoverPreview() {
    if (!hoverContent_) return;
    // A copy is needed: showHoverPreview takes references and resets hoverContent_ through
    // hideHoverPreview before it has finished reading them.
    const HoverContent c = *hoverContent_;
    showHoverPreview(c.record, c.image, c.frame);
}

// Takes a sharper picture on the capture queue and hands it back through the scheduler. An empty
// image means there is none. The early refusals call done before this method returns, so the
// caller must be ready for that.
void WindowSideTray::detailedHoverImage(const TileWindow& record, std::function<void(QImage)> done) {
    // Where nothing composites, a window under the backdrop cannot be read: the server keeps
    // no picture of what is covered. The card's own picture, taken before, is shown instead.
    const bool composited = platform_.capabilities && platform_.capabilities->hasCompositor();
    if (!active_ || !composited || !captureSources_.contains(record.id) || !platform_.screenCapture || !captureQueue_) {
        done({});
        return;
    }
    // Kept to tell, once the capture is back, whether the tray is still in the same session.
    const QUuid session = session_;
    const QSizeF size = record.frame.size();
    if (size.width() <= 0 || size.height() <= 0) {
        done({});
        return;
    }
    platform::ScreenCapture* shooter = platform_.screenCapture;
    double scale = std::max(shooter->windowPixelScale(record.id), 1.0);
    const double nativeScale = scale;
    // Keeps the window's own pixel scale unless the picture would pass 4096 × 3072. A 2000 × 1000
    // window at scale 3 gets min(3, 2.048, 3.072) = 2.048, so 4096 × 2048 pixels. The empty sizes
    // refused above would divide by zero here.
    scale = std::min({scale, 4096 / size.width(), 3072 / size.height()});
    const QSize pixels(std::max(int(std::round(size.width() * scale)), 1), std::max(int(std::round(size.height() * scale)), 1));
    const quint32 id = record.id;
    // The lambda is mutable so that done can be moved on into the second one.
    captureQueue_->post([this, shooter, id, pixels, session, nativeScale, done = std::move(done)]() mutable {
        QImage image = shooter->windowPictureAvailable(id) ? shooter->windowImage(id, pixels) : QImage();
        // The tray's state is compared in this second step, not on the capture queue.
        platform_.scheduler->post(
            [this, image = std::move(image), id, session, nativeScale, done = std::move(done)] {
                if (image.isNull()) {
                    WLOG(QStringLiteral("[WindowSideTray] hover capture failed id=%1").arg(id));
                    done({});
                    return;
                }
                // A picture that arrives after the tray closed or began another session is
                // dropped, and done still hears of it.
                if (!active_ || session_ != session) {
                    done({});
                    return;
                }
                WLOG(QStringLiteral("[WindowSideTray] hover detail id=%1 pixels=%2x%3 nativeScale=%4")
                         .arg(id)
                         .arg(image.width())
                         .arg(image.height())
                         .arg(nativeScale));
                done(image);
            },
            this);
    });
}

}  // namespace wendlow
