#include "views/missioncontrol/SpaceLabelWindow.h"

#include "services/core/ScreenCoordinates.h"
#include "services/core/SpaceTracker.h"
#include "services/missioncontrol/SpaceLabelGeometry.h"
#include "services/settings/SettingsManager.h"
#include "views/missioncontrol/MCPreviewOverlayWindow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wendlow {

namespace {

SettingsManager& settings() { return SettingsManager::shared(); }

QRectF bottomLeftFrame(const platform::ScreenInfo& screen) { return ScreenCoordinates::current().toBottomLeft(screen.frame); }

}  // namespace

PanelStyle SpaceLabelWindow::labelStyle(bool overviewLabel, double cornerRadius) {
    PanelStyle style;
    // Where nothing composites, the corners outside the rounded card are cut away.
    style.shapeCornerRadius = cornerRadius;
    // An ordinary kind of window, not a tool panel: window managers count a panel of ours as a
    // dialog of the whole app (xfwm4 holds it above our settings window and puts it on every
    // desktop the settings window is on), where a label stays below our windows on its own desktop.
    style.kind = platform::SurfaceKind::Normal;
    style.level = platform::WindowLevel::Label;
    style.takesFocus = false;
    style.shadow = false;
    style.clickThrough = true;
    // A per-Space label lives on its own Space only; a large overview label on all of them.
    style.allSpaces = overviewLabel;
    return style;
}

SpaceLabelWindow::SpaceLabelWindow(platform::Platform& platform, qint64 spaceID, const QString& name, int index,
                                   const std::optional<QString>& icon, const platform::ScreenInfo& screen,
                                   bool overviewLabel)
    : Panel(platform, labelStyle(overviewLabel, SpaceLabelGeometry::cornerRadius(bottomLeftFrame(screen).height()))),
      platform_(platform),
      spaceID_(spaceID),
      overviewLabel_(overviewLabel),
      // The strategy is read only here: a label keeps the one it was made under.
      strategy_(settings().mcLabelsHideStrategy()),
      contentName_(name),
      contentIndex_(index),
      contentIcon_(icon) {
    // A see-through window needs a visual with alpha, which only a compositor draws; without
    // one the label is an opaque window over black, which shows the same pixels (the clear
    // corners are cut away), and xfwm4 is spared 32-bit windows it was seen to fail on.
    if (platform.capabilities && platform.capabilities->hasCompositor()) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QStringLiteral("Wendlow Space Label"));
    const QRectF s = bottomLeftFrame(screen);
    fontSize_ = SpaceLabelGeometry::fontSize(s.height(), settings().mcLabelsFontScale());
    cornerRadius_ = SpaceLabelGeometry::cornerRadius(s.height());
    insetScale_ = settings().mcLabelsFontScale();
    frame_ = QRectF(s.center().x() - 1, s.center().y() - 1, 1, 1);
    placeWindow();
    applyContent();
}

qint64 SpaceLabelWindow::windowNumber() const {
    return qint64(const_cast<SpaceLabelWindow*>(this)->winId());
}

void SpaceLabelWindow::setContent(const QString& name, int index, const std::optional<QString>& icon) {
    contentName_ = name;
    contentIndex_ = index;
    contentIcon_ = icon;
    applyContent();
}

void SpaceLabelWindow::applyContent() {
    const SettingsManager& s = settings();
    const std::optional<int> shownIndex = s.mcLabelsShowIndex() ? std::optional(contentIndex_) : std::nullopt;
    const QFont font = boldLabelFont(fontSize_);
    text_ = LabelText::build(contentName_, shownIndex, contentIcon_, s.mcLabelsIconStyle(), font, font, textColor_);
    update();
}

void SpaceLabelWindow::applyStyle() {
    SettingsManager& s = settings();
    QColor bg, fg;
    if (s.mcLabelsUseSpaceColor()) {
        int index = 1;
        for (const auto& space : SpaceTracker::shared().allSpaces())
            if (space.id == spaceID_) index = space.indexOnDisplay;
        bg = labelColor(s.color(spaceID_, index).color(), s.mcLabelsBgOpacity());
        fg = Qt::white;
    } else {
        bg = labelColor(s.mcLabelsBgColor(), s.mcLabelsBgOpacity());
        fg = labelColor(s.mcLabelsFontColor(), s.mcLabelsFontColor().a);
    }
    if (bg != background_) background_ = bg;
    if (fg != textColor_) textColor_ = fg;
    applyContent();
}

void SpaceLabelWindow::applyScreenMetrics(const platform::ScreenInfo& screen) {
    const double h = bottomLeftFrame(screen).height();
    fontSize_ = SpaceLabelGeometry::fontSize(h, settings().mcLabelsFontScale());
    insetScale_ = settings().mcLabelsFontScale();
    applyContent();
    cornerRadius_ = SpaceLabelGeometry::cornerRadius(h);
}

QRectF SpaceLabelWindow::labelFrame(const platform::ScreenInfo& screen, const std::optional<QRectF>& rect,
                                    std::optional<bool> fullScreen, std::optional<MCLabelPosition> position) const {
    const SettingsManager& s = settings();
    const QRectF frame = bottomLeftFrame(screen);
    const double f = SpaceLabelGeometry::fontSize(frame.height(), s.mcLabelsFontScale());
    const QFont font = boldLabelFont(f);
    const std::optional<int> shownIndex = s.mcLabelsShowIndex() ? std::optional(contentIndex_) : std::nullopt;
    const double textWidth =
        LabelText::build(contentName_, shownIndex, contentIcon_, s.mcLabelsIconStyle(), font, font, Qt::white).width();
    return SpaceLabelGeometry::labelFrame(frame, rect, fullScreen.value_or(s.mcLabelsFullScreen()),
                                          position.value_or(s.mcLabelsPosition()), textWidth, s.mcLabelsFontScale());
}

