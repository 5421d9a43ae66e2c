/*
 * Draws one layout cell as a rounded box with up to two app icons and a number badge. geometry()
 * works out the positions from size and app count alone, and the static paint() draws them, so the
 * same face serves both this widget and SetupMiniPreview, which paints many cells with one
 * painter.
 */
#include "views/windowsettings/SetupCellFace.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/windowsettings/SetupAppInfo.h"
#include "views/windowsettings/TileDiagram.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace wendlow {

SetupCellFace::SetupCellFace(int index, const QStringList& bundleIDs, QWidget* parent)
    : QWidget(parent), index_(index), bundleIDs_(bundleIDs), tone_(currentSettingsTone())
{
    // Mouse events pass through to whatever lies beneath the face.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SetupCellFace::setTone(std::optional<Tone> tone)
{
    tone_ = tone;
    update();
}

SetupCellFace::Geometry SetupCellFace::geometry(const QSizeF& size, int appCount)
{
    Geometry g;
    const double s = std::min(size.width(), size.height());
    g.cornerRadius = std::min(std::max(s * 0.2, 1.0), 3.0);
    // The shorter side decides how much fits: two icons from 22, one from 12 and none below that.
    // A negative app count is treated as zero.
    const int capacity = s >= 22 ? 2 : (s >= 12 ? 1 : 0);
    const int shown = std::min(capacity, std::max(appCount, 0));
    if (shown > 0) {
        const double k = s >= 22 ? 0.55 : 0.7;
        // For 40 × 30 with three apps, two are shown and the side is min(40 / 2 × 0.8, 30 × 0.55,
        // 26) = 16. The total is 34, so the icons start at x = 3 and x = 21, with y = 7.
        const double side = std::max(6.0, std::min({size.width() / shown * 0.8, s * k, 26.0}));
        const double spacing = 2;
        const double total = shown * side + (shown - 1) * spacing;
        double x = (size.width() - total) / 2;
        const double y = (size.height() - side) / 2;
        for (int i = 0; i < shown; ++i, x += side + spacing)
            g.icons.append(QRectF(x, y, side, side));
    }
    if (s >= 22) {
        g.badge = true;
        const double grade = s * 0.3;
        const double diameter = std::min(std::max(grade, 10.0), 14.0);
        g.badgeRect = QRectF(2, 2, diameter, diameter);
        // The font follows the badge between its limits: a shorter side of 30 gives grade 9,
        // diameter 10 and font 7, while 40 gives 12, 12 and 7.8. From grade 14 it stays at 14 ×
        // 0.65 = 9.1.
        g.badgeFontSize = grade < 10 ? 7 : (grade < 14 ? std::max(grade * 0.65, 7.0) : 9.1);
    }
    return g;
}

QColor SetupCellFace::toneColor(std::optional<Tone> tone)
{
    return TileDiagram::tint(tone);
}

void SetupCellFace::paint(QPainter& painter, const QRectF& frame, int index, const QStringList& bundleIDs,
                          const QColor& tone)
{
    const Geometry g = geometry(frame.size(), int(bundleIDs.size()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip uses the caller's coordinates, so it must be set before the origin moves to the
    // frame's corner.
    painter.setClipRect(frame);
    painter.translate(frame.topLeft());
    const QRectF box(0, 0, frame.width(), frame.height());
    QPainterPath shape;
    shape.addRoundedRect(box, g.cornerRadius, g.cornerRadius);
    QColor fill = bundleIDs.isEmpty() ? QColor(128, 128, 128) : tone;
    fill.setAlphaF(bundleIDs.isEmpty() ? 0.18 : 0.13);
    painter.fillPath(shape, fill);
    QPen outline(QColor::fromRgbF(0.5, 0.5, 0.5, 0.35), 0.5);
    outline.setMiterLimit(10);
    painter.strokePath(shape, outline);
    for (int i = 0; i < g.icons.size(); ++i) {
        const QRectF r = g.icons[i];
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // geometry() returns no more icons than there are ids, so the index stays in range. The
        // pixmap is requested in device pixels, 32 for a side of 16 at ratio 2, and the whole of
        // it is then scaled into r.
        const QPixmap pixmap = SetupAppInfo::icon(bundleIDs[i]).pixmap(r.size().toSize() * ratio);
        painter.drawPixmap(r, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
    }
    if (g.badge) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tone);
        painter.drawEllipse(g.badgeRect);
        QFont font = painter.font();
        font.setPixelSize(std::max(1, int(std::lround(g.badgeFontSize))));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(g.badgeRect, Qt::AlignCenter, QString::number(index + 1));
    }
    painter.restore();
}

void SetupCellFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), index_, bundleIDs_, toneColor(tone_));
}

}  // namespace wendlow

#include "moc_SetupCellFace.cpp"
