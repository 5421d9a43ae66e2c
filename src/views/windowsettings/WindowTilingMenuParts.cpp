/*
 * Builds the tiles, rows, labels and button halves that the tiling menu puts together. Both layout
 * tiles and choice rows are a PaintedButton whose look is a function stored in `painter`; the
 * builder works out the button's minimum height from the fonts and gaps that this function later
 * draws with, so the two must change together. A click hands the layout to the caller's `choose`
 * function. The buttons read the tint at each paint, while labels and dividers take their palette
 * colour once, when they are built.
 */
#include "views/windowsettings/WindowTilingMenuParts.h"

#include "platform/SystemFont.h"
#include "services/core/AppColors.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/AccessibleControls.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/windowsettings/TileDiagram.h"

#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wendlow::tilingmenu {

// The focus tracking set up here is what paintEvent asks about through hasKeyboardFocus before it
// draws the ring.
PaintedButton::PaintedButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    trackKeyboardFocus(this);
}

void PaintedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before `painter` runs, so a disabled button is dimmed as a whole, its focus ring
    // included, and the drawing functions need no disabled state of their own.
    if (!isEnabled())
        p.setOpacity(0.45);
    // Calling an empty std::function throws, so a button that has no drawing function yet paints
    // nothing here.
    if (painter)
        painter(p, QRectF(rect()), *this);
    // Over what the button draws, so every painted button shows the keyboard's focus alike.
    if (hasKeyboardFocus(this))
        drawKeyboardFocusRing(p, QRectF(rect()), std::min(6.0, std::min(width(), height()) / 2.0));
}

// The drawing functions look at underMouse(), so entering and leaving each ask for a repaint;
// without it the hover shade could appear late or linger.
void PaintedButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void PaintedButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

QColor controlTint()
{
    return TileDiagram::tint(currentSettingsTone());
}

QColor secondaryColor()
{
    return qColor(AppColors::textSecondary());
}

// The size ends up in pixels: setPixelSize replaces the point size of the system font, so
// uiFont(13) is 13 pixels high. Rounding could give 0 for sizes below 0.5, which Qt does not
// accept, hence the floor of 1.
QFont uiFont(double points, int weight)
{
    platform::FontSpec spec;
    spec.points = points;
    spec.weight = weight;
    QFont font = platform::systemFont(spec);
    font.setPixelSize(std::max(1, int(std::lround(points))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Unites a fully rounded rectangle with a plain one over the half that meets the other button,
// which squares off the corners there. With a 40 wide rect and `leading`, the plain part spans 20
// to 40, so just the left corners stay round.
void paintHalfCapsule(QPainter& painter, const QRectF& rect, const QColor& fill, double radius, bool leading,
                      const QAbstractButton& button)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    QPainterPath square;
    square.addRect(leading ? rect.adjusted(rect.width() / 2, 0, 0, 0) : rect.adjusted(0, 0, -rect.width() / 2, 0));
    path = path.united(square);
    QColor color = fill;
    // Pressed is tested first, because a pressed button is normally under the mouse too and would
    // otherwise get the lighter hover colour.
    if (button.isDown())
        color = color.darker(120);
    else if (button.underMouse())
        color = color.lighter(110);
    painter.fillPath(path, color);
}

QLabel* headline(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(uiFont(13, QFont::DemiBold));
    return label;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(uiFont(11));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryColor());
    label->setPalette(palette);
    return label;
}

// The upper-case form is what the label stores, so text() does not return the string passed in.
QLabel* sectionHeader(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text.toUpper(), parent);
    label->setFont(uiFont(10, QFont::DemiBold));
    label->setContentsMargins(8, 6, 8, 2);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryColor());
    label->setPalette(palette);
    return label;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain QFrame line is drawn in the palette's WindowText colour, so that role carries the
    // border colour.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, qColor(AppColors::border()));
    line->setPalette(palette);
    return line;
}

namespace {

// Selection goes by id, not by cells, so a selected layout whose cells differ from the listed
// ones, such as a mirrored one, still marks its tile and shows its own cells. A click passes on
// the listed `layout`, not `selected`.
QWidget* layoutTile(const WindowGridLayout& layout, const std::optional<WindowGridLayout>& selected,
                    std::function<void(const WindowGridLayout&)> choose, QWidget* parent)
{
    const bool isSelected = selected && selected->id == layout.id;
    const QList<QRectF> cells = isSelected ? selected->cells : layout.cells;
    auto* tile = new PaintedButton(parent);
    tile->setText(layout.title);
    tile->setAccessibleName(isSelected ? layout.title + QStringLiteral(", selected") : layout.title);
    const QFont font = uiFont(11);
    // Top margin, diagram, gap, one text line and bottom margin. With a 14 pixel font this is 78;
    // the painter then puts the diagram at 8 to 50 and the title at 56 to 70.
    tile->setMinimumHeight(8 + 42 + 6 + QFontMetrics(font).height() + 8);
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Everything is captured by value, since the function runs long after layoutTile has returned.
    tile->painter = [cells, isSelected, font](QPainter& p, const QRectF& r, const PaintedButton& b) {
        const QColor tint = controlTint();
        QPainterPath shape;
        // The half-pixel inset keeps the 1 wide outline inside the button, where it would
        // otherwise be cut at the edges.
        const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
        shape.addRoundedRect(box, 9, 9);
        QColor fill = tint;
        fill.setAlphaF(0.16);
        p.fillPath(shape, isSelected ? fill : qColor(AppColors::cardBackground()));
        p.strokePath(shape, QPen(isSelected ? tint : qColor(AppColors::border()), 1));
        const QRectF inner = r.adjusted(8, 8, -8, -8);
        TileDiagram::paint(p, QRectF(inner.left(), inner.top(), inner.width(), 42), cells, false, tint);
        p.setFont(font);
        p.setPen(b.palette().color(QPalette::WindowText));
        const QRectF text(inner.left(), inner.top() + 48, inner.width(), inner.bottom() - inner.top() - 48);
        p.drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetricsF(font).elidedText(b.text(), Qt::ElideRight, text.width()));
    };
    QObject::connect(tile, &QAbstractButton::clicked, tile, [layout, choose] { choose(layout); });
    return tile;
}

}  // namespace

