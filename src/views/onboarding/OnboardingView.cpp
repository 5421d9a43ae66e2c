/*
 * Shows one onboarding page at a time and moves between them. A page receives callbacks from
 * actionsFor, which lead to goToPage; that posts the change, and showPage then replaces the page,
 * places it and starts its entrance. The animation works through two shared values, the page's
 * horizontal offset and the veil's cover, and placePage turns the offset into geometry and
 * restores the stacking order.
 */
#include "views/onboarding/OnboardingView.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "views/common/Motion.h"
#include "views/common/QtColor.h"
#include "views/onboarding/OnboardingControls.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace wendlow {

namespace {

// The window's background laid over a page coming in: the page shows through as the veil
// lifts. It draws the fade without an effect on the page, whose own entrances use effects
// that cannot be drawn inside another.
class PageVeil : public QWidget {
public:
    explicit PageVeil(QWidget* parent) : QWidget(parent) {
        // The veil lies over the whole page, so without this it would swallow clicks until the
        // fade ends.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    void setCover(double cover) {
        cover_ = std::clamp(cover, 0.0, 1.0);
        // At zero cover the veil is hidden altogether, not painted as a transparent layer.
        setVisible(cover_ > 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor c = qColor(AppColors::background());
        c.setAlphaF(float(cover_));
        p.fillRect(rect(), c);
    }

private:
    double cover_ = 0;
};

}  // namespace

OnboardingView::OnboardingView(std::function<void()> onComplete, QWidget* parent, PageFactory factory)
    : QWidget(parent), onComplete_(std::move(onComplete)), factory_(factory ? std::move(factory) : makeOnboardingPage) {
    setMinimumSize(560, 440);
    newTag_ = obLabel(QStringLiteral("NEW"), 11, 700, AppColors::accent(), false, this);
    QFont f = newTag_->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    newTag_->setFont(f);
    newTag_->adjustSize();
    veil_ = new PageVeil(this);
    // Comes last because showPage uses both the tag and the veil.
    showPage(false);
}

// The margins total 88: a width of 560 gives 472. At 760 the result is already 672, so the cap
// sets in without a jump; widths under 88 give 0.
double OnboardingView::contentWidth(double width) {
    if (width > 760) return 672;
    return std::max(0.0, width - 88);
}

// The callbacks hold a guarded pointer, so one that is called after the view is gone does nothing.
OnboardingView::PageActions OnboardingView::actionsFor(int page) {
    QPointer<OnboardingView> self(this);
    PageActions a;
    switch (page) {
    case 0:
        a.onContinue = [self] { if (self) self->goToPage(1); };
        break;
    case 1:
        a.onBack = [self] { if (self) self->goToPage(0); };
        a.onContinue = [self] { if (self) self->goToPage(2); };
        break;
    case 2:
        a.onBack = [self] { if (self) self->goToPage(1); };
        a.onContinue = [self] { if (self) self->goToPage(3); };
        break;
    default:
        a.onContinue = [self] { if (self && self->onComplete_) self->onComplete_(); };
        break;
    }
    return a;
}

bool OnboardingView::showsNewTag() const { return page_ == 2; }

void OnboardingView::goToPage(int target) {
    if (target == page_) return;
    if (target < 0 || target >= totalPages) return;
    forward_ = page_ < target;
    QPointer<OnboardingView> self(this);
    // The request comes from callbacks held by the page about to be replaced, so the swap is
    // posted instead of done inside the call. If Continue fires twice on page 0, the second post
    // finds page_ already at 1 and stops.
    platform::Platform::current().scheduler->post(
        [self, target] {
            if (!self || self->page_ == target) return;
            self->page_ = target;
            self->showPage(true);
        },
        this);
}

void OnboardingView::focusFirstControl() {
    // Once the page is laid out, unless it placed the keyboard itself: the keyboard would
    // otherwise stay with the page that went, nowhere.
    QPointer<OnboardingPage> page = current_;
    platform::Platform::current().scheduler->post(
        [page] {
            if (!page || !page->isVisible() || page->isAncestorOf(QApplication::focusWidget())) return;
            // The focus chain is a ring through the whole window, so widgets outside the page are
            // skipped and the walk ends on returning to the page. A StrongFocus widget passes the
            // test, as its policy includes the TabFocus bit.
            for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
                if (!page->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled())
                    continue;
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        },
        this);
}

void OnboardingView::showPage(bool animated) {
    // The page leaving takes its state with it.
    if (current_) {
        // Deletion waits for the event loop, so the old page is hidden now to keep it from showing
        // beside the new one.
        current_->hide();
        current_->deleteLater();
    }
    current_ = factory_(page_, actionsFor(page_));
    current_->setParent(this);
    current_->setContentWidth(contentWidth(width()));
    newTag_->setVisible(showsNewTag());
    newTag_->raise();
    slide_ = 0;
    placePage();
    current_->show();
    focusFirstControl();
    if (!animated || !isVisible()) return;
    // The new page comes in from 24 pt in the direction of travel while fading in; under
    // reduce motion it only fades.
    const bool reduce = Motion::reduceMotion();
    const MotionCurve curve =
        reduce ? MotionCurve::timed(CubicBezier::easeOut(), 0.12) : MotionCurve::springy(0.42, 0.86);
    auto* veil = static_cast<PageVeil*>(veil_);
    veil->setCover(1);
    // Going forward starts at +24, to the right of its place; going back starts at -24.
    slide_ = reduce ? 0 : 24.0 * (forward_ ? 1 : -1);
    placePage();
    // Owned by the page, so the animation goes when the page is deleted.
    auto* anim = new QVariantAnimation(current_);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(int(curve.duration * 1000));
    const double start = slide_;
    QPointer<OnboardingPage> page = current_;
    connect(anim, &QVariantAnimation::valueChanged, this, [this, page, veil, curve, start](const QVariant& v) {
        // A replaced page lives on until its deferred deletion, and its animation must not move
        // the new page meanwhile.
        if (!page || page != current_) return;
        const double t = curve.progress(v.toDouble());
        slide_ = start * (1 - t);
        // The fade runs on plain time, not the curve, and ends early: at 0.25 the cover is 0.6,
        // and from 0.625 on it is 0.
        veil->setCover(1 - std::clamp(v.toDouble() * 1.6, 0.0, 1.0));
        placePage();
    });
    connect(anim, &QVariantAnimation::finished, this, [this, page, veil] {
        veil->setCover(0);
        if (!page) return;
        slide_ = 0;
        placePage();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void OnboardingView::placePage() {
    veil_->setGeometry(rect());
    veil_->raise();
    // Raised after the veil, so the tag stays above it and does not fade with the page.
    newTag_->raise();
    if (!current_) return;
    current_->setGeometry(QRect(int(slide_), 0, width(), height()));
    newTag_->move(width() - 16 - newTag_->width(), 20 - 20 + 8);
}

void OnboardingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (current_) current_->setContentWidth(contentWidth(width()));
    placePage();
}

void OnboardingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The same colour as the veil, so the strip bared by the sliding page blends in.
    p.fillRect(rect(), qColor(AppColors::background()));
}

}  // namespace wendlow

#include "moc_OnboardingView.cpp"
