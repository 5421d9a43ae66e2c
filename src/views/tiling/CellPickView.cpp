/*
 * Shows the cell picker's card and turns typing, arrow keys and clicks into calls on a
 * CellPickModel. The model owns the query, the selection and whether the card is shown; the view
 * keeps only a copy of the filtered rows to paint and measure. Changes come back as signals:
 * modelChanged copies the query and the rows, a second handler scrolls the selected row into view,
 * and shownChanged animates the card in or out. The view can be built without a model, and guarded
 * pointers let it outlast one.
 */
#include "views/tiling/CellPickView.h"

#include "platform/SystemFont.h"

#include "services/core/AppColors.h"
#include "services/windowlayout/CellPickModel.h"
#include "views/common/KeyText.h"
#include "views/common/Motion.h"
#include "views/common/PanelScrollBars.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/tiling/SelectionSlide.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// With the two dividers of 1 these make the card's content 340 high: 48 + 1 + 262 + 1 + 28.
// paintEvent uses the same numbers to place the empty text, so a change here moves both.
constexpr int kHeader = 48;
constexpr int kListZone = 262;
constexpr int kFooter = 28;
constexpr int kPickRowSpacing = 2;
constexpr int kListInset = 6;


QFont systemFont(double points, QFont::Weight weight = QFont::Normal) {
    return platform::systemFont({points, int(weight)});
}

QColor accent() { return qColor(AppColors::accent()); }

// Draws the card, with everything in it, faded and scaled about the point towards the cell's
// badge while it appears or goes.
class AppearanceEffect : public QGraphicsEffect {
public:
    explicit AppearanceEffect(QObject* parent) : QGraphicsEffect(parent) {}
    void set(double opacity, double scale, QPointF anchor) {
        opacity_ = opacity;
        scale_ = scale;
        anchor_ = anchor;
        update();
    }

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        // The card and its children come as one picture, so they fade together; faded one by one,
        // the parts behind would show through those in front.
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        painter->save();
        painter->setOpacity(opacity_);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving to the anchor, scaling and moving back keeps the anchor in place. With the anchor
        // at x 100 and a scale of 0.9, a point at 200 lands on 190 while 100 stays at 100.
        painter->translate(anchor_);
        painter->scale(scale_, scale_);
        painter->translate(-anchor_);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    double opacity_ = 1, scale_ = 1;
    QPointF anchor_;
};

}  // namespace

