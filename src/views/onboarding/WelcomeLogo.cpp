#include "views/onboarding/WelcomeLogo.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Motion.h"
#include "views/common/QtColor.h"
#include "views/common/DirectRepaint.h"
#include "views/common/WindowObscured.h"
#include "views/onboarding/OnboardingControls.h"

#include <QConicalGradient>
#include <QPaintEvent>
#include <QPolygonF>
#include <QtMath>
#include <QPainterPathStroker>
#include <QLineF>
#include <QPainter>
#include <QPointer>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {


using Pose = WelcomeLogo::Pose;
constexpr std::array<Pose, 4> poses{{
    {1, 1, 0, 0, 0, 0},
    {1.03, 0.94, 0, 0, 0.02, 0},
    {1, 1, 10, 0.1, -0.16, 0.42},
    {1, 1, 8, 0.072, -0.104, 0.42},
}};

}  // namespace

WelcomeLogo::WelcomeLogo(bool animate, QWidget* parent) : QWidget(parent), animate_(animate) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WelcomeLogo::setScale(double scale) {
    scale_ = scale;
    update();
}

void WelcomeLogo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    entrance();
}

void WelcomeLogo::setSquircleAmount(double v) {
    squircleAmount_ = v;
    update();
}

void WelcomeLogo::setTileAmount(int index, double v) {
    tileAmount_[size_t(index)] = v;
    update();
}

void WelcomeLogo::setHopBlend(double v) {
    hopBlend_ = v;
    update();
}

WelcomeLogo::Pose WelcomeLogo::drawnPose() const {
    const Pose& to = poses[size_t(hop_)];
    const double b = hopBlend_;
    auto mix = [b](double from, double target) { return from + (target - from) * b; };
    return {mix(hopFrom_.sx, to.sx),         mix(hopFrom_.sy, to.sy), mix(hopFrom_.rotation, to.rotation),
            mix(hopFrom_.dx, to.dx),         mix(hopFrom_.dy, to.dy), std::max(0.0, mix(hopFrom_.lift, to.lift))};
}

double WelcomeLogo::drawnTilt() const { return drawnPose().rotation; }

void WelcomeLogo::setHop(int hop, const MotionCurve& curve) {
    // The tile leaves the pose it is drawn in now, so a hop that is replayed mid-way joins in.
    hopFrom_ = drawnPose();
    hop_ = hop;
    hopBlend_ = 0;
    Motion::animate(this, "hopBlend", 1.0, curve);
}

void WelcomeLogo::entrance() {
    if (!animate_) {
        squircleIn_ = true;
        tilesIn_ = {true, true, true, true};
        hop_ = 3;
        squircleAmount_ = 1;
        tileAmount_ = {1, 1, 1, 1};
        hopBlend_ = 1;
        update();
        return;
    }
    QPointer<WelcomeLogo> self(this);
    auto at = [&](double s, std::function<void(WelcomeLogo&)> step) {
        platform::Platform::current().scheduler->after(platform::seconds(s), [self, step] {
            if (self) step(*self);
        });
    };
    const MotionCurve tileSpring = MotionCurve::springy(0.45, 0.6);
    auto tileIn = [tileSpring](int index) {
        return [index, tileSpring](WelcomeLogo& l) {
            if (l.tilesIn_[size_t(index)]) return;
            l.tilesIn_[size_t(index)] = true;
            Motion::animate(&l, QByteArray("tile") + QByteArray::number(index), 1.0, tileSpring);
        };
    };
    at(beats[0], [](WelcomeLogo& l) {
        if (l.squircleIn_) return;
        l.squircleIn_ = true;
        Motion::animate(&l, "squircleAmount", 1.0, MotionCurve::springy(0.5, 0.65));
    });
    at(beats[1], tileIn(0));
    at(beats[2], tileIn(2));
    at(beats[3], tileIn(3));
    at(beats[4], tileIn(1));
    at(beats[5], [](WelcomeLogo& l) { l.setHop(1, MotionCurve::timed(CubicBezier::easeOut(), 0.13)); });
    at(beats[6], [](WelcomeLogo& l) { l.setHop(2, MotionCurve::timed(CubicBezier{0.2, 0.8, 0.4, 1.0}, 0.26)); });
    at(beats[7], [](WelcomeLogo& l) { l.setHop(3, MotionCurve::springy(0.32, 0.55)); });
}

void WelcomeLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double full = std::min(width(), height());
    const double s = full * scale_;
    p.translate((width() - s) / 2, (height() - s) / 2);
    const QRectF box(0, 0, s, s);
    // The squircle pops in about its centre from 0.55 of its size.
    p.save();
    p.setOpacity(std::clamp(squircleAmount_, 0.0, 1.0));
    const double grow = 0.55 + 0.45 * squircleAmount_;
    p.translate(box.center());
    p.scale(grow, grow);
    p.translate(-box.center());
    // Shadow, then the squircle and its violet glow from the bottom-left.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 20, 110, int(0.18 * 255)));
    p.drawRoundedRect(box.translated(0, 0.05 * s).adjusted(0.02 * s, 0.02 * s, -0.02 * s, 0), 0.23 * s, 0.23 * s);
    QLinearGradient base(box.topLeft(), box.bottomRight());
    base.setColorAt(0, QColor(0xE9, 0xBA, 0xF4));
    base.setColorAt(1, QColor(0xF6, 0xAE, 0xDE));
    QPainterPath squircle;
    squircle.addRoundedRect(box, 0.23 * s, 0.23 * s);
    p.fillPath(squircle, base);
    QRadialGradient glow(box.bottomLeft(), 0.75 * s);
    glow.setColorAt(0, QColor(0xB6, 0xA7, 0xF5));
    glow.setColorAt(1, QColor(0xB6, 0xA7, 0xF5, 0));
    p.fillPath(squircle, glow);
    p.restore();

    const double t = 0.306 * s;
    struct Place {
        int index;
        double x, y;
    };
    const std::array<Place, 4> order{{{0, 0.182, 0.194}, {2, 0.182, 0.524}, {3, 0.512, 0.524}, {1, 0.512, 0.194}}};
    for (const Place& place : order) {
        const double amount = tileAmount_[size_t(place.index)];
        if (amount <= 0) continue;
        const Pose pose = place.index == 1 ? drawnPose() : poses[0];
        p.save();
        // Each tile comes in about its centre from 0.4 of its size.
        p.setOpacity(std::clamp(amount, 0.0, 1.0));
        const double grow = 0.4 + 0.6 * amount;
        p.translate(place.x * s + t / 2, place.y * s + t / 2);
        p.scale(grow, grow);
        p.translate(-(place.x * s + t / 2), -(place.y * s + t / 2));
        p.translate(place.x * s + pose.dx * t, place.y * s + pose.dy * t);
        p.translate(t / 2, t / 2);
        p.rotate(pose.rotation);
        p.translate(-t / 2, -t / 2);
        p.translate(t / 2, t);
        p.scale(pose.sx, pose.sy);
        p.translate(-t / 2, -t);
        const QRectF tile(0, 0, t, t);
        p.setPen(Qt::NoPen);
        if (pose.lift > 0) {
            p.setBrush(QColor(120, 60, 170, int(pose.lift * 0.5 * 255)));
            p.drawRoundedRect(tile.translated(0, 0.06 * s), 0.246 * t, 0.246 * t);
        }
        QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
        fill.setColorAt(0, QColor::fromRgbF(1.0, 0.98, 1.0, 0.82));
        fill.setColorAt(1, QColor::fromRgbF(0.98, 0.94, 0.99, 0.74));
        p.setBrush(fill);
        p.setPen(QPen(QColor(255, 255, 255, int(0.9 * 255)), 1));
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 0.246 * t, 0.246 * t);
        p.setPen(Qt::NoPen);
        p.restore();
    }
}

QPainterPath areaGlyphPath(WelcomeArea area, const QRectF& rect) {
    const double u = rect.width() / 16;
    QPainterPath path;
    if (area == WelcomeArea::Spaces) {
        for (const QPointF& at : {QPointF(1.5, 3), QPointF(9, 3), QPointF(1.5, 9.5), QPointF(9, 9.5)})
            path.addRoundedRect(QRectF(at.x() * u, at.y() * u, 5.5 * u, 4.5 * u), u, u);
    } else {
        path.addRoundedRect(QRectF(1.5 * u, 2.5 * u, 13 * u, 11 * u), 1.5 * u, 1.5 * u);
        path.moveTo(6 * u, 2.5 * u);
        path.lineTo(6 * u, 13.5 * u);
        path.moveTo(6 * u, 8 * u);
        path.lineTo(14.5 * u, 8 * u);
    }
    return path;
}

