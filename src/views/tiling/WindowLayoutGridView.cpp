/*
 * Draws one screen's window grid in two mouse-transparent layers over the view: the lower one
 * holds the cells, the upper one the drop spots, captions, swap marker and numbered badges. Both
 * layers call back into the view, which reads the layout, hover and swap state and the style
 * afresh on each paint, so a change shows only once the layer is asked to redraw. Pointer moves
 * set where each badge leans and start a spring on the newly hovered one; both animations repaint
 * just the areas the badges leave and enter. Clear buttons, one per cell, give the keyboard and
 * accessibility tools something to focus and press. After the cells change, refreshBadges must run
 * so that buttons, names and leans match the layout again.
 */
#include "views/tiling/WindowLayoutGridView.h"
#include "views/common/QtColor.h"

#include "platform/ShapeRegion.h"
#include "platform/SystemFont.h"
#include "services/windowlayout/GridBadgeRules.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Motion.h"
#include "views/common/SymbolImages.h"
#include "views/windowsettings/GridCellPainter.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wendlow {

WindowGridInkView::WindowGridInkView(WindowLayoutGridView* owner) : QWidget(owner), owner_(owner) {
    // The layer covers the whole view, so without this it would take the pointer events meant for
    // what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WindowGridInkView::paintEvent(QPaintEvent*) {
    if (!owner_) return;
    QPainter p(this);
    owner_->drawGrid(p);
}

WindowGridTargetInkView::WindowGridTargetInkView(WindowLayoutGridView* owner) : QWidget(owner), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Each step of the fade started by fadeTargets lands here and repaints the whole layer, as the
// opacity applies to everything on it.
void WindowGridTargetInkView::setInkOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

void WindowGridTargetInkView::paintEvent(QPaintEvent*) {
    // At zero opacity the layer stays in place but skips the drawing work; a spring may push the
    // value no further than nothing.
    if (!owner_ || opacity_ <= 0) return;
    QPainter p(this);
    p.setOpacity(opacity_);
    owner_->drawTargets(p);
}

namespace {

// A cell to the keyboard: drawn by the grid (its highlight and ring), itself clear.
class GridCellButton final : public QAbstractButton {
public:
    // Tab reaches the button but a click does not focus or press it, because the pointer passes
    // through. Its clicked signal therefore comes from the keyboard or from an accessibility
    // action.
    explicit GridCellButton(QWidget* parent) : QAbstractButton(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::TabFocus);
        clickOnReturn(this);
    }

protected:
    // QAbstractButton leaves painting pure virtual, so an empty body is needed even for a button
    // that draws nothing.
    void paintEvent(QPaintEvent*) override {}
    void focusInEvent(QFocusEvent* event) override {
        QAbstractButton::focusInEvent(event);
        redrawGrid();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QAbstractButton::focusOutEvent(event);
        redrawGrid();
    }

private:
    // The grid's ink draws where the keyboard is.
    void redrawGrid() {
        // Only the lower layer is redrawn, since drawGrid is what paints the focus highlight and
        // ring.
        if (auto* grid = qobject_cast<WindowLayoutGridView*>(parentWidget())) grid->redrawInk();
    }
};

// How much of the screen's width or height a cell takes, as a word where there is one.
QString shareWord(double share) {
    // The first entry within 0.01 wins, so order matters where ranges meet: 0.12 is close to both
    // 1/8 and 1/9 and reads "eighth". A share with no word becomes a rounded percentage: 1/12
    // gives "8%".
    const struct {
        double value;
        const char* word;
    } words[] = {{1.0 / 2, "half"},    {1.0 / 3, "third"}, {2.0 / 3, "two thirds"}, {1.0 / 4, "quarter"},
                 {3.0 / 4, "three quarters"}, {1.0 / 6, "sixth"}, {1.0 / 8, "eighth"}, {1.0 / 9, "ninth"}};
    for (const auto& w : words)
        if (std::abs(share - w.value) < 0.01) return QString::fromLatin1(w.word);
    return QStringLiteral("%1%").arg(std::lround(share * 100));
}