// The rows of the filtered list, drawn in one widget inside a scroll area.
class CellPickList : public QWidget {
public:
    CellPickList(CellPickModel* model, double rowHeight, QWidget* parent)
        : QWidget(parent), model_(model), rowHeight_(rowHeight) {
        setAccessibleName(QStringLiteral("Windows"));
        setCursor(Qt::PointingHandCursor);
        highlight_ = new SelectionSlide(this);
    }
    void refresh() {
        // The copy has to be renewed before the height and the highlight, since both are worked
        // out from rows_.
        rows_ = model_ ? model_->filtered() : QList<CellPickRow>();
        // Two insets, the rows and the gaps between them: three rows of 44 give 12 + 132 + 4 =
        // 148. An empty list gets 0, not bare insets.
        const int h = rows_.isEmpty() ? 0 : int(2 * kListInset + rows_.size() * rowHeight_ + (rows_.size() - 1) * kPickRowSpacing);
        setFixedHeight(h);
        // One highlight slides from row to row.
        slideHighlight(MotionCurve::springy(0.26, 0.78), MotionCurve::timed(CubicBezier::easeOut(), 0.08));
        update();
    }
    // Where the highlight is drawn now; none without a highlighted row.
    std::optional<QRectF> highlight() const { return highlight_->rect(); }
    // Painting, clicks, the highlight and scrolling all take their positions from here. With rows
    // of 44, row 2 starts at 6 + 2 × 46 = 98. The index isn't checked, so callers keep it in
    // range.
    QRectF rowRect(qsizetype i) const {
        return QRectF(kListInset, kListInset + i * (rowHeight_ + kPickRowSpacing), width() - 2 * kListInset, rowHeight_);
    }
    qsizetype count() const { return rows_.size(); }

protected:
    void resizeEvent(QResizeEvent*) override {
        // A new width moves nothing: the highlight takes it at once.
        const MotionCurve atOnce = MotionCurve::timed(CubicBezier::linear(), 0);
        slideHighlight(atOnce, atOnce);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawn before the rows so that it lies under their text. The rectangle comes from the
        // slide, so in mid-movement it can lie between two rows.
        if (const std::optional<QRectF> r = highlight_->rect()) {
            QColor hl = accent();
            hl.setAlphaF(0.55);
            p.setPen(Qt::NoPen);
            p.setBrush(hl);
            p.drawRoundedRect(*r, 9, 9);
        }
        for (qsizetype i = 0; i < rows_.size(); ++i) {
            const QRectF r = rowRect(i);
            const CellPickRow& row = rows_[i];
            const QRectF icon(r.left() + 8, r.center().y() - 13, 26, 26);
            if (!row.icon.isNull()) {
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                row.icon.paint(&p, icon.toAlignedRect());
            } else {
                SymbolImages::draw(p, icon, QStringLiteral("macwindow"), 20, 400, white(0.6));
            }
            const double textLeft = icon.right() + 10;
            const double textWidth = r.right() - 8 - textLeft;
            p.setFont(systemFont(13, QFont::Medium));
            p.setPen(Qt::white);
            const QFontMetricsF titleMetrics(p.font());
            // The title runs from 17 above the row's centre to 1 below it, the app name from 2 to
            // 17 below, so the pair is centred in the row.
            p.drawText(QRectF(textLeft, r.center().y() - 17, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                       titleMetrics.elidedText(row.title, Qt::ElideRight, textWidth));
            p.setFont(systemFont(11));
            p.setPen(white(0.55));
            const QFontMetricsF appMetrics(p.font());
            p.drawText(QRectF(textLeft, r.center().y() + 2, textWidth, 15), Qt::AlignLeft | Qt::AlignVCenter,
                       appMetrics.elidedText(row.appName, Qt::ElideRight, textWidth));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!model_) return;
        for (qsizetype i = 0; i < rows_.size(); ++i)
            if (rowRect(i).adjusted(-kListInset, -1, kListInset, 1).contains(event->position())) {
                // The index counts in the filtered list, from which rows_ was copied.
                model_->choose(i);
                return;
            }
    }

private:
    // Without a model, or with a selection outside the copied rows, the slide is given no
    // rectangle and so no highlight. The range check also keeps rowRect from being asked for a row
    // that isn't there.
    void slideHighlight(const MotionCurve& curve, const MotionCurve& reduced) {
        const qint64 selected = model_ ? model_->selected() : -1;
        highlight_->moveTo(selected >= 0 && selected < rows_.size() ? std::optional<QRectF>(rowRect(selected)) : std::nullopt,
                           curve, reduced);
    }

    QPointer<CellPickModel> model_;
    double rowHeight_;
    QList<CellPickRow> rows_;
    SelectionSlide* highlight_ = nullptr;
};

CellPickSearchField::CellPickSearchField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(systemFont(15));
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    pal.setColor(QPalette::PlaceholderText, white(0.45));
    setPalette(pal);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: white; }"));
    setPlaceholderText(QStringLiteral("Search windows or apps"));
    setAccessibleName(QStringLiteral("Search windows or apps"));
    setFixedHeight(22);
}

// The list is steered from here, so the field can keep the focus while the selection moves. These
// keys are accepted even when no handler is set, so Escape or Return doesn't travel on to a parent
// widget.
void CellPickSearchField::keyPressEvent(QKeyEvent* event) {
    const auto run = [event](const std::function<void()>& f) {
        if (f) f();
        event->accept();
    };
    switch (event->key()) {
    case Qt::Key_Up: return run(onUp);
    case Qt::Key_Down: return run(onDown);
    case Qt::Key_Return:
    case Qt::Key_Enter: return run(onReturn);
    case Qt::Key_Escape: return run(onEscape);
    default: QLineEdit::keyPressEvent(event);
    }
}

