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

void ToastManager::post(const QString& message, const std::optional<QString>& icon, double width, double duration,
                        Hold hold) {
    platform_.scheduler->post([this, message, icon, width, duration, hold] { show(message, icon, width, duration, hold); },
                              this);
}

QStringList ToastManager::waitingMessages() const {
    QStringList messages;
    for (const Waiting& w : waiting_) messages.append(w.message);
    return messages;
}

void ToastManager::show(const QString& message, const std::optional<QString>& icon, double width, double duration,
                        Hold hold) {
    const Waiting toast{message, icon, width, duration, hold};
    // Behind others that wait, so toasts appear in the order they were asked for.
    if (!waiting_.isEmpty() || !place(toast)) waiting_.append(toast);
}

bool ToastManager::place(const Waiting& request) {
    const std::optional<quint32> mainID = platform_.screens->mainDisplayID();
    std::optional<platform::ScreenInfo> screen;
    if (mainID)
        for (const platform::ScreenInfo& info : platform_.screens->screens())
            if (info.displayNumber == mainID) {
                screen = info;
                break;
            }
    // Without a main screen the toast is dropped, not kept waiting.
    if (!screen) return true;

    const QRectF visible = screen->visibleFrame;
    const double w = std::min(request.width, visible.width() - horizontalRoom);
    const double x = visible.right() - w - rightMargin;
    const double top = visible.top() + topMargin + currentYOffset_;
    double fitted = presenter_ ? presenter_->fittedHeight(request.message, request.icon, w) : 0;
    if (!std::isfinite(fitted)) fitted = 0;
    // A taller toast reaches down from its slot's top, and the next slot starts below it, so
    // neither the screen's top edge nor the toast above cuts off a line.
    const double room = std::max(toastHeight, visible.bottom() - visible.top() - topMargin);
    const double h = std::min(std::max(std::ceil(fitted), toastHeight), room);
    if (!toastWindows_.isEmpty() && top + h > visible.bottom()) return false;

    Toast toast;
    toast.id = nextID_++;
    toast.message = request.message;
    toast.icon = request.icon;
    toast.frame = QRectF(x, top, w, h);
    toast.slotOffset = currentYOffset_;
    toastWindows_.append(toast);
    currentYOffset_ += std::max(h, toastHeight) + toastSpacing;
    if (presenter_) presenter_->present(toast.id, request.message, request.icon, toast.frame, fadeInSeconds);
    emit toastWindowsChanged();

    const quint64 id = toast.id;
    // A duration that is no time at all fades at once; one beyond a year is held for a year.
    const double hold = std::isfinite(request.duration) ? std::clamp(request.duration, 0.0, 365.0 * 86400) : 0.0;
    if (request.hold == Hold::untilSeen && platform_.input) {
        const QDateTime shownAt = platform_.scheduler->now();
        platform_.scheduler->after(platform::seconds(hold), [this, id, hold, shownAt] { holdUntilSeen(id, hold, shownAt, false); },
                                   this);
    } else {
        platform_.scheduler->after(platform::seconds(hold), [this, id] { beginFadeOut(id); }, this);
    }
    return true;
}

void ToastManager::holdUntilSeen(quint64 id, double duration, QDateTime shownAt, bool waited) {
    const double sinceShown = shownAt.msecsTo(platform_.scheduler->now()) / 1000.0;
    if (platform_.input->secondsSinceLastInput() <= sinceShown) {
        // The user was here while it showed; one who has just come back gets its duration
        // to read it.
        if (!waited) return beginFadeOut(id);
        platform_.scheduler->after(platform::seconds(duration), [this, id] { beginFadeOut(id); }, this);
        return;
    }
    platform_.scheduler->after(platform::seconds(seenCheckSeconds),
                               [this, id, duration, shownAt] { holdUntilSeen(id, duration, shownAt, true); }, this);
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
    // A closed toast keeps its slot until every toast has closed; then those waiting for
    // room appear, as many as fit.
    if (toastWindows_.isEmpty()) {
        currentYOffset_ = 0;
        while (!waiting_.isEmpty() && place(waiting_.first())) waiting_.removeFirst();
    }
    emit toastWindowsChanged();
}

}  // namespace wendlow

#include "moc_ToastManager.cpp"
