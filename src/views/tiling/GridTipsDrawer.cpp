/*
 * Shows a tab that opens a drawer of usage tips, with an optional question in a pill above it. A
 * state change computes a target set of measures, and the column then blends from the measures on
 * screen to that target as one progress value runs from 0 to 1. The tab's position, the rectangles
 * given to callers and the painting all derive from that blend, so they stay in step at each
 * moment. Everything is measured up from the widget's bottom edge, and a signal reports when the
 * drawn area may have moved.
 */
#include "views/tiling/GridTipsDrawer.h"
#include "views/common/KeyText.h"

#include "views/common/Motion.h"
#include "views/common/SymbolImages.h"
#include "views/tiling/ToolbarControl.h"
#include "views/tiling/ToolbarPalette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace wendlow {

namespace {

using P = ToolbarPalette;

constexpr double kTipLine = 22;
constexpr double kTipSpacing = 8;
constexpr double kTipsRowSpacing = 12;
constexpr double kHeadingSpacing = 10;

// Rounded up to a whole number so that the heights added up from it leave room for the full line.
double lineHeight(const QFont& font) { return std::ceil(QFontMetricsF(font).height()); }
QFont captionFont() { return P::font(12); }
QFont headingFont() { return P::font(11, 600); }
QFont tabFont() { return P::font(11, 600); }
QFont questionFont() { return P::font(12); }
// The pictogram line, a gap and one caption line: with a caption line of 15 this is 22 + 8 + 15 =
// 45. drawerHeight() and paintTips() both build on it, so the space reserved and the space painted
// agree.
double tipHeight() { return kTipLine + kTipSpacing + lineHeight(captionFont()); }

void paintKeyCap(QPainter& p, const QRectF& r, const QString& text) {
    P::card(p, r, 5, P::white(0.12), P::white(0.2));
    P::text(p, r, text, P::font(11, 600), Qt::white);
}

// The caption on one line: shrunk down to 85 % of its size when it does not fit, then cut.
void paintCaption(QPainter& p, const QRectF& r, const QString& caption) {
    QFont font = captionFont();
    const double full = P::textWidth(caption, font);
    if (full > r.width() && full > 0) {
        // A caption 110 wide in a space of 100 gives 0.909, and a 12-pixel font then becomes 10
        // after rounding down. Below 0.85 the shrinking stops and the eliding further down cuts
        // the rest.
        const double scale = std::max(0.85, r.width() / full);
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * scale))));
    }
    const QString shown = QFontMetricsF(font).elidedText(caption, Qt::ElideRight, r.width());
    P::text(p, r, shown, font, P::white(0.75));
}

void paintTip(QPainter& p, const QRectF& area, const GridTipsDrawer::Tip& tip) {
    // The line of pictogram and key caps, centred.
    double width = 0;
    const double symbolSize = 15;
    if (!tip.symbol.isEmpty()) width += symbolSize + 4;
    for (const QString& key : tip.keys) width += GridTipsDrawer::keyCapSize(key).width() + 4;
    // Each item added 4 for the gap after it, so the last gap is taken off again: caps of 20 and
    // 36 give 24 + 40 - 4 = 60. The lower bound covers a tip with neither symbol nor keys.
    width = std::max(0.0, width - 4);
    double x = area.center().x() - width / 2;
    const double lineTop = area.top();
    if (!tip.symbol.isEmpty()) {
        // The box is 2 larger than the symbol and moved up by 1, which keeps it centred on the
        // 22-high line. The 2 extra on the right lie within the 4-point gap.
        SymbolImages::draw(p, QRectF(x, lineTop + (kTipLine - symbolSize) / 2 - 1, symbolSize + 2, symbolSize + 2), tip.symbol,
                           symbolSize, 500, P::white(0.85));
        x += symbolSize + 4;
    }
    for (const QString& key : tip.keys) {
        const QSizeF cap = GridTipsDrawer::keyCapSize(key);
        paintKeyCap(p, QRectF(x, lineTop + (kTipLine - cap.height()) / 2, cap.width(), cap.height()), key);
        x += cap.width() + 4;
    }
    paintCaption(p, QRectF(area.left(), lineTop + kTipLine + kTipSpacing, area.width(), lineHeight(captionFont())), tip.caption);
}

