/*
 * Paints a fixed-size tile with twelve spokes above a centred text. startSpinner makes an endless
 * animation that feeds setPhase, setPhase asks for a repaint, and paintEvent works out each
 * spoke's brightness from the phase. stopSpinner removes the animation, after which the spokes are
 * drawn evenly at half strength.
 */
#include "views/tiling/WindowPlacementProgressView.h"

#include "views/common/Motion.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace wendlow {

WindowPlacementProgressView::WindowPlacementProgressView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kWidth, kHeight);
    setAccessibleName(QStringLiteral("Placing window"));
}

void WindowPlacementProgressView::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void WindowPlacementProgressView::setPhase(double phase) {
    phase_ = phase;
    update();
}

void WindowPlacementProgressView::startSpinner() {
    // Set before the early return, so a still spinner also gets its graded spokes. A second call
    // keeps the running animation.
    spinning_ = true;
    // Reduce motion keeps a still spinner.
    if (Motion::reduceMotion() || spin_) return;
    spin_ = new QVariantAnimation(this);
    spin_->setStartValue(0.0);
    spin_->setEndValue(1.0);
    spin_->setDuration(900);
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setPhase(v.toDouble()); });
    spin_->start();
}

void WindowPlacementProgressView::stopSpinner() {
    spinning_ = false;
    if (spin_) {
        spin_->stop();
        spin_->deleteLater();
        // Null lets the next startSpinner make a new animation.
        spin_ = nullptr;
    }
}

void WindowPlacementProgressView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(tile, QColor::fromRgbF(0.08, 0.08, 0.08, 0.94));
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18), 1));
    p.drawPath(tile);
    // The spinner: twelve spokes, the leading one brightest, centred in the top part.
    const QPointF spinnerCentre(width() / 2.0, height() - 34 - 12);
    constexpr int kSpokes = 12;
    // The remainder brings phase 1 back to spoke 0: 12 % 12 = 0.
    const int lead = int(std::floor(phase_ * kSpokes)) % kSpokes;
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        // Steps behind the leading spoke, kept from going negative by adding kSpokes: lead 1 and
        // spoke 3 give 10, so alpha 1 - 10/12 = 0.17. The floor of 0.15 lifts age 11 alone.
        const int age = (lead - i + kSpokes) % kSpokes;
        const double alpha = spinning_ ? std::max(0.15, 1.0 - age / double(kSpokes)) : 0.5;
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, alpha), 2, Qt::SolidLine, Qt::RoundCap));
        const QPointF dir(std::cos(angle), std::sin(angle));
        p.drawLine(spinnerCentre + dir * 6, spinnerCentre + dir * 11);
    }
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(8, height() - 10 - 16, 108, 16), Qt::AlignCenter, text_);
}

}  // namespace wendlow

#include "moc_WindowPlacementProgressView.cpp"
