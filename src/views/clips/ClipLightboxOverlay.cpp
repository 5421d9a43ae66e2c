/*
 * Shows a presenter's state as a lightbox on top of a host widget. Each presenter signal leads to
 * sync(), which reads the whole state afresh and creates, updates or deletes the one LightboxView;
 * closing from the view goes back through the presenter. The static helpers convert a widget's
 * rectangle into the host's coordinates, the space the presenter's source rectangle is in.
 */
#include "views/clips/ClipLightboxOverlay.h"

#include "views/clips/ClipLightboxPresenter.h"
#include "views/clips/LightboxView.h"

#include <QEvent>

namespace wendlow {

namespace {
// Marks the widget a lightbox overlay lies over: the coordinate space of clip frames.
constexpr const char* kHostProperty = "wendlowClipHost";
}  // namespace

ClipLightboxOverlay::ClipLightboxOverlay(ClipLightboxPresenter& presenter, QWidget* host)
    : QWidget(host), presenter_(presenter) {
    host->setProperty(kHostProperty, true);
    host->installEventFilter(this);
    setGeometry(host->rect());
    connect(&presenter_, &ClipLightboxPresenter::clipChanged, this, &ClipLightboxOverlay::sync);
    connect(&presenter_, &ClipLightboxPresenter::fromChanged, this, &ClipLightboxOverlay::sync);
    connect(&presenter_, &ClipLightboxPresenter::openChanged, this, &ClipLightboxOverlay::sync);
    sync();
}

LightboxView* ClipLightboxOverlay::lightbox() const { return lightbox_; }

QWidget* ClipLightboxOverlay::hostOf(const QWidget* widget) {
    for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->parentWidget()) {
        if (w->property(kHostProperty).toBool()) return w;
        // Without a marked widget on the way the search ends at the window, so it never crosses
        // from a dialog into its parent window.
        if (w->isWindow()) return w;
    }
    return nullptr;
}

QRectF ClipLightboxOverlay::frameInHost(const QWidget* widget, const QRectF& rect) {
    const QWidget* host = hostOf(widget);
    if (!host || host == widget) return rect;
    const QPointF offset = widget->mapTo(host, QPoint(0, 0));
    return rect.translated(offset);
}

bool ClipLightboxOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        setGeometry(parentWidget()->rect());
        // Stay above whatever the host adds later.
        if (isVisible()) raise();
    }
    return QWidget::eventFilter(watched, event);
}

void ClipLightboxOverlay::sync() {
    const std::optional<QString>& clip = presenter_.clip();
    if (!clip) {
        delete lightbox_;
        hide();
        return;
    }
    // A changed clip needs a new view, while the same clip keeps its view and the state in it. The
    // QPointer turns null on delete, so the next check builds the replacement.
    if (lightbox_ && lightbox_->clip() != *clip) delete lightbox_;
    if (!lightbox_) {
        lightbox_ = new LightboxView(*clip, this);
        lightbox_->setOnClose([this] { presenter_.close(); });
        lightbox_->setGeometry(rect());
    }
    // The source comes before the open state so that the growth starts from the right rectangle.
    lightbox_->setSource(presenter_.from());
    lightbox_->setOpen(presenter_.isOpen(), presenter_.openAnimation());
    setGeometry(parentWidget()->rect());
    show();
    raise();
    lightbox_->show();
}

}  // namespace wendlow

#include "moc_ClipLightboxOverlay.cpp"