void paintTipRow(QPainter& p, const QRectF& area, const QList<GridTipsDrawer::Tip>& tips) {
    // An empty list would divide by zero in the next step.
    if (tips.isEmpty()) return;
    // Equal columns after the gaps are taken out: four tips in 400 points get (400 - 3 * 12) / 4 =
    // 91 each.
    const double share = (area.width() - kTipsRowSpacing * (tips.size() - 1)) / tips.size();
    for (int i = 0; i < tips.size(); ++i)
        paintTip(p, QRectF(area.left() + i * (share + kTipsRowSpacing), area.top(), share, tipHeight()), tips[i]);
}

constexpr double kOrWidth = 24;

}  // namespace

GridTipsDrawer::Mode GridTipsDrawer::modeFor(bool liveGridEditing, bool trayOpen) {
    // Editing wins even when the tray is open.
    if (liveGridEditing) return Mode::Editing;
    return trayOpen ? Mode::Sidebar : Mode::Placing;
}

QString GridTipsDrawer::tabTitle(Mode mode) {
    switch (mode) {
    case Mode::Editing: return QStringLiteral("How to edit the grid");
    case Mode::Sidebar: return QStringLiteral("How to use the sidebar");
    case Mode::Placing: break;
    }
    return QStringLiteral("How to place windows");
}

// The sections stand in the order they are drawn, left to right, and each tip lists symbol, keys
// and caption. A heading left empty is meaningful: drawerHeight() then reserves no heading line,
// and paintTips() draws a lone section across the full width.
QList<GridTipsDrawer::Section> GridTipsDrawer::tipSet(Mode mode) {
    const Section mouseSidebar{QStringLiteral("With the mouse"), {{QStringLiteral("hand.draw"), {}, QStringLiteral("Drag its picture into a cell")}}};
    const Section keysSidebar{QStringLiteral("With the keyboard"), {{{}, {QStringLiteral("1–9")}, QStringLiteral("Hover a window, press a number")}}};
    switch (mode) {
    case Mode::Editing:
        return {{{},
                 {{QStringLiteral("arrow.left.and.right"), {}, QStringLiteral("Drag a divider to resize")},
                  {QStringLiteral("cursorarrow.click"), {}, QStringLiteral("Click a cell to split it")},
                  {{}, {keyText(QStringLiteral("⇧"))}, QStringLiteral("Flip the split")},
                  {{}, {QStringLiteral("×")}, QStringLiteral("Remove a cell")}}}};
    case Mode::Sidebar: return {keysSidebar, mouseSidebar};
    case Mode::Placing: break;
    }
    return {{QStringLiteral("With the mouse"),
             {{QStringLiteral("hand.draw"), {}, QStringLiteral("Drag a window into a cell")},
              {{}, {keyText(QStringLiteral("⇧"))}, QStringLiteral("Hold to swap on drop")}}},
            {QStringLiteral("With the keyboard"),
             {{{}, {keyText(QStringLiteral("⌥")), QStringLiteral("←↑↓→")}, QStringLiteral("Move to the next cell")},
              {{}, {keyText(QStringLiteral("⌥")), QStringLiteral("1–9")}, QStringLiteral("Move into that cell")}}}};
}

// Here `open` refers to the path, not the drawer. An open path leaves out the bottom edge, so the
// stroked outline has no line where the tab meets what lies below, while the closed one is for
// filling.
QPainterPath GridTipsDrawer::tabPath(const QRectF& r, bool open) {
    const double radius = std::min(r.height() / 2, 8.0);
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
    path.lineTo(r.right(), r.bottom());
    if (!open) path.closeSubpath();
    return path;
}

QSizeF GridTipsDrawer::keyCapSize(const QString& text) {
    // At least 20 wide, so single characters get a cap of even size: text 7 wide would need 15 and
    // gets 20, text 30 wide gets 38.
    return {std::max(20.0, P::textWidth(text, P::font(11, 600)) + 8), 18};
}

