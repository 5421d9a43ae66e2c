/*
 * Draws and drives the shared parts of the switcher's pages: header, captions, list rows, search
 * row, hint footer and scrolling list. PageListState holds the query and the selection; its key
 * closures change them and then call the page's `changed`, and the list and search row take the
 * result through setRows, setSelected and setQuery. Rows must be set before one is selected, since
 * setSelected works on the rows present. The footer works out its hint positions in one function
 * used for both measuring and painting. The focus functions at the end look widgets up through the
 * shared window controller when they run, so they hold no pointer to a page.
 */
#include "views/switcherpages/PageChrome.h"
#include "views/common/KeyText.h"

#include "platform/Platform.h"
#include "views/common/Motion.h"
#include "views/common/Panel.h"
#include "views/common/PanelScrollBars.h"
#include "views/common/SymbolImages.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "views/switcher/SwitcherPalette.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wendlow {

namespace {


// The line is centred half a unit inside the edge, so a 1-wide pen covers exactly the outermost
// row. At height 40 the bottom line sits at 39.5 and fills 39 to 40; at 40 half of it would be cut
// off.
void hairline(QPainter& p, const QWidget* w, bool top, const QColor& color) {
    const double y = top ? 0.5 : w->height() - 0.5;
    p.setPen(QPen(color, 1));
    p.drawLine(QPointF(0, y), QPointF(w->width(), y));
}

// A label that keeps to one line and elides what does not fit.
class ElidedLabel : public QWidget {
public:
    ElidedLabel(const QString& text, QFont f, QColor color, Qt::TextElideMode mode, QWidget* parent)
        : QWidget(parent), text_(text), font_(std::move(f)), color_(std::move(color)), mode_(mode) {
        // The height is held to one line, while the width may shrink below the hint.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetricsF m(font_);
        // Rounded up, because rounding down could leave the widget a fraction too narrow and elide
        // text that should fit whole.
        return {int(std::ceil(m.horizontalAdvance(text_))), int(std::ceil(m.height()))};
    }
    // A minimum width of 0 lets the layout squeeze the label below its full text. Without it a
    // long title would force the row wider instead of being elided.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font_);
        p.setPen(color_);
        // Elided at paint time against the current width, so a resize needs no stored short text.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(font_).elidedText(text_, mode_, width()));
    }

private:
    QString text_;
    QFont font_;
    QColor color_;
    Qt::TextElideMode mode_;
};


}  // namespace

// ---- labels ----

QLabel* pageLabel(const QString& text, double points, int weight, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(SwitcherPalette::font(points, weight));
    // The palette is changed as a copy and set back, which leaves its other colors as they were.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// ---- header ----

SwitcherPageHeader::SwitcherPageHeader(const QString& parent, const QString& title, const SwitcherTheme& theme,
                                       std::function<void()> onBack, QWidget* parentWidget)
    : QWidget(parentWidget), theme_(theme), title_(title) {
    setObjectName(QStringLiteral("SwitcherPageHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(8);
    auto* back = new QPushButton(QStringLiteral("‹ ") + parent, this);
    back->setFlat(true);
    // A click on the button must not take the keyboard from whatever holds it.
    back->setFocusPolicy(Qt::NoFocus);
    back->setCursor(Qt::PointingHandCursor);
    back->setFont(SwitcherPalette::font(13));
    // HexArgb keeps the color's alpha, which a plain RGB name would drop.
    back->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; background: transparent; }")
                            .arg(theme.textSecondary().name(QColor::HexArgb)));
    // The closure holds its own copy of `onBack`, so it stays valid after the constructor returns;
    // an empty one makes the click do nothing.
    connect(back, &QPushButton::clicked, this, [onBack] {
        if (onBack) onBack();
    });
    back_ = back;
    row->addWidget(back);
    row->addWidget(pageLabel(QStringLiteral("/"), 13, 400, theme.textTertiary(), this));
    // The title has the only stretch factor in the row, so it takes the spare width and pushes the
    // hint to the right edge.
    row->addWidget(new ElidedLabel(title, SwitcherPalette::font(13, 600), theme.textPrimary(), Qt::ElideRight, this), 1);
    row->addSpacing(8);
    row->addWidget(pageLabel(QStringLiteral("Esc back"), 11, 400, theme.textTertiary(), this));
}

void SwitcherPageHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    hairline(p, this, false, theme_.divider());
}

