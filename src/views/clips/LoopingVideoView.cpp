#include "views/clips/LoopingVideoView.h"

#include "platform/Platform.h"
#include "platform/SurfaceHints.h"
#include "views/clips/ClipPlayerModel.h"
#include "views/common/DirectRepaint.h"
#include "views/common/WindowObscured.h"

#include <QAbstractScrollArea>
#include <QGraphicsEffect>
#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace wendlow {

LoopingVideoView::LoopingVideoView(const QUrl& file, bool fill, double startAfter, ClipPlayerModel* model,
                                   QWidget* parent)
    : QWidget(parent), file_(file), fill_(fill), model_(model) {
    platform::Platform& platform = platform::Platform::current();
    if (platform.media && platform.media->isAvailable()) player_ = platform.media->createPlayer();
    if (!player_) return;  // no backend: a view without a picture, like a missing file
    connect(player_.get(), &platform::MediaPlayer::frameChanged, this, &LoopingVideoView::followFrame);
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
    capsStale_ = true;
    update();
}

void LoopingVideoView::setOpacity(double opacity) {
    opacity_ = opacity;
    followFrame();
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
    capsStale_ = true;
    updateOnScreen();
}

void LoopingVideoView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    capsStale_ = true;
    updateOnScreen();
}

void LoopingVideoView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // What lies behind the corners takes the new colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) capsStale_ = true;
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
        return;
    }
    // The file is read (and the decoder loaded) only once someone can see the clip.
    if (!opened_) {
        opened_ = true;
        player_->open(file_);
    }
    if (resumeOnScreen_) {
        resumeOnScreen_ = false;
        player_->play();
    }
}

bool LoopingVideoView::drawsOpaque() const {
    // Covering the whole view at full opacity, the view draws every pixel of it, its corners
    // included, so a frame repaints the view alone and not the card and box behind it. Not
    // while something around it draws through an effect (an entrance): what lies behind the
    // corners is still on its way in.
    return player_ && fill_ && opacity_ >= 1 && !player_->currentFrame().isNull() && !drawnThroughEffect();
}

bool LoopingVideoView::drawnThroughEffect() const {
    for (const QWidget* w = this; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->graphicsEffect() && w->graphicsEffect()->isEnabled()) return true;
    return false;
}

void LoopingVideoView::followFrame() {
    updateOpaque();
    // Drawn over all it covers, a frame goes on screen at once, past Qt's painting of the window.
    if (testAttribute(Qt::WA_OpaquePaintEvent) && repaintDirectly(this, rect())) return;
    update();
}

void LoopingVideoView::updateOpaque() {
    const bool opaque = drawsOpaque();
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque) setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

QImage LoopingVideoView::drawnBehind(const QRect& area) const {
    // Each widget under the view draws only itself into the picture, the window first.
    const qreal ratio = devicePixelRatioF();
    QImage image((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QList<QWidget*> under;
    for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) under.prepend(w);
    for (QWidget* w : under) {
        const QRect source(mapTo(w, area.topLeft()), area.size());
        w->render(&image, QPoint(), QRegion(source), w->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    return image;
}

void LoopingVideoView::makeCornerCaps() {
    // What shows outside the rounded corners, drawn over each frame's corners: the widgets
    // behind the view there, cut away along the curve (antialiased) and transparent inside it.
    // Made while an effect draws them on their way in, they are made again next time.
    capsStale_ = drawnThroughEffect();
    const QRectF bounds(rect());
    const qreal r = std::min({radius_, bounds.width() / 2, bounds.height() / 2});
    const int side = int(std::ceil(r));
    const QRect whole = rect();
    const std::array<QPoint, 4> corners{whole.topLeft(), QPoint(whole.right() - side + 1, whole.top()),
                                        QPoint(whole.left(), whole.bottom() - side + 1),
                                        QPoint(whole.right() - side + 1, whole.bottom() - side + 1)};
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, r, r);
    for (size_t i = 0; i < corners.size(); ++i) {
        const QRect square(corners[i], QSize(side, side));
        caps_[i] = {square, side > 0 ? drawnBehind(square) : QImage()};
        if (caps_[i].picture.isNull()) continue;
        QPainter q(&caps_[i].picture);
        q.setRenderHint(QPainter::Antialiasing);
        q.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        q.translate(-square.topLeft());
        q.fillPath(rounded, Qt::black);
    }
}

void LoopingVideoView::paintOpaque(QPainter& p, const QImage& frame, const QRect& placed) {
    // In device pixels, so that a frame of the drawn size is a plain copy, one pass on this
    // thread (a scaled or clipped drawing is blended span by span over Qt's thread pool).
    const qreal ratio = devicePixelRatioF();
    p.save();
    p.scale(1 / ratio, 1 / ratio);
    if (frame.size() == placed.size()) {
        p.drawImage(placed.topLeft(), frame);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(placed, frame);
    }
    p.restore();
    if (radius_ <= 0) return;
    if (capsStale_) makeCornerCaps();
    for (const CornerCap& cap : caps_)
        if (!cap.picture.isNull()) p.drawImage(cap.square.topLeft(), cap.picture);
}

void LoopingVideoView::paintEvent(QPaintEvent*) {
    if (!player_) return;
    QImage frame = player_->currentFrame();
    if (frame.isNull()) return;
    // An entrance around the view may have ended since the last frame (a paused clip gets
    // none): the next paint is opaque again.
    if (drawsOpaque() != testAttribute(Qt::WA_OpaquePaintEvent))
        QMetaObject::invokeMethod(this, &LoopingVideoView::updateOpaque, Qt::QueuedConnection);
    // The first frame comes at the clip's own size, whose shape every later frame keeps.
    if (clipSize_.isEmpty()) clipSize_ = frame.size();
    const QRectF bounds(rect());
    const QRectF target = frameRect(QSizeF(clipSize_), bounds, fill_);
    const qreal ratio = devicePixelRatioF();
    // Frames come at the size they are drawn, on whole device pixels; filling, the picture
    // reaches out to the next whole pixel on every side, so that it covers the view.
    const QRect device = fill_ ? QRect(QPoint(int(std::floor(target.left() * ratio)), int(std::floor(target.top() * ratio))),
                                       QPoint(int(std::ceil(target.right() * ratio)) - 1,
                                              int(std::ceil(target.bottom() * ratio)) - 1))
                               : QRect(QPoint(int(std::round(target.x() * ratio)), int(std::round(target.y() * ratio))),
                                       (target.size() * ratio).toSize());
    const QSize drawn = device.size();
    // A change of size takes effect at once.
    if (drawn != requestedSize_) {
        requestedSize_ = drawn;
        player_->setFrameSize(drawn);
        frame = player_->currentFrame();
        if (frame.isNull()) return;
    }
    QPainter p(this);
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        paintOpaque(p, frame, device);
        return;
    }
    const QRectF placed(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio);
    p.setOpacity(opacity_);
    // Scaled only where the clip is smaller than its frame (a large lightbox).
    if (frame.size() != drawn) p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (radius_ <= 0) {
        p.drawImage(placed, frame);
        return;
    }
    // Faded or on its way in: the rounded corners as a clip. The middle, which holds no curve,
    // is a plain clipped copy; only the four corner squares go through an antialiased path.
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
