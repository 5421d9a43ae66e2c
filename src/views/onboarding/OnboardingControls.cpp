/*
 * Draws the widgets the onboarding pages share: panels, labels, key caps, buttons, the footer, the
 * scrolling page and tick rows. Most colours are resolved while painting, so an appearance change
 * shows at the next repaint. The drawn controls ask for a size in one method and paint in another,
 * so numbers used in both must change together. In a page, resizes and layout requests lead to one
 * place() routine, which fits the content to the viewport as far as its least height allows.
 */
#include "views/onboarding/OnboardingControls.h"
#include "views/common/KeyText.h"

#include "views/common/AccessibleControls.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/switcher/SwitcherPalette.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

bool darkNow() {
    if (!platform::Platform::hasCurrent()) return false;
    const platform::Platform& p = platform::Platform::current();
    return p.appearance && p.appearance->effectiveAppearanceIsDark();
}

// The system's label colour (black in light, white in dark) at an opacity.
QColor labelColorAt(double opacity) {
    QColor c = darkNow() ? QColor(Qt::white) : QColor(Qt::black);
    c.setAlphaF(opacity);
    return c;
}

// Scales the alpha the colour already has: 0.5 on a colour at 0.4 gives 0.2, so a translucent
// palette colour stays translucent.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(c.alphaF() * alpha);
    return c;
}

// Adds the same amount to red, green and blue and stops at 1: 0.97 plus 0.06 gives 1. The alpha is
// kept, so a transparent fill stays invisible on hover.
QColor brighten(const QColor& c, double amount) {
    if (amount <= 0) return c;
    return QColor::fromRgbF(std::min(1.0f, float(c.redF() + amount)), std::min(1.0f, float(c.greenF() + amount)),
                            std::min(1.0f, float(c.blueF() + amount)), c.alphaF());
}

// A label whose colour follows the appearance at every paint.
class OBLabel : public QLabel {
public:
    OBLabel(const QString& text, const DynamicColor& color, QWidget* parent) : QLabel(text, parent), color_(color) {
        follow();
    }
    void setDynamicColor(const DynamicColor& color) {
        color_ = color;
        follow();
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        follow();
        QLabel::paintEvent(event);
    }

private:
    void follow() {
        const QColor c = qColor(color_);
        // setPalette() asks for a repaint, and a repaint calls follow() again; leaving when the
        // colour is unchanged ends that loop.
        if (palette().color(QPalette::WindowText) == c) return;
        QPalette p = palette();
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        setPalette(p);
    }
    DynamicColor color_;
};

}  // namespace

QFont obFont(double points, int weight, bool rounded) { return SwitcherPalette::font(points, weight, rounded); }

QColor obLabelColor(double opacity) { return labelColorAt(opacity); }

QColor obColor(const DynamicColor& color, double opacity) { return withAlpha(qColor(color), opacity); }