// Without a model the badge shows 0, the key handlers stay empty and the list has no rows.
CellPickView::CellPickView(CellPickModel* model, double rowHeight, QWidget* parent)
    : QWidget(parent), model_(model) {
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Choose a window for this cell"));
    hiddenScale_ = Motion::reduceMotion() ? 1 : kHiddenScale;

    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    card->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(kHeader);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 0, 14, 0);
    headerRow->setSpacing(10);
    auto* glass = new QLabel(header);
    glass->setPixmap(QPixmap::fromImage(SymbolImages::image(QStringLiteral("magnifyingglass"), 13, 500, white(0.55),
                                                            devicePixelRatioF())));
    glass->setAccessibleName(QStringLiteral("Search"));
    headerRow->addWidget(glass);
    search_ = new CellPickSearchField(header);
    headerRow->addWidget(search_, 1);
    // The cell number and the accent colour are read once; no signal refreshes the badge later.
    auto* badge = new QLabel(QString::number(model ? model->cellNumber() : 0), header);
    badge->setFixedSize(24, 24);
    badge->setAlignment(Qt::AlignCenter);
    QFont badgeFont = systemFont(12, QFont::DemiBold);
    badgeFont.setStyleHint(QFont::Monospace);
    badge->setFont(badgeFont);
    badge->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 7px; }")
                             .arg(accent().name()));
    badge->setToolTip(QStringLiteral("The cell this window will go into"));
    badge->setAccessibleName(QStringLiteral("Cell %1").arg(model ? model->cellNumber() : 0));
    headerRow->addWidget(badge);
    card->addWidget(header);

    const auto divider = [this] {
        auto* line = new QWidget(this);
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, white(0.12));
        line->setPalette(pal);
        return line;
    };
    card->addWidget(divider());

    auto* scroll = new QScrollArea(this);
    // A fixed height keeps the card the same size however many rows the filter leaves.
    scroll->setFixedHeight(kListZone);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    PanelScrollBars::apply(scroll, [] { return QColor(Qt::white); });
    list_ = new CellPickList(model, rowHeight, scroll);
    // The scroll area stretches its widget to the viewport. The holder takes that stretch, so the
    // list keeps the height set in refresh and stays at the top, and its coordinates are also
    // scroll positions.
    auto* holder = new QWidget(scroll);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(list_);
    holderLayout->addStretch(1);
    scroll->setWidget(holder);
    card->addWidget(scroll);

    card->addWidget(divider());
    auto* footer = new QWidget(this);
    footer->setFixedHeight(kFooter);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(14, 0, 14, 0);
    footerRow->setSpacing(14);
    for (const QString& hint : {QStringLiteral("\u2191\u2193 choose"), keyText(QStringLiteral("\u21A9 place")),
                                QStringLiteral("Esc close")}) {
        auto* label = new QLabel(hint, footer);
        label->setFont(systemFont(11));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, white(0.5));
        label->setPalette(pal);
        footerRow->addWidget(label);
    }
    footerRow->addStretch(1);
    card->addWidget(footer);

    if (model) {
        search_->onUp = [m = QPointer<CellPickModel>(model)] {
            if (m) m->moveUp();
        };
        search_->onDown = [m = QPointer<CellPickModel>(model)] {
            if (m) m->moveDown();
        };
        search_->onReturn = [m = QPointer<CellPickModel>(model)] {
            if (m) m->chooseSelected();
        };
        search_->onEscape = [m = QPointer<CellPickModel>(model)] {
            if (m) m->close();
        };
        // textEdited fires for the user's typing but not for setText, so the query that
        // modelChanged writes back into the field doesn't come round again.
        connect(search_, &QLineEdit::textEdited, model, [m = QPointer<CellPickModel>(model)](const QString& text) {
            if (m) m->setQuery(text);
        });
        // This connection must come before the scrolling one below. Qt calls slots in the order
        // they were connected, so on selectedChanged the list is refreshed before its count and
        // row positions are read.
        for (auto signal : {&CellPickModel::queryChanged, &CellPickModel::rowsChanged, &CellPickModel::loadingChanged,
                            &CellPickModel::selectedChanged})
            connect(model, signal, this, &CellPickView::modelChanged);
        connect(model, &CellPickModel::selectedChanged, this, [this, scroll] {
            if (!model_ || model_->selected() < 0 || model_->selected() >= list_->count()) return;
            // The least scrolling that shows the row, eased.
            const QRectF r = list_->rowRect(model_->selected()).adjusted(0, -kListInset, 0, kListInset);
            QScrollBar* bar = scroll->verticalScrollBar();
            const int view = scroll->viewport()->height();
            int target = bar->value();
            if (r.top() < target) target = int(std::floor(r.top()));
            else if (r.bottom() > target + view) target = int(std::ceil(r.bottom())) - view;
            target = std::clamp(target, bar->minimum(), bar->maximum());
            if (target != bar->value())
                Motion::animate(bar, "value", target, MotionCurve::timed(CubicBezier::easeOut(), 0.12),
                                MotionCurve::timed(CubicBezier::easeOut(), 0.05));
        });
        connect(model, &CellPickModel::shownChanged, this, &CellPickView::shownChanged);
    }
    // Sets the starting state without animation. The model's signals only tell of later changes,
    // so the first fill is also done by hand.
    setPresence(model && model->shown() ? 1 : 0);
    modelChanged();
    // Typing goes to the field at once.
    QTimer::singleShot(0, search_, [f = QPointer<QLineEdit>(search_)] {
        if (f) f->setFocus(Qt::OtherFocusReason);
    });
}

