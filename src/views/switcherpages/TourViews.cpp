/*
 * Draws the tour's building blocks: the dim layer with its hole, the triangular pointer and the
 * card. None of them knows the tour itself; content comes in through setters and the card's
 * Fields, and clicks go out through the card's callbacks. A card lays out its fields once in its
 * constructor, so new content means a new card. The dim and the pointer let the mouse through to
 * what lies beneath.
 */
#include "views/switcherpages/TourViews.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/switcher/SwitcherPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow {

namespace {


// Writes a colour for a style sheet, with alpha as a fraction from 0 to 1: opaque white becomes
// rgba(255,255,255,1).
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QLabel* label(const QString& text, double points, int weight, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(SwitcherPalette::font(points, weight));
    // The clear background lets the card's own painted surface show behind the text.
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(rgba(color)));
    return l;
}

QPushButton* plainButton(const QString& text, double points, int weight, const QColor& color, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFont(SwitcherPalette::font(points, weight));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    // Reached by Tab where the card's window has the keyboard, and by assistive tools; a
    // click never moves the keyboard from the switcher.
    b->setFocusPolicy(Qt::TabFocus);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;padding:0;}").arg(rgba(color)));
    return b;
}

// A key cap: text at 11 pt semibold, or a symbol at 10 pt for "sf:" keys.
QWidget* keyCap(const QString& key, QWidget* parent) {
    auto* cap = new QLabel(parent);
    cap->setAlignment(Qt::AlignCenter);
    cap->setMinimumSize(22, 20);
    cap->setContentsMargins(3, 0, 3, 0);
    // The three-character prefix is cut off, so "sf:return" looks up the symbol "return"; other
    // keys are shown as they are written.
    if (key.startsWith(QLatin1String("sf:"))) {
        // Rendered at the parent's pixel ratio, so the symbol stays sharp on high-density screens.
        const double scale = parent ? parent->devicePixelRatioF() : 1.0;
        QImage image = SymbolImages::image(key.mid(3), 10, 600, Qt::white, scale);
        cap->setPixmap(QPixmap::fromImage(image));
        // A picture alone says nothing to assistive tools: the symbol's name stands for it.
        cap->setAccessibleName(key.mid(3));
    } else {
        cap->setText(key);
        cap->setFont(SwitcherPalette::font(11, 600));
    }
    cap->setStyleSheet(QStringLiteral("QLabel{color:white;background:%1;border:1px solid %2;border-radius:5px;}")
                           .arg(rgba(white(0.12)), rgba(white(0.2))));
    return cap;
}

}  // namespace

TourDim::TourDim(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TourDim::setHole(const std::optional<QRectF>& hole, double cornerRadius) {
    // Setting the same hole again costs no repaint.
    if (hole == hole_ && cornerRadius == cornerRadius_) return;
    hole_ = hole;
    cornerRadius_ = cornerRadius;
    update();
}

void TourDim::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath dim;
    dim.addRect(rect());
    QPainterPath cut;
    if (hole_) {
        cut.addRoundedRect(*hole_, cornerRadius_, cornerRadius_);
        // The hole is taken out of the path, not painted over, so the content under it keeps its
        // full brightness. Without a hole the whole widget is dimmed.
        dim = dim.subtracted(cut);
    }
    p.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.55f));
    // The stroke is centred on the hole's edge, so half of its 1.5 width, 0.75, reaches into the
    // hole.
    if (hole_) p.strokePath(cut, QPen(white(0.7), 1.5));
}

