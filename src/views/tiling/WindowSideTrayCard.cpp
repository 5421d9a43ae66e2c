#include "views/tiling/WindowSideTrayCard.h"

#include "services/core/AppColors.h"
#include "services/windowlayout/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowUsageTracker.h"
#include "views/common/Motion.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"

#include <QDrag>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace wendlow {

namespace {

constexpr double kRestAngle = -0.22;    // radians about the vertical axis
constexpr double kPerspective = 650;    // eye distance of the tilt
constexpr double kRestScale = 0.95;
// The spring of mass 1, stiffness 240 and damping 24, as response and damping fraction.
const MotionCurve kTiltSpring = MotionCurve::springy(2 * M_PI / std::sqrt(240.0), 24 / (2 * std::sqrt(240.0)));

QString appNameOf(platform::Platform& platform, qint64 pid) {
    if (platform.workspace)
        for (const platform::RunningApp& a : platform.workspace->runningApplications())
            if (a.pid == pid && !a.localizedName.isEmpty()) return a.localizedName;
    return QStringLiteral("App");
}

}  // namespace

WindowSideTrayCard::WindowSideTrayCard(platform::Platform& platform, const TileWindow& record, const QImage& image,
                                       bool showAppName, QWidget* parent)
    : QWidget(parent), platform_(platform), record_(record), image_(image), showAppName_(showAppName) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setAccessibleName(record.title);
    closeButton_ = new QToolButton(this);
    closeButton_->setAutoRaise(true);
    closeButton_->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(QStringLiteral("xmark"), 11, 600, Qt::white, 2))));
    closeButton_->setIconSize(QSize(11, 11));
    closeButton_->setToolTip(QStringLiteral("Close window"));
    closeButton_->setAccessibleName(QStringLiteral("Close ") + record.title);
    closeButton_->setAccessibleDescription(QStringLiteral("Close window"));
    closeButton_->setCursor(Qt::ArrowCursor);
    connect(closeButton_, &QToolButton::clicked, this, &WindowSideTrayCard::closeClicked);
    updateAppearance(false);
}

WindowSideTrayCard::~WindowSideTrayCard() { cancelHoverTask(); }

bool WindowSideTrayCard::reduceMotion() const { return platform_.appearance && platform_.appearance->reduceMotion(); }

bool WindowSideTrayCard::closeEnabled() const { return closeButton_->isEnabled(); }

double WindowSideTrayCard::textBand() { return WindowUsageTracker::shared().isEnabled() ? 68 : 34; }

QRectF WindowSideTrayCard::plateRect() const {
    return QRectF(7, 7, std::max(width() - 14.0, 0.0), std::max(height() - textBand(), 0.0));
}

void WindowSideTrayCard::setTilt(double tilt) {
    tilt_ = tilt;
    update();
}

QTransform WindowSideTrayCard::plateTransform(const QRectF& plate, double tilt) {
    if (tilt <= 0) return {};
    const double angle = kRestAngle * tilt;
    const double scale = 1 - (1 - kRestScale) * tilt;
    // A turn about the vertical axis seen from kPerspective away: x shrinks by the cosine and
    // the far side shrinks towards the centre.
    const QTransform turn(std::cos(angle), 0, -std::sin(angle) / kPerspective, 0, 1, 0, 0, 0, 1);
    const QPointF c = plate.center();
    return QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(scale, scale) * turn *
           QTransform::fromTranslate(c.x(), c.y());
}