void SpaceLabelWindow::setFrame(const QRectF& bottomLeft, bool redisplay) {
    frame_ = bottomLeft;
    placeWindow();
    if (redisplay) update();
}

void SpaceLabelWindow::placeWindow() {
    const QRect g = ScreenCoordinates::current().toTopLeft(frame_).toAlignedRect();
    if (geometry() != g) setGeometry(g);
    // A hidden label is withdrawn and mapped again in place (on its own Space) when it shows.
    // Kept mapped at no opacity it would still be there: a black box or a shadow band under a
    // compositor that does not apply the client's opacity to the frame, a window the window
    // manager frames and stacks at rest, and where nothing composites a visible one.
    movedAway_ = alpha_ <= 0 || frame_.width() <= 1;
    if (movedAway_ && QWidget::isVisible()) Panel::orderOut();
    else if (!movedAway_ && orderedIn_ && !QWidget::isVisible()) orderFrontRegardless();
}

void SpaceLabelWindow::setAlpha(double alpha) {
    alpha_ = alpha;
    setWindowOpacity(alpha);
    placeWindow();
}

void SpaceLabelWindow::relayout(const platform::ScreenInfo& screen) {
    setFrame(labelFrame(screen), true);
    applyScreenMetrics(screen);
    hasLaidOutFrame_ = true;
}

void SpaceLabelWindow::layOutIfNeeded(const platform::ScreenInfo& screen) {
    if (hasLaidOutFrame_) return;
    setFrame(labelFrame(screen), false);
    hasLaidOutFrame_ = true;
}

void SpaceLabelWindow::hide(const platform::ScreenInfo& screen) {
    if (overviewLabel_) {
        if (QWidget::isVisible()) orderOut();
        return;
    }
    switch (strategy_) {
    case MCLabelsHideStrategy::legacy: {
        contentHidden_ = true;
        const QRectF s = bottomLeftFrame(screen);
        setFrame(QRectF(s.center().x(), s.center().y(), 1, 1), false);
        break;
    }
    case MCLabelsHideStrategy::hiddenProp:
        layOutIfNeeded(screen);
        setAlpha(0);
        contentHidden_ = true;
        break;
    case MCLabelsHideStrategy::stable:
        layOutIfNeeded(screen);
        setAlpha(0);
        break;
    }
    update();
}

void SpaceLabelWindow::show(const platform::ScreenInfo& screen) {
    if (overviewLabel_) return;
    switch (strategy_) {
    case MCLabelsHideStrategy::legacy:
        contentHidden_ = false;
        applyStyle();
        setFrame(labelFrame(screen), true);
        hasLaidOutFrame_ = true;
        setAlpha(1);
        break;
    case MCLabelsHideStrategy::hiddenProp:
        if (!hasLaidOutFrame_) {
            setFrame(labelFrame(screen), true);
            hasLaidOutFrame_ = true;
        }
        applyStyle();
        setAlpha(1);
        contentHidden_ = false;
        break;
    case MCLabelsHideStrategy::stable:
        if (!hasLaidOutFrame_) {
            setFrame(labelFrame(screen), true);
            hasLaidOutFrame_ = true;
        }
        applyStyle();
        setAlpha(1);
        break;
    }
    update();
}

void SpaceLabelWindow::showAsOverview(const platform::ScreenInfo& screen, const QRectF& area) {
    const QRectF frame = labelFrame(screen, area, false, MCLabelPosition::bottom);
    if (frame != frame_) setFrame(frame, false);
    const double h = bottomLeftFrame(screen).height();
    const double size = SpaceLabelGeometry::fontSize(h, settings().mcLabelsFontScale());
    if (size != fontSize_) fontSize_ = size;
    insetScale_ = settings().mcLabelsFontScale();
    cornerRadius_ = SpaceLabelGeometry::cornerRadius(h);
    contentHidden_ = false;
    orderedIn_ = true;
    setAlpha(1);
    applyStyle();
    if (!QWidget::isVisible()) orderFrontRegardless();
}

void SpaceLabelWindow::orderBack() {
    orderedIn_ = true;
    // A withdrawn label still needs its window to be bound to its Space.
    if (movedAway_) {
        winId();
        return;
    }
    if (!QWidget::isVisible()) QWidget::show();
    lower();
}

void SpaceLabelWindow::orderOut() {
    orderedIn_ = false;
    Panel::orderOut();
}

void SpaceLabelWindow::paintEvent(QPaintEvent*) {
    if (contentHidden_ || frame_.width() <= 1) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // Where nothing composites the window's own pixels show: the corners take the background.
    const double radius = std::min(cornerRadius_, std::min(r.width(), r.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, background_);
    const double inset = SpaceLabelGeometry::horizontalInset(insetScale_);
    text_.draw(p, r.adjusted(inset, 0, -inset, 0));
}

std::unique_ptr<SpaceLabelHandle> MissionControlLabelViews::makeLabel(qint64 spaceID, const QString& name, int index,
                                                                      const std::optional<QString>& icon,
                                                                      const platform::ScreenInfo& screen,
                                                                      bool overviewLabel) {
    return std::make_unique<SpaceLabelWindow>(platform_, spaceID, name, index, icon, screen, overviewLabel);
}

std::unique_ptr<MCPreviewOverlayHandle> MissionControlLabelViews::makeOverlay() {
    return std::make_unique<MCPreviewOverlayWindow>(platform_);
}

}  // namespace wendlow

#include "moc_SpaceLabelWindow.cpp"
