#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

namespace wendlow::platform {

// Where the desktop's device pixels (window frames, work areas, the pointer, monitors as the
// X server reports them) meet the logical coordinates every interface above the backend and
// Qt's widget geometry use. Each monitor keeps its top-left corner in both; inside it, logical
// lengths are device lengths divided by its scale, as Qt maps them. Between monitors of
// different scales logical space has gaps; a point in one belongs to the nearest monitor.
// A plain value, safe to copy to any thread; without monitors it maps one to one.
class ScreenScaling {
public:
    struct Area {
        QRect device;       // the monitor in device pixels
        double factor = 1;  // device pixels per logical pixel
    };

    ScreenScaling() = default;
    explicit ScreenScaling(QList<Area> areas);

    const QList<Area>& areas() const { return areas_; }
    bool isIdentity() const;

    QPointF toLogical(const QPointF& device) const;
    QPointF toDevice(const QPointF& logical) const;
    // A rectangle is mapped whole by the monitor its centre lies on, so a window keeps its
    // shape where it straddles two monitors (Qt places a window by its centre too).
    QRectF toLogical(const QRectF& device) const;
    QRectF toDevice(const QRectF& logical) const;
    // Whole device pixels covering at least the logical rectangle's area.
    QRect toDeviceRect(const QRectF& logical) const;

private:
    // The area holding `p` (device or logical space), else the nearest one; null without any.
    const Area* areaAt(const QPointF& p, bool logical) const;

    QList<Area> areas_;
};

}  // namespace wendlow::platform
