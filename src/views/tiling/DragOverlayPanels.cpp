/*
 * Builds the surfaces shown while a window is dragged and placed, and hands each to its caller as
 * an owned interface. A surface pairs one panel with the one view filling it; callers move, show
 * and hide that pair rather than build a new one. The preview and the guide ask about the
 * compositor each time they are shown, since it decides whether they fade, take a cut-out shape or
 * stay away. The indicator and the mask are shown the same way in both cases. The panels share one
 * base style and differ in level, shadow and corner shape.
 */
#include "views/tiling/DragOverlayPanels.h"

#include "platform/ShapeRegion.h"
#include "views/common/Motion.h"
#include "views/common/Panel.h"
#include "views/common/ScreenPixels.h"
#include "views/common/VisualEffectView.h"
#include "views/tiling/WindowDragGuideView.h"
#include "views/tiling/WindowPlacementProgressView.h"
#include "views/tiling/WindowTilePreviewView.h"

#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

namespace {

// Missing capabilities count as no compositor, so callers then take the opaque path. The answer is
// not cached, so it can differ from one call to the next.
bool composited(const platform::Platform& platform) {
    return platform.capabilities && platform.capabilities->hasCompositor();
}

// A panel whose whole content is one view.
template <typename View>
struct OverlayPanel {
    OverlayPanel(platform::Platform& platform, const PanelStyle& style, View* content) : panel(new Panel(platform, style)) {
        panel->setAttribute(Qt::WA_TranslucentBackground);
        view = content;
        // The panel becomes the view's parent, so deleting the panel deletes the view too; the
        // view needs no delete of its own.
        view->setParent(panel);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
    }
    ~OverlayPanel() { delete panel.data(); }
    // Becomes null if the panel is destroyed elsewhere, which makes the destructor's delete
    // harmless and lets the surfaces test it in isVisible and hide.
    QPointer<Panel> panel;
    View* view = nullptr;
};

class PreviewPanel final : public DropPreviewSurface {
public:
    PreviewPanel(platform::Platform& platform, const QString& hint)
        : platform_(platform), p_(platform, DragOverlayPanels::overlayStyle(DragOverlayPanels::kPreviewLevel), new WindowTilePreviewView(hint)) {
        p_.panel->resize(320, 200);
    }
    bool isVisible() const override { return p_.panel && p_.panel->isVisible(); }
    void hide() override {
        // Stopped before the panel goes away, or the running glide would keep changing the
        // geometry of a hidden panel.
        if (glide_) glide_->stop();
        if (p_.panel) p_.panel->orderOut();
    }
    void setTitle(const QString& title) override {
        p_.view->setTitle(title);
        // The cut-out includes the badge's frame, so it is worked out again once the view has the
        // new title.
        shape();
    }
    void moveTo(const QRectF& frame, bool reduceMotion) override {
        Panel& panel = *p_.panel;
        const QRect target = onItsScreen(frame);
        if (glide_) glide_->stop();
        if (reduceMotion || !composited(platform_)) {
            panel.setGeometry(target);
            panel.fadeTo(1, MotionCurve::timed(CubicBezier::easeOut(), 0));
            // Must follow setGeometry: the ring is built from the panel's current size.
            shape();
            panel.orderFrontRegardless();
            return;
        }
        const bool wasHidden = !panel.isVisible();
        if (wasHidden) {
            // A new preview grows into place from slightly inside its frame.
            const double k = std::min(0.025 * std::min(frame.width(), frame.height()), 12.0);
            // The inset is 2.5% of the shorter side, at most 12. A 400 × 300 frame starts 7.5
            // inside on each side; from a shorter side of 480 the cap holds, so 800 × 600 gives 12
            // rather than 15. A preview already visible skips this and glides on to the new
            // target.
            panel.setGeometry(frame.adjusted(k, k, -k, -k).toAlignedRect());
            panel.fadeTo(0, MotionCurve::timed(CubicBezier::easeOut(), 0));
        }
        panel.orderFrontRegardless();
        const MotionCurve curve = MotionCurve::timed(CubicBezier::easeOut(), wasHidden ? 0.2 : 0.16);
        // Kept so that the next moveTo or hide can stop it; two glides at once would both write
        // the geometry.
        glide_ = Motion::animate(&panel, "geometry", target, curve);
        panel.fadeTo(1, curve);
    }

private:
    // Whole on the screen of the zone, in that screen's device pixels too.
    QRect onItsScreen(const QRectF& frame) const {
        // The frame's centre picks the screen, so a frame touching two screens is aligned to just
        // one. With no match, or no screen list, it is rounded outwards to whole units.
        if (platform_.screens)
            for (const platform::ScreenInfo& s : platform_.screens->screens())
                if (s.contains(frame.center())) return alignedOnScreen(frame, s);
        return frame.toAlignedRect();
    }
    // Without a compositor the tint would show black: keep only the frame line and the badge.
    void shape() {
        Panel& panel = *p_.panel;
        if (composited(platform_)) {
            panel.clearMask();
            return;
        }
        const QRectF r = QRectF(QPointF(0, 0), QSizeF(panel.size()));
        QPainterPath ring;
        ring.addRoundedRect(r, 16, 16);
        QPainterPath hole;
        hole.addRoundedRect(r.adjusted(3, 3, -3, -3), 14, 14);
        QPainterPath badge;
        badge.addRoundedRect(p_.view->badgeFrame(), 12, 12);
        const QPainterPath visible = ring.subtracted(hole).united(badge);
        panel.setMask(platform::shapeRegion(visible));
    }