// Turns mass, stiffness and damping into a period and a damping ratio: 2π / √(250 / 0.8) is about
// 0.36 s, and 15 / (2 × √200) is about 0.53. A ratio below 1 means the badge overshoots full size
// before it settles. The duration is capped at half a second.
MotionCurve badgeSpring() {
    constexpr double mass = 0.8, stiffness = 250, damping = 15;
    MotionCurve curve = MotionCurve::springy(2 * std::numbers::pi / std::sqrt(stiffness / mass),
                                             damping / (2 * std::sqrt(stiffness * mass)));
    curve.duration = std::min(curve.duration, 0.5);
    return curve;
}

// Badges glide to where they lean with the system's default timing.
const MotionCurve kLeanGlide = MotionCurve::timed(CubicBezier{0.25, 0.1, 0.25, 1.0}, 0.1);
const MotionCurve kAtOnce = MotionCurve::timed(CubicBezier::linear(), 0);

// What a badge draws beyond its square: its border and shadow.
QRectF withShadow(const QRectF& badge) { return badge.adjusted(-12, -12, 12, 14); }

}  // namespace

WindowGridBadgeSpring::WindowGridBadgeSpring(WindowLayoutGridView* view, int index)
    : QObject(view), view_(view), index_(index) {}

// Starts from 0.84 even if an earlier spring is still under way, so each new hover shows the full
// movement.
void WindowGridBadgeSpring::start() {
    setScale(0.84);
    Motion::animate(this, "scale", 1.0, badgeSpring(), kAtOnce);
}

// badgeRect reads the scale back through the view's spring list, so the old area has to be taken
// before the new scale is stored. The union of both is redrawn; with the old one left out, a
// shrinking badge would leave its edge behind.
void WindowGridBadgeSpring::setScale(double scale) {
    // Only this badge's area is drawn again.
    const QRectF before = view_->badgeRect(index_);
    scale_ = scale;
    view_->targetInk()->update(withShadow(before.united(view_->badgeRect(index_))).toAlignedRect());
}

WindowLayoutGridView::WindowLayoutGridView(const GridPanelSurface& state, std::function<GridStyle()> style,
                                           std::function<bool()> dropAnywhereInCell, QWidget* parent)
    : QWidget(parent), state_(state), style_(std::move(style)), dropAnywhereInCell_(std::move(dropAnywhereInCell)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(QStringLiteral("Window grid"));
    ink_ = new WindowGridInkView(this);
    // Created after the cell layer, so it stacks above it and the badges and captions cover the
    // cell fills.
    targetInk_ = new WindowGridTargetInkView(this);
    targetInk_->setInkOpacity(state_.dropTargetsVisible() ? 1 : 0);
}

void WindowLayoutGridView::resizeEvent(QResizeEvent*) {
    // The layers are in no layout, so they follow the view's size only through these calls. The
    // cell buttons are placed again by refreshBadges.
    ink_->setGeometry(rect());
    targetInk_->setGeometry(rect());
    refreshBadges();
}

void WindowLayoutGridView::redrawInk() { ink_->update(); }
void WindowLayoutGridView::redrawTargets() { targetInk_->update(); }

void WindowLayoutGridView::refreshBadges() {
    syncCellButtons();
    // The stored leans belong to the old cells. With both lists empty leanOf gives zero at any
    // progress, so the badges sit unleaned until the next pointerMoved.
    leanFrom_.clear();
    leanTo_.clear();
    Motion::animate(this, "leanProgress", 1.0, kAtOnce);
    redrawInk();
    redrawTargets();
}

// Redraws where the badges were at the last call together with where they are now. Remembering the
// drawn rectangles lets a moving badge be wiped from its old place without repainting the whole
// layer, and also covers badges whose cells are gone.
void WindowLayoutGridView::redrawBadges() {
    const int n = int(state_.layout().cells.size());
    QRegion region;
    for (const QRectF& r : drawnBadges_) region += withShadow(r).toAlignedRect();
    drawnBadges_.clear();
    for (int i = 0; i < n; ++i) {
        drawnBadges_.append(badgeRect(i));
        region += withShadow(drawnBadges_.last()).toAlignedRect();
    }
    targetInk_->update(region);
}

void WindowLayoutGridView::setLeanProgress(double progress) {
    leanProgress_ = progress;
    redrawBadges();
}

