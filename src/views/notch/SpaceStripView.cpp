/*
 * Draws the two Space strips and turns mouse events into calls on their model. The shared base
 * compares each pointer position with the last one and reports only crossings, of the hover area
 * and of single cells. Each strip supplies its own geometry, and the same cell rectangles serve
 * painting and hit testing, so a click lands on the cell that is drawn there. Sizes, names and
 * colours are read afresh at each paint, so the model's changed() signal only has to ask for a
 * repaint.
 */
#include "views/notch/SpaceStripView.h"

#include "platform/ShapeRegion.h"
#include "services/core/AppearanceManager.h"
#include "services/notch/NotchSpaceViewModel.h"
#include "services/notch/WindowDragMonitor.h"
#include "services/settings/SettingsManager.h"
#include "views/common/QtColor.h"
#include "views/notch/NotchSpaceShape.h"
#include "views/notch/SpaceStripCells.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

namespace {

QColor spaceColor(const SpaceTracker::SpaceInfo& s) {
    return qColor(SettingsManager::shared().color(s.id, s.indexOnDisplay).color());
}

void paintCells(QPainter& p, SpaceStripView& view, const SpaceStripCells::Look& look) {
    SpaceStripModel& m = view.model();
    // cellRects() is empty while the content is hidden, so the loop then draws nothing; the double
    // bound keeps both lists in range. The number drawn is the position in the list, counted from
    // 1, not the Space's id.
    const QList<SpaceTracker::SpaceInfo> spaces = m.spaces();
    const QList<QPair<qint64, QRectF>> rects = view.cellRects();
    const qint64 current = m.currentSpaceID();
    for (int i = 0; i < rects.size() && i < spaces.size(); ++i) {
        const SpaceTracker::SpaceInfo& s = spaces.at(i);
        SpaceStripCells::paint(p, rects.at(i).second, i + 1, SettingsManager::shared().name(s.id, s.indexOnDisplay),
                               spaceColor(s), s.id == current, m.dragHoverSpaceID() == s.id, look);
    }
}

void paintHint(QPainter& p, const QRectF& area, const QColor& bar, const QColor& text) {
    // Callers pass an area 16 high: a bar of 1 at its top, then the text from 4 to 16.
    p.fillRect(QRectF(area.center().x() - 14, area.top(), 28, 1), bar);
    p.setFont(SpaceStripModel::dragHintFont());
    p.setPen(text);
    // Inside the card's padding, as the cells are.
    const double pad = SpaceStripModel::cardPadding;
    // A card narrower than its two paddings gives a line of width 0 instead of a negative one.
    const QRectF line(area.left() + pad, area.top() + 4, std::max(0.0, area.width() - 2 * pad), 12);
    p.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
               p.fontMetrics().elidedText(SpaceStripModel::dragHint(), Qt::ElideRight, int(line.width())));
}

}  // namespace

SpaceStripView::SpaceStripView(SpaceStripModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    // The view becomes the model's parent, so Qt deletes the model along with it.
    model_->setParent(this);
    // Without tracking, Qt sends moves only while a button is held, and a plain hover would go
    // unseen.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(model_, &SpaceStripModel::changed, this, qOverload<>(&QWidget::update));
}

void SpaceStripView::pointerAt(std::optional<QPointF> point) {
    const bool inside = point && inHoverArea(*point);
    // handleHover() cancels and restarts its delay on each call, so it must hear of crossings
    // only. Told of every move, it would keep putting off the opening while the pointer moves.
    if (inside != inside_) {
        inside_ = inside;
        model_->handleHover(inside);
    }
    std::optional<qint64> cell;
    if (point)
        for (const auto& [id, rect] : cellRects())
            if (rect.contains(*point)) cell = id;
    if (cell != cellUnderPointer_) {
        // The old cell is left before the new one is entered, which during a drag on a top bar
        // drops its highlight and pending dwell. In the gap between two cells there is no new
        // cell, so only the exit is sent.
        if (cellUnderPointer_) model_->cellHover(*cellUnderPointer_, false);
        cellUnderPointer_ = cell;
        if (cell) model_->cellHover(*cell, true);
    }
}

void SpaceStripView::mouseMoveEvent(QMouseEvent* event) { pointerAt(event->position()); }

// No point counts as outside the hover area and outside every cell, so leaving the widget ends
// both.
void SpaceStripView::leaveEvent(QEvent*) { pointerAt(std::nullopt); }

void SpaceStripView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const qint64 current = model_->currentSpaceID();
    for (const auto& [id, rect] : cellRects())
        if (rect.contains(event->position())) {
            model_->tapCell(id, id == current);
            return;
        }
}

// ---- The notch strip ----

NotchSpaceContentView::NotchSpaceContentView(platform::Platform& platform, QWidget* parent)
    : SpaceStripView(new SpaceStripModel(platform, SpaceStripModel::Kind::notch), parent) {
    // The notch size is read again wherever geometry is computed, so a repaint is enough to follow
    // a change.
    connect(&NotchSpaceViewModel::shared(), &NotchSpaceViewModel::closedNotchSizeChanged, this,
            qOverload<>(&QWidget::update));
}

