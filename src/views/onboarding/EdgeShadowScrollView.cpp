/*
 * Shows content in a scroll area that is as high as the content needs, up to a maximum, and lays a
 * fade over each edge that hides some of it. Scroll bar signals, resizes of the area and the
 * content's own size events all lead to track(), which works out the two overflow flags. The
 * overlay reads those flags when it paints, so it is updated only when one of them changes.
 */
#include "views/onboarding/EdgeShadowScrollView.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace wendlow {

namespace {

// Paints the page background over the content at the edges that hide more, so the content
// seems to fade out there. Takes no clicks.
class EdgeFades : public QWidget {
public:
    EdgeFades(EdgeShadowScrollView* view, QWidget* parent) : QWidget(parent), view_(view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor solid = qColor(AppColors::background());
        QColor clear = solid;
        // The same colour at alpha 0, so the gradient changes in opacity alone and not in hue.
        clear.setAlpha(0);
        const double h = EdgeShadowScrollView::fadeHeight;
        if (view_->showTop()) {
            QLinearGradient g(0, 0, 0, h);
            g.setColorAt(0, solid);
            g.setColorAt(1, clear);
            p.fillRect(QRectF(0, 0, width(), h), g);
        }
        if (view_->showBottom()) {
            QLinearGradient g(0, height() - h, 0, height());
            g.setColorAt(0, clear);
            g.setColorAt(1, solid);
            p.fillRect(QRectF(0, height() - h, width(), h), g);
        }
    }

private:
    EdgeShadowScrollView* view_;
};

}  // namespace

EdgeShadowScrollView::Overflow EdgeShadowScrollView::overflow(double offset, double contentHeight,
                                                              double containerHeight) {
    // With 300 pt of content in a 200 pt area, offset 0 gives the bottom alone (299 > 200), offset
    // 50 gives both, and offset 100 the top alone (299 is not above 300).
    return {offset > 1, contentHeight - 1 > containerHeight + offset};
}

EdgeShadowScrollView::EdgeShadowScrollView(QWidget* content, int maxHeight, QWidget* parent)
    : QScrollArea(parent), maxHeight_(maxHeight) {
    // Tab goes from one row's control to the next; the list itself is no stop of the keyboard.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    setMaximumHeight(maxHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // A child of the area, not of the content, so it stays put while the content moves.
    fades_ = new EdgeFades(this, this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { track(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { track(); });
}

QSize EdgeShadowScrollView::sizeHint() const {
    const QWidget* content = widget();
    const int h = content ? content->sizeHint().height() : 0;
    return QSize(QScrollArea::sizeHint().width(), std::min(h, maxHeight_));
}

void EdgeShadowScrollView::track() {
    const QWidget* content = widget();
    const Overflow now = overflow(verticalScrollBar()->value(), content ? content->height() : 0, viewport()->height());
    if (now == overflow_) return;
    overflow_ = now;
    fades_->update();
}

void EdgeShadowScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fades_->setGeometry(viewport()->geometry());
    // Above the viewport, or the content would cover the fades.
    fades_->raise();
    track();
}

bool EdgeShadowScrollView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        // A layout request means the content's hint may have changed, and sizeHint() is made from
        // it.
        if (event->type() == QEvent::LayoutRequest) updateGeometry();
        track();
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace wendlow

#include "moc_EdgeShadowScrollView.cpp"
