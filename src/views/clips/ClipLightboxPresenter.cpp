/*
 * Holds which clip is shown, its source rectangle and the open state, and announces each change by
 * a signal for a view to follow. present() sets the collapsed state first and opens in a later
 * scheduler turn; close() collapses first and drops the clip after a delay.
 */
#include "views/clips/ClipLightboxPresenter.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(ClipLightboxPresenter)

ClipLightboxPresenter::ClipLightboxPresenter(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

MotionCurve ClipLightboxPresenter::openCurve() {
    if (Motion::reduceMotion()) return MotionCurve::timed(CubicBezier::easeOut(), 0.15);
    return MotionCurve::springy(0.42, 0.78);
}

MotionCurve ClipLightboxPresenter::closeCurve() { return MotionCurve::timed(CubicBezier{0.4, 0, 0.2, 1}, 0.3); }

void ClipLightboxPresenter::present(const QString& clip, const QRectF& from) {
    clip_ = clip;
    emit clipChanged();
    from_ = from;
    emit fromChanged();
    setOpen(false, std::nullopt);
    platform_.scheduler->post([this] { setOpen(true, openCurve()); }, this);
}

void ClipLightboxPresenter::close() {
    setOpen(false, closeCurve());
    // The delay equals the 0.3 s of closeCurve(); a shorter one would remove the clip in
    // mid-collapse.
    platform_.scheduler->after(platform::seconds(cleanUpDelay), [this] {
        if (open_) return;
        clip_.reset();
        emit clipChanged();
    }, this);
}

void ClipLightboxPresenter::setOpen(bool open, std::optional<MotionCurve> animation) {
    open_ = open;
    // Stored before the signal, as listeners read the curve while handling it.
    openAnimation_ = std::move(animation);
    emit openChanged();
}

}  // namespace wendlow

#include "moc_ClipLightboxPresenter.cpp"