QRectF NotchSpaceContentView::notchRect() const {
    // In a widget 600 wide, a notch of 200 × 32 runs from x = 200 to 400 along the top edge, and
    // the cells below it start at y = 38.
    const QSizeF n = NotchSpaceViewModel::shared().closedNotchSize();
    return {(width() - n.width()) / 2, 0, n.width(), n.height()};
}

QList<QPair<qint64, QRectF>> NotchSpaceContentView::cellRects() const {
    QList<QPair<qint64, QRectF>> out;
    if (!model_->showContent()) return out;
    const QList<SpaceTracker::SpaceInfo> spaces = model_->spaces();
    const QList<QRectF> rects =
        SpaceStripCells::cellRects(int(spaces.size()), 6, width() / 2.0, notchRect().bottom() + 6);
    for (int i = 0; i < spaces.size(); ++i) out.append({spaces.at(i).id, rects.at(i)});
    return out;
}

bool NotchSpaceContentView::inHoverArea(const QPointF& point) const {
    if (notchRect().contains(point)) return true;
    if (!model_->isExpanded()) return false;
    const QSizeF n = NotchSpaceViewModel::shared().closedNotchSize();
    // The outline is built with the same side width and the same 70 as in paintEvent(). Changing
    // one place alone would make the hover area differ from the black shape on screen.
    NotchSpaceShape shape{n.width(), n.height()};
    shape.sideWidth = NotchSpaceShape::expandedSideWidth(int(model_->spaces().size()), n.width());
    shape.expandedHeight = 70;
    return shape.path(rect()).contains(point);
}

void NotchSpaceContentView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool expanded = model_->isExpanded();
    // Closed and not hovered, the strip paints nothing. Hovered but still closed, it paints the
    // outline without the expanded sizes.
    if (!model_->isHovering() && !expanded) return;
    const QSizeF n = NotchSpaceViewModel::shared().closedNotchSize();
    NotchSpaceShape shape{n.width(), n.height()};
    if (expanded) {
        shape.sideWidth = NotchSpaceShape::expandedSideWidth(int(model_->spaces().size()), n.width());
        shape.expandedHeight = 70;
    }
    const QPainterPath outline = shape.path(rect());
    p.fillPath(outline, Qt::black);
    if (!model_->showContent()) return;
    // Everything after this is cut to the outline, so cells or a hint too wide for it do not spill
    // over its edge.
    p.setClipPath(outline);
    paintCells(p, *this, SpaceStripCells::notchLook());
    if (WindowDragMonitor::shared().isDragging()) {
        // With a notch 32 high the hint starts at 32 + 6 + 45 + 4 = 87, just under the names. The
        // 6 has to match the gap in cellRects().
        const double top = notchRect().bottom() + 6 + SpaceStripCells::cellHeight + 4;
        paintHint(p, QRectF(0, top, width(), 16), QColor(255, 255, 255, 64), QColor(255, 255, 255, 153));
    }
}

// ---- The top-bar strip ----