GridTipsDrawer::GridTipsDrawer(QWidget* parent) : QWidget(parent) {
    // The 10 by 10 size is provisional, since place() sets the real one from the title's width
    // before the constructor ends.
    tab_ = new ToolbarControl(tabTitle(mode_), QSize(10, 10), {}, this);
    tab_->setHoverMotion(MotionCurve::timed(CubicBezier::easeOut(), 0.12), MotionCurve::timed(CubicBezier::easeOut(), 0.05));
    tab_->setPainter([this](QPainter& p, const QRectF& r, const ToolbarControl::State& s) {
        p.fillPath(tabPath(r, false), P::grey(0.15, 0.96));
        // Moved in by half a point so that the one-point line is not cut at the tab's edges.
        p.strokePath(tabPath(r.adjusted(0.5, 0.5, -0.5, 0), true), QPen(P::white(0.16), 1));
        const QColor ink = P::white(P::between(0.7, 0.95, s.hoverLevel));
        const QString title = tabTitle(mode_);
        const double titleWidth = P::textWidth(title, tabFont());
        const double labelHeight = lineHeight(tabFont());
        const QRectF label(r.left() + 14, r.top() + 5, r.width() - 28, labelHeight);
        P::text(p, QRectF(label.left(), label.top(), titleWidth, label.height()), title, tabFont(), ink);
        // The chevron's place follows from the title's width: 14, title, 6, 8 and 14 again.
        // lookFor() adds up the same numbers for the tab's width, so change both together.
        const QRectF chevron(label.left() + titleWidth + 6, label.top() + (labelHeight - 8) / 2, 8, 8);
        p.save();
        p.translate(chevron.center());
        // Read from the running blend, which is why place() repaints the tab at each step.
        p.rotate(look().chevronTurn);
        SymbolImages::draw(p, QRectF(-5, -5, 10, 10), QStringLiteral("chevron.up"), 10, 700, ink);
        p.restore();
    });
    connect(tab_, &QAbstractButton::clicked, this, &GridTipsDrawer::toggleRequested);
    connect(tab_, &ToolbarControl::hoverChanged, this, &GridTipsDrawer::tabHoverChanged);
    setState(mode_, open_, question_);
    // The first state its toolbar gives is shown as it is, too: a toolbar rebuilt while the
    // drawer is open does not open it again.
    built_ = false;
}

// Computes the measures of a state at rest, without changing the drawer. `last` is what is on
// screen now and supplies the size of a question that is going away.
GridTipsDrawer::Look GridTipsDrawer::lookFor(Mode mode, bool open, const std::optional<QString>& question,
                                             const Look& last) const {
    Look l;
    const double label = lineHeight(tabFont());
    l.tabWidth = std::ceil(P::textWidth(tabTitle(mode), tabFont()) + 6 + 8 + 28);
    // The closed tab reaches 14 pt further down, into the strip behind the bar.
    l.tabHeight = std::ceil(5 + label + (open ? 5 : 5 + kHiddenStrip));
    // Depends on the mode even when closed, so that the drop below hides the right height.
    l.drawerHeight = drawerHeight(mode);
    // The open drawer stands on the column's bottom; the tab sits on it, their outlines meeting.
    l.tabLift = open ? l.drawerHeight - 1 : 0;
    l.drawerOpacity = open ? 1 : 0;
    // Closed, the drawer waits below its place to slide up from behind the bar; under reduce
    // motion it only fades.
    l.drawerDrop = open || Motion::reduceMotion() ? 0 : l.drawerHeight;
    if (question) {
        l.questionWidth = P::textWidth(*question, questionFont()) + 28;
        l.questionHeight = lineHeight(questionFont()) + 12;
        l.questionOpacity = 1;
    } else {
        // A question going away fades where it was.
        l.questionWidth = last.questionWidth;
        l.questionHeight = last.questionHeight;
    }
    // The symbol points up while closed and half a turn makes it point down when open.
    l.chevronTurn = open ? 180 : 0;
    return l;
}

// The measures at this moment, between from_ and to_. Opacities are clamped because a spring can
// carry progress_ past 1, while sizes and positions are left free to overshoot.
GridTipsDrawer::Look GridTipsDrawer::look() const {
    const double t = progress_;
    const auto mix = [t](double a, double b) { return P::between(a, b, t); };
    Look l;
    l.tabWidth = mix(from_.tabWidth, to_.tabWidth);
    l.tabHeight = mix(from_.tabHeight, to_.tabHeight);
    l.tabLift = mix(from_.tabLift, to_.tabLift);
    l.drawerHeight = mix(from_.drawerHeight, to_.drawerHeight);
    l.drawerDrop = mix(from_.drawerDrop, to_.drawerDrop);
    l.drawerOpacity = std::clamp(mix(from_.drawerOpacity, to_.drawerOpacity), 0.0, 1.0);
    l.questionWidth = mix(from_.questionWidth, to_.questionWidth);
    l.questionHeight = mix(from_.questionHeight, to_.questionHeight);
    l.questionOpacity = std::clamp(mix(from_.questionOpacity, to_.questionOpacity), 0.0, 1.0);
    l.chevronTurn = mix(from_.chevronTurn, to_.chevronTurn);
    return l;
}