QPainterPath checkGlyphPath(const QRectF& rect) {
    const double u = rect.width() / 16;
    QPainterPath path;
    path.moveTo(4.8 * u, 8.3 * u);
    path.lineTo(7 * u, 10.5 * u);
    path.lineTo(11.3 * u, 5.9 * u);
    return path;
}

// ---------------------------------------------------------------------------------------

WelcomeCheckRow::WelcomeCheckRow(const QString& text, const DynamicColor& tint, QWidget* parent)
    : QWidget(parent), text_(text), tint_(tint) {
    // Drawn, so its text and its tick are given to assistive tools by hand: a ticked item.
    setAccessibleRole(this, QAccessible::CheckBox);
    setAccessibleName(text);
    setAccessibleChecked(this, true);
}

void WelcomeCheckRow::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    const double end = shown ? 1.0 : 0.0;
    // It fades in from 4 pt to the left while its check draws itself; the badge springs up.
    Motion::animate(this, "entrance", end, MotionCurve::timed(CubicBezier{0.22, 1.0, 0.36, 1.0}, 0.35));
    Motion::animate(this, "badge", end, MotionCurve::springy(0.4, 0.6));
    update();
}

void WelcomeCheckRow::setEntrance(double v) {
    entrance_ = v;
    update();
}

void WelcomeCheckRow::setBadge(double v) {
    badge_ = v;
    update();
}

QSize WelcomeCheckRow::sizeHint() const {
    const QFontMetrics fm(obFont(12.5));
    return QSize(24 + fm.horizontalAdvance(text_), std::max(16, fm.height()));
}

void WelcomeCheckRow::paintEvent(QPaintEvent*) {
    const double opacity = std::clamp(entrance_, 0.0, 1.0);
    if (opacity <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity);
    p.translate(-4 * (1 - entrance_), 0);
    const QColor tint = qColor(tint_);
    const QRectF badge(0, (height() - 16) / 2.0, 16, 16);
    p.save();
    const double grow = 0.6 + 0.4 * badge_;
    p.translate(badge.center());
    p.scale(grow, grow);
    p.translate(-badge.center());
    QColor fill = tint;
    fill.setAlphaF(0.16);
    QColor ring = tint;
    ring.setAlphaF(0.55);
    p.setPen(QPen(ring, 1));
    p.setBrush(fill);
    p.drawEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(tint, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The check draws itself from its start.
    const QPainterPath check = checkGlyphPath(QRectF(0, 0, 16, 16)).translated(badge.topLeft());
    const double trim = std::clamp(entrance_, 0.0, 1.0);
    if (trim >= 1) {
        p.drawPath(check);
    } else if (trim > 0) {
        QPainterPath part;
        QPointF from(check.elementAt(0).x, check.elementAt(0).y);
        part.moveTo(from);
        double left = check.length() * trim;
        for (int i = 1; i < check.elementCount() && left > 0; ++i) {
            const QLineF segment(from, QPointF(check.elementAt(i).x, check.elementAt(i).y));
            const double length = segment.length();
            if (length >= left) {
                part.lineTo(segment.pointAt(left / length));
                break;
            }
            part.lineTo(segment.p2());
            left -= length;
            from = segment.p2();
        }
        p.drawPath(part);
    }
    p.restore();
    // One line, shrinking to no less than 0.85 of its size before it is cut.
    QFont f = obFont(12.5);
    const double room = width() - 24;
    const double natural = QFontMetricsF(f).horizontalAdvance(text_);
    if (natural > room && natural > 0) f.setPixelSize(std::max(1, int(std::floor(12.5 * std::max(0.85, room / natural)))));
    p.setFont(f);
    QColor text = qColor(AppColors::textPrimary());
    text.setAlphaF(0.88);
    p.setPen(text);
    const QRectF textRect(24, 0, width() - 24, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(text_, Qt::ElideRight, int(textRect.width())));
}

// ---------------------------------------------------------------------------------------

OrbitBorder::OrbitBorder(const DynamicColor& tint, double startDelay, QWidget* parent)
    : QWidget(parent), tint_(tint), startDelay_(startDelay) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

OrbitBorder::~OrbitBorder() { stop(); }

void OrbitBorder::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Motion::reduceMotion() || isRunning()) return;
    QPointer<OrbitBorder> self(this);
    startTimer_ = platform::Platform::current().scheduler->after(platform::seconds(startDelay_), [self] {
        if (!self) return;
        self->startTimer_ = 0;
        self->beginTurn();
        self->cycleTimer_ = platform::Platform::current().scheduler->every(platform::seconds(cycle), [self] {
            if (self) self->beginTurn();
        });
    });
}

