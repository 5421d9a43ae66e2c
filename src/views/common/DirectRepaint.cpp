#include "views/common/DirectRepaint.h"

#include "platform/Platform.h"
#include "platform/SurfaceHints.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QAbstractScrollArea>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace wendlow {

namespace {

// The widgets drawn past Qt since each window was last exposed: Qt's copy of them is behind,
// and an expose would show it, so they are painted anew then.
class DrawnPastQt final : public QObject {
public:
    static DrawnPastQt& shared() {
        static auto* drawn = new DrawnPastQt;
        return *drawn;
    }
    void note(QWindow* window, QWidget* widget) {
        QList<QPointer<QWidget>>& widgets = drawn_[window];
        if (widgets.isEmpty()) window->installEventFilter(this);
        if (!widgets.contains(widget)) widgets.append(widget);
        followScrolls(widget);
    }
    // A picture of `size` to draw into for `window`: its memory is kept while the window lives,
    // since an animation draws the same size at every step.
    QImage pictureFor(QWindow* window, QSize size) {
        if (!pixels_.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] {
                drawn_.remove(window);
                pixels_.remove(window);
            });
        QByteArray& pixels = pixels_[window];
        const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
        if (pixels.size() < bytes) pixels.resize(bytes);
        return QImage(reinterpret_cast<uchar*>(pixels.data()), size.width(), size.height(), size.width() * 4,
                      QImage::Format_RGB32);
    }

protected:
    // A scroll moves what Qt last drew of the widget (an older picture than the one on screen)
    // to the widget's new place: the widget is painted anew through Qt then.
    static void followScrolls(QWidget* widget) {
        static const char* const kFollowed = "wendlowDirectRepaintFollowsScrolls";
        if (widget->property(kFollowed).toBool()) return;
        widget->setProperty(kFollowed, true);
        for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
                for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                    QObject::connect(bar, &QScrollBar::valueChanged, widget, [widget] { widget->update(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            auto* window = static_cast<QWindow*>(watched);
            for (const QPointer<QWidget>& widget : drawn_.take(window))
                if (widget) widget->update();
            window->removeEventFilter(this);
        }
        return false;
    }

private:
    QHash<QWindow*, QList<QPointer<QWidget>>> drawn_;
    QHash<QWindow*, QByteArray> pixels_;
};

bool drawnThroughEffect(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->graphicsEffect() && w->graphicsEffect()->isEnabled()) return true;
    return false;
}

}  // namespace

bool repaintDirectly(QWidget* widget, const QRegion& region) {
    if (!platform::Platform::hasCurrent()) return false;
    platform::SurfaceHints* surfaces = platform::Platform::current().surfaces;
    QWidget* top = widget->window();
    QWindow* handle = top->windowHandle();
    const qreal ratio = top->devicePixelRatioF();
    // Whole device pixels only: at a fractional scale Qt's own rounding of the edges would differ.
    if (!surfaces || !handle || !handle->isExposed() || !widget->isVisible() || ratio != std::floor(ratio) ||
        drawnThroughEffect(widget))
        return false;
    const QRegion shown = region & widget->visibleRegion();
    if (shown.isEmpty()) return true;
    const QRegion inTop = shown.translated(widget->mapTo(top, QPoint(0, 0)));
    const QRect bounds = inTop.boundingRect();
    const int scale = int(ratio);
    QImage picture = DrawnPastQt::shared().pictureFor(handle, bounds.size() * scale);
    picture.setDevicePixelRatio(ratio);
    top->render(&picture, QPoint(), inTop, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    QRegion device;
    for (const QRect& r : inTop) device += QRect(r.topLeft() * scale, r.size() * scale);
    if (!surfaces->putPixels(handle, picture, bounds.topLeft() * scale, device)) return false;
    DrawnPastQt::shared().note(handle, widget);
    return true;
}

}  // namespace wendlow