QWidget* CellPickView::list() const { return list_; }

std::optional<QRectF> CellPickView::highlightRect() const { return list_->highlight(); }

QString CellPickView::emptyText() const {
    // Nothing is said while loading, so a list that is still being filled isn't called empty.
    // Below, the unfiltered rows tell a screen without windows from a search without a match.
    if (!model_ || model_->loading() || list_->count() > 0) return {};
    return model_->rows().isEmpty() ? QStringLiteral("No windows on this screen") : QStringLiteral("No window matches");
}

void CellPickView::modelChanged() {
    // Written only when it differs, since setText moves the cursor to the end and would disturb
    // someone typing in the middle of the query.
    if (model_ && search_->text() != model_->query()) search_->setText(model_->query());
    list_->refresh();
    update();
}

// The setting for reduced motion is read again each time, as it may have changed since the view
// was built. Each animation is given a second curve for that case, and going away takes less time
// than appearing.
void CellPickView::shownChanged() {
    const bool shown = model_ && model_->shown();
    // Under reduce motion the card only fades.
    hiddenScale_ = Motion::reduceMotion() ? 1 : kHiddenScale;
    if (shown)
        Motion::animate(this, "presence", 1.0, MotionCurve::springy(0.34, 0.84), MotionCurve::timed(CubicBezier::easeOut(), 0.1));
    else
        Motion::animate(this, "presence", 0.0, MotionCurve::timed(CubicBezier::easeOut(), 0.12),
                        MotionCurve::timed(CubicBezier::easeOut(), 0.05));
}

// Runs from hiddenScale_ at presence 0 to 1 at presence 1: with 0.9, a presence of 0.5 gives 0.95.
// If a springy curve overshoots 1, the card grows a little past its size.
double CellPickView::scale() const { return hiddenScale_ + (1 - hiddenScale_) * presence_; }

// The model gives the anchor as a fraction of the view's size; without a model the card scales
// about its middle.
QPointF CellPickView::scaleAnchor() const {
    const QPointF unit = model_ ? model_->anchor() : QPointF(0.5, 0.5);
    return {unit.x() * width(), unit.y() * height()};
}

void CellPickView::setPresence(double value) {
    presence_ = value;
    if (value == 1) {
        // Fully shown: drawn as it is, without the effect's extra pass.
        setGraphicsEffect(nullptr);
        return;
    }
    // The cast holds because this method is the only one that sets an effect on the view. Any
    // other kind of effect set elsewhere would break it. The view owns the effect and deletes it
    // when it is replaced or cleared.
    auto* effect = static_cast<AppearanceEffect*>(graphicsEffect());
    if (!effect) {
        effect = new AppearanceEffect(this);
        setGraphicsEffect(effect);
    }
    // Only the opacity is clamped. At a presence of 1.05 the card is drawn fully opaque, while the
    // scale still follows the overshoot.
    effect->set(std::clamp(value, 0.0, 1.0), scale(), scaleAnchor());
}

void CellPickView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(kMargin, kMargin, kCardWidth, kHeight - 2 * kMargin);
    // The shadow: black 40 %, radius 14, 5 down, as soft rings.
    for (int i = 14; i >= 1; i -= 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.4 / 7));
        // Seven rings, for i from 14 down to 2, each with a seventh of the 0.4, overlap most near
        // the card and thin out away from it. The widest reaches 7 beyond the card, and 12 below
        // it with the shift of 5; whatever goes past kMargin is cut off at the widget's edge.
        p.drawRoundedRect(card.translated(0, 5).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5), 16 + i * 0.5, 16 + i * 0.5);
    }
    QColor fill = QColor::fromRgbF(0.11, 0.11, 0.11);
    fill.setAlphaF(0.97);
    p.setBrush(fill);
    p.setPen(QPen(white(0.2), 1));
    // Half a pixel inward puts the outline of width 1 on whole pixels, so its straight edges stay
    // sharp.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    const QString empty = emptyText();
    if (!empty.isEmpty()) {
        p.setFont(systemFont(13));
        p.setPen(white(0.5));
        // Centred in the list's area, below the header and its divider. The text lies behind the
        // scroll area and shows because that is transparent.
        p.drawText(QRectF(card.left(), card.top() + kHeader + 1, card.width(), kListZone), Qt::AlignCenter, empty);
    }
}

}  // namespace wendlow

#include "moc_CellPickView.cpp"