void OrbitBorder::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stop();
}

void OrbitBorder::stop() {
    platform::Scheduler& q = *platform::Platform::current().scheduler;
    for (platform::Scheduler::TimerId* id : {&startTimer_, &cycleTimer_, &stepTimer_}) {
        if (*id) q.cancel(*id);
        *id = 0;
    }
    stopSteps();
    visible_ = false;
    glow_ = 0;
}

void OrbitBorder::setGlow(double glow) {
    glow_ = glow;
    updateBand();
}

QRegion OrbitBorder::band() const {
    // The few pixels the arc runs over (the corners' curves reach further in).
    const QRect r = rect();
    const int edge = 3;
    const int corner = 18;
    QRegion band = QRegion(r).subtracted(QRegion(r.adjusted(edge, edge, -edge, -edge)));
    for (const QPoint& at : {r.topLeft(), QPoint(r.right() - corner + 1, r.top()), QPoint(r.left(), r.bottom() - corner + 1),
                             QPoint(r.right() - corner + 1, r.bottom() - corner + 1)})
        band += QRect(at, QSize(corner, corner));
    return band;
}

QRegion OrbitBorder::lit(double angle) const {
    // The gradient is clear past its first 80 degrees (counter-clockwise from its start, on
    // screen), so only a wedge of the band shows the arc; a few degrees more on each side.
    const QPointF centre = QRectF(rect()).center();
    // Just past the corners (the fan's chords cut in by under 3 %): a wedge reaching further
    // costs its region's making in rows nobody paints.
    const double reach = (std::hypot(width(), height()) / 2 + 4) * 1.03;
    QPolygonF wedge{centre};
    for (double degrees = -6; degrees <= 86; degrees += 23) {
        const double radians = qDegreesToRadians(-angle + degrees);
        wedge << centre + QPointF(std::cos(radians), -std::sin(radians)) * reach;
    }
    // Its bounding rectangle: a polygon's region costs a pass over every row it spans.
    return band() & QRegion(wedge.boundingRect().toAlignedRect());
}

void OrbitBorder::updateBand() {
    // Only the part of the ring the arc leaves and the part it reaches change: the card under
    // the rest is not drawn again. Each step goes on screen at once, past Qt's painting.
    const QRegion changed = lit(drawnAngle_) + lit(angle_);
    drawnAngle_ = angle_;
    if (!repaintDirectly(this, changed)) update(changed);
}

platform::FrameTicker* OrbitBorder::ticker() {
    platform::Media* media = platform::Platform::current().media;
    return media ? media->frameTicker() : nullptr;
}

void OrbitBorder::stopSteps() {
    if (stepTimer_) platform::Platform::current().scheduler->cancel(stepTimer_);
    stepTimer_ = 0;
    if (followed_) followed_->unfollow(this);
    followed_ = nullptr;
}

void OrbitBorder::beginTurn() {
    // Nobody sees a window under other windows: its turns wait for the next cycle.
    if (isWindowObscured(this)) return;
    angle_ = 0;
    visible_ = true;
    glow_ = 0;
    platform::Scheduler& q = *platform::Platform::current().scheduler;
    turnStartedMs_ = q.monotonicMs();
    // Linear over the turn, the angle and the fades taken from the time at each step (a late
    // step catches up). The steps fall on the ticks the clips' frames are shown on, where
    // there are such: the card's light and its clip's frames are drawn in one repaint.
    stopSteps();
    if (platform::FrameTicker* frames = ticker()) {
        followed_ = frames;
        frames->follow(this, stepsPerSecond, [this](platform::FrameTicker::Clock::time_point) { step(); });
    } else {
        stepTimer_ = q.every(std::chrono::milliseconds(1000 / stepsPerSecond), [this] { step(); }, this);
    }
    updateBand();
}