PopoverNub::PopoverNub(const QColor& color, Qt::Edge tip, QWidget* parent) : QWidget(parent), color_(color), tip_(tip) {
    setFixedSize(tip == Qt::BottomEdge ? QSize(16, 8) : QSize(8, 16));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PopoverNub::setTip(Qt::Edge tip) {
    if (tip == tip_) return;
    tip_ = tip;
    // The size follows the tip, or a turned triangle would be clipped. Between left and right the
    // size stays 8 × 16, so the repaint has to be asked for explicitly.
    setFixedSize(tip == Qt::BottomEdge ? QSize(16, 8) : QSize(8, 16));
    update();
}

// In the widget's own coordinates, and used both for painting and for cutting the card window's
// mask, which keeps the two in step. For the left edge the tip is at (0, 8), halfway down the 16.
// Edges other than bottom and left give the triangle that points right.
QPainterPath PopoverNub::outline() const {
    // The downward triangle of a 16 × 8 frame, turned a quarter so its tip faces the switcher.
    QPainterPath path;
    if (tip_ == Qt::BottomEdge) {
        path.moveTo(0, 0);
        path.lineTo(8, 8);
        path.lineTo(16, 0);
    } else if (tip_ == Qt::LeftEdge) {
        path.moveTo(8, 0);
        path.lineTo(0, 8);
        path.lineTo(8, 16);
    } else {
        path.moveTo(0, 0);
        path.lineTo(8, 8);
        path.lineTo(0, 16);
    }
    path.closeSubpath();
    return path;
}

void PopoverNub::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(outline(), color_);
}

QColor TourCard::cardGrey() { return QColor::fromRgbF(0.12f, 0.12f, 0.12f); }

// The last card, such as 5 of 5, says Done; the ones before it say Next. The constructor calls
// this, so fields_ must be initialised before its body runs.
QString TourCard::nextTitle() const {
    return fields_.number == fields_.count ? QStringLiteral("Done") : QStringLiteral("Next");
}

TourCard::TourCard(const Fields& fields, QWidget* parent) : QWidget(parent), fields_(fields) {
    // With margins of 14 on both sides, 272 remain for the text. Only the width is fixed, so the
    // height follows the wrapped text.
    setFixedWidth(300);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);
    column->addWidget(label(QStringLiteral("%1 of %2").arg(fields.number).arg(fields.count), 11, 500, white(0.5), this));
    column->addWidget(label(fields.title, 14, 700, white(1), this));
    QLabel* text = label(fields.text, 12, 400, white(0.7), this);
    text->setWordWrap(true);
    column->addWidget(text);
    // A caption without keys is not shown, as it belongs to the key row.
    if (!fields.keys.isEmpty()) {
        auto* keys = new QHBoxLayout;
        keys->setSpacing(4);
        keys->setContentsMargins(0, 2, 0, 0);
        for (const QString& key : fields.keys) keys->addWidget(keyCap(key, this));
        if (fields.keysCaption) {
            QLabel* caption = label(*fields.keysCaption, 11, 400, white(0.55), this);
            caption->setContentsMargins(4, 0, 0, 0);
            keys->addWidget(caption);
        }
        // Takes up the spare width, so the caps and caption stay together on the left.
        keys->addStretch();
        column->addLayout(keys);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    buttons->setContentsMargins(0, 6, 0, 0);
    QPushButton* skip = plainButton(QStringLiteral("Skip"), 12, 400, white(0.6), this);
    // The callback is checked at the click, so it can be set after construction, and an unset one
    // does nothing.
    connect(skip, &QPushButton::clicked, this, [this] { if (onSkip) onSkip(); });
    buttons->addWidget(skip);
    buttons->addStretch();
    // The first card has nothing to go back to, so Back needs a number of at least 2 as well as
    // the flag.
    if (fields.showBack && fields.number > 1) {
        QPushButton* back = plainButton(QStringLiteral("Back"), 12, 400, white(0.8), this);
        connect(back, &QPushButton::clicked, this, [this] { if (onBack) onBack(); });
        buttons->addWidget(back);
    }
    QPushButton* next = plainButton(nextTitle(), 12, 600, white(1), this);
    next->setObjectName(QStringLiteral("next"));
    // Replaces the whole sheet set by plainButton, so the text colour and the missing border are
    // given again.
    next->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border:none;border-radius:7px;padding:5px 14px;}")
                            .arg(qColor(AppColors::accent()).name()));
    connect(next, &QPushButton::clicked, this, [this] { if (onNext) onNext(); });
    buttons->addWidget(next);
    column->addLayout(buttons);
}

void TourCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen's width, so the 1-pixel outline covers whole pixels and is not
    // clipped: at width 300 it runs from 0.5 to 299.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(cardGrey());
    p.setPen(QPen(white(0.15), 1));
    p.drawRoundedRect(r, 12, 12);
}

}  // namespace wendlow

#include "moc_TourViews.cpp"