// Takes the whole state at once and finds out itself what changed, so it may be called again with
// the same values. Only a change of open or closed counts as toggled, which picks the spring
// below.
void GridTipsDrawer::setState(Mode mode, bool open, const std::optional<QString>& question) {
    const bool toggled = open != open_;
    const bool changed = toggled || mode != mode_ || question != question_;
    mode_ = mode;
    open_ = open;
    question_ = question;
    // Outlives question_, so the pill still has its text while it fades out.
    if (question) shownQuestion_ = *question;
    tab_->setAccessibleName(tabTitle(mode));
    tab_->setToolTip(open ? QStringLiteral("Hide the tips")
                          : QStringLiteral("Every way to place windows: mouse, keyboard and all at once"));
    // look() has to be taken before from_, to_ and progress_ change, or a vanishing question would
    // lose its current size.
    const Look target = lookFor(mode, open, question, look());
    if (!built_) {
        // A new column shows its state as it is.
        built_ = true;
        from_ = to_ = target;
        progress_ = 1;
        place();
        return;
    }
    // Compared by measures as well: a new question of exactly the same width changes no measure,
    // so it needs no animation and the update() at the end repaints the text.
    if (changed && target != to_) {
        // Starting from the current blend lets a change in mid-animation continue from what is on
        // screen instead of jumping.
        from_ = look();
        if (from_.drawerOpacity <= 0) {
            // A hidden drawer waits where this opening starts: below its place, or in it under
            // reduce motion.
            from_.drawerHeight = target.drawerHeight;
            from_.drawerDrop = Motion::reduceMotion() ? 0 : target.drawerHeight;
        }
        to_ = target;
        // Set after from_ has been captured, and before the animation, so the first frame shows
        // from_ exactly.
        progress_ = 0;
        // Opening and closing the drawer springs; a new mode or question eases in and out.
        if (toggled)
            Motion::animate(this, "progress", 1.0, MotionCurve::springy(0.32, 0.8),
                            MotionCurve::timed(CubicBezier::easeOut(), 0.1));
        else
            Motion::animate(this, "progress", 1.0, MotionCurve::timed(CubicBezier::easeInOut(), 0.18),
                            MotionCurve::timed(CubicBezier::easeInOut(), 0.08));
    }
    place();
    update();
}

// Written by the animation at each step. The tab is a child widget and has to be moved, while the
// drawer and the question need just a repaint.
void GridTipsDrawer::setProgress(double progress) {
    progress_ = progress;
    place();
    update();
}

// The 14 above and 28 below match the margins that paintEvent() takes off before painting the
// tips. With tips 45 high and a heading line of 14 this is 14 + (45 + 14 + 10) + 28 = 111. The
// first section speaks for the whole set, so headings should be given to all its sections or to
// none.
double GridTipsDrawer::drawerHeight(Mode mode) {
    const bool headings = !tipSet(mode).first().heading.isEmpty();
    const double content = tipHeight() + (headings ? lineHeight(headingFont()) + kHeadingSpacing : 0);
    return 14 + content + 28;
}

int GridTipsDrawer::heightFor(int) const {
    // The tallest column: a question above the open drawer of a set with headings, and a few
    // points for a spring's overshoot.
    const double question = lineHeight(questionFont()) + 12 + 8;
    // Repeats the tab height and lift from lookFor(), including the one-point overlap. With a tab
    // line of 14 and a drawer of 111 this is 5 + 14 + 5 + 111 - 1 = 134.
    const double open = 5 + lineHeight(tabFont()) + 5 + drawerHeight(Mode::Placing) - 1;
    const double closed = 5 + lineHeight(tabFont()) + 5 + kHiddenStrip;
    return int(std::ceil(question + std::max(open, closed) + 8));
}

QRectF GridTipsDrawer::tabRect() const {
    const Look l = look();
    const double bottom = height() - l.tabLift;
    // The left edge is rounded so that a centred tab does not start on half a point.
    return QRectF(std::round((width() - l.tabWidth) / 2), bottom - l.tabHeight, l.tabWidth, l.tabHeight);
}