// Blends linearly between the two leans: from (0, 0) to (6, -4) at progress 0.5 gives (3, -2). An
// index beyond a list counts as no lean, which covers cleared lists and newly added cells.
QPointF WindowLayoutGridView::leanOf(int index) const {
    const QPointF from = index < leanFrom_.size() ? leanFrom_[index] : QPointF();
    const QPointF to = index < leanTo_.size() ? leanTo_[index] : QPointF();
    return from + (to - from) * leanProgress_;
}

// A badge that has never been hovered has no spring, or an empty slot, and is drawn at full size.
double WindowLayoutGridView::badgeScale(int index) const {
    return index >= 0 && index < springs_.size() && springs_[index] ? springs_[index]->scale() : 1;
}

void WindowLayoutGridView::fadeTargets(bool visible, bool reduceMotion) {
    const double end = visible ? 1 : 0;
    if (reduceMotion) {
        targetInk_->setInkOpacity(end);
        return;
    }
    Motion::animate(targetInk_, "inkOpacity", end, MotionCurve::timed(CubicBezier::easeInOut(), 0.18));
}

// Without a pointer, or with reduced motion, every lean is zero, so badges that were leaning
// return to rest. After refreshBadges the target list is empty, so the first call on a grid with
// cells counts as a change even if nothing leans.
void WindowLayoutGridView::pointerMoved(std::optional<QPointF> pointer, bool hoveredChanged, bool reduceMotion) {
    const int n = int(state_.layout().cells.size());
    QList<QPointF> lean(n);
    if (pointer && !reduceMotion)
        for (int i = 0; i < n; ++i) {
            const QRectF frame = cellRect(i);
            lean[i] = GridBadgeRules::lean(*pointer, GridBadgeRules::innerFrame(frame).center(), frame);
        }
    if (lean != leanTo_) {
        // From wherever the badges are now to where they lean.
        QList<QPointF> now(n);
        // Read while the old lists and progress are still in force. Progress then restarts at 0,
        // where leanOf returns exactly these points, so a glide cut short halfway from 0 to 8
        // carries on from 4 without a jump.
        for (int i = 0; i < n; ++i) now[i] = leanOf(i);
        leanFrom_ = now;
        leanTo_ = lean;
        leanProgress_ = 0;
        Motion::animate(this, "leanProgress", 1.0, reduceMotion ? kAtOnce : kLeanGlide, kAtOnce);
    }
    const std::optional<int> hovered = state_.hovered();
    if (hoveredChanged && hovered && *hovered >= 0 && *hovered < n && !reduceMotion) {
        // The newly hovered badge springs into place.
        while (springs_.size() <= *hovered) springs_.append(nullptr);
        // A reference into the list, so a new spring is already stored there when start runs; its
        // setScale finds the scale through the list and would otherwise measure the badge at full
        // size.
        WindowGridBadgeSpring*& spring = springs_[*hovered];
        if (!spring) spring = new WindowGridBadgeSpring(this, *hovered);
        spring->start();
    }
}

// Builds a spoken name from a cell in unit coordinates, treating an edge within 0.01 of 0 or 1 as
// touching the screen's edge. A cell (0, 0, 0.5, 1) is "Left half", (0.5, 0, 0.5, 0.5) is "Top
// right quarter", and the centre of a 3 × 3 grid is "Center ninth".
QString WindowLayoutGridView::cellPlaceName(const QRectF& unitCell) {
    const QRectF c = unitCell.normalized();
    const auto at = [](double a, double b) { return std::abs(a - b) < 0.01; };
    const bool left = at(c.left(), 0), right = at(c.right(), 1), top = at(c.top(), 0), bottom = at(c.bottom(), 1);
    const bool fullWidth = left && right, fullHeight = top && bottom;
    if (fullWidth && fullHeight) return QStringLiteral("Whole screen");
    // An axis the cell fills adds no word, and one where it touches neither edge is "middle".
    const QString vertical = fullHeight ? QString() : top ? QStringLiteral("top") : bottom ? QStringLiteral("bottom") : QStringLiteral("middle");
    const QString horizontal = fullWidth ? QString() : left ? QStringLiteral("left") : right ? QStringLiteral("right") : QStringLiteral("middle");
    QStringList words;
    if (vertical == QLatin1String("middle") && horizontal == QLatin1String("middle")) {
        words << QStringLiteral("center");
    } else {
        if (!vertical.isEmpty()) words << vertical;
        if (!horizontal.isEmpty()) words << horizontal;
    }
    // A column by its width, a row by its height, any other cell by the share of the screen.
    words << shareWord(fullHeight ? c.width() : fullWidth ? c.height() : c.width() * c.height());
    QString name = words.join(QLatin1Char(' '));
    // The share word is always added, so the name has a first letter to raise; a digit stays as it
    // is.
    name[0] = name[0].toUpper();
    return name;
}

