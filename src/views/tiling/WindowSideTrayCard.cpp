/*
 * Draws one tray window as a tilted picture with its texts, and turns hovering, keys, clicks and
 * drags into calls to the shared WindowSideTray. The events set hovered_ and dragging_,
 * updateAppearance derives the target tilt and highlight from them, and paintEvent draws whatever
 * values the animations have reached. Hovering also starts a single delayed task, which asks for a
 * detailed picture and then shows the preview. Work that finishes later holds the card through a
 * QPointer and checks the state again, since the card may be gone or no longer hovered by then.
 */
#include "views/tiling/WindowSideTrayCard.h"

#include "services/core/AppColors.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowusage/WindowUsageTracker.h"
#include "views/common/AppIcon.h"
#include "views/common/Motion.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"

#include <QDrag>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

constexpr double kRestAngle = -0.22;    // radians about the vertical axis
constexpr double kTrayPerspective = 650;    // eye distance of the tilt
constexpr double kRestScale = 0.95;
// The spring of mass 1, stiffness 240 and damping 24, as response and damping fraction.
const MotionCurve kTiltSpring = MotionCurve::springy(2 * M_PI / std::sqrt(240.0), 24 / (2 * std::sqrt(240.0)));
// The resting and hovered looks cross-fade while the plate springs.
const MotionCurve kLookFade = MotionCurve::timed(CubicBezier::easeOut(), 0.15);

// Both looks' colours mixed, their transparency too.
QColor mixed(const QColor& from, const QColor& to, double t) {
    // The alpha is interpolated here from both ends, whatever blendColors makes of it. Halfway,
    // the close button's ground goes from 204/255 = 0.8 to 1 and so has alpha 0.9.
    QColor c = blendColors(from, to, t);
    c.setAlphaF(float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
    return c;
}

// Stops the running animation in `slot` and starts the next (none under reduced motion).
void replaceAnimation(QPointer<QPropertyAnimation>& slot, QObject* target, const QByteArray& property, double end,
                      const MotionCurve& curve) {
    // Two animations on one property would overwrite each other's values, so the old one ends
    // first. The slot is a QPointer and turns null by itself if its animation is deleted.
    if (slot) slot->stop();
    slot = Motion::animate(target, property, end, curve);
}

// Empty when the app is gone or has no name.
QString appNameOf(platform::Platform& platform, qint64 pid) {
    if (platform.workspace)
        for (const platform::RunningApp& a : platform.workspace->runningApplications())
            if (a.pid == pid && !a.localizedName.isEmpty()) return a.localizedName;
    return {};
}

}  // namespace

// The platform is kept by reference and must outlive the card: even the destructor uses its
// scheduler. The record and the picture are the card's own copies.
WindowSideTrayCard::WindowSideTrayCard(platform::Platform& platform, const TileWindow& record, const QImage& image,
                                       bool showAppName, QWidget* parent)
    : QWidget(parent), platform_(platform), record_(record), image_(image), showAppName_(showAppName) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    // Read out by its window's title and app, either left out when there is none.
    QStringList name;
    for (const QString& part : {record.title, appNameOf(platform, record.pid)})
        if (!part.isEmpty()) name.append(part);
    setAccessibleName(name.isEmpty() ? QStringLiteral("Window") : name.join(QStringLiteral(", ")));
    // Tab reaches the card, but a click does not give it the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    trackKeyboardFocus(this);
    closeButton_ = new QToolButton(this);
    closeButton_->setAutoRaise(true);
    closeButton_->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(QStringLiteral("xmark"), 11, 600, Qt::white, 2))));
    closeButton_->setIconSize(QSize(11, 11));
    closeButton_->setToolTip(QStringLiteral("Close window"));
    closeButton_->setAccessibleName(QStringLiteral("Close ") + record.title);
    closeButton_->setAccessibleDescription(QStringLiteral("Close window"));
    closeButton_->setCursor(Qt::ArrowCursor);
    // The card paints the button's round ground, so it can cross-fade with the card's look.
    closeButton_->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    connect(closeButton_, &QToolButton::clicked, this, &WindowSideTrayCard::closeClicked);
    // Sets the resting look without an animation. Under reduced motion this also replaces the
    // initial tilt of 1 by 0.
    updateAppearance(false);
}

WindowSideTrayCard::~WindowSideTrayCard() { cancelHoverTask(); }

bool WindowSideTrayCard::reduceMotion() const { return platform_.appearance && platform_.appearance->reduceMotion(); }

bool WindowSideTrayCard::closeEnabled() const { return closeButton_->isEnabled(); }

double WindowSideTrayCard::textBand() { return WindowUsageTracker::shared().isEnabled() ? 68 : 34; }