QRectF GridTipsDrawer::questionRect() const {
    const Look l = look();
    if (l.questionOpacity <= 0) return {};
    // Hangs on the tab's top edge, so the question rides up and down with the tab as the drawer
    // moves.
    const double bottom = tabRect().top() - 8;
    return QRectF((width() - l.questionWidth) / 2, bottom - l.questionHeight, l.questionWidth, l.questionHeight);
}

// The visible part of the drawer, empty while it is fully faded out. paintEvent() uses the uncut
// rectangle instead, so the card keeps its shape as it slides.
QRectF GridTipsDrawer::drawerRect() const {
    const Look l = look();
    if (l.drawerOpacity <= 0) return {};
    // Whatever slides below the column's bottom is behind the bar.
    const QRectF r(0, height() - l.drawerHeight + l.drawerDrop, width(), l.drawerHeight);
    return r.intersected(QRectF(rect()));
}

double GridTipsDrawer::drawerOpacity() const { return look().drawerOpacity; }
double GridTipsDrawer::questionOpacity() const { return look().questionOpacity; }

void GridTipsDrawer::place() {
    // Rounded outward, so the control covers the whole tab even when the blend gives fractions.
    const QRect tab = tabRect().toAlignedRect();
    tab_->setPreferredSize(tab.size());
    tab_->move(tab.topLeft());
    tab_->update();
    // Sent on each animation step and resize too, so a receiver can read the rectangles again
    // while they move.
    emit drawnAreaChanged();
}

void GridTipsDrawer::resizeEvent(QResizeEvent*) { place(); }

void GridTipsDrawer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Look l = look();
    if (const QRectF q = questionRect(); !q.isEmpty()) {
        p.setOpacity(l.questionOpacity);
        P::card(p, q, q.height() / 2, P::grey(0.11, 0.92), P::white(0.18));
        // Uses the kept text, as question_ may already be empty during the fade.
        P::text(p, q, shownQuestion_, questionFont(), P::white(0.85));
    }
    if (l.drawerOpacity > 0) {
        p.setOpacity(l.drawerOpacity);
        const QRectF d(0, height() - l.drawerHeight + l.drawerDrop, width(), l.drawerHeight);
        P::card(p, d, 14, P::grey(0.15, 0.96), P::white(0.16));
        paintTips(p, d.adjusted(18, 14, -18, -28));
    }
}

void GridTipsDrawer::paintTips(QPainter& p, const QRectF& area) const {
    const QList<Section> sections = tipSet(mode_);
    if (sections.size() == 1 && sections.first().heading.isEmpty()) {
        paintTipRow(p, area, sections.first().tips);
        return;
    }
    const int n = int(sections.size());
    // Each separator takes 24 for the word and 12 on either side, 48 in all. Two sections in 500
    // points get (500 - 48) / 2 = 226 each.
    const double separators = (n - 1) * (kOrWidth + 2 * kTipsRowSpacing);
    const double share = (area.width() - separators) / n;
    double x = area.left();
    for (int i = 0; i < n; ++i) {
        const Section& s = sections[i];
        const double headingHeight = lineHeight(headingFont());
        P::text(p, QRectF(x, area.top(), share, headingHeight), s.heading, headingFont(), P::white(0.45));
        paintTipRow(p, QRectF(x, area.top() + headingHeight + kHeadingSpacing, share, tipHeight()), s.tips);
        x += share;
        if (i + 1 < n) {
            // "or" between two lines, centred on the sections' height.
            const double orHeight = lineHeight(headingFont());
            // A line, a gap, the word, a gap and a line: 62 with a word 14 high. In a section 69
            // high the group then starts 3.5 below the top.
            const double total = 18 + 6 + orHeight + 6 + 18;
            const double cx = x + kTipsRowSpacing + kOrWidth / 2;
            const double top = area.top() + (headingHeight + kHeadingSpacing + tipHeight() - total) / 2;
            p.fillRect(QRectF(cx - 0.5, top, 1, 18), P::white(0.12));
            // The offset 24 is the upper line's 18 plus the gap of 6, so it has to change along
            // with the total above.
            P::text(p, QRectF(cx - kOrWidth / 2, top + 24, kOrWidth, orHeight), QStringLiteral("or"), headingFont(), P::white(0.5));
            p.fillRect(QRectF(cx - 0.5, top + 24 + orHeight + 6, 1, 18), P::white(0.12));
            x += kOrWidth + 2 * kTipsRowSpacing;
        }
    }
}

}  // namespace wendlow

#include "moc_GridTipsDrawer.cpp"
