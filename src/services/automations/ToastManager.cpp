#include "services/automations/ToastManager.h"

#include "services/core/Shared.h"

#include <algorithm>
#include <cmath>

namespace wendlow {

WENDLOW_DEFINE_SHARED(ToastManager)

ToastManager::ToastManager(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

ToastManager::~ToastManager() {
    if (presenter_)
        for (const Toast& toast : toastWindows_) presenter_->close(toast.id);
}

void ToastManager::post(const QString& message, const std::optional<QString>& icon, double width, double duration) {
    platform_.scheduler->post([this, message, icon, width, duration] { show(message, icon, width, duration); }, this);
}

void ToastManager::show(const QString& message, const std::optional<QString>& icon, double width, double duration) {
    const std::optional<quint32> mainID = platform_.screens->mainDisplayID();
    if (!mainID) return;
    std::optional<platform::ScreenInfo> screen;
    for (const platform::ScreenInfo& info : platform_.screens->screens())
        if (info.displayNumber == mainID) {
            screen = info;
            break;
        }
    if (!screen) return;

    const QRectF visible = screen->visibleFrame;
    const double w = std::min(width, visible.width() - horizontalRoom);
    const double x = visible.right() - w - rightMargin;
    // The slot's bottom edge; a taller toast grows upwards from it.
    const double bottom = visible.top() + topMargin + toastHeight + currentYOffset_;
    double fitted = presenter_ ? presenter_->fittedHeight(message, icon, w) : 0;
    if (!std::isfinite(fitted)) fitted = 0;
    const double h = std::max(std::ceil(fitted), toastHeight);

    Toast toast;
    toast.id = nextID_++;
    toast.message = message;
    toast.icon = icon;
    toast.frame = QRectF(x, bottom - h, w, h);
    toast.slotOffset = currentYOffset_;
    toastWindows_.append(toast);
    currentYOffset_ += toastHeight + toastSpacing;
    if (presenter_) presenter_->present(toast.id, message, icon, toast.frame, fadeInSeconds);
    emit toastWindowsChanged();

    const quint64 id = toast.id;
    // A duration that is no time at all fades at once; one beyond a year is held for a year.
    const double hold = std::isfinite(duration) ? std::clamp(duration, 0.0, 365.0 * 86400) : 0.0;
    platform_.scheduler->after(platform::seconds(hold), [this, id] { beginFadeOut(id); }, this);
}

void ToastManager::beginFadeOut(quint64 id) {
    auto it = std::find_if(toastWindows_.begin(), toastWindows_.end(), [id](const Toast& t) { return t.id == id; });
    if (it == toastWindows_.end()) return;
    it->phase = Toast::Phase::fadingOut;
    if (presenter_) presenter_->fadeOut(id, fadeOutSeconds);
    emit toastWindowsChanged();
    platform_.scheduler->after(platform::seconds(fadeOutSeconds), [this, id] { finishFadeOut(id); }, this);
}

void ToastManager::finishFadeOut(quint64 id) {
    if (presenter_) presenter_->close(id);
    toastWindows_.removeIf([id](const Toast& t) { return t.id == id; });
    // A closed toast keeps its slot until every toast has closed.
    if (toastWindows_.isEmpty()) currentYOffset_ = 0;
    emit toastWindowsChanged();
}

}  // namespace wendlow

#include "moc_ToastManager.cpp"
