/*
 * Lists an area's features on a card over a dimmed backdrop and runs the card's way in and out.
 * The constructor turns the list from features() into rows, and clicks leave through the onWatch
 * and onClose callbacks: the sheet only asks to be closed, and goes when leave() is called.
 * showEvent() starts the entrance once; leave() shuts off input, fades card and backdrop together
 * and then deletes the sheet. The presence value ties this together, as it sets the dimming in
 * paintEvent() and the opacity from which leave() fades.
 */
#include "views/onboarding/FeatureSheet.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "views/common/Motion.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/onboarding/EntranceEffect.h"
#include "views/onboarding/OnboardingControls.h"
#include "views/onboarding/WelcomePage.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

// The card's surface, painted in three passes over the same rounded rectangle: an opaque fill, a
// glow in the area's tone that spreads from the middle of the top edge, and a thin outline. The
// order matters, as the fill would cover the other two.
class SheetCard : public QWidget {
public:
    SheetCard(WelcomeArea area, QWidget* parent) : QWidget(parent), area_(area) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inside, so the 1 px outline falls on whole pixels and is not cut off at the
        // widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const DynamicColor& tone = toneColor(WelcomeAreas::tone(area_));
        p.setPen(Qt::NoPen);
        p.setBrush(qColor(DynamicColor::dynamic(u"FFFFFF", u"242428")));
        p.drawRoundedRect(r, 16, 16);
        QRadialGradient glow(QPointF(r.center().x(), r.top()), r.width() * 0.6);
        glow.setColorAt(0, obColor(tone, 0.18));
        glow.setColorAt(1, obColor(tone, 0));
        p.setBrush(glow);
        p.drawRoundedRect(r, 16, 16);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(obColor(tone, 0.35), 1));
        p.drawRoundedRect(r, 16, 16);
    }

private:
    WelcomeArea area_;
};

// A pill with its label, painted by hand. Its size is fixed once in the constructor, from the same
// pillRect() that paintEvent() draws.
class WatchButton : public QAbstractButton {
public:
    WatchButton(WelcomeArea area, QWidget* parent) : QAbstractButton(parent), area_(area) {
        // Set before pillRect() is called, which measures this text.
        setText(QStringLiteral("▶ Watch"));
        // At least its usual size, and as big as its pill in the desktop's font, whose lines
        // may be taller (Noto Sans, Cantarell).
        const QRectF pill = pillRect();
        // The extra 0.5 makes room for the outer half of the 1 px outline. A label 40 px wide
        // gives 0.5 + 58 + 0.5 = 59, so the width stays 72; one of 60 px gives 79, which is used.
        setFixedSize(std::max(72, int(std::ceil(pill.right() + 0.5))), std::max(22, int(std::ceil(pill.bottom() + 0.5))));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A line of the text with 4 px above and below and 9 px at each side.
    QRectF pillRect() const {
        // Must be the font that paintEvent() sets, or the label would not fit the pill measured
        // for it.
        const QFontMetrics fm(obFont(11, 600));
        return QRectF(0.5, 0.5, fm.horizontalAdvance(text()) + 18, fm.height() + 8);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const DynamicColor& tone = toneColor(WelcomeAreas::tone(area_));
        const QRectF pill = pillRect();
        p.setPen(QPen(obColor(tone, 0.35), 1));
        p.setBrush(obColor(tone, 0.14));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setFont(obFont(11, 600));
        p.setPen(qColor(tone));
        p.drawText(pill, Qt::AlignCenter, text());
    }

private:
    WelcomeArea area_;
};

// A small rounded square with a cross of two strokes. The strokes run from 9.5 to 16.5, so they
// cross at 13, the middle of the 26 px side.
class FeatureCloseButton : public QAbstractButton {
public:
    explicit FeatureCloseButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(obLabelColor(0.08));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        p.setPen(QPen(qColor(AppColors::textPrimary()), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(16.5, 16.5));
        p.drawLine(QPointF(16.5, 9.5), QPointF(9.5, 16.5));
    }
};

}  // namespace