// Never negative in size: a card too small for its margins and text band gets an empty plate,
// which paintEvent skips. A card 150 high with usage tracking has a plate from y 7 to 89 (150 - 68
// = 82 high), and the title starts below it at 95.
QRectF WindowSideTrayCard::plateRect() const {
    return QRectF(7, 7, std::max(width() - 14.0, 0.0), std::max(height() - textBand(), 0.0));
}

void WindowSideTrayCard::setTilt(double tilt) {
    tilt_ = tilt;
    update();
}

QTransform WindowSideTrayCard::plateTransform(const QRectF& plate, double tilt) {
    // The spring's damping fraction is about 0.77, so it can overshoot below 0; the plate then
    // stays flat instead of turning the other way.
    if (tilt <= 0) return {};
    const double angle = kRestAngle * tilt;
    const double scale = 1 - (1 - kRestScale) * tilt;
    // A turn about the vertical axis seen from kTrayPerspective away: x shrinks by the cosine and
    // the far side shrinks towards the centre.
    const QTransform turn(std::cos(angle), 0, -std::sin(angle) / kTrayPerspective, 0, 1, 0, 0, 0, 1);
    const QPointF c = plate.center();
    // The factors apply from left to right: centre to the origin, shrink, turn, and back. At tilt
    // 1, a point 100 right of the centre is scaled to 95 and lands about 89.8 away, one 100 to the
    // left about 95.8, so the right side is the far one.
    return QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(scale, scale) * turn *
           QTransform::fromTranslate(c.x(), c.y());
}

void WindowSideTrayCard::setHighlight(double highlight) {
    highlight_ = highlight;
    update();
}

QColor WindowSideTrayCard::borderColour(double highlight, const QColor& accent) {
    return mixed(QColor(255, 255, 255, 46), accent, std::clamp(highlight, 0.0, 1.0));
}

QColor WindowSideTrayCard::closeGround(double highlight) {
    return mixed(QColor(0, 0, 0, 204), QColor(255, 59, 48), std::clamp(highlight, 0.0, 1.0));
}

// The plate lies flat when hovered, dragged or under reduced motion, but only hovering brings the
// highlight.
void WindowSideTrayCard::updateAppearance(bool animated) {
    const double tilt = (!hovered_ && !dragging_ && !reduceMotion()) ? 1.0 : 0.0;
    const double highlight = hovered_ ? 1.0 : 0.0;
    // Drawing only: the state is set at once, the animations show the way there. Under
    // reduced motion the card changes without animating.
    if (animated && !reduceMotion()) {
        replaceAnimation(tiltAnimation_, this, "tilt", tilt, kTiltSpring);
        replaceAnimation(highlightAnimation_, this, "highlight", highlight, kLookFade);
    } else {
        // An animation still running would overwrite the values set below at its next step.
        if (tiltAnimation_) tiltAnimation_->stop();
        if (highlightAnimation_) highlightAnimation_->stop();
        setTilt(tilt);
        setHighlight(highlight);
    }
    update();
}

// paintEvent draws the button's round ground from this geometry, so moving the button moves its
// ground too.
void WindowSideTrayCard::resizeEvent(QResizeEvent*) { closeButton_->setGeometry(10, 8, 24, 24); }

void WindowSideTrayCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const bool dark = platform_.appearance && platform_.appearance->effectiveAppearanceIsDark();
    const QColor accent = qColor(AppColors::accent().resolved(dark));

    // The plate: the picture fitted into it, on a dark ground, turned by the tilt.
    const QRectF plate = plateRect();
    if (!plate.isEmpty()) {
        p.save();
        // Combined with the painter's own transform. The save and restore around the plate keep
        // the tilt off the focus ring, the close button's ground and the texts.
        p.setTransform(plateTransform(plate, tilt_), true);
        QPainterPath shape;
        shape.addRoundedRect(plate, 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawPath(shape.translated(2, 5));  // the shadow
        p.fillPath(shape, QColor::fromRgbF(0.12, 0.12, 0.12));
        if (!image_.isNull()) {
            // A 1600 × 900 picture in a 200 × 116 plate becomes 200 × 112.5, which is 400 × 225
            // pixels at a device ratio of 2.
            const QSizeF fitted = QSizeF(image_.size()).scaled(plate.size(), Qt::KeepAspectRatio);
            const QRectF target(plate.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            const double ratio = devicePixelRatioF();
            const QSize pixels = (fitted * ratio).toSize();
            // The smooth scaling is costly and the tilt repaints at every step, so it is done
            // again only when the pixel size changes. image_ is set once in the constructor, so
            // the size alone tells whether the copy is current.
            if (plateImage_.size() != pixels && !pixels.isEmpty()) {
                plateImage_ = QPixmap::fromImage(image_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                plateImage_.setDevicePixelRatio(ratio);
            }
            // The clip rounds the picture's corners. It is lifted again before the border, whose
            // outer half lies outside the shape and would be cut off.
            p.save();
            p.setClipPath(shape);
            p.drawPixmap(target, plateImage_, QRectF(QPointF(0, 0), QSizeF(plateImage_.size())));
            p.restore();
        } else {
            // No picture could be had (covered where nothing composites): the app's icon.
            const QIcon icon = appIcon(platform_.appCatalog, record_.bundleID);
            // At most 48, and less on a small plate: 60 × 40 gives min(48, 36, 24) = 24.
            const double side = std::min({48.0, plate.width() * 0.6, plate.height() * 0.6});
            if (!icon.isNull() && side > 0)
                icon.paint(&p, QRectF(plate.center() - QPointF(side / 2, side / 2), QSizeF(side, side)).toRect());
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(borderColour(highlight_, accent), borderWidth(highlight_)));
        p.drawPath(shape);
        p.restore();
    }
    if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, plate.adjusted(-3, -3, 3, 3), 12);
    p.setPen(Qt::NoPen);
    p.setBrush(closeGround(highlight_));
    // The button is a child widget and paints after the card, so its cross lands on top of this
    // disc.
    p.drawEllipse(QRectF(closeButton_->geometry()));

    // Texts, centred, cut in the middle.
    const bool tracking = WindowUsageTracker::shared().isEnabled();
    const double w = width(), h = height();
    QFont title = font();
    title.setPixelSize(12);
    title.setWeight(hovered_ ? QFont::DemiBold : QFont::Normal);
    p.setFont(title);
    p.setPen(QColor(255, 255, 255, 235));
    // With tracking, the title sits above the two usage lines, otherwise 3 above the bottom edge.
    // In a card 150 high it starts at 95 or at 129.
    const QRectF titleRect(8, h - (tracking ? 37 : 3) - 18, w - 16, 18);
    p.drawText(titleRect, Qt::AlignCenter, QFontMetrics(title).elidedText(record_.title, Qt::ElideMiddle, int(titleRect.width())));

    const std::optional<WindowUsageTracker::Summary> summary = WindowUsageTracker::shared().summary(record_);
    // Without a summary the card ends with its title, and the tooltip is left as it was.
    if (!summary) return;
    // The platform's clock goes first, so the relative times follow its scheduler; the system
    // clock is the fallback.
    const QDateTime now = platform_.scheduler ? platform_.scheduler->now() : QDateTime::currentDateTime();
    QFont small = font();
    small.setPixelSize(10);
    const QColor secondary(255, 255, 255, 140);
    const QRectF first(0, h - 34, w, 14), second(0, h - 19, w, 14);
    // The warning takes the place of the last-used text, which can still be read in the tooltip.
    if (summary->unused) {
        small.setWeight(QFont::DemiBold);
        p.setFont(small);
        p.setPen(QColor(255, 149, 0));
        p.drawText(first, Qt::AlignCenter, QStringLiteral("Not used recently"));
    } else {
        p.setFont(small);
        p.setPen(secondary);
        p.drawText(first, Qt::AlignCenter,
                   QFontMetrics(small).elidedText(summary->lastUsedText(now), Qt::ElideMiddle, int(w)));
    }
    small.setWeight(QFont::Normal);
    p.setFont(small);
    p.setPen(secondary);
    QString today = summary->todayText();
    if (showAppName_) {
        // Looked up at each paint, so "App" stands in once the app is no longer running.
        const QString app = appNameOf(platform_, record_.pid);
        today = (app.isEmpty() ? QStringLiteral("App") : app) + QStringLiteral(" · ") + today;
    }
    p.drawText(second, Qt::AlignCenter, QFontMetrics(small).elidedText(today, Qt::ElideMiddle, int(w)));
    const QLocale locale;
    setToolTip(QStringLiteral("First seen ") + locale.toString(summary->firstSeen.date(), QLocale::ShortFormat) +
               QLatin1Char(' ') + locale.toString(summary->firstSeen.time(), QLocale::ShortFormat) + QLatin1Char('\n') +
               summary->lastUsedText(now) + QStringLiteral(" · ") + summary->todayText());
}

void WindowSideTrayCard::cancelHoverTask() {
    if (hoverTask_ && platform_.scheduler) platform_.scheduler->cancel(hoverTask_);
    // 0 means that no task is pending, which makes repeated calls harmless.
    hoverTask_ = 0;
}

void WindowSideTrayCard::enterEvent(QEnterEvent*) {
    // During a drag the look belongs to startDrag, which resets it at the end.
    if (dragging_) return;
    // Changed before the calls below, so whatever asks hovered() from there on gets the new state.
    hovered_ = true;
    updateAppearance(true);
    WindowTilingDragController::shared().updateSlotHotkeys();
    cancelHoverTask();
    if (!platform_.scheduler) return;
    QPointer<WindowSideTrayCard> self(this);
    hoverTask_ = platform_.scheduler->after(
        std::chrono::milliseconds(180),
        [self] {
            if (!self) return;
            // The timer has fired, so a later cancelHoverTask must not cancel its old id.
            self->hoverTask_ = 0;
            // The state may have changed within the 180 ms.
            if (!self->hovered_ || self->dragging_ || !self->window()->isVisible()) return;
            WindowSideTray& tray = WindowSideTray::shared();
            const TileWindow record = self->record_;
            tray.detailedHoverImage(record, [self, record](QImage detailed) {
                // The picture can arrive much later than it was asked for, so everything is
                // checked again. An empty visible region means the card has been hidden or
                // scrolled out of view.
                if (!self || !self->hovered_ || self->dragging_ || self->visibleRegion().isEmpty()) return;
                // The card's own picture is shown when no detailed one could be had.
                const QImage picture = detailed.isNull() ? self->image_ : detailed;
                const QRectF from(self->mapToGlobal(QPoint(0, 0)), QSizeF(self->size()));
                WindowSideTray::shared().showHoverPreview(record, picture, from);
            });
        },
        this);
}

void WindowSideTrayCard::leaveEvent(QEvent*) {
    hovered_ = false;
    // Cancelled before the preview is hidden, so the pending task cannot bring it up again. A
    // picture already asked for is dropped by its callback, which finds hovered_ false.
    cancelHoverTask();
    WindowSideTray::shared().hideHoverPreview(record_.id);
    WindowTilingDragController::shared().updateSlotHotkeys();
    updateAppearance(true);
}

// hovered_ is left alone here; a picture still on its way is held back by the callback's test of
// the visible region.
void WindowSideTrayCard::hideEvent(QHideEvent*) {
    cancelHoverTask();
    WindowSideTray::shared().hideHoverPreview(record_.id);
}

void WindowSideTrayCard::closeClicked() {
    cancelHoverTask();
    WindowSideTray::shared().hideHoverPreview(record_.id);
    // The disabled button sends no second close request while the first is open. The tray's
    // callback enables it again if the card still exists.
    closeButton_->setEnabled(false);
    QPointer<WindowSideTrayCard> self(this);
    WindowSideTray::shared().closeWindow(record_.id, [self] {
        if (self) self->closeButton_->setEnabled(true);
    });
}

void WindowSideTrayCard::placeInCell(int index) { WindowSideTray::shared().placeWindow(record_.id, index); }

void WindowSideTrayCard::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) return placeInCell(0);
    // 1 to 9 the first nine cells, 0 the tenth: the number keys of a hovered card.
    if (key >= Qt::Key_1 && key <= Qt::Key_9) return placeInCell(key - Qt::Key_1);
    if (key == Qt::Key_0) return placeInCell(9);
    // The base class ignores other keys, so they go on to the parent widget.
    QWidget::keyPressEvent(event);
}

