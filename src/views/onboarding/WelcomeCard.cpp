/*
 * Builds a welcome card for one area, with its icon, clip, headline, check rows and "See all
 * features" button, and stages its entrance. The area picks the texts, the tone and the clip. The
 * constructor leaves the card behind an entrance effect, the button at presence 0 and the turning
 * border hidden; setShown(true) then brings them in by the given delays. Delayed steps go through
 * after(), which keeps their ids for the destructor to cancel. Clicks leave through two callbacks,
 * the zoom one carrying the clip's frame in page coordinates. Surfaces under or over moving
 * content are painted through PaintedOnce, keyed by their colours.
 */
#include "views/onboarding/WelcomeCard.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Motion.h"
#include "views/common/PaintedOnce.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/onboarding/EntranceEffect.h"
#include "views/clips/LoopingVideoView.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/onboarding/WelcomeLogo.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

namespace {


// A rounded tile in a faint tint of the area's tone, with the area's glyph stroked over it in the
// full tone.
class AreaIcon : public QWidget {
public:
    AreaIcon(WelcomeArea area, QWidget* parent) : QWidget(parent), area_(area) { setFixedSize(26, 26); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const DynamicColor& tone = toneColor(WelcomeAreas::tone(area_));
        p.setPen(Qt::NoPen);
        p.setBrush(obColor(tone, 0.22));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        p.setPen(QPen(qColor(tone), 1.4));
        p.setBrush(Qt::NoBrush);
        // The glyph is laid out in a 15 px square and centred in the 26 px tile: (26 - 15) / 2 =
        // 5.5.
        p.drawPath(areaGlyphPath(area_, QRectF(0, 0, 15, 15)).translated(5.5, 5.5));
    }

private:
    WelcomeArea area_;
};

// The clip's box: a placeholder, the clip, the border and, on hover, the zoom badge; a
// click anywhere zooms.
class ClipBox : public QAbstractButton {
public:
    // 130 high where the page has room; a shorter window (a taller title bar, a taller font)
    // takes the difference from the clip rather than cutting the card's bottom off.
    static constexpr int kHeight = 130, kLeastHeight = 72;
    explicit ClipBox(QWidget* parent) : QAbstractButton(parent) {
        setMinimumHeight(kLeastHeight);
        setMaximumHeight(kHeight);
        // Maximum makes the size hint the upper bound, so the layout may shrink the box from 130
        // towards 72 but does not stretch it.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Enlarge clip"));
        setAttribute(Qt::WA_Hover);
        trackKeyboardFocus(this);
        clickOnReturn(this);
    }
    // Public because ClipFrame reads it to choose the edge colour and to decide on the badge.
    bool hovering = false;
    // The height is fixed at 130 here so the layout starts from the full clip height, not from
    // that of a plain button.
    QSize sizeHint() const override { return {QAbstractButton::sizeHint().width(), kHeight}; }
    QSize minimumSizeHint() const override { return {0, kLeastHeight}; }

protected:
    // The box has no layout: the video and the frame are stretched over it here. Only direct
    // children are touched, so a child keeps control of its own inner widgets.
    void resizeEvent(QResizeEvent* e) override {
        QAbstractButton::resizeEvent(e);
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->setGeometry(rect());
    }
    void enterEvent(QEnterEvent* e) override {
        QAbstractButton::enterEvent(e);
        hovering = true;
        update();
        // The hover look is painted by ClipFrame, so the children are asked to repaint along with
        // the box.
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->update();
    }
    // The frame over the clip draws the keyboard's ring.
    void focusInEvent(QFocusEvent* e) override {
        QAbstractButton::focusInEvent(e);
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QAbstractButton::focusOutEvent(e);
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->update();
    }
    void leaveEvent(QEvent* e) override {
        QAbstractButton::leaveEvent(e);
        hovering = false;
        update();
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->update();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor fill = obLabelColor(0.06);
        // The fill is the key, so a change of appearance that alters the colour also changes the
        // key, and the stored drawing is not reused for it.
        background_.draw(p, *this, PaintedOnce::keyOf({fill}), [&](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(Qt::NoPen);
            q.setBrush(fill);
            q.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        });
    }

private:
    // Under a playing clip: drawn again at every frame.
    PaintedOnce background_;
};

// Drawn over the clip: the border and the zoom badge.
class ClipFrame : public QWidget {
public:
    // Lies over the whole box, so it lets the mouse through; otherwise it would take the clicks
    // meant for the button below.
    ClipFrame(ClipBox* box) : QWidget(box), box_(box) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The edge colour is also the key of the stored border, so the hovered and the plain
        // border do not get mixed up.
        const QColor edge = box_->hovering ? obLabelColor(0.35) : qColor(AppColors::border());
        // Over a playing clip: drawn again at every frame.
        border_.draw(p, *this, PaintedOnce::keyOf({edge}), [&](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(QPen(edge, 1));
            q.setBrush(Qt::NoBrush);
            q.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        });
        p.setRenderHint(QPainter::Antialiasing);
        // The ring and the badge are painted outside the stored border: focus is not part of its
        // key, so a ring drawn in there could outlast the focus.
        if (hasKeyboardFocus(box_)) drawKeyboardFocusRing(p, QRectF(rect()), 10);
        if (!box_->hovering) return;
        // Sits 8 px in from the bottom right corner. In a box of 300 by 130 it starts at (268, 98)
        // and ends at (292, 122).
        const QRectF badge(width() - 8 - 24, height() - 8 - 24, 24, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(0.55 * 255)));
        p.drawRoundedRect(badge, 7, 7);
        SymbolImages::draw(p, badge, QStringLiteral("arrow.up.left.and.arrow.down.right"), 11, 600, Qt::white);
    }