// ---- section caption ----

PageSectionLabel::PageSectionLabel(const QString& text, const SwitcherTheme& theme, QWidget* parent)
    : QLabel(text, parent) {
    setFont(SwitcherPalette::font(11, 600));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, theme.textSecondary());
    setPalette(pal);
}

// ---- list row ----

PageListRow::PageListRow(const QString& title, std::optional<QString> trailing, std::optional<QString> subtitle,
                         bool selected, const SwitcherTheme& theme, Leading leading, QSizeF leadingSize,
                         std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), title_(title), trailing_(std::move(trailing)), subtitle_(std::move(subtitle)),
      selected_(selected), theme_(theme), leading_(std::move(leading)), leadingSize_(leadingSize) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The title and subtitle are painted by hand, so assistive tools can read them only if they
    // are set here.
    setAccessibleName(title);
    if (subtitle_) setAccessibleDescription(*subtitle_);
    // Mouse clicks and doAccessibleAction, which calls click(), both arrive through this signal,
    // so the action has one way in.
    connect(this, &QAbstractButton::clicked, this, [action] {
        if (action) action();
    });
}

void PageListRow::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QAccessible::State PageListRow::accessibleState() const {
    return currentItemState(selected_, KeyView::holdsKeysFor(this));
}

// The taller of the text block and the picture, plus the 7 above and 7 below that paintEvent
// insets. With lines of 17 and 14 and a picture 28 high: max(17 + 1 + 14, 28) + 14 = 46. The fonts
// and insets here must match those in paintEvent.
QSize PageListRow::sizeHint() const {
    double text = QFontMetricsF(SwitcherPalette::font(14)).height();
    if (subtitle_) text += 1 + QFontMetricsF(SwitcherPalette::font(11)).height();
    return {200, int(std::ceil(std::max(text, leadingSize_.height()) + 14))};
}

// Works inward from both ends: the picture advances `x` from the left, the return sign and the
// trailing text pull `right` in, and the title and subtitle get what remains. For an unselected
// row 300 wide with a picture 20 wide and trailing text 50 wide, `x` is 8 + 20 + 10 = 38, `right`
// is 292 - 60 - 8 = 224, and the title has 186.
void PageListRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    if (selected_) {
        QPainterPath path;
        path.addRoundedRect(r, 8, 8);
        p.fillPath(path, theme_.selectedFill());
    }
    const QRectF inner = r.adjusted(8, 7, -8, -7);
    double x = inner.left();
    const QRectF leadingFrame(x, inner.center().y() - leadingSize_.height() / 2, leadingSize_.width(),
                              leadingSize_.height());
    if (leading_) leading_(p, leadingFrame);
    // The picture's space is kept even when there is no closure to draw it, so titles line up for
    // equal picture sizes.
    x += leadingSize_.width() + 10;

    double right = inner.right();
    // Drawn before the trailing text so that it takes the outermost place; the trailing text moves
    // left when the row becomes selected.
    if (selected_) {
        p.setFont(SwitcherPalette::font(13));
        p.setPen(theme_.textPrimary());
        const double w = QFontMetricsF(p.font()).horizontalAdvance(keyText(QStringLiteral("↩")));
        p.drawText(QRectF(right - w, inner.top(), w, inner.height()), Qt::AlignVCenter | Qt::AlignRight,
                   keyText(QStringLiteral("↩")));
        right -= w + 10;
    }
    if (trailing_) {
        p.setFont(SwitcherPalette::font(11));
        p.setPen(theme_.textSecondary());
        const double w = QFontMetricsF(p.font()).horizontalAdvance(*trailing_);
        p.drawText(QRectF(right - w, inner.top(), w, inner.height()), Qt::AlignVCenter | Qt::AlignRight,
                   *trailing_);
        right -= w + 10;
    }
    right -= 8;  // the flexible space's minimum
    // Never below zero, as wide trailing text in a narrow row could push `right` past `x`.
    const double width = std::max(0.0, right - x);
    const QFontMetricsF titleM(SwitcherPalette::font(14));
    const double titleH = titleM.height();
    // Includes the 1 pt gap between the two lines, which is why the subtitle's rectangle below
    // uses `subH - 1`.
    const double subH = subtitle_ ? 1 + QFontMetricsF(SwitcherPalette::font(11)).height() : 0;
    // Title and subtitle are centred as one block; without a subtitle the title is centred alone.
    double y = inner.center().y() - (titleH + subH) / 2;
    p.setFont(SwitcherPalette::font(14));
    p.setPen(theme_.textPrimary());
    p.drawText(QRectF(x, y, width, titleH), Qt::AlignLeft | Qt::AlignVCenter,
               titleM.elidedText(title_, Qt::ElideRight, width));
    if (subtitle_) {
        y += titleH + 1;
        p.setFont(SwitcherPalette::font(11));
        p.setPen(theme_.textSecondary());
        p.drawText(QRectF(x, y, width, subH - 1), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(SwitcherPalette::font(11)).elidedText(*subtitle_, Qt::ElideRight, width));
    }
}