void WindowSideTrayCard::mousePressEvent(QMouseEvent* event) {
    // Pressing another button ends a possible drag, as pressed_ then turns false.
    pressed_ = event->button() == Qt::LeftButton;
    pressAt_ = event->position().toPoint();
}

void WindowSideTrayCard::mouseMoveEvent(QMouseEvent* event) {
    // No release handler clears pressed_, so the event's own button state is checked as well.
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    // The distance is the sum of both axes: 2 across and 1 down is 3 and starts the drag.
    if ((event->position().toPoint() - pressAt_).manhattanLength() < 3) return;
    // Cleared first, so one press starts no more than one drag.
    pressed_ = false;
    startDrag();
}

void WindowSideTrayCard::startDrag() {
    WindowSideTray& tray = WindowSideTray::shared();
    // A record that has left the tray could not be placed, so its card does not start a drag.
    if (dragging_ || !tray.active() || !tray.hasRecord(record_.id)) return;
    dragging_ = true;
    cancelHoverTask();
    tray.hideHoverPreview(record_.id);
    updateAppearance(true);
    auto* data = new QMimeData;
    // The id travels as decimal text, 42 as "42"; WindowSideTrayGrid parses it back.
    data->setData(WindowSideTray::pasteboardType, QByteArray::number(record_.id));
    QPointer<WindowSideTrayCard> self(this);
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt deletes the drag object itself.
    drag->setMimeData(data);
    if (!image_.isNull())
        drag->setPixmap(QPixmap::fromImage(image_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Events are handled while this call waits for the drag to end, and the card may be deleted
    // among them. No member may be touched before the check of self.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    if (!self) return;
    dragging_ = false;
    // Cleared even if the pointer is over the card, which then rests until the next enter event.
    hovered_ = false;
    updateAppearance(true);
}

}  // namespace wendlow

#include "moc_WindowSideTrayCard.cpp"
