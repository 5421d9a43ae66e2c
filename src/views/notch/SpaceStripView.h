#pragma once

#include "views/notch/SpaceStripModel.h"

#include <QPixmap>
#include <QWidget>

namespace wendlow {

// What the two strip views share: the model, the pointer's hover area and cell clicks.
class SpaceStripView : public QWidget {
    Q_OBJECT
public:
    SpaceStripModel& model() { return *model_; }
    // Where each listed Space's cell lies now; empty while the cells are hidden.
    virtual QList<QPair<qint64, QRectF>> cellRects() const = 0;
    // Whether a point of the view reacts to hovering.
    virtual bool inHoverArea(const QPointF& point) const = 0;
    // The pointer is at `point` of the view, none: outside it.
    void pointerAt(std::optional<QPointF> point);

protected:
    SpaceStripView(SpaceStripModel* model, QWidget* parent);
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    SpaceStripModel* model_;
    bool inside_ = false;
    std::optional<qint64> cellUnderPointer_;
};

// The notch strip: invisible at rest over the camera notch; an outline grown from it with
// the notch display's Spaces when hovered or during a drag.
class NotchSpaceContentView final : public SpaceStripView {
    Q_OBJECT
public:
    NotchSpaceContentView(platform::Platform& platform, QWidget* parent = nullptr);
    QList<QPair<qint64, QRectF>> cellRects() const override;
    bool inHoverArea(const QPointF& point) const override;
    QRectF notchRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The top-bar strip: a thin pill at the top centre of a screen that opens into a card of
// that screen's Spaces.
class TopBarSpaceContentView final : public SpaceStripView {
    Q_OBJECT
public:
    static constexpr double pillWidth = 40;
    static constexpr double pillHeight = 4;
    static constexpr double pillRadius = 2;
    static constexpr double cardRadius = 12;

    TopBarSpaceContentView(platform::Platform& platform, std::optional<quint32> displayID, double screenWidth,
                           double topOffset, QWidget* parent = nullptr);
    QList<QPair<qint64, QRectF>> cellRects() const override;
    bool inHoverArea(const QPointF& point) const override;
    QRectF pillArea() const;
    QRectF cardRect() const;
    // The pill drawn at rest, in the middle of its area.
    QRectF pillRect() const;
    // The parts of the view that draw anything, for desktops that cannot show transparency.
    QRegion opaqueRegion() const;
    // The faint band along the top edge above the pill that keeps the pointer pushed against
    // the screen's top on the strip.
    QRectF edgeBand() const;
    // Where nothing is see-through: what lay under the pill's area when the strip came, drawn
    // under the band and the pill so they read as the faint edge and pill they are, not as
    // black (a null picture: they are drawn translucent).
    void setPillBackdrop(const QPixmap& backdrop);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double topOffset_;
    QPixmap pillBackdrop_;
};

}  // namespace wendlow