// Matches the buttons to the cells by index, adding and removing only at the end. Surviving
// buttons are reused, so keyboard focus stays on the same cell number across a layout change.
void WindowLayoutGridView::syncCellButtons() {
    const QList<QRectF>& cells = state_.layout().cells;
    // Noted before any button is deleted, because a deleted button can no longer say it had the
    // focus.
    int focused = -1;
    for (int i = 0; i < cellButtons_.size(); ++i)
        if (cellButtons_[i]->hasFocus()) focused = i;
    while (cellButtons_.size() > cells.size()) delete cellButtons_.takeLast();
    while (cellButtons_.size() < cells.size()) {
        auto* button = new GridCellButton(this);
        // The index stays right for the button's whole life, since the list never shifts. The
        // callback is looked up at each press, so it may be set or replaced after the buttons
        // exist.
        const int index = int(cellButtons_.size());
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            if (onPressCell) onPressCell(index);
        });
        // A child added to a parent that is already visible stays hidden until it is shown, and a
        // hidden button cannot take focus.
        button->show();
        cellButtons_.append(button);
    }
    // Named by place; two cells of one place (four columns) are told apart by their number.
    QStringList names;
    for (const QRectF& cell : cells) names << cellPlaceName(cell);
    for (int i = 0; i < cells.size(); ++i) {
        // In four equal columns the two inner ones share a name, so they become "Middle quarter,
        // cell 2" and "Middle quarter, cell 3", while "Left quarter" and "Right quarter" stay
        // plain.
        const QString name = names.count(names[i]) > 1 ? QStringLiteral("%1, cell %2").arg(names[i]).arg(i + 1) : names[i];
        // Setting the name again would tell assistive tools of a change that did not happen.
        if (cellButtons_[i]->accessibleName() != name) cellButtons_[i]->setAccessibleName(name);
        // The number matches the key in the cell's caption: the tenth cell is 0, and later cells
        // have no key and so no description.
        cellButtons_[i]->setAccessibleDescription(i < 10 ? QStringLiteral("Cell %1").arg((i + 1) % 10) : QString());
        cellButtons_[i]->setGeometry(innerRect(i).toAlignedRect());
        cellButtons_[i]->raise();
    }
    // If the focused cell is gone, the last one takes over: with focus on index 5 and a layout cut
    // to four cells, focus moves to index 3. With no cells left there is nothing to focus.
    if (focused >= 0 && !cellButtons_.isEmpty() && !cellButtons_.value(focused, nullptr)) cellButtons_.last()->setFocus(Qt::OtherFocusReason);
    for (int i = 1; i < cellButtons_.size(); ++i) setTabOrder(cellButtons_[i - 1], cellButtons_[i]);
}

QRectF WindowLayoutGridView::cellRect(int index) const {
    const QList<QRectF>& cells = state_.layout().cells;
    // An index outside the layout gives an empty rectangle instead of reading past the list.
    if (index < 0 || index >= cells.size()) return {};
    return GridBadgeRules::cellFrame(cells[index], QRectF(rect()), state_.gap());
}

QRectF WindowLayoutGridView::innerRect(int index) const { return GridBadgeRules::innerFrame(cellRect(index)); }

// Gives the badge as drawn at this moment, lean and spring included; painting, repaint areas and
// targetsShape all rely on it so that they agree. Scaling keeps the leaned centre: a square of 40
// at 0.84 becomes 33.6 around the same point.
QRectF WindowLayoutGridView::badgeRect(int index) const {
    QRectF square = GridBadgeRules::badgeSquare(cellRect(index), style_());
    square.translate(leanOf(index));
    if (const double scale = badgeScale(index); scale != 1) {
        const QPointF c = square.center();
        square.setSize(square.size() * scale);
        square.moveCenter(c);
    }
    return square;
}