// The rows of the sheet, in the order shown. An area other than Spaces gets the second list. A row
// without a clip gets no watch button, and two rows may name the same clip, so a clip does not
// identify a row.
QList<FeatureSheet::Feature> FeatureSheet::features(WelcomeArea area) {
    if (area == WelcomeArea::Spaces)
        return {
            {QStringLiteral("Names everywhere"),
             QStringLiteral("Your names in the system tray, the Quick Switcher and the Space views."),
             QStringLiteral("2-name-spaces")},
            {QStringLiteral("Icons & colors"),
             QStringLiteral("An emoji, symbol or color for each Space, so you spot it at a glance."),
             QStringLiteral("6-icons-colors")},
            {QStringLiteral("Quick Switcher"), QStringLiteral("Type a few letters, press Return, you are there."),
             QStringLiteral("1-switch-spaces")},
            {QStringLiteral("Automations"),
             QStringLiteral("When you enter a Space: open apps, arrange windows, run a command or a script."),
             QStringLiteral("8-automations")},
            {QStringLiteral("Time tracking"), QStringLiteral("See how long you spend in each Space."), std::nullopt},
            {QStringLiteral("Notes & checklists"), QStringLiteral("A note and to-dos that belong to each Space."),
             QStringLiteral("7-notes")},
            {QStringLiteral("Jump back"), QStringLiteral("One shortcut flips between your last two Spaces."), std::nullopt},
        };
    return {
        {QStringLiteral("Smart arrange"),
         QStringLiteral("Puts every window of the Space into the layout. Press again for another arrangement."),
         QStringLiteral("5-smart-arrange-swap")},
        {QStringLiteral("Learns your setup"), QStringLiteral("Remembers where you like each app and uses it next time."),
         std::nullopt},
        {QStringLiteral("Your own layouts"),
         QStringLiteral("Save a grid with apps in its cells. Windows sort themselves into it."),
         QStringLiteral("9-workspace")},
        {QStringLiteral("New windows snap in"), QStringLiteral("Open an app that has a cell, and its window lands there."),
         std::nullopt},
        {QStringLiteral("Change the grid live"), QStringLiteral("Split cells and drag dividers right on your screen."),
         QStringLiteral("4-edit-grid")},
        {QStringLiteral("Swap windows"), QStringLiteral("One click swaps two windows after arranging."),
         QStringLiteral("5-smart-arrange-swap")},
        {QStringLiteral("Window shortcuts"), QStringLiteral("Halves, thirds, quarters and center, from the keyboard."),
         std::nullopt},
    };
}

// Builds all rows once; the area does not change afterwards. Only onClose is kept as a member,
// while each watch button's handler holds its own copy of onWatch.
FeatureSheet::FeatureSheet(WelcomeArea area, std::function<void()> onClose,
                           std::function<void(const QString&, const QRectF&)> onWatch, QWidget* parent)
    : QWidget(parent), area_(area), onClose_(std::move(onClose)) {
    // Lets the sheet take the keyboard focus, so that Escape reaches keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    card_ = new SheetCard(area, this);
    card_->setFixedWidth(440);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(16, 16, 16, 10);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(obLabel(WelcomeAreas::sheetTitle(area), 16, 700, toneColor(WelcomeAreas::tone(area)), false, card_));
    header->addStretch(1);
    auto* close = new FeatureCloseButton(card_);
    close_ = close;
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (onClose_) onClose_();
    });
    header->addWidget(close);
    column->addLayout(header);
    const QList<Feature> list = features(area);
    for (int i = 0; i < list.size(); ++i) {
        const Feature& f = list[i];
        // A divider goes above each row but the first, so none is left over at the top or the
        // bottom.
        if (i > 0) {
            auto* line = new RoundedPanel(0, [] { return obColor(AppColors::border(), 0.6); }, {}, card_);
            line->setFixedHeight(1);
            column->addWidget(line);
        }
        auto* row = new QHBoxLayout;
        row->setContentsMargins(4, 9, 4, 9);
        row->setSpacing(10);
        auto* dot = new RoundedPanel(3.5, [area] { return qColor(toneColor(WelcomeAreas::tone(area))); }, {}, card_);
        dot->setFixedSize(7, 7);
        auto* dotBox = new QVBoxLayout;
        // The margin above and the stretch below keep the dot beside the title's line, however
        // many lines the detail wraps to.
        dotBox->setContentsMargins(0, 5, 0, 0);
        dotBox->addWidget(dot);
        dotBox->addStretch(1);
        row->addLayout(dotBox);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(obLabel(f.title, 13, 600, AppColors::textPrimary(), false, card_));
        texts->addWidget(obLabel(f.detail, 12, 400, AppColors::textSecondary(), true, card_));
        row->addLayout(texts, 1);
        if (f.clip) {
            auto* watch = new WatchButton(area, card_);
            // A copy for the handler: `f` points into the constructor's local list, which is gone
            // by the time of a click.
            const QString clip = *f.clip;
            connect(watch, &QAbstractButton::clicked, this, [this, watch, clip, onWatch] {
                // The rectangle is given in the parent's coordinates, or in the sheet's own when
                // it has no parent. It is worked out at the click, since resizeEvent() moves the
                // card.
                QWidget* page = parentWidget() ? parentWidget() : this;
                if (onWatch) onWatch(clip, QRectF(watch->mapTo(page, QPoint(0, 0)), watch->size()));
            });
            auto* watchBox = new QVBoxLayout;
            watchBox->setContentsMargins(0, 2, 0, 0);
            watchBox->addWidget(watch);
            watchBox->addStretch(1);
            row->addLayout(watchBox);
            watch_ << watch;
        } else {
            // A null keeps the list's indexes equal to those of features().
            watch_ << nullptr;
        }
        column->addLayout(row);
    }
}

void FeatureSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The details wrap, so the height follows from the width; the size hint serves when the layout
    // gives no such height. The cap leaves 30 px above and below: in a sheet 700 px high, a card
    // that wants 800 gets 640 and starts at 30.
    const int h = std::min(card_->heightForWidth(440) > 0 ? card_->heightForWidth(440) : card_->sizeHint().height(),
                           height() - 60);
    card_->setGeometry((width() - 440) / 2, (height() - h) / 2, 440, h);
}

void FeatureSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget is shown again after each hide, but the entrance plays just the first time.
    if (appeared_) return;
    appeared_ = true;
    // The sheet fades in while its card rises 10 pt into place from 0.96 of its size.
    Motion::animate(this, "presence", 1.0, MotionCurve::springy(0.35, 0.75));
    EntranceEffect::play(card_, 0, MotionCurve::springy(0.35, 0.7), QPointF(0, 10), 0.96);
}

// Written by the animations at each step. A spring may carry the value past 1, so the places that
// turn it into an opacity clamp it.
void FeatureSheet::setPresence(double presence) {
    presence_ = presence;
    update();
}

void FeatureSheet::leave() {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    clearFocus();
    // From here on a click or a key can no longer ask the owner to close a sheet that is already
    // leaving.
    onClose_ = nullptr;
    const MotionCurve curve = MotionCurve::timed(CubicBezier::easeOut(), leaveSeconds);
    auto* fade = new QGraphicsOpacityEffect(card_);
    // Starts from how far the sheet had come in: one that leaves at a presence of 0.4 fades from
    // 0.4 and does not flash up to full strength first.
    fade->setOpacity(std::clamp(presence_, 0.0, 1.0));
    card_->setGraphicsEffect(fade);  // an entrance still under way goes with its effect
    Motion::animate(fade, "opacity", 0.0, curve);
    Motion::animate(this, "presence", 0.0, curve);
    QPointer<FeatureSheet> self(this);
    // The delay equals the length of the fade, so the sheet goes when it has faded out; under
    // reduce motion there is no fade to wait for. The QPointer covers a sheet that its parent
    // deletes before then.
    platform::Platform::current().scheduler->after(
        platform::seconds(Motion::reduceMotion() ? 0 : leaveSeconds),
        [self] {
            if (self) self->deleteLater();
        },
        this);
}

void FeatureSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(0.45 * std::clamp(presence_, 0.0, 1.0))));
}

void FeatureSheet::mousePressEvent(QMouseEvent* event) {
    // A click on the dimmed backdrop closes the sheet.
    if (!card_->geometry().contains(event->position().toPoint()) && onClose_) onClose_();
}

void FeatureSheet::keyPressEvent(QKeyEvent* event) {
    // With cancelling off, Escape takes the path of the other keys to the base class, which leaves
    // it to the parent.
    if (event->key() == Qt::Key_Escape && cancelEnabled_) {
        if (onClose_) onClose_();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace wendlow

#include "moc_FeatureSheet.cpp"