private:
    ClipBox* box_;
    PaintedOnce border_;
};

// Drawn at its own opacity: an effect of its own would nest in the card's entrance.
class SeeAllButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(double presence READ presence WRITE setPresence)
public:
    double presence() const { return presence_; }
    // Called by the animation that setShown starts under the property name "presence"; the update
    // is what makes each step visible.
    void setPresence(double v) {
        presence_ = v;
        update();
    }
    explicit SeeAllButton(QWidget* parent) : QAbstractButton(parent) {
        setText(QStringLiteral("See all features →"));
        setCursor(Qt::PointingHandCursor);
        trackKeyboardFocus(this);
        clickOnReturn(this);
        // One line of the label's font plus 18 px of room: a 16 px line gives a height of 34.
        setFixedHeight(QFontMetrics(obFont(13, 600)).height() + 18);
    }
    bool hovering = false;

protected:
    void enterEvent(QEnterEvent* e) override {
        QAbstractButton::enterEvent(e);
        hovering = true;
        update();
    }
    void leaveEvent(QEvent* e) override {
        QAbstractButton::leaveEvent(e);
        hovering = false;
        update();
    }
    void paintEvent(QPaintEvent*) override {
        // At 0 nothing is painted, but the button keeps its place in the layout, so fading it in
        // does not move the rest of the card.
        if (presence_ <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // setPresence stores the value as given, so the limit is applied here: 1.05 paints as 1.
        p.setOpacity(std::clamp(presence_, 0.0, 1.0));
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(hovering ? obLabelColor(0.3) : qColor(AppColors::border()), 1));
        p.setBrush(obLabelColor(hovering ? 0.10 : 0.05));
        p.drawRoundedRect(r, 10, 10);
        p.setFont(obFont(13, 600));
        p.setPen(qColor(AppColors::textPrimary()));
        p.drawText(rect(), Qt::AlignCenter, text());
        if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), 10);
    }

private:
    double presence_ = 0;
};

}  // namespace

// Also serves as the accessible description of the clip box and the button. An area other than
// Spaces gets the windows text.
QString WelcomeCard::headline(WelcomeArea area) {
    return area == WelcomeArea::Spaces ? QStringLiteral("Name your Spaces. Switch in milliseconds.")
                                       : QStringLiteral("Put every window in its place.");
}