void WindowLayoutGridView::drawGrid(QPainter& p) const {
    const GridStyle style = style_();
    const QColor color = GridCellPainter::gridColor(style);
    const int n = int(state_.layout().cells.size());
    for (int i = 0; i < n; ++i) {
        // The cell the keyboard is on looks hovered, with the focus ring round it.
        const bool keyboard = i < cellButtons_.size() && cellButtons_[i]->hasFocus();
        // The source of a swap stays lit while the pointer is elsewhere. An empty hover equals no
        // index, so it lights nothing.
        const bool highlighted = keyboard || state_.hovered() == i || (state_.swap() && state_.swap()->source == i);
        const double alpha = GridCellPainter::fillAlpha(style, highlighted, state_.attachedCells().contains(i));
        GridCellPainter::paintCell(p, innerRect(i), style, color, alpha, highlighted);
        if (keyboard) drawKeyboardFocusRing(p, innerRect(i), 6, QColor(Qt::white));
    }
}

// A fill opacity of 0.065 gives 0.06, and the rest scales with it; hover at highlight strength 1
// raises that to 0.16. The result is not bounded here, so the caller clamps it to 0…1.
double WindowLayoutGridView::spotAlpha(const GridStyle& style, bool hovered) {
    return style.fillOpacity / 0.065 * 0.06 + (hovered ? 0.1 * style.highlightStrength : 0);
}

void WindowLayoutGridView::drawTargets(QPainter& p) const {
    const GridStyle style = style_();
    const QColor color = GridCellPainter::gridColor(style);
    // With no callback set, the drop spots are drawn.
    const bool anywhere = dropAnywhereInCell_ && dropAnywhereInCell_();
    const int n = int(state_.layout().cells.size());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < n; ++i) {
        const QRectF frame = cellRect(i);
        const bool hovered = state_.hovered() == i;
        if (!anywhere) {
            const double r = GridBadgeRules::spotRadius(frame);
            const QRectF spot(frame.center() - QPointF(r, r), QSizeF(2 * r, 2 * r));
            QColor fill = color;
            fill.setAlphaF(float(std::clamp(spotAlpha(style, hovered), 0.0, 1.0)));
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(spot);
            p.setBrush(Qt::NoBrush);
            // The dark ring is 3 wide and the white one drawn over it 1 or 2, so a dark rim shows
            // on both sides of the white line.
            if (style.halo) {
                p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.45f), 3));
                p.drawEllipse(spot);
            }
            QPen ring(QColor::fromRgbF(1, 1, 1, hovered ? 0.9f : 0.4f), hovered ? 2 : 1);
            // Dash lengths count in pen widths, so at width 1 these are five on, five off. The
            // hovered ring is solid.
            if (!hovered) ring.setDashPattern({5, 5});
            p.setPen(ring);
            p.drawEllipse(spot);
        }
        drawCellLabel(p, i, state_.swapTargets().contains(i), state_.idlePick(), GridBadgeRules::innerFrame(frame));
        if (state_.swap() && state_.swap()->target == i) drawSwapMarker(p, frame.center());
    }
    p.restore();
    // A second pass, so no neighbouring cell's spot, caption or swap marker can cover a badge.
    for (int i = 0; i < n; ++i)
        GridCellPainter::paintBadge(p, badgeRect(i), i + 1, style, color, state_.hovered() == i);
}

// A swap outranks an idle pick, and both outrank the key hint. Index 0 reads "press 1", index 9
// "press 0", and from index 10 on there is no key to offer.
QString WindowLayoutGridView::cellLabelText(int index, bool swapTarget, bool idlePick) {
    if (swapTarget) return QStringLiteral("Drop to swap");
    if (idlePick) return QStringLiteral("Click to pick or drag a window");
    if (index >= 0 && index <= 9) return QStringLiteral("Drop or press ") + QString::number((index + 1) % 10);
    return QStringLiteral("Drop here");
}