// ---- search row ----

PageSearchRow::PageSearchRow(const QString& placeholder, const SwitcherTheme& theme, std::function<void()> onClear,
                             QWidget* parent)
    : QWidget(parent), placeholder_(placeholder), theme_(theme), onClear_(std::move(onClear)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Changes only what is shown. The query being edited lives in PageListState, so the page has to
// pass each change on to this row.
void PageSearchRow::setQuery(const QString& query) {
    if (query_ == query) return;
    query_ = query;
    update();
}

QSize PageSearchRow::sizeHint() const {
    // 8 on top outside the field, 7 above and below the 13 pt line inside it.
    return {200, int(std::ceil(8 + 7 + QFontMetricsF(SwitcherPalette::font(13)).height() + 7))};
}

// The field is inset by 8 at the left, right and top but reaches the bottom edge; sizeHint counts
// the same single 8.
QRectF PageSearchRow::field() const { return QRectF(8, 8, width() - 16, height() - 8); }

// Shared by painting and hit testing, so the picture and the clickable area cannot drift apart. In
// a row 200 wide the field ends at 192 and the button spans 168 to 182.
QRectF PageSearchRow::clearButtonRect() const {
    const QRectF f = field();
    return QRectF(f.right() - 10 - 14, f.center().y() - 7, 14, 14);
}

void PageSearchRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF f = field();
    QPainterPath path;
    path.addRoundedRect(f, 8, 8);
    p.fillPath(path, theme_.fieldFill());
    const QRectF glass(f.left() + 10, f.center().y() - 7, 14, 14);
    SymbolImages::draw(p, glass, QStringLiteral("magnifyingglass"), 12, 500, theme_.textSecondary());
    const QRectF clear = clearButtonRect();
    // Starts 8 after the glass and ends 8 before the clear button: in a row 200 wide, from 40 to
    // 160. The button's space is kept while it is hidden, so the text area does not jump when
    // typing begins.
    const QRectF text(glass.right() + 8, f.top(), clear.left() - 8 - glass.right() - 8, f.height());
    p.setFont(SwitcherPalette::font(13));
    const bool empty = query_.isEmpty();
    p.setPen(empty ? theme_.textSecondary() : theme_.textPrimary());
    // Eliding on the left keeps the end of a long query in view, where letters are added and
    // removed.
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(empty ? placeholder_ : query_, Qt::ElideLeft, text.width()));
    if (!empty) SymbolImages::draw(p, clear, QStringLiteral("xmark.circle.fill"), 13, 400, theme_.textSecondary());
}

void PageSearchRow::mousePressEvent(QMouseEvent* event) {
    // The query is not emptied here; `onClear_` leaves that to the owner, which then calls
    // setQuery. Other presses go to QWidget, whose default ignores them so that they can reach the
    // parent.
    if (!query_.isEmpty() && clearButtonRect().contains(event->position()) && onClear_) {
        onClear_();
        return;
    }
    QWidget::mousePressEvent(event);
}

// ---- footer ----

