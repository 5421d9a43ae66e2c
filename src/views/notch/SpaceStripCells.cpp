/*
 * Lays out and paints the strip's cells, each a numbered tile with a name beneath. A Look carries
 * the colours in which the notch and top-bar strips differ. paint() takes the number's ink from
 * numberColor(), which judges it against the blended tile from tileColor().
 */
#include "views/notch/SpaceStripCells.h"

#include "views/common/EmphasisedFit.h"
#include "views/common/QtColor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

namespace {
QColor alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

constexpr int kNamePixels = 9;
constexpr int kLeastNamePixels = 7;
}  // namespace

SpaceStripCells::Look SpaceStripCells::notchLook() { return {}; }

SpaceStripCells::Look SpaceStripCells::topBarLook(bool dark) {
    // Starts from the defaults, so whatever isn't set below matches the notch look.
    Look l;
    l.currentFill = 0.5;
    l.backdrop = dark ? QColor::fromRgbF(0.12f, 0.12f, 0.12f) : QColor::fromRgbF(0.95f, 0.95f, 0.95f);
    if (dark) {
        l.number = alpha(Qt::white, 0.7);
        l.currentBorder = alpha(Qt::white, 0.8);
        l.currentName = Qt::white;
        l.highlightedName = Qt::white;
        l.otherName = alpha(Qt::white, 0.5);
    } else {
        l.number = alpha(Qt::white, 0.9);
        l.currentBorder = alpha(Qt::white, 0.9);
        l.currentName = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
        l.highlightedName = QColor::fromRgbF(0.1f, 0.1f, 0.1f);
        l.otherName = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
    }
    return l;
}

QList<QRectF> SpaceStripCells::cellRects(int count, double spacing, double centreX, double top) {
    QList<QRectF> out;
    // One gap fewer than cells; the max() keeps a count of zero from giving a negative gap, and
    // the list is then empty.
    const double width = count * tileWidth + std::max(0, count - 1) * spacing;
    double x = centreX - width / 2;
    for (int i = 0; i < count; ++i, x += tileWidth + spacing) out.append(QRectF(x, top, tileWidth, cellHeight));
    return out;
}

QColor SpaceStripCells::tileColor(const QColor& spaceColor, bool current, const Look& look) {
    // These opacities repeat the fill and gloss in paint(). If only one side changes, the ink is
    // chosen for a tile that isn't the one on screen.
    return glossedTileMiddle(spaceColor, current ? look.currentFill : 0.3, current ? 0.15 : 0.08, look.backdrop);
}

QColor SpaceStripCells::numberColor(const QColor& spaceColor, bool current, const Look& look) {
    return legibleInk(look.number, tileColor(spaceColor, current, look));
}

QFont SpaceStripCells::nameFont(const QFont& base, const QString& name, bool emphasised) {
    QFont font = base;
    font.setPixelSize(kNamePixels);
    font.setWeight(emphasised ? QFont::DemiBold : QFont::Normal);
    // Only emphasised names may shrink, from 9 pixels down to 7 at the least; plain ones keep
    // their size and are elided in paint().
    return emphasised ? emphasisedFontToFit(font, name, tileWidth, kLeastNamePixels) : font;
}

void SpaceStripCells::paint(QPainter& p, const QRectF& cell, int number, const QString& name,
                            const QColor& spaceColor, bool current, bool highlighted, const Look& look) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRectF tile(cell.left(), cell.top(), tileWidth, tileHeight);
    if (highlighted) {
        // Grown by a tenth about its centre.
        const QPointF c = tile.center();
        // 0.55 is half of 1.1, which keeps the centre in place.
        tile = QRectF(c.x() - tileWidth * 0.55, c.y() - tileHeight * 0.55, tileWidth * 1.1, tileHeight * 1.1);
    }
    QPainterPath shape;
    shape.addRoundedRect(tile, 6, 6);
    p.fillPath(shape, alpha(spaceColor, current ? look.currentFill : 0.3));
    QLinearGradient gloss(tile.topLeft(), tile.bottomLeft());
    gloss.setColorAt(0, alpha(Qt::white, current ? 0.15 : 0.08));
    gloss.setColorAt(1, Qt::transparent);
    p.fillPath(shape, gloss);
    QFont numberFont = p.font();
    numberFont.setPixelSize(12);
    numberFont.setWeight(QFont::Medium);
    p.setFont(numberFont);
    p.setPen(numberColor(spaceColor, current, look));
    p.drawText(tile, Qt::AlignCenter, QString::number(number));
    if (highlighted || current) {
        // Drawn inside the edge: the stroke is inset by half its width.
        p.setPen(QPen(highlighted ? QColor(Qt::white) : look.currentBorder, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(tile.adjusted(1, 1, -1, -1), 5, 5);
    }
    // The painter still holds the number's font here; nameFont() sets both size and weight anew,
    // so neither carries over.
    p.setFont(nameFont(p.font(), name, current || highlighted));
    p.setPen(current ? look.currentName : highlighted ? look.highlightedName : look.otherName);
    // Measured from the cell, not the tile, so the name stays put when a highlighted tile grows.
    const QRectF nameRect(cell.left(), cell.top() + tileHeight + 3, tileWidth, nameHeight);
    p.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop,
               p.fontMetrics().elidedText(name, Qt::ElideRight, int(tileWidth)));
    p.restore();
}

}  // namespace wendlow