void WindowSideTrayCard::updateAppearance(bool animated) {
    const double target = (!hovered_ && !dragging_ && !reduceMotion()) ? 1.0 : 0.0;
    if (animated && !reduceMotion())
        Motion::animate(this, "tilt", target, kTiltSpring);
    else
        setTilt(target);
    const QColor closeBackground = hovered_ ? QColor(255, 59, 48) : QColor(0, 0, 0, 204);
    closeButton_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 12px; }")
                                    .arg(closeBackground.name(QColor::HexArgb)));
    update();
}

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
        p.setTransform(plateTransform(plate, tilt_), true);
        QPainterPath shape;
        shape.addRoundedRect(plate, 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawPath(shape.translated(2, 5));  // the shadow
        p.fillPath(shape, QColor::fromRgbF(0.12, 0.12, 0.12));
        if (!image_.isNull()) {
            QSizeF fitted = QSizeF(image_.size()).scaled(plate.size(), Qt::KeepAspectRatio);
            const QRectF target(plate.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            p.save();
            p.setClipPath(shape);
            p.drawImage(target, image_);
            p.restore();
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(hovered_ ? QPen(accent, 2) : QPen(QColor(255, 255, 255, 46), 1));
        p.drawPath(shape);
        p.restore();
    }

    // Texts, centred, cut in the middle.
    const bool tracking = WindowUsageTracker::shared().isEnabled();
    const double w = width(), h = height();
    QFont title = font();
    title.setPixelSize(12);
    title.setWeight(hovered_ ? QFont::DemiBold : QFont::Normal);
    p.setFont(title);
    p.setPen(QColor(255, 255, 255, 235));
    const QRectF titleRect(8, h - (tracking ? 37 : 3) - 18, w - 16, 18);
    p.drawText(titleRect, Qt::AlignCenter, QFontMetrics(title).elidedText(record_.title, Qt::ElideMiddle, int(titleRect.width())));

    const std::optional<WindowUsageTracker::Summary> summary = WindowUsageTracker::shared().summary(record_);
    if (!summary) return;
    const QDateTime now = platform_.scheduler ? platform_.scheduler->now() : QDateTime::currentDateTime();
    QFont small = font();
    small.setPixelSize(10);
    const QColor secondary(255, 255, 255, 140);
    const QRectF first(0, h - 34, w, 14), second(0, h - 19, w, 14);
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
    if (showAppName_) today = appNameOf(platform_, record_.pid) + QStringLiteral(" · ") + today;
    p.drawText(second, Qt::AlignCenter, QFontMetrics(small).elidedText(today, Qt::ElideMiddle, int(w)));
    const QLocale locale;
    setToolTip(QStringLiteral("First seen ") + locale.toString(summary->firstSeen.date(), QLocale::ShortFormat) +
               QLatin1Char(' ') + locale.toString(summary->firstSeen.time(), QLocale::ShortFormat) + QLatin1Char('\n') +
               summary->lastUsedText(now) + QStringLiteral(" · ") + summary->todayText());
}

void WindowSideTrayCard::cancelHoverTask() {
    if (hoverTask_ && platform_.scheduler) platform_.scheduler->cancel(hoverTask_);
    hoverTask_ = 0;
}

void WindowSideTrayCard::enterEvent(QEnterEvent*) {
    if (dragging_) return;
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
            self->hoverTask_ = 0;
            if (!self->hovered_ || self->dragging_ || !self->window()->isVisible()) return;
            WindowSideTray& tray = WindowSideTray::shared();
            const TileWindow record = self->record_;
            tray.detailedHoverImage(record, [self, record](QImage detailed) {
                if (!self || !self->hovered_ || self->dragging_ || self->visibleRegion().isEmpty()) return;
                const QImage picture = detailed.isNull() ? self->image_ : detailed;
                const QRectF from(self->mapToGlobal(QPoint(0, 0)), QSizeF(self->size()));
                WindowSideTray::shared().showHoverPreview(record, picture, from);
            });
        },
        this);
}

void WindowSideTrayCard::leaveEvent(QEvent*) {
    hovered_ = false;
    cancelHoverTask();
    WindowSideTray::shared().hideHoverPreview(record_.id);
    WindowTilingDragController::shared().updateSlotHotkeys();
    updateAppearance(true);
}

void WindowSideTrayCard::hideEvent(QHideEvent*) {
    cancelHoverTask();
    WindowSideTray::shared().hideHoverPreview(record_.id);
}

void WindowSideTrayCard::closeClicked() {
    cancelHoverTask();
    WindowSideTray::shared().hideHoverPreview(record_.id);
    closeButton_->setEnabled(false);
    QPointer<WindowSideTrayCard> self(this);
    WindowSideTray::shared().closeWindow(record_.id, [self] {
        if (self) self->closeButton_->setEnabled(true);
    });
}

void WindowSideTrayCard::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    pressAt_ = event->position().toPoint();
}

void WindowSideTrayCard::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position().toPoint() - pressAt_).manhattanLength() < 3) return;
    pressed_ = false;
    startDrag();
}

void WindowSideTrayCard::startDrag() {
    WindowSideTray& tray = WindowSideTray::shared();
    if (dragging_ || !tray.active() || !tray.hasRecord(record_.id)) return;
    dragging_ = true;
    cancelHoverTask();
    tray.hideHoverPreview(record_.id);
    updateAppearance(true);
    auto* data = new QMimeData;
    data->setData(WindowSideTray::pasteboardType, QByteArray::number(record_.id));
    QPointer<WindowSideTrayCard> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!image_.isNull())
        drag->setPixmap(QPixmap::fromImage(image_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    if (!self) return;
    dragging_ = false;
    hovered_ = false;
    updateAppearance(true);
}

}  // namespace wendlow