// Returns none where the caption would not fit: an inner width under 112, or a height under 90, or
// 120 for the longer idle text. For a cell of 200 × 150 at the origin the width is 166 and the
// band runs from y 101 to 124, which the inset of 4 makes 158 × 15.
std::optional<QRectF> WindowLayoutGridView::cellLabelBox(const QRectF& q, bool idlePick) {
    const double w = std::min(std::max(q.width() - 12, 0.0), 166.0);
    if (w < 100 || q.height() < 90 || (idlePick && q.height() < 120)) return std::nullopt;
    // Below the centre, clear of the badge: its bottom 62 (idle pick) or 49 pt under the centre.
    const double height = idlePick ? 36 : 23;
    const double bottom = q.center().y() + (idlePick ? 62 : 49);
    return QRectF(q.center().x() - w / 2, bottom - height, w, height).adjusted(4, 4, -4, -4);
}

namespace {

// Shared by measuring and drawing; if the two differed, the words would wrap or sit differently
// from the backing sized for them.
constexpr int kCellLabelFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
constexpr double kCellLabelRadius = 6;

QFont cellLabelFont() { return platform::systemFont({10, 400}); }

}  // namespace

// Measures the wrapped caption and pads it by 6 at the sides and 2 above and below; this is the
// dark backing's rectangle. The area measured has to equal the one drawCellLabel passes to
// drawText.
std::optional<QRectF> WindowLayoutGridView::cellLabelInk(int index, bool swapTarget, bool idlePick, const QRectF& inner) {
    const std::optional<QRectF> box = cellLabelBox(inner, idlePick);
    if (!box) return std::nullopt;
    // The text may use the inset too: ten points are taller on screen here than the box counts.
    const QRectF area = box->adjusted(-4, -4, 4, 4);
    return QFontMetricsF(cellLabelFont())
        .boundingRect(area, kCellLabelFlags, cellLabelText(index, swapTarget, idlePick))
        .adjusted(-6, -2, 6, 2);
}

// The region, in view coordinates, taken by a cell's badge and caption. It follows the lean and
// the spring, so it holds only for the moment it is asked for.
QRegion WindowLayoutGridView::targetsShape(int index) const {
    const GridStyle style = style_();
    const QRectF badge = badgeRect(index);
    QRegion region;
    // A pixel more all round than the plate: its border's antialiased edge stays whole.
    const QPainterPath plate = GridCellPainter::badgeOutline(badge.adjusted(-1, -1, 1, 1), style);
    if (plate.isEmpty())
        region += badge.adjusted(-3, -3, 3, 5).toAlignedRect();  // a bare number and its shadow
    else
        region += platform::shapeRegion(plate) + platform::shapeRegion(plate.translated(0, 2));
    // The rectangle grows by one on each side and the radius by one with it, so the corners stay
    // concentric with the drawn backing.
    if (const auto ink = cellLabelInk(index, state_.swapTargets().contains(index), state_.idlePick(), innerRect(index)))
        region += platform::roundedRegion(ink->adjusted(-1, -1, 1, 1), kCellLabelRadius + 1);
    return region;
}

void WindowLayoutGridView::drawCellLabel(QPainter& p, int index, bool swapTarget, bool idlePick, const QRectF& inner) {
    const std::optional<QRectF> ink = cellLabelInk(index, swapTarget, idlePick, inner);
    // A caption that has ink also has a box, as cellLabelInk gets its box from the same arguments,
    // so the box can be dereferenced below without another check.
    if (!ink) return;
    p.save();
    p.setFont(cellLabelFont());
    // Whatever window lies under the cell, the caption sits on a dark backing of its own, so it
    // reads at 4.5:1 over a white page as over a black one.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(black(0.62));
    p.drawRoundedRect(*ink, kCellLabelRadius, kCellLabelRadius);
    p.setPen(white(0.92));
    p.drawText(cellLabelBox(inner, idlePick)->adjusted(-4, -4, 4, 4), kCellLabelFlags, cellLabelText(index, swapTarget, idlePick));
    p.restore();
}

void WindowLayoutGridView::drawSwapMarker(QPainter& p, QPointF center) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(center - QPointF(20, 20), QSizeF(40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0.11f, 0.11f, 0.11f, 0.96f));
    p.drawEllipse(disc);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.4f), 1));
    // Moved in by half the line's width, so the outline stays wholly inside the disc.
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    SymbolImages::draw(p, disc, QStringLiteral("arrow.left.arrow.right"), 16, 600, Qt::white);
    p.restore();
}

}  // namespace wendlow

#include "moc_WindowLayoutGridView.cpp"