PageFooter::PageFooter(Hints hints, const SwitcherTheme& theme, QWidget* parent)
    : QWidget(parent), hints_(std::move(hints)), theme_(theme) {
    // Not fixed in height: a fixed policy holds it to one line's height whatever it needs.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The width that holds the hints on one line. It counts a least gap for every hint, one more than
// lies between them, so hintRects does not wrap at this width.
QSize PageFooter::sizeHint() const {
    const QFontMetricsF m(SwitcherPalette::font(11));
    double w = 2 * kSide;
    for (const auto& h : hints_) w += m.horizontalAdvance(h.first) + 4 + m.horizontalAdvance(h.second) + kLeastGap;
    return {int(std::ceil(w)), heightForWidth(int(std::ceil(w)))};
}

bool PageFooter::hasHeightForWidth() const { return true; }

int PageFooter::heightForWidth(int width) const {
    const QFontMetricsF m(SwitcherPalette::font(11));
    const QList<QRectF> rects = hintRects(width);
    // Rectangles are listed from the top line down, so the last one gives the lowest edge. With no
    // hints the footer still has the height of one line.
    const double bottom = rects.isEmpty() ? kPadding + m.height() : rects.last().bottom();
    return int(std::ceil(bottom + kPadding));
}

QList<QRectF> PageFooter::hintRects() const { return hintRects(width()); }

// Fills lines greedily, then places each line. The result keeps the order of `hints_`, and
// paintEvent relies on that to pair rectangle i with hint i. With 200 available and widths 80, 70
// and 60, the first two need 156 and the third would need 222, so it starts a second line. The
// first line's gap becomes 200 - 150 = 50, which puts its hints at 14 and 144.
QList<QRectF> PageFooter::hintRects(int width) const {
    const QFontMetricsF m(SwitcherPalette::font(11));
    QList<double> widths;
    for (const auto& h : hints_) widths << m.horizontalAdvance(h.first) + 4 + m.horizontalAdvance(h.second);
    const double available = width - 2 * kSide, h = m.height();
    QList<QRectF> rects;
    if (hints_.isEmpty()) return rects;
    // The hints that fit on a line, at least one a line; a font or key names wider than the
    // page's own move the rest to the next line rather than past the page's edge.
    QList<QList<int>> lines{{}};
    double used = 0;
    for (int i = 0; i < widths.size(); ++i) {
        const double need = lines.last().isEmpty() ? widths[i] : used + kLeastGap + widths[i];
        // An empty line accepts its hint whatever the width, so an oversized hint cannot cause
        // endless empty lines.
        if (!lines.last().isEmpty() && need > available) {
            lines.append(QList<int>());
            used = widths[i];
        } else {
            used = need;
        }
        lines.last() << i;
    }
    double y = kPadding;
    for (const QList<int>& line : lines) {
        double total = 0;
        for (int i : line) total += widths[i];
        // A single hint is centred only when it is the whole footer; one left over on a wrapped
        // line starts at the left edge.
        if (line.size() == 1 && lines.size() == 1) {
            rects << QRectF(kSide + (available - widths[line[0]]) / 2, y, widths[line[0]], h);
        } else {
            // Spread across the line, each hint after the first behind a flexible space.
            const double gap = line.size() > 1 ? std::max(kLeastGap, (available - total) / (line.size() - 1)) : 0;
            double x = kSide;
            for (int i : line) {
                // A hint wider than the page is cut to the available width, and paintEvent then
                // elides its label.
                rects << QRectF(x, y, std::min(widths[i], available), h);
                x += widths[i] + gap;
            }
        }
        y += h + kLineGap;
    }
    return rects;
}

void PageFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    hairline(p, this, true, theme_.divider());
    p.setFont(SwitcherPalette::font(11));
    const QFontMetricsF m(p.font());
    const QList<QRectF> rects = hintRects();
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF r = rects[i];
        p.setPen(theme_.textSecondary());
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, hints_[i].first);
        p.setPen(theme_.textTertiary());
        // The 4 between key and label is the same 4 counted in sizeHint and hintRects; change all
        // of them together.
        p.drawText(r.adjusted(m.horizontalAdvance(hints_[i].first) + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   m.elidedText(hints_[i].second, Qt::ElideRight, r.width() - m.horizontalAdvance(hints_[i].first) - 4));
    }
}

// ---- list ----