// The colours are functions called in each paint, so they can follow the appearance; an empty one
// leaves out the fill or the border.
RoundedPanel::RoundedPanel(double radius, ColorFn fill, ColorFn border, QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(std::move(fill)), border_(std::move(border)) {}

void RoundedPanel::setColors(ColorFn fill, ColorFn border) {
    fill_ = std::move(fill);
    border_ = std::move(border);
    update();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inside the edge, a border 1 wide covers whole pixels: in a widget 100 wide it
    // runs from 0 to 1 and from 99 to 100.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(border_ ? QPen(border_(), 1) : QPen(Qt::NoPen));
    p.setBrush(fill_ ? QBrush(fill_()) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(r, radius_, radius_);
}

QLabel* obLabel(const QString& text, double points, int weight, const DynamicColor& color, bool wrap, QWidget* parent) {
    auto* label = new OBLabel(text, color, parent);
    label->setFont(obFont(points, weight));
    label->setWordWrap(wrap);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setLabelColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

// ---------------------------------------------------------------------------------------

QStringList keyCapParts(const std::optional<KeyboardShortcut>& shortcut) {
    if (!shortcut) return {};
    QStringList parts = platform::KeyFormatter::current().modifiers(shortcut->modifiers);
    parts << keyName(shortcut->keyCode);
    return parts;
}

// ---------------------------------------------------------------------------------------

KeyCaps::Metrics KeyCaps::metrics(Size size) {
    switch (size) {
    case Size::Large:
        return {22, 8, 48, 9, 4};
    case Size::Medium:
        return {15, 8, 30, 7, 3};
    case Size::Small:
        break;
    }
    return {12, 5, 22, 5, 2};
}

KeyCaps::KeyCaps(const QStringList& parts, Size size, std::optional<DynamicColor> tint, QWidget* parent)
    : QWidget(parent), parts_(parts), size_(size), tint_(std::move(tint)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A picture of the keys to assistive tools, named by what the caps show.
    setAccessibleRole(this, QAccessible::Graphic);
    setAccessibleName(parts_.join(QLatin1Char(' ')));
}

void KeyCaps::setParts(const QStringList& parts) {
    if (parts == parts_) return;
    parts_ = parts;
    setAccessibleName(parts_.join(QLatin1Char(' ')));
    updateGeometry();
    update();
}

void KeyCaps::setTint(std::optional<DynamicColor> tint) {
    tint_ = std::move(tint);
    update();
}

// Both sizeHint() and paintEvent() use these rectangles, so the caps drawn fit the size asked for.
// Widths are rounded up, so the caps after the first also start at whole positions.
QList<QRectF> KeyCaps::capRects() const {
    const Metrics m = metrics(size_);
    const QFontMetricsF fm(obFont(m.fontSize, 600, true));
    const double spacing = size_ == Size::Large ? 8 : 5;
    QList<QRectF> rects;
    double x = 0;
    for (const QString& part : parts_) {
        // A cap is as wide as its text with padding on both sides, but at least as wide as it is
        // high. With a minimum of 22 and a padding of 5, text 10 wide needs 20 and gets 22; the
        // next cap, 5 further on, starts at 27.
        const double w = std::max(m.minimum, fm.horizontalAdvance(part) + 2 * m.horizontalPadding);
        rects << QRectF(x, 0, std::ceil(w), m.minimum);
        x += std::ceil(w) + spacing;
    }
    return rects;
}

QSize KeyCaps::sizeHint() const {
    const QList<QRectF> rects = capRects();
    const Metrics m = metrics(size_);
    if (rects.isEmpty()) return QSize(0, int(m.minimum + m.plateDrop));
    return QSize(int(std::ceil(rects.last().right())), int(m.minimum + m.plateDrop));
}

void KeyCaps::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Metrics m = metrics(size_);
    const QList<QRectF> rects = capRects();
    p.setFont(obFont(m.fontSize, 600, true));
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF r = rects[i];
        p.setPen(Qt::NoPen);
        p.setBrush(labelColorAt(0.22));
        // The plate is the cap's own shape moved down and drawn first, so the cap covers it except
        // for a strip at the bottom.
        p.drawRoundedRect(r.translated(0, m.plateDrop), m.cornerRadius, m.cornerRadius);
        p.setBrush(qColor(AppColors::cardBackground()));
        p.drawRoundedRect(r, m.cornerRadius, m.cornerRadius);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(tint_ ? withAlpha(qColor(*tint_), 0.55) : qColor(AppColors::border()), 1));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), m.cornerRadius, m.cornerRadius);
        p.setPen(tint_ ? qColor(*tint_) : qColor(AppColors::textPrimary()));
        p.drawText(r, Qt::AlignCenter, parts_[i]);
    }
}

// ---------------------------------------------------------------------------------------

const DynamicColor& OBButton::primaryFill() {
    static const DynamicColor fill = DynamicColor::dynamic(u"5B4CD6", u"5B4CD6");
    return fill;
}

double OBButton::hoverDuration() { return Motion::reduceMotion() ? 0.05 : 0.12; }

OBButton::OBButton(const QString& title, Kind kind, std::optional<DynamicColor> tint, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), tint_(std::move(tint)) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    trackKeyboardFocus(this);
    clickOnReturn(this);
}