// The order matters beyond the layout: a row's index sets its turn in the entrance.
QStringList WelcomeCard::checks(WelcomeArea area) {
    if (area == WelcomeArea::Spaces)
        return {QStringLiteral("Names in the tray and the switcher"), QStringLiteral("Icons and colors for every Space"),
                QStringLiteral("Automations when you enter a Space"), QStringLiteral("Jump back with one shortcut")};
    return {QStringLiteral("Smart arrange that learns your setup"), QStringLiteral("Your own layouts, windows sort themselves"),
            QStringLiteral("New windows snap into their cell"), QStringLiteral("Change the grid right on your screen")};
}

WelcomeCard::WelcomeCard(WelcomeArea area, const QString& text, const WelcomePage::CardDelays& delays,
                         std::function<void(const QRectF&)> onZoom, std::function<void()> onSeeAll, QWidget* parent)
    : QWidget(parent), area_(area), delays_(delays), onZoom_(std::move(onZoom)), onSeeAll_(std::move(onSeeAll)) {
    const DynamicColor& tone = toneColor(WelcomeAreas::tone(area));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(9);
    header->addWidget(new AreaIcon(area, this));
    header->addWidget(obLabel(area == WelcomeArea::Spaces ? QStringLiteral("Spaces") : QStringLiteral("Windows"), 15, 700,
                              tone, false, this));
    header->addStretch(1);
    column->addLayout(header);
    column->addSpacing(10);
    // Both cards have a clip and a "See all features" button: the description tells a screen
    // reader's user which card each belongs to.
    const QString whichCard = headline(area);
    auto* box = new ClipBox(this);
    box->setAccessibleDescription(whichCard);
    clipBox_ = box;
    connect(box, &QAbstractButton::clicked, this, [this] { zoom(); });
    // Without a URL no player is made, and the box shows just its placeholder and frame. It can
    // still be clicked.
    if (const std::optional<QUrl> url = onboardingVideoURL(WelcomeAreas::cardClip(area))) {
        video_ = new LoopingVideoView(*url, true, delays.clip, nullptr, box);
        video_->setCornerRadius(10);
        // The video covers the button, so clicks have to pass through it to reach the box.
        video_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Created after the video, because later siblings stack on top. The box owns it as its parent,
    // so no pointer is kept.
    new ClipFrame(box);
    column->addWidget(box);
    column->addSpacing(12);
    column->addWidget(obLabel(headline(area), 16, 700, AppColors::textPrimary(), true, this));
    column->addSpacing(5);
    description_ = obLabel(text, 12.5, 400, AppColors::textSecondary(), true, this);
    column->addWidget(description_);
    column->addSpacing(12);
    auto* checksBox = new QVBoxLayout;
    checksBox->setSpacing(7);
    for (const QString& c : checks(area)) {
        auto* row = new WelcomeCheckRow(c, tone, this);
        // Kept so that setShown can reveal the rows one after another.
        rows_ << row;
        checksBox->addWidget(row);
    }
    column->addLayout(checksBox);
    column->addSpacing(14);
    // Spare height gathers here, above the button, so the button stays at the bottom of the card
    // however short the text is. The 14 px before it are the least gap.
    column->addStretch(1);
    auto* seeAll = new SeeAllButton(this);
    seeAll->setAccessibleDescription(whichCard);
    seeAll_ = seeAll;
    connect(seeAll, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a card made without this callback ignores the
        // click.
        if (onSeeAll_) onSeeAll_();
    });
    column->addWidget(seeAll);
    // Not part of the layout: resizeEvent sizes it to the card, and it stays hidden until
    // setShown.
    orbit_ = new OrbitBorder(tone, delays.orbit, this);
    orbit_->hide();
    // Out of sight until the page shows it.
    setGraphicsEffect(new EntranceEffect(QPointF(0, 10), this));

}

// Pending steps capture the card or its rows and must not run once these are gone. after() only
// appends ids, so those of steps that have already run are passed to cancel as well.
WelcomeCard::~WelcomeCard() {
    for (std::uint64_t id : timers_) platform::Platform::current().scheduler->cancel(id);
}

void WelcomeCard::setText(const QString& text) { description_->setText(text); }
QString WelcomeCard::text() const { return description_->text(); }

