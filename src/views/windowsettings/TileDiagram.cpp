/*
 * Draws a layout as tinted tiles inside a thin outline, with optional numbers. The setters store
 * their value and request a repaint, and paintEvent() hands the stored state to the static
 * paint(), which depends only on its arguments and cellOpacity().
 */
#include "views/windowsettings/TileDiagram.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wendlow {

TileDiagram::TileDiagram(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
}

void TileDiagram::setFractions(const QList<QRectF>& fractions)
{
    fractions_ = fractions;
    update();
}

void TileDiagram::setShowsNumbers(bool shows)
{
    showsNumbers_ = shows;
    update();
}

void TileDiagram::setTone(std::optional<Tone> tone)
{
    tone_ = tone;
    update();
}

// Leaves 2 px free on each side, so neighbouring tiles are 4 px apart. The right half of 100 × 60
// becomes x 52, y 2, 46 × 56, and tiles under 4 px shrink to zero instead of going negative.
QRectF TileDiagram::cellRect(const QRectF& fraction, const QSizeF& size)
{
    return {fraction.left() * size.width() + 2, fraction.top() * size.height() + 2,
            std::max(fraction.width() * size.width() - 4, 0.0), std::max(fraction.height() * size.height() - 4, 0.0)};
}

// SetupCellFace takes its accent from here too, so a change affects both pictures.
QColor TileDiagram::tint(std::optional<Tone> tone)
{
    return qColor(tone ? toneColor(*tone) : AppColors::accent());
}

void TileDiagram::paint(QPainter& painter, const QRectF& frame, const QList<QRectF>& fractions, bool showsNumbers,
                        const QColor& tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(frame.topLeft());
    QColor outline(128, 128, 128);  // the secondary label grey
    outline.setAlphaF(0.4);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel offset centres the 1 px pen inside the frame, so the line is not cut off at
    // the edge.
    painter.drawRoundedRect(QRectF(0.5, 0.5, frame.width() - 1, frame.height() - 1), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    for (int i = 0; i < fractions.size(); ++i) {
        const QRectF r = cellRect(fractions[i], frame.size());
        QColor fill = tint;
        fill.setAlphaF(cellOpacity(i));
        QPainterPath path;
        path.addRoundedRect(r, 2, 2);
        painter.fillPath(path, fill);
        if (showsNumbers) {
            painter.setFont(font);
            painter.setPen(QColor::fromRgbF(1, 1, 1, 0.85));
            // Numbers count from 1 in list order and sit 6 px inside the tile's top left corner.
            painter.drawText(r.adjusted(6, 6, -6, -6), Qt::AlignLeft | Qt::AlignTop, QString::number(i + 1));
        }
    }
    painter.restore();
}

void TileDiagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), fractions_, showsNumbers_, tint(tone_));
}

}  // namespace wendlow

#include "moc_TileDiagram.cpp"