PageList::PageList(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width, so rows stretch to fit and no sideways scrolling is
    // needed.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    // The page draws its own background; Qt's palette would paint the list light in dark mode.
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Passed as a closure, so the color comes from the theme current at the time of the call, not
    // from the one at construction.
    PanelScrollBars::apply(this, [] { return SwitcherTheme::current().textPrimary(); });
    list_ = new QWidget(this);
    list_->setAutoFillBackground(false);
    setAccessibleRole(list_, QAccessible::List);
    auto* column = new QVBoxLayout(list_);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    setWidget(list_);
}

// Children are returned in the order they were added, so a position here is the index given to
// MakeRow and setSelected.
QList<PageListRow*> PageList::rows() const { return list_->findChildren<PageListRow*>(Qt::FindDirectChildrenOnly); }

void PageList::setRows(int count, const MakeRow& make) {
    // Rows are deleted at once rather than later, so rows() cannot return old ones beside the new.
    // Deletion also clears `announced_`, which makes the next setSelected announce its row even if
    // the index is the same.
    for (PageListRow* row : rows()) delete row;
    auto* column = static_cast<QVBoxLayout*>(list_->layout());
    while (QLayoutItem* item = column->takeAt(0)) delete item;
    for (int i = 0; i < count; ++i) column->addWidget(make(i, list_));
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    column->addStretch();
}

void PageList::setSelected(int index) {
    const QList<PageListRow*> shown = rows();
    for (int i = 0; i < shown.size(); ++i) shown[i]->setSelected(i == index);
    // An index out of range, such as 0 on an empty list, leaves no row selected and does not
    // scroll.
    if (index < 0 || index >= shown.size()) return;
    // Read out as the keys move, and when a new list or query brings another row.
    if (announced_ != shown[index]) {
        announced_ = shown[index];
        announceCurrentItem(list_, shown[index]);
    }
    // New rows get their positions only when the layout runs. Without this, row->y() right after
    // setRows would be stale and the scroll target wrong.
    list_->layout()->activate();
    const QWidget* row = shown[index];
    QScrollBar* bar = verticalScrollBar();
    // Puts the row's middle at the viewport's middle, within the bar's range. In a viewport 300
    // high, a row 40 high at y 400 gives 400 + 20 - 150 = 270; one at y 8 gives -122 and is held
    // at the minimum.
    const int target = std::clamp(row->y() + row->height() / 2 - viewport()->height() / 2, bar->minimum(),
                                  bar->maximum());
    // A scroll still running is stopped first, or two animations would drive the same bar when
    // keys repeat quickly.
    if (scrolling_) scrolling_->stop();
    if (target != bar->value()) scrolling_ = Motion::animate(bar, "value", target, MotionCurve::springy(0.26, 0.78));
}

// ---- list page state ----

QList<int> PageListState::filter(const QStringList& titles, const QString& query) {
    // Trimmed for matching only, so a space typed before the next word does not drop the matches
    // so far. The result holds positions in the full `titles`, which the caller must use to get
    // from a shown row back to its item.
    const QString q = query.trimmed().toLower();
    QList<int> kept;
    for (int i = 0; i < titles.size(); ++i)
        if (q.isEmpty() || titles[i].toLower().contains(q)) kept << i;
    return kept;
}

void PageListState::move(int delta, int count) {
    // Guards the remainder below against division by zero.
    if (count <= 0) return;
    // The remainder of a negative number is negative in C++, hence the added `count`. Moving up
    // from 0 of 5 gives (-1 + 5) % 5 = 4, and moving down from 4 gives 0.
    selected = ((selected + delta) % count + count) % count;
}

void PageListState::setQuery(const QString& text) {
    query = text;
    // The old position may mean another item, or none, in the newly filtered list. The editing
    // methods below all go through here and so share this reset.
    selected = 0;
}

void PageListState::appendLetter(const QString& letter) { setQuery(query + letter); }

void PageListState::appendSpace() {
    if (!query.isEmpty()) setQuery(query + QLatin1Char(' '));
}

bool PageListState::clearQuery() {
    if (query.isEmpty()) return false;
    setQuery(QString());
    return true;
}

bool PageListState::deleteLast() {
    if (query.isEmpty()) return false;
    setQuery(query.left(query.size() - 1));
    return true;
}

