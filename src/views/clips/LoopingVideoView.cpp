#include "views/clips/LoopingVideoView.h"

#include "platform/Platform.h"
#include "platform/SurfaceHints.h"
#include "views/clips/ClipPlayerModel.h"
#include "views/common/WindowObscured.h"

#include <QAbstractScrollArea>
#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cmath>

namespace wendlow {

LoopingVideoView::LoopingVideoView(const QUrl& file, bool fill, double startAfter, ClipPlayerModel* model,
                                   QWidget* parent)
    : QWidget(parent), fill_(fill), model_(model) {
    platform::Platform& platform = platform::Platform::current();
    if (platform.media && platform.media->isAvailable()) player_ = platform.media->createPlayer();
    if (!player_) return;  // no backend: a view without a picture, like a missing file
    player_->open(file);
    connect(player_.get(), &platform::MediaPlayer::frameChanged, this, qOverload<>(&QWidget::update));
    // A window that other windows cover wholly, or that nothing shows, plays nothing.
    if (platform.surfaces)
        connect(platform.surfaces, &platform::SurfaceHints::obscuredChanged, this, [this](QWindow* w) {
            if (w && w == window()->windowHandle()) updateOnScreen();
        });
    if (model_) model_->attach(player_.get());
    if (startAfter > 0) {
        // Tied to the view: a view gone before the delay ends starts nothing.
        platform.scheduler->after(platform::seconds(startAfter), [this] { start(); }, this);
    } else {
        start();
    }
}

LoopingVideoView::~LoopingVideoView() {
    // The model stops following before the player pauses, so its updates end first.
    if (model_) model_->detach();
    if (player_) player_->pause();
}

void LoopingVideoView::start() {
    if (onScreen_)
        player_->play();
    else
        resumeOnScreen_ = true;  // nothing decodes before anyone can see it
}

QRectF LoopingVideoView::frameRect(const QSizeF& picture, const QRectF& view, bool fill) {
    if (picture.isEmpty() || view.isEmpty()) return view;
    const QSizeF s = picture.scaled(view.size(), fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    return QRectF(view.center().x() - s.width() / 2, view.center().y() - s.height() / 2, s.width(), s.height());
}

void LoopingVideoView::setCornerRadius(double radius) {
    radius_ = radius;
    update();
}

void LoopingVideoView::setOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

void LoopingVideoView::setCovered(bool covered) {
    covered_ = covered;
    updateOnScreen();
}

void LoopingVideoView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followScrollAreas();
    updateOnScreen();
}

void LoopingVideoView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateOnScreen();
}

void LoopingVideoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateOnScreen();
}

void LoopingVideoView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    updateOnScreen();
}

bool LoopingVideoView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Resize:
        updateOnScreen();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void LoopingVideoView::followScrollAreas() {
    // The window (minimised or not) and every scroll area the view sits in tell when it may
    // have come into sight or gone out of it.
    window()->removeEventFilter(this);
    window()->installEventFilter(this);
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (!area || scrollAreas_.contains(area)) continue;
        scrollAreas_.append(area);
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, &LoopingVideoView::updateOnScreen);
        area->viewport()->installEventFilter(this);
    }
}

void LoopingVideoView::updateOnScreen() {
    const QWidget* top = window();
    const bool onScreen = isVisible() && !covered_ && !isWindowObscured(this) && top->isVisible() && !top->isMinimized() &&
                          !visibleRegion().isEmpty();
    if (onScreen == onScreen_) return;
    onScreen_ = onScreen;
    if (!player_) return;
    if (!onScreen) {
        if (player_->isPlaying()) {
            resumeOnScreen_ = true;
            player_->pause();
        }
    } else if (resumeOnScreen_) {
        resumeOnScreen_ = false;
        player_->play();
    }
}

void LoopingVideoView::paintEvent(QPaintEvent*) {
    if (!player_) return;
    QImage frame = player_->currentFrame();
    if (frame.isNull()) return;
    // The first frame comes at the clip's own size, whose shape every later frame keeps.
    if (clipSize_.isEmpty()) clipSize_ = frame.size();
    const QRectF bounds(rect());
    const QRectF target = frameRect(QSizeF(clipSize_), bounds, fill_);
    // Frames come at the size they are drawn; a change of size takes effect at once.
    const QSize drawn = (target.size() * devicePixelRatioF()).toSize();
    if (drawn != requestedSize_) {
        requestedSize_ = drawn;
        player_->setFrameSize(drawn);
        frame = player_->currentFrame();
        if (frame.isNull()) return;
    }
    // On whole device pixels, at the frame's own size where it has that size: a plain copy
    // instead of a scaling pass (which Qt would spread over its thread pool at every frame).
    QRectF placed = target;
    if (frame.size() == drawn) {
        const qreal ratio = devicePixelRatioF();
        placed = QRectF(QPointF(std::round(target.x() * ratio), std::round(target.y() * ratio)) / ratio,
                        QSizeF(drawn) / ratio);
    }
    QPainter p(this);
    p.setOpacity(opacity_);
    // Scaled only where the clip is smaller than its frame (a large lightbox).
    if (frame.size() != drawn) p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius_ <= 0) {
        p.drawImage(placed, frame);
        return;
    }
    // The rounded corners: the middle, which holds no curve, is a plain clipped copy; only the
    // four corner squares go through an antialiased path. One antialiased clip over the whole
    // frame would blend it span by span, spread over Qt's thread pool at every frame.
    const qreal r = std::min({radius_, bounds.width() / 2, bounds.height() / 2});
    const QRect whole = bounds.toAlignedRect();
    const int corner = int(std::ceil(r));
    const std::array<QRect, 4> squares{QRect(whole.topLeft(), QSize(corner, corner)),
                                       QRect(whole.right() - corner + 1, whole.top(), corner, corner),
                                       QRect(whole.left(), whole.bottom() - corner + 1, corner, corner),
                                       QRect(whole.right() - corner + 1, whole.bottom() - corner + 1, corner, corner)};
    QRegion middle(whole);
    for (const QRect& square : squares) middle -= square;
    p.setClipRegion(middle);
    p.drawImage(placed, frame);
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, r, r);
    p.setRenderHint(QPainter::Antialiasing);
    for (const QRect& square : squares) {
        QPainterPath piece;
        piece.addRect(square);
        p.setClipPath(rounded.intersected(piece));
        p.drawImage(placed, frame);
    }
}

}  // namespace wendlow

#include "moc_LoopingVideoView.cpp"