    platform::Platform& platform_;
    OverlayPanel<WindowTilePreviewView> p_;
    QPointer<MotionAnimation> glide_;
};

class GuidePanel final : public DropGuideSurface {
public:
    explicit GuidePanel(platform::Platform& platform)
        : platform_(platform), p_(platform, DragOverlayPanels::overlayStyle(DragOverlayPanels::kGuideLevel), new WindowDragGuideView) {}
    bool isVisible() const override { return p_.panel && p_.panel->isVisible(); }
    void hide() override {
        if (p_.panel) p_.panel->orderOut();
    }
    void place(const QRectF& workArea) override {
        // Compares rounded rectangles, so a work area that rounds to the current geometry causes
        // no needless resize.
        if (p_.panel->geometry() != workArea.toAlignedRect()) p_.panel->setGeometry(workArea.toAlignedRect());
    }
    void update(QPointF pointer, std::optional<WindowTile> selected, bool wideColumns) override {
        p_.view->update(pointer, selected, wideColumns);
    }
    void show(bool reduceMotion) override {
        // A faint outline over a whole screen needs translucency; without it the guide stays away.
        if (!composited(platform_)) return;
        Panel& panel = *p_.panel;
        // Opacity is set before the panel comes to the front, so it does not flash at its old
        // value. Under reduce motion it is already 1 here, and the fade below has nothing left to
        // change.
        panel.fadeTo(reduceMotion ? 1 : 0, MotionCurve::timed(CubicBezier::easeOut(), 0));
        panel.orderFrontRegardless();
        panel.fadeTo(1, MotionCurve::timed(CubicBezier::easeInOut(), 0.14));
    }

private:
    platform::Platform& platform_;
    OverlayPanel<WindowDragGuideView> p_;
};

class IndicatorPanel final : public PlacementIndicatorSurface {
public:
    explicit IndicatorPanel(platform::Platform& platform)
        : p_(platform,
             [] {
                 PanelStyle style = DragOverlayPanels::overlayStyle(DragOverlayPanels::kIndicatorLevel, true);
                 style.shapeCornerRadius = 14;
                 return style;
             }(),
             new WindowPlacementProgressView) {
        p_.panel->resize(WindowPlacementProgressView::kWidth, WindowPlacementProgressView::kHeight);
    }
    bool isVisible() const override { return p_.panel && p_.panel->isVisible(); }
    void hide() override {
        // The spinner runs only between show and hide, so it does not keep animating out of sight.
        p_.view->stopSpinner();
        if (p_.panel) p_.panel->orderOut();
    }
    void show(const QString& text, const QString& accessibleName, const QRectF& over) override {
        const QPointF c = over.center();
        // The top left corner goes 62 left of and 35 above the centre of the given area, rounded
        // to the nearest unit: a centre of (500, 300) gives (438, 265). The panel is centred as
        // long as these offsets are half of kWidth and kHeight, so change them together.
        p_.panel->setGeometry(QRect(int(std::lround(c.x() - 62)), int(std::lround(c.y() - 35)),
                                    WindowPlacementProgressView::kWidth, WindowPlacementProgressView::kHeight));
        p_.view->setText(text);
        p_.view->setAccessibleName(accessibleName);
        p_.view->startSpinner();
        p_.panel->orderFrontRegardless();
    }

private:
    OverlayPanel<WindowPlacementProgressView> p_;
};

class MaskPanel final : public ArrangementMaskSurface {
public:
    explicit MaskPanel(platform::Platform& platform)
        : p_(platform, DragOverlayPanels::overlayStyle(DragOverlayPanels::kMaskLevel),
             [] {
                 auto* fill = new VisualEffectView(VisualEffectView::Material::HudWindow,
                                                   VisualEffectView::BlendingMode::BehindWindow);
                 // Square corners let the fill reach the corners of the frame it has to cover.
                 fill->setCornerRadius(0);
                 return fill;
             }()) {}
    bool isVisible() const override { return p_.panel && p_.panel->isVisible(); }
    void hide() override {
        if (p_.panel) p_.panel->orderOut();
    }
    void show(const QRectF& frame) override {
        // Rounds outwards, so a fractional frame is still covered to its edges: 0.5 to 100.5
        // becomes 0 to 101.
        p_.panel->setGeometry(frame.toAlignedRect());
        p_.panel->orderFrontRegardless();
    }

private:
    OverlayPanel<VisualEffectView> p_;
};

}  // namespace

PanelStyle DragOverlayPanels::overlayStyle(int level, bool shadow) {
    PanelStyle style;
    style.kind = platform::SurfaceKind::Overlay;
    style.level = level;
    style.takesFocus = false;
    style.shadow = shadow;
    style.outsideWindowManager = true;
    style.allSpaces = true;
    style.clickThrough = true;
    return style;
}

// The platform is held by reference and passed on to each surface. The preview and the guide keep
// that reference, so the platform must outlive them; they hold nothing of this factory itself.
DragOverlayPanels::DragOverlayPanels(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

std::unique_ptr<DropPreviewSurface> DragOverlayPanels::makePreview(const QString& hint) {
    return std::make_unique<PreviewPanel>(platform_, hint);
}

std::unique_ptr<DropGuideSurface> DragOverlayPanels::makeGuide() { return std::make_unique<GuidePanel>(platform_); }

std::unique_ptr<PlacementIndicatorSurface> DragOverlayPanels::makePlacementIndicator() {
    return std::make_unique<IndicatorPanel>(platform_);
}

std::unique_ptr<ArrangementMaskSurface> DragOverlayPanels::makeArrangementMask() {
    return std::make_unique<MaskPanel>(platform_);
}

}  // namespace wendlow

#include "moc_DragOverlayPanels.cpp"