OBButton::Style OBButton::style() const {
    switch (kind_) {
    case Kind::Primary:
        return {14, 600, 12, 22, 9};
    case Kind::PrimarySmall:
    case Kind::Secondary:
    case Kind::Warning:
        return {12, 600, 8, 12, 8};
    case Kind::Link:
        return {12, 500, 4, 4, 8};
    case Kind::Text:
        break;
    }
    return {13, 400, 12, 8, 8};
}

QColor OBButton::labelColor() const {
    switch (kind_) {
    case Kind::Primary:
    case Kind::PrimarySmall:
        return isEnabled() ? QColor(Qt::white) : qColor(AppColors::textTertiary());
    case Kind::Secondary:
        return qColor(AppColors::textPrimary());
    case Kind::Warning:
        return qColor(AppColors::warning());
    case Kind::Link:
        return qColor(tint_ ? *tint_ : AppColors::accent());
    case Kind::Text:
        break;
    }
    return qColor(hovering_ ? AppColors::textPrimary() : AppColors::textSecondary());
}

QColor OBButton::fillColor() const {
    switch (kind_) {
    case Kind::Primary:
    case Kind::PrimarySmall:
        return isEnabled() ? qColor(primaryFill()) : labelColorAt(0.07);
    case Kind::Secondary:
        return labelColorAt(0.07);
    case Kind::Warning:
        return withAlpha(qColor(AppColors::warning()), 0.16);
    case Kind::Link:
    case Kind::Text:
        break;
    }
    return Qt::transparent;
}

double OBButton::brightening() const {
    // Text buttons answer the pointer through labelColor(), which turns to the primary text
    // colour, so they are not brightened as well.
    if (kind_ == Kind::Text) return 0;
    return hovering_ && isEnabled() ? 0.06 : 0;
}

void OBButton::setHovering(bool hovering) {
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    update();
}

QSize OBButton::sizeHint() const {
    const Style s = style();
    const QFontMetrics fm(obFont(s.font, s.weight));
    // Padding counts on both sides: with text 80 wide and 17 high, a horizontal padding of 12 and
    // a vertical one of 8, the hint is 105 by 33. The size policy is fixed, so a layout keeps to
    // this size.
    return QSize(int(std::ceil(fm.horizontalAdvance(text()) + 2 * s.horizontal + 1)),
                 int(std::ceil(fm.height() + 2 * s.vertical)));
}

void OBButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void OBButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void OBButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Style s = style();
    // A pressed button fades as a whole: fill, border and label are drawn at 0.8. The opacity
    // returns to 1 before the focus ring, which stays at full strength.
    if (isDown()) p.setOpacity(0.8);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double b = brightening();
    p.setPen(Qt::NoPen);
    p.setBrush(brighten(fillColor(), b));
    p.drawRoundedRect(r, s.radius, s.radius);
    QColor border = Qt::transparent;
    if (kind_ == Kind::Secondary) border = qColor(AppColors::border());
    if (kind_ == Kind::Warning) border = withAlpha(qColor(AppColors::warning()), 0.5);
    if (border.alpha() > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(border, 1));
        p.drawRoundedRect(r, s.radius, s.radius);
    }
    p.setFont(obFont(s.font, s.weight));
    p.setPen(brighten(labelColor(), b));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    p.setOpacity(1);
    if (!hasKeyboardFocus(this)) return;
    // On the accent's own fill the accent ring would not show: a ring in the label's colour
    // just inside the edge does.
    if (kind_ == Kind::Primary || kind_ == Kind::PrimarySmall)
        drawKeyboardFocusRing(p, QRectF(rect()).adjusted(2, 2, -2, -2), std::max(0.0, s.radius - 2.0), labelColor());
    else
        drawKeyboardFocusRing(p, QRectF(rect()), s.radius);
}

// ---------------------------------------------------------------------------------------

WelcomeGetStartedButton::WelcomeGetStartedButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    trackKeyboardFocus(this);
    clickOnReturn(this);
}

QSize WelcomeGetStartedButton::sizeHint() const {
    // The 12 and 14 added last match the insets in paintEvent(): 6 on the left and right, 4 above
    // and 10 below. Text 80 wide and 17 high gives a widget of 144 by 55 and a pill of 132 by 41,
    // so the text has 26 beside it and 12 above and below.
    const QFontMetrics fm(obFont(14, 600));
    // Room for the shadow and the 2 pt lift around the pill.
    return QSize(fm.horizontalAdvance(text()) + 52 + 12, fm.height() + 24 + 14);
}

void WelcomeGetStartedButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hovering_ = true;
    update();
}

void WelcomeGetStartedButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hovering_ = false;
    update();
}

void WelcomeGetStartedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF pill = QRectF(rect()).adjusted(6, 4, -6, -10);
    if (hovering_ && !isDown()) pill.translate(0, -2);
    if (isDown()) {
        // Half of 0.97 is 0.485, taken on each side of the centre, so the pill shrinks in place; a
        // pill 100 wide becomes 97.
        const QPointF c = pill.center();
        pill = QRectF(c.x() - pill.width() * 0.485, c.y() - pill.height() * 0.485, pill.width() * 0.97,
                      pill.height() * 0.97);
    }
    // A soft shadow: a few widening translucent layers below the pill.
    QColor shadow = QColor(0x8B, 0x5C, 0xF6);
    const double offset = hovering_ ? 8 : 5;
    // The largest layer comes first and the layers overlap, so the shadow is densest next to the
    // pill. On hover its lowest edge lies 8 times 0.6 plus 2, or 6.8, below the pill, within the
    // 10 left free there.
    for (int i = 4; i >= 1; --i) {
        shadow.setAlphaF((hovering_ ? 0.6 : 0.4) * 0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawRoundedRect(pill.translated(0, offset * 0.6).adjusted(-i, -i / 2.0, i, i), 12 + i, 12 + i);
    }
    QLinearGradient g(pill.topLeft(), pill.topRight());
    g.setColorAt(0, QColor(0x7C, 0x3A, 0xED));
    g.setColorAt(1, QColor(0xC0, 0x84, 0xFC));
    p.setBrush(g);
    p.drawRoundedRect(pill, 12, 12);
    if (hovering_) {
        p.setBrush(QColor(255, 255, 255, int(0.12 * 255)));
        p.drawRoundedRect(pill, 12, 12);
    }
    p.setPen(Qt::white);
    p.setFont(obFont(14, 600));
    p.drawText(pill, Qt::AlignCenter, text());
    // The ring lies 3 outside a pill with corners of 12, so a radius of 15 keeps the corners
    // concentric.
    if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, pill.adjusted(-3, -3, 3, 3), 15);
}

// ---------------------------------------------------------------------------------------

QList<DynamicColor> OBFooter::segmentColors(std::optional<int> progress) {
    QList<DynamicColor> colors;
    // No value gives an empty list, unlike 0, which gives three segments in the border colour. For
    // 2 the result is accent, accent, border; values above 3 look like 3.
    if (!progress) return colors;
    for (int i = 0; i < 3; ++i) colors << (i < *progress ? AppColors::accent() : AppColors::border());
    return colors;
}

namespace {

class ProgressSegments : public QWidget {
public:
    ProgressSegments(QList<DynamicColor> colors, QWidget* parent) : QWidget(parent), colors_(std::move(colors)) {
        // Three segments of 22 with two gaps of 6 make 78. They start at 0, 28 and 56, and the
        // last ends at 78. A change in their number must be made in segmentColors() too.
        setFixedSize(22 * 3 + 6 * 2, 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < colors_.size(); ++i) {
            p.setBrush(qColor(colors_[i]));
            p.drawRoundedRect(QRectF(i * 28, 0, 22, 4), 2, 2);
        }
    }

private:
    QList<DynamicColor> colors_;
};

}  // namespace

OBFooter::OBFooter(std::optional<int> progress, const QString& hint, const DynamicColor& hintColor, QWidget* trailing,
                   QWidget* parent)
    : QWidget(parent), progress_(progress), hintColor_(hintColor) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(44, 14, 44, 24);
    row->setSpacing(12);
    if (progress) row->addWidget(new ProgressSegments(segmentColors(progress), this), 0, Qt::AlignVCenter);
    hint_ = obLabel(hint, 12, 400, hintColor, false, this);
    hint_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The hint's own width is ignored, so a long text cannot push the footer wider; it gets the
    // space left between the segments and the trailing widget.
    hint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(hint_, 1);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
}