// The closures keep a pointer to this state, so it must stay alive and in place for as long as the
// returned keys are used. `count` is asked at each press and therefore follows the filter.
// `onBack` and `changed` are called without a check and must not be empty.
KeyEventHandling PageListState::keys(std::function<int()> count, std::function<void()> onBack,
                                     std::function<void()> changed) {
    KeyEventHandling k;
    k.isPage = true;
    k.autoFocus = false;
    k.onUp = [this, count, changed] {
        move(-1, count());
        changed();
    };
    k.onDown = [this, count, changed] {
        move(1, count());
        changed();
    };
    k.onLeft = onBack;
    // With a query, the first Escape clears it and stays on the page; the next one goes back.
    k.onEscape = [this, onBack, changed] {
        if (clearQuery()) changed();
        else onBack();
    };
    k.onChar = [this, changed](const QString& c) {
        appendLetter(c);
        changed();
    };
    // Deleting the last remaining letter still counts as a change, so leaving takes one more
    // press.
    k.onBackspace = [this, onBack, changed] {
        if (deleteLast()) changed();
        else onBack();
    };
    // `changed` runs even when the space was ignored because the query is empty, so it must
    // tolerate a call with nothing new.
    k.onSpace = [this, changed] {
        appendSpace();
        changed();
    };
    return k;
}

PagePainted::PagePainted(QSize size, Paint paint, Click click, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)), click_(std::move(click)) {
    if (size.height() > 0) setFixedHeight(size.height());
    if (size.width() > 0) setFixedWidth(size.width());
    setFocusPolicy(Qt::NoFocus);
}

void PagePainted::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // `paint_` is called without a check and must be given; `click_` may be empty.
    paint_(p, QRectF(rect()));
}

void PagePainted::mousePressEvent(QMouseEvent* event) {
    // The position is in this widget's own coordinates, the same ones the paint closure's
    // rectangle uses.
    if (click_) click_(event->position());
}

void paintRoundedRect(QPainter& p, const QRectF& r, double radius, const QColor& fill, const QColor& stroke,
                      double strokeWidth) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    // A fully transparent fill or stroke is skipped. The stroke is centred on the path, so half
    // its width falls outside `r`; a caller that fills its whole widget should inset `r` by that
    // half.
    if (fill.alpha()) p.fillPath(path, fill);
    if (strokeWidth > 0 && stroke.alpha()) {
        p.setPen(QPen(stroke, strokeWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

// Opens its own painter on the page, so it must be called from the page's paintEvent, before
// another painter is active there. The area outside the rounded corners is left unpainted.
void paintPageBackground(QWidget& page, const SwitcherTheme& theme) {
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(page.rect()), 12, 12);
    p.fillPath(path, theme.background());
}

// ---- focus hand-off ----

namespace {

QWidget* switcherContent() {
    SpacePickerWindowController& controller = SpacePickerWindowController::shared();
    // Without a window there is nothing to focus, and callers take null as a reason to do nothing.
    if (!controller.window()) return nullptr;
    return controller.hostingView();
}

}  // namespace

void focusPageKeyView() {
    QWidget* content = switcherContent();
    if (!content) return;
    for (KeyView* view : SpacePickerWindowController::shared().findKeyViews(content))
        if (view->isPage()) {
            view->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void applySwitcherPageFocus(bool textField) {
    if (!textField) {
        focusPageKeyView();
        return;
    }
    QWidget* content = switcherContent();
    if (!content) return;
    // If the page has no editable field, the focus is left alone rather than given to the key
    // view.
    if (QLineEdit* field = SpacePickerWindowController::shared().findEditableTextField(content)) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
}

void scheduleSwitcherPageFocus(bool textField) {
    // Captures only the flag and finds the widgets when it runs, so a page closed in the meantime
    // leaves no dangling pointer.
    platform::Platform::current().scheduler->post([textField] { applySwitcherPageFocus(textField); });
}

void scheduleListPageFocus(double delay) {
    // `delay` is in seconds. The key view is looked up after the wait, so it is the one present
    // then that takes the keyboard.
    platform::Platform::current().scheduler->after(platform::seconds(delay), [] { focusPageKeyView(); });
}

}  // namespace wendlow

#include "moc_PageChrome.cpp"