// Tiles fill the grid row by row, so index 4 lands in row 1, column 1. The body follows the width
// of the scroll area, and horizontal scrolling is off.
QWidget* layoutGrid(const QList<WindowGridLayout>& layouts, const std::optional<WindowGridLayout>& selected,
                    int maxHeight, std::function<void(const WindowGridLayout&)> choose, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // All three columns get a stretch even when there are fewer layouts, so a single tile does not
    // spread over the full width.
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    for (int i = 0; i < layouts.size(); ++i)
        grid->addWidget(layoutTile(layouts[i], selected, choose, body), i / 3, i % 3);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    // Read after the tiles are in, as the hint depends on them. With a `maxHeight` of 300, a hint
    // of 160 gives 162 and no empty space below, while a hint of 500 gives 300 and scrolls.
    scroll->setMaximumHeight(std::min(maxHeight, body->sizeHint().height() + 2));
    return scroll;
}

// A non-empty `subtitle` does two things: it is drawn above the title, and it makes the accessible
// name say that this is the Space's layout, whatever the subtitle's own words are.
QWidget* choiceRow(const WindowGridLayout& layout, const QString& subtitle, bool checkmark,
                   std::function<void(const WindowGridLayout&)> choose, QWidget* parent)
{
    auto* row = new PaintedButton(parent);
    row->setText(layout.title);
    row->setAccessibleName(QStringLiteral("Arrange with ") + layout.title +
                           (subtitle.isEmpty() ? QString() : QStringLiteral(", this Space’s layout")));
    const QFont titleFont = uiFont(12);
    const QFont subtitleFont = uiFont(10);
    // Subtitle, a gap of 1 and title. The painter centres this block, and the row is as high as
    // the taller of the block and the 18 high diagram, plus 5 above and below: a block of 30 gives
    // a row of 40.
    const int textHeight = QFontMetrics(titleFont).height() +
                           (subtitle.isEmpty() ? 0 : 1 + QFontMetrics(subtitleFont).height());
    row->setMinimumHeight(std::max(18, textHeight) + 10);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QList<QRectF> cells = layout.cells;
    row->painter = [=](QPainter& p, const QRectF& r, const PaintedButton& b) {
        if (b.underMouse()) {
            QPainterPath hover;
            hover.addRoundedRect(r, 6, 6);
            QColor shade = b.palette().color(QPalette::WindowText);
            shade.setAlphaF(b.isDown() ? 0.12 : 0.07);
            p.fillPath(hover, shade);
        }
        const QRectF inner = r.adjusted(8, 5, -8, -5);
        TileDiagram::paint(p, QRectF(inner.left(), inner.center().y() - 9, 28, 18), cells, false, controlTint());
        double right = inner.right();
        if (checkmark) {
            SymbolImages::draw(p, QRectF(right - 10, inner.center().y() - 5, 10, 10), QStringLiteral("checkmark"), 10,
                               700, controlTint());
            // The checkmark's 10 plus a gap of 4, so a long title is cut short before it reaches
            // the mark.
            right -= 14;
        }
        const double x = inner.left() + 28 + 8;
        // In a 200 wide row the text starts at 44 and gets 144, or 130 beside a checkmark. A very
        // narrow row would give a negative width, which is held at 0.
        const double width = std::max(0.0, right - 4 - x);
        double y = inner.center().y() - textHeight / 2.0;
        if (!subtitle.isEmpty()) {
            p.setFont(subtitleFont);
            p.setPen(secondaryColor());
            const double h = QFontMetricsF(subtitleFont).height();
            p.drawText(QRectF(x, y, width, h), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(subtitleFont).elidedText(subtitle, Qt::ElideRight, width));
            y += h + 1;
        }
        p.setFont(titleFont);
        p.setPen(b.palette().color(QPalette::WindowText));
        p.drawText(QRectF(x, y, width, QFontMetricsF(titleFont).height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(titleFont).elidedText(b.text(), Qt::ElideRight, width));
    };
    QObject::connect(row, &QAbstractButton::clicked, row, [layout, choose] { choose(layout); });
    return row;
}

}  // namespace wendlow::tilingmenu

#include "moc_WindowTilingMenuParts.cpp"
