/*
 * Builds a scrolling column of layout rows with a thin line and a custom-grid row beneath, and
 * paints the card behind them. Each row's painter looks up the current and the hovered layout when
 * it runs, so a change of either needs no more than a repaint. Hover goes from the rows through
 * setHovered, changes in the tiling manager go through currentChanged, and clicks go straight to
 * the two callbacks given at construction. The layouts are copied once and the rows are made in
 * the same order, so an index into one list is valid for the other.
 */
#include "views/tiling/AllLayoutsList.h"

#include "services/windowlayout/AllLayoutsPopup.h"
#include "services/windowlayout/GridToolbarRules.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/PanelScrollBars.h"
#include "views/common/SymbolImages.h"
#include "views/tiling/LayoutThumbnail.h"
#include "views/tiling/ToolbarControl.h"
#include "views/tiling/ToolbarPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wendlow {

namespace {
using P = ToolbarPalette;
}  // namespace

AllLayoutsList::AllLayoutsList(const QList<WindowGridLayout>& layouts, double rowHeight,
                               std::function<void(const WindowGridLayout&)> onChoose, std::function<void()> onCustom,
                               QWidget* parent)
    : QWidget(parent), layouts_(layouts) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The viewport and the list inside it have to be transparent too, or they would cover the card
    // drawn by paintEvent.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    PanelScrollBars::apply(scroll, [] { return QColor(Qt::white); });
    auto* list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(6, 6, 6, 6);
    rows->setSpacing(2);
    // The 2 taken off is the spacing between rows, so one row to the next is still a full
    // rowHeight: 46 gives rows of 44 at a step of 46. A fraction is cut off first.
    const int height = int(rowHeight) - 2;
    for (const WindowGridLayout& layout : layouts_) {
        auto* row = new ToolbarControl(layout.title, QSize(288, height), {});
        row->setMinimumWidth(100);
        row->setMaximumWidth(QWIDGETSIZE_MAX);
        row->setFixedHeight(height);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setCheckable(true);
        const QString id = layout.id;
        // The lambda holds its own copy of the layout, not the loop's reference. The current mark
        // wins over hover when a row is both.
        row->setPainter([this, layout](QPainter& p, const QRectF& r, const ToolbarControl::State&) {
            const bool current = layout.id == AllLayoutsPopup::currentLayoutID();
            if (current)
                p.fillPath(P::rounded(r, 8), P::accent(0.5));
            else if (hovered_ == layout.id)
                p.fillPath(P::rounded(r, 8), P::white(0.1));
            const QRectF box(r.left() + 8, r.center().y() - 18, 48, 36);
            p.fillPath(P::rounded(box, 6), P::white(0.07));
            LayoutThumbnail::paint(p, box.adjusted(4, 4, -4, -4), layout);
            const double textLeft = box.right() + 10;
            // A current row gives up 21 more for the checkmark. In a row from 0 to 288 the text
            // starts at 66 and ends at 280, or at 259 when current, with the mark starting at 267.
            const double textRight = r.right() - 8 - (current ? 21 : 0);
            const QFont title = P::font(13, current ? 600 : 400), detail = P::font(11);
            const double titleHeight = QFontMetricsF(title).height(), detailHeight = QFontMetricsF(detail).height();
            // Title, a gap of 1 and the detail line are centred as one block.
            const double top = r.center().y() - (titleHeight + 1 + detailHeight) / 2;
            const QString shownTitle = QFontMetricsF(title).elidedText(layout.title, Qt::ElideRight, textRight - textLeft);
            P::text(p, QRectF(textLeft, top, textRight - textLeft, titleHeight), shownTitle, title, Qt::white,
                    Qt::AlignLeft | Qt::AlignVCenter);
            P::text(p, QRectF(textLeft, top + titleHeight + 1, textRight - textLeft, detailHeight), layoutDetailText(layout),
                    detail, P::white(0.6), Qt::AlignLeft | Qt::AlignVCenter);
            if (current)
                SymbolImages::draw(p, QRectF(r.right() - 8 - 13, r.center().y() - 7, 14, 14), QStringLiteral("checkmark"), 13, 600,
                                   Qt::white);
        });
        connect(row, &ToolbarControl::hoverChanged, this, [this, id](bool inside) { setHovered(id, inside); });
        connect(row, &QAbstractButton::clicked, this, [onChoose, layout] {
            if (onChoose) onChoose(layout);
        });
        rows->addWidget(row);
        rows_.append(row);
    }
    // Keeps the rows together at the top when they don't fill the height.
    rows->addStretch();
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,38);"));
    column->addWidget(divider);

    custom_ = new ToolbarControl(QStringLiteral("Custom grid…"), QSize(300, 36), {});
    custom_->setMaximumWidth(QWIDGETSIZE_MAX);
    custom_->setMinimumWidth(100);
    custom_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    custom_->setToolTip(QStringLiteral("Create and use a custom grid"));
    custom_->setPainter([](QPainter& p, const QRectF& r, const ToolbarControl::State&) {
        SymbolImages::draw(p, QRectF(r.left() + 14, r.center().y() - 7, 14, 14), QStringLiteral("plus"), 13, 400, P::white(0.8));
        P::text(p, r.adjusted(14 + 20, 0, -14, 0), QStringLiteral("Custom grid…"), P::font(12), P::white(0.8),
                Qt::AlignLeft | Qt::AlignVCenter);
    });
    connect(custom_, &QAbstractButton::clicked, this, [onCustom] {
        if (onCustom) onCustom();
    });
    column->addWidget(custom_);

    WindowTilingManager& tiling = WindowTilingManager::shared();
    // These signals report later changes only, which is why currentChanged is also called once by
    // hand below.
    for (auto signal : {&WindowTilingManager::dropLayoutChanged, &WindowTilingManager::preferredLayoutIDChanged,
                        &WindowTilingManager::gridMirroredChanged})
        connect(&tiling, signal, this, &AllLayoutsList::currentChanged);
    currentChanged();
}

// Gives the first row whose layout has this id, or null when there is none.
ToolbarControl* AllLayoutsList::row(const QString& layoutID) const {
    for (int i = 0; i < layouts_.size(); ++i)
        if (layouts_[i].id == layoutID) return rows_.value(i);
    return nullptr;
}

// A leave clears the hover only if it comes from the row that still holds it. When the pointer
// goes from A to B and B's enter arrives first, A's late leave changes nothing. Both the old and
// the new row must be redrawn, so all are.
void AllLayoutsList::setHovered(const QString& id, bool inside) {
    if (inside)
        hovered_ = id;
    else if (hovered_ == id)
        hovered_.reset();
    for (ToolbarControl* r : rows_) r->update();
}

void AllLayoutsList::currentChanged() {
    const QString current = AllLayoutsPopup::currentLayoutID();
    for (int i = 0; i < layouts_.size(); ++i) {
        // Setting the state in code emits no clicked signal, so onChoose doesn't run from here.
        // The repaint is asked for separately because the painter reads the current id itself.
        rows_[i]->setChecked(layouts_[i].id == current);
        rows_[i]->update();
    }
}

void AllLayoutsList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    P::card(p, QRectF(rect()), 14, P::grey(0.11, 0.97), P::white(0.2));
}

}  // namespace wendlow

#include "moc_AllLayoutsList.cpp"