void OBFooter::setHint(const QString& hint) { hint_->setText(hint); }
QString OBFooter::hint() const { return hint_->text(); }
QList<DynamicColor> OBFooter::segmentColors() const { return segmentColors(progress_); }

// ---------------------------------------------------------------------------------------

namespace {

// Holds the content at most 760 wide, centred, and at least as tall as the scroll area, so
// short content sits in the middle.
class CentredColumn : public QWidget {
public:
    CentredColumn(QWidget* content, QScrollArea* area) : content_(content), area_(area) {
        content_->setParent(this);
    }
    QSize sizeHint() const override {
        const int w = std::min(OBPage::maxWidth, area_->viewport()->width());
        const int h = contentHeight(w);
        return QSize(w, std::max(h, area_->viewport()->height()));
    }
    // Sets the column's size and the content's place in it. With a viewport 600 high, content that
    // wants 900 but can shrink to 500 gets 600 less the 22 of margins, 578, and nothing scrolls.
    // If it can shrink only to 700, the column is 722 high and scrolls.
    void place() {
        const int viewportWidth = area_->viewport()->width();
        const int w = std::min(OBPage::maxWidth, viewportWidth);
        // Content taller than the page is given the page's height when it can shrink to it
        // (a clip gives way), so the page fits without scrolling; only what cannot shrink that
        // far scrolls, with a scroll bar.
        const int h = std::min(contentHeight(w), std::max(leastHeight(), area_->viewport()->height()));
        // In a viewport of 900 by 600 with a column of 760, content 400 high has h at 422. It is
        // put at x 70 + 44 = 114 and y 89 + 14 = 103, and is 672 wide. The 22 is 14 above and 8
        // below.
        const int total = std::max(h, area_->viewport()->height());
        resize(viewportWidth, total);
        content_->setGeometry((viewportWidth - w) / 2 + 44, (total - h) / 2 + 14, std::max(0, w - 88), h - 22);
    }

private:
    int leastHeight() const { return std::max(content_->minimumSizeHint().height(), content_->minimumHeight()) + 22; }
    int contentHeight(int width) const {
        // Wrapped text needs more height in a narrower column, so the height is asked for at the
        // real inner width, 672 for a column of 760.
        const int inner = std::max(0, width - 88);
        const int h = content_->hasHeightForWidth() ? content_->heightForWidth(inner) : content_->sizeHint().height();
        return std::max({h, content_->minimumSizeHint().height(), content_->minimumHeight()}) + 22;
    }
    QWidget* content_;
    QScrollArea* area_;
};

class PageScrollArea : public QScrollArea {
public:
    // The page scrolls to the control Tab reaches; the area itself is no stop of the keyboard.
    explicit PageScrollArea(QWidget* parent) : QScrollArea(parent) { setFocusPolicy(Qt::NoFocus); }
    // Null until OBPage sets it; events that arrive before then place nothing.
    CentredColumn* column = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        // Qt sends the viewport's resizes here, so the content is also centred again when a scroll
        // bar takes some of the width.
        QScrollArea::resizeEvent(event);
        if (column) column->place();
    }
    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest && column) column->place();
        return QScrollArea::viewportEvent(event);
    }
};

}  // namespace

// Content and footer must not be null, as both are used without a check. Both end up as children
// inside the page, which then owns them.
OBPage::OBPage(QWidget* content, QWidget* footer, QWidget* parent)
    : QWidget(parent), content_(content), footer_(footer) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* area = new PageScrollArea(this);
    scroll_ = area;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // place() sets the column's size itself; with this on, the scroll area would resize the column
    // too.
    area->setWidgetResizable(false);
    area->viewport()->setAutoFillBackground(false);
    auto* centred = new CentredColumn(content, area);
    area->column = centred;
    area->setWidget(centred);
    // setWidget() turns the background fill on, so it has to be turned off after that call and not
    // before.
    centred->setAutoFillBackground(false);
    content->installEventFilter(this);
    column->addWidget(area, 1);
    auto* footerRow = new QHBoxLayout;
    footerRow->setContentsMargins(0, 0, 0, 0);
    // The footer is held to the page's greatest width and, in a wider window, its row centres it.
    footer->setMaximumWidth(maxWidth);
    footerRow->addWidget(footer);
    column->addLayout(footerRow);
    centred->place();
}