// A delay of zero or less runs the step before this returns and leaves no timer. With no intro the
// steps of setShown therefore take place inside that call, in the order written.
void WelcomeCard::after(double seconds, std::function<void()> step) {
    if (seconds <= 0) {
        step();
        return;
    }
    timers_ << platform::Platform::current().scheduler->after(platform::seconds(seconds), std::move(step), this);
}

// Works in one direction: false returns at once and hides nothing. The entrance offset is the same
// (0, 10) that the constructor gave the effect, so the card starts from where it was parked.
void WelcomeCard::setShown(bool shown) {
    if (!shown) return;
    // The card rises 10 pt into place as it fades in; the button only fades.
    EntranceEffect::play(this, delays_.base, 0.6, QPointF(0, 10));
    // Turns true when the base delay has passed; with a base of 0 it is already true when setShown
    // returns.
    after(delays_.base, [this] { cardVisible_ = true; });
    // Rows follow each other by 0.16 s: with delays_.checks at 1.0 the four rows appear at 1.0,
    // 1.16, 1.32 and 1.48 s.
    for (int i = 0; i < rows_.size(); ++i) {
        WelcomeCheckRow* row = rows_[i];
        // Without the intro every delay is 0, the rows' steps included.
        const double delay = delays_.checks > 0 ? delays_.checks + 0.16 * i : 0;
        after(delay, [row] { row->setShown(true); });
    }
    after(delays_.seeAll, [this] {
        // The string must match the Q_PROPERTY of SeeAllButton, since the animation finds the
        // value by that name.
        Motion::animate(seeAll_, "presence", 1.0, MotionCurve::timed(EntranceEffect::curve, 0.4));
    });
    // Shown without waiting here, as the border was given its own delay in the constructor.
    // Raising it puts it above the card's other children.
    orbit_->show();
    orbit_->raise();
}

// Finds the page to measure against by walking up the parents. The loop does not stop at a match,
// so the outermost WelcomePage wins; with none, the window is used. Either one is an ancestor of
// the clip box, as mapTo requires.
void WelcomeCard::zoom() {
    QWidget* page = window();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<WelcomePage*>(w)) page = w;
    // With the box at (14, 50) in the card and the card at (40, 100) in the page, the frame starts
    // at (54, 150).
    const QRectF frame(clipBox_->mapTo(page, QPoint(0, 0)), clipBox_->size());
    if (onZoom_) onZoom_(frame);
}

void WelcomeCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    orbit_->setGeometry(rect());
}

void WelcomeCard::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const DynamicColor surface = DynamicColor::dynamic(u"FFFFFF", u"232326");
    const DynamicColor& tone = toneColor(WelcomeAreas::tone(area_));
    // The colours are worked out on each paint because they form the key: a change in one of them
    // has to lead to a new background.
    const QColor fill = qColor(surface), glowColour = obColor(tone, 0.16), edge = qColor(AppColors::border());
    // Under the border's turning light, drawn again many times a second: its gradient is made
    // once, and copied strip by strip.
    const QByteArray key = PaintedOnce::keyOf({fill, glowColour, edge});
    // The inner lambda may run once per strip, so it must have no effect besides drawing. The
    // order inside is fill, glow, edge; the edge comes last so the glow does not tint it.
    paintInStrips(p, event->region(), 32, [&] { background_.draw(p, *this, key, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        q.setPen(Qt::NoPen);
        q.setBrush(fill);
        q.drawRoundedRect(r, 16, 16);
        // The glow is centred on the middle of the top edge and reaches 70% of the width: 300 px
        // wide, the inset rectangle is 299, which gives a radius of 209.3. It fades to the same
        // tone at zero opacity.
        QRadialGradient glow(QPointF(r.center().x(), r.top()), r.width() * 0.7);
        glow.setColorAt(0, glowColour);
        glow.setColorAt(1, obColor(tone, 0));
        q.setBrush(glow);
        q.drawRoundedRect(r, 16, 16);
        q.setBrush(Qt::NoBrush);
        q.setPen(QPen(edge, 1));
        q.drawRoundedRect(r, 16, 16);
    }); });
}

}  // namespace wendlow

#include "WelcomeCard.moc"

#include "moc_WelcomeCard.cpp"
