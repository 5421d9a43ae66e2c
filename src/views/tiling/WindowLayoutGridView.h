#pragma once

#include "services/windowlayout/GridPanelFactory.h"
#include "services/windowlayout/GridStyle.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QPainter;

namespace wendlow {

class WindowLayoutGridView;

// The grid view's two transparent drawing layers: the cells, and what belongs to dropping
// (spots, hints, the swap marker and the badges). Neither ever takes a mouse event.
class WindowGridInkView : public QWidget {
    Q_OBJECT
public:
    explicit WindowGridInkView(WindowLayoutGridView* owner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<WindowLayoutGridView> owner_;
};

class WindowGridTargetInkView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double inkOpacity READ inkOpacity WRITE setInkOpacity)
public:
    explicit WindowGridTargetInkView(WindowLayoutGridView* owner);
    double inkOpacity() const { return opacity_; }
    void setInkOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<WindowLayoutGridView> owner_;
    double opacity_ = 0;
};

// One badge's hover spring: its scale on the way from 0.84 back to full size.
class WindowGridBadgeSpring : public QObject {
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE setScale)
public:
    WindowGridBadgeSpring(WindowLayoutGridView* view, int index);
    // Shrinks the badge to 0.84 and lets it spring back (mass 0.8, stiffness 250, damping 15,
    // cut off after 0.5 s at most).
    void start();
    double scale() const { return scale_; }
    void setScale(double scale);

private:
    WindowLayoutGridView* view_;
    int index_;
    double scale_ = 1;
};

// The content of a grid panel: the cells of one layout over a screen's work area in the grid
// style, with numbered badges, drop spots, drop hints and the swap marker. The hover state
// lives in the panel surface that drives it; the view reads it when it draws.
class WindowLayoutGridView : public QWidget {
    Q_OBJECT
    // The badges' glide from where they leaned to where they lean now: 0 … 1.
    Q_PROPERTY(double leanProgress READ leanProgress WRITE setLeanProgress)
public:
    // `state` is the surface holding the layout and the hover state; `style` gives the current
    // grid style and `dropAnywhereInCell` the setting, each read at every use.
    WindowLayoutGridView(const GridPanelSurface& state, std::function<GridStyle()> style,
                         std::function<bool()> dropAnywhereInCell, QWidget* parent = nullptr);

    WindowGridInkView* ink() const { return ink_; }
    WindowGridTargetInkView* targetInk() const { return targetInk_; }

    // The ink and the target ink are drawn again.
    void redrawInk();
    void redrawTargets();
    // Fades the drop decorations in or out over 0.18 s, at once with `reduceMotion`.
    void fadeTargets(bool visible, bool reduceMotion);
    // The badges lean towards the pointer (view coordinates; none: they glide home), gliding
    // there in 0.1 s; a newly hovered badge springs from 0.84 to full size. With
    // `reduceMotion` they neither lean nor spring.
    void pointerMoved(std::optional<QPointF> pointer, bool hoveredChanged, bool reduceMotion);
    // Drops the badges' geometry, so the next drawing places them anew (a new style).
    void refreshBadges();

    void drawGrid(QPainter& painter) const;
    void drawTargets(QPainter& painter) const;

    // A cell's frame in the view and its inner rectangle.
    QRectF cellRect(int index) const;
    QRectF innerRect(int index) const;
    // Where badge `index` is drawn now (its square, moved by the lean and scaled by its spring).
    QRectF badgeRect(int index) const;
    // A badge's spring scale now (1 at rest).
    double badgeScale(int index) const;

    double leanProgress() const { return leanProgress_; }
    void setLeanProgress(double progress);
    // A badge's look changed: its area of the target ink is drawn again.
    void redrawBadges();

    // The hint of a cell: "Drop to swap", "Click to pick or drag a window", "Drop or press "
    // with the cell's key (1…9, 0), else "Drop here".
    static QString cellLabelText(int index, bool swapTarget, bool idlePick);
    // The box the hint goes in below the centre of the inner rectangle `inner`; none when the
    // cell is too small for it.
    static std::optional<QRectF> cellLabelBox(const QRectF& inner, bool idlePick);
    // The dark backing of a cell's hint, as it is drawn round its text; none when the cell is too
    // small for a hint.
    static std::optional<QRectF> cellLabelInk(int index, bool swapTarget, bool idlePick, const QRectF& inner);
    // What a cell's drop targets draw over its fill: the badge with its shadow and the hint's
    // backing. Where nothing composites, the panel is cut to these: painted on black, the fill
    // round them would show as a dark plate.
    QRegion targetsShape(int index) const;
    // Draws a cell's hint (also the side tray's slots, with both flags off).
    static void drawCellLabel(QPainter& painter, int index, bool swapTarget, bool idlePick, const QRectF& inner);
    // A cell as its button is named, by where it lies and how much it covers ("Left half",
    // "Top right quarter", "Middle third", "Left 70%").
    static QString cellPlaceName(const QRectF& unitCell);

    // The cells as buttons for the keyboard and assistive tools, one per cell over its inner
    // rectangle, named by their place: Tab walks them, Space or Return presses one, which
    // runs `onPressCell` with its index. They take no mouse event. Made anew for the layout
    // shown; the keyboard stays on the same place.
    std::function<void(int index)> onPressCell;
    void syncCellButtons();
    const QList<QAbstractButton*>& cellButtons() const { return cellButtons_; }

    // The swap symbol on a dark disc centred on `center`.
    static void drawSwapMarker(QPainter& painter, QPointF center);
    // The base alpha of a drop spot and its bonus when hovered.
    static double spotAlpha(const GridStyle& style, bool hovered);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const GridPanelSurface& state_;
    std::function<GridStyle()> style_;
    std::function<bool()> dropAnywhereInCell_;
    WindowGridInkView* ink_ = nullptr;
    WindowGridTargetInkView* targetInk_ = nullptr;
    QPointF leanOf(int index) const;

    QList<QPointF> leanFrom_, leanTo_;  // per badge
    double leanProgress_ = 1;
    QList<QRectF> drawnBadges_;  // where the badges were last drawn, to redraw only them
    QList<WindowGridBadgeSpring*> springs_;  // per badge, made on its first hover
    QList<QAbstractButton*> cellButtons_;
};

}  // namespace wendlow