TopBarSpaceContentView::TopBarSpaceContentView(platform::Platform& platform, std::optional<quint32> displayID,
                                               double screenWidth, double topOffset, QWidget* parent)
    : SpaceStripView(new SpaceStripModel(platform, SpaceStripModel::Kind::topBar, displayID, screenWidth), parent),
      topOffset_(topOffset) {
    // The colours are chosen while painting, so a change between dark and light needs only a
    // repaint.
    connect(&AppearanceManager::shared(), &AppearanceManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

// This fixed area takes the pointer and the backdrop, and the pill is centred in it. In a widget
// 1000 wide it runs from x = 400 to 600.
QRectF TopBarSpaceContentView::pillArea() const { return {(width() - 200) / 2.0, 0, 200, 20}; }

QRectF TopBarSpaceContentView::pillRect() const {
    const QRectF area = pillArea();
    return {area.center().x() - pillWidth / 2, area.center().y() - pillHeight / 2, pillWidth, pillHeight};
}

QRectF TopBarSpaceContentView::cardRect() const {
    const double top = topOffset_ + 6;
    // From the top: 10 of padding, the cells at 45, a gap of 4, then 6, or 20 to make room for the
    // hint. That is 65 high, or 79 during a drag.
    const double h = 10 + SpaceStripCells::cellHeight + 4 + (WindowDragMonitor::shared().isDragging() ? 20 : 6);
    // Takes off the 60 that expansionWidth() adds for the room beside the card: five Spaces give
    // 358 − 60 = 298.
    const double w = std::max(0.0, model_->expansionWidth() - 60);
    return {(width() - w) / 2, top, w, h};
}

QList<QPair<qint64, QRectF>> TopBarSpaceContentView::cellRects() const {
    QList<QPair<qint64, QRectF>> out;
    if (!model_->isExpanded() || !model_->showContent()) return out;
    const QList<SpaceTracker::SpaceInfo> spaces = model_->spaces();
    const QList<QRectF> rects = SpaceStripCells::cellRects(int(spaces.size()), 6, width() / 2.0, cardRect().top() + 10);
    for (int i = 0; i < spaces.size(); ++i) out.append({spaces.at(i).id, rects.at(i)});
    return out;
}

bool TopBarSpaceContentView::inHoverArea(const QPointF& point) const {
    if (pillArea().contains(point)) return true;
    if (!model_->isExpanded()) return false;
    // The band above the card and the card itself.
    const QRectF card = cardRect();
    // The 30 on each side is half of the 60 taken off in cardRect(). The band reaches up to the
    // top edge, so the pointer can go from the pill down to the card without a hover exit.
    return QRectF(0, 0, width(), card.bottom()).contains(point) && point.x() >= card.left() - 30 &&
           point.x() <= card.right() + 30;
}

QRectF TopBarSpaceContentView::edgeBand() const {
    const QRectF area = pillArea();
    return {area.left(), 0, area.width(), 2};
}

void TopBarSpaceContentView::setPillBackdrop(const QPixmap& backdrop) {
    pillBackdrop_ = backdrop;
    // The backdrop is drawn inside the pill area alone, so nothing else needs repainting.
    update(pillArea().toAlignedRect());
}

// The result depends on the open state, the number of Spaces and whether a drag is on, so it has
// to be asked for again after any of these changes.
QRegion TopBarSpaceContentView::opaqueRegion() const {
    // The top edge of the pill area stays hoverable, so the pointer pushed against the top of
    // the screen finds it.
    QRegion r(edgeBand().toAlignedRect());
    // The pill or the card as they are drawn, rounded corners and all: without a compositor
    // what the mask keeps of their clear corners (or of a pill the open card no longer
    // draws) would show black.
    if (model_->isExpanded())
        r += platform::roundedRegion(cardRect(), cardRadius);
    else
        r += platform::roundedRegion(pillRect(), pillRadius);
    return r;
}

void TopBarSpaceContentView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppearanceManager::shared().isDarkMode();
    const SettingsManager& settings = SettingsManager::shared();
    if (!pillBackdrop_.isNull()) {
        // Under the open card only the band along the edge shows it: the card is drawn on its own.
        const QRectF area = pillArea();
        const QRectF target = model_->isExpanded() ? edgeBand() : area;
        // Backdrop pixels per widget unit: a pixmap 400 wide over the area of 200 gives 2, and the
        // edge band, 2 high, is then taken from the top 4 rows. The one factor serves both
        // directions, so the pixmap needs the area's proportions.
        const double k = pillBackdrop_.width() / area.width();
        p.drawPixmap(target, pillBackdrop_,
                     QRectF((target.left() - area.left()) * k, target.top() * k, target.width() * k, target.height() * k));
    }
    // With the setting off no pill is drawn, though a drag can still open the card.
    if (!model_->isExpanded() && settings.notchSpacesEnabled()) {
        const double a = dark ? (model_->isHovering() ? 0.4 : 0.15) : (model_->isHovering() ? 0.3 : 0.1);
        QColor fill = dark ? QColor(Qt::white) : QColor(Qt::black);
        fill.setAlphaF(float(a));
        QPainterPath pill;
        pill.addRoundedRect(pillRect(), pillRadius, pillRadius);
        p.fillPath(pill, fill);
        // The edge band takes the pill's colour at an alpha of 8 out of 255, the same with or
        // without hover.
        p.fillRect(edgeBand(), QColor(fill.red(), fill.green(), fill.blue(), 8));
    }
    // While the strip is open but its content is still waiting, neither the pill nor the card is
    // drawn.
    if (!model_->isExpanded() || !model_->showContent()) return;
    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, cardRadius, cardRadius);
    QColor back = dark ? QColor::fromRgbF(0.12f, 0.12f, 0.12f) : QColor::fromRgbF(0.95f, 0.95f, 0.95f);
    back.setAlphaF(0.9f);
    p.fillPath(shape, back);
    paintCells(p, *this, SpaceStripCells::topBarLook(dark));
    if (WindowDragMonitor::shared().isDragging()) {
        QColor bar = dark ? QColor(Qt::white) : QColor(Qt::black);
        bar.setAlphaF(0.25f);
        QColor text = dark ? QColor(Qt::white) : QColor(Qt::black);
        text.setAlphaF(dark ? 0.6f : 0.55f);
        // The hint starts 10 + 45 + 4 = 59 below the card's top and is 16 high, which leaves 4
        // free at the bottom of the 79 that cardRect() gives during a drag.
        paintHint(p, QRectF(card.left(), card.top() + 10 + SpaceStripCells::cellHeight + 4, card.width(), 16), bar,
                  text);
    }
}

}  // namespace wendlow

#include "moc_SpaceStripView.cpp"