void OBPage::placeContent() {
    if (auto* area = static_cast<PageScrollArea*>(scroll_); area->column) area->column->place();
}

bool OBPage::eventFilter(QObject* watched, QEvent* event) {
    // Content that grows or shrinks is placed again.
    if (watched == content_ && event->type() == QEvent::LayoutRequest) placeContent();
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------

MotionCurve CheckRow::doneAnimation() {
    return Motion::reduceMotion() ? MotionCurve::timed(CubicBezier::easeOut(), 0.1) : MotionCurve::springy(0.3, 0.6);
}

CheckRow::CheckRow(const QString& text, bool done, double font, const DynamicColor& doneColor, QWidget* parent)
    : QWidget(parent), text_(text), done_(done), font_(font), doneColor_(doneColor) {
    // Drawn, so its text and its tick are given to assistive tools by hand: checked once done.
    setAccessibleRole(this, QAccessible::CheckBox);
    setAccessibleName(text);
    setAccessibleChecked(this, done);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height is fixed, but its value comes from heightForWidth(), so a layout makes the row
    // taller when a narrow width wraps the text.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CheckRow::setDone(bool done) {
    if (done_ == done) return;
    done_ = done;
    setAccessibleChecked(this, done);
    update();
}

void CheckRow::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize CheckRow::sizeHint() const {
    const QFontMetrics fm(obFont(font_));
    return QSize(22 + fm.horizontalAdvance(text_) + 2, std::max(14, fm.height()));
}

int CheckRow::heightForWidth(int width) const {
    const QFontMetrics fm(obFont(font_));
    // The text wraps in the width that paintEvent() gives it: a row 200 wide leaves 178. The 10000
    // is there so that the height does not limit the result, and the lower bound of 1 serves rows
    // narrower than the indent.
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width - 22), 10000), Qt::TextWordWrap, text_);
    return std::max(14, r.height());
}

void CheckRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(obFont(font_));
    const double firstLine = std::max(14, fm.height());
    const QRectF box(0, (firstLine - 14) / 2, 14, 14);
    if (done_) {
        QPen pen(qColor(doneColor_), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath check;
        check.moveTo(box.left() + 3, box.center().y());
        check.lineTo(box.left() + 6, box.center().y() + 3);
        check.lineTo(box.right() - 2.5, box.top() + 3.5);
        p.drawPath(check);
    } else {
        p.setPen(QPen(qColor(AppColors::textTertiary()), 1.5));
        p.setBrush(Qt::NoBrush);
        // A radius of 5.25 plus half of the 1.5 pen makes 6, so the circle is 12 wide inside the
        // box of 14.
        p.drawEllipse(box.center(), 5.25, 5.25);
    }
    p.setFont(obFont(font_));
    p.setPen(textColor_ ? qColor(*textColor_) : qColor(done_ ? AppColors::textPrimary() : AppColors::textSecondary()));
    p.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
}

// Runs the whole drawing once for each strip, so draw() must paint the same picture each time. The
// number of rows must be above 0, or the inner loop does not end.
void paintInStrips(QPainter& painter, const QRegion& region, int rows, const std::function<void()>& draw) {
    for (const QRect& rect : region) {
        for (int top = rect.top(); top <= rect.bottom(); top += rows) {
            // Saved and restored around each strip, so neither the clip nor a pen, transform or
            // opacity that draw() sets reaches the next one. Inside a strip the clip replaces the
            // one the painter had before.
            painter.save();
            // QRect::bottom() is the last row inside the rectangle, hence the + 1: rows 0 to 249
            // in strips of 100 give 100, 100 and 50.
            painter.setClipRect(QRect(rect.left(), top, rect.width(), std::min(rows, rect.bottom() - top + 1)));
            draw();
            painter.restore();
        }
    }
}

}  // namespace wendlow

#include "moc_OnboardingControls.cpp"