double OrbitBorder::glowAt(double elapsed) {
    // Fades in at the start of the turn, and out as it ends.
    if (elapsed <= 0 || elapsed >= turn) return 0;
    return std::clamp(std::min(elapsed / fadeIn, (turn - elapsed) / fadeOut), 0.0, 1.0);
}

void OrbitBorder::step() {
    platform::Scheduler& q = *platform::Platform::current().scheduler;
    const double elapsed = double(q.monotonicMs() - turnStartedMs_) / 1000;
    angle_ = std::clamp(360 * elapsed / turn, 0.0, 360.0);
    visible_ = elapsed < turn - fadeOut;
    glow_ = glowAt(elapsed);
    if (elapsed >= turn) stopSteps();
    updateBand();
}

namespace {
constexpr int kStripRows = 32;
}  // namespace

QConicalGradient OrbitBorder::arcGradient(QPointF centre, double angle, const QColor& tint) {
    QConicalGradient g(centre, -angle);
    QColor clear = tint;
    clear.setAlpha(0);
    QColor strong = tint;
    strong.setAlphaF(0.95);
    // Qt's conical gradient runs counter-clockwise from 3 o'clock: the stops are mirrored.
    g.setColorAt(0, clear);
    g.setColorAt(1.0 - 35.0 / 36, Qt::white);
    g.setColorAt(1.0 - 11.0 / 12, strong);
    g.setColorAt(1.0 - 7.0 / 9, clear);
    g.setColorAt(1, clear);
    return g;
}

const QImage& OrbitBorder::ring() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (ring_.size() == pixels && ringRatio_ == ratio) return ring_;
    ring_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    ring_.fill(Qt::transparent);
    ring_.setDevicePixelRatio(ratio);
    QPainter q(&ring_);
    q.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 16, 16);
    q.fillPath(QPainterPathStroker(QPen(Qt::black, 1.5)).createStroke(outline), Qt::white);
    q.end();
    ring_.setDevicePixelRatio(1);  // read pixel for pixel
    ringRatio_ = ratio;
    return ring_;
}

void OrbitBorder::paintEvent(QPaintEvent* event) {
    if (glow_ <= 0) return;
    // Lying over the whole card, it is asked to paint wherever the card changes (a clip's
    // frame): only the band holds anything of it.
    const QRegion todo = event->region() & lit(angle_);
    if (todo.isEmpty()) return;
    const QImage& coverage = ring();
    const qreal ratio = devicePixelRatioF();
    const QBrush brush(arcGradient(QRectF(rect()).center(), angle_, qColor(tint_)));
    QPainter p(this);
    p.setOpacity(std::clamp(glow_, 0.0, 1.0));
    p.scale(1 / ratio, 1 / ratio);
    for (const QRect& area : todo) {
        const QRect whole = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect() & coverage.rect();
        // In strips of a few rows: Qt fills a shape of many rows on its thread pool, and the
        // ring's sides are tall and thin (a fill's handover costs more than the fill).
        for (int top = whole.top(); top <= whole.bottom(); top += kStripRows) {
            const QRect device(whole.left(), top, whole.width(), std::min(kStripRows, whole.bottom() - top + 1));
            // The gradient over the strip, times the ring's coverage there: what filling the
            // ring's outline with it draws.
            QImage piece(device.size(), QImage::Format_ARGB32_Premultiplied);
            QPainter q(&piece);
            q.setCompositionMode(QPainter::CompositionMode_Source);
            q.translate(-device.topLeft());
            q.scale(ratio, ratio);
            q.fillRect(QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio), brush);
            q.resetTransform();
            q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            q.drawImage(QPoint(0, 0), coverage, device);
            q.end();
            p.drawImage(device.topLeft(), piece);
        }
    }
}

}  // namespace wendlow

#include "moc_WelcomeLogo.cpp"
