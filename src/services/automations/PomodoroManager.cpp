#include "services/automations/PomodoroManager.h"

#include "services/automations/ToastManager.h"
#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"

#include <QThread>

#include <limits>

namespace wendlow {

const QString PomodoroManager::breakMessage = QStringLiteral("Time for a break!");
const QString PomodoroManager::breakIcon = QStringLiteral("checkmark.circle.fill");

WENDLOW_DEFINE_SHARED(PomodoroManager)

PomodoroManager::PomodoroManager(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

bool PomodoroManager::onMainThread() const { return QThread::currentThread() == thread(); }

QString PomodoroManager::timeText() const {
    return QString::asprintf("%lld:%02lld", static_cast<long long>(remainingSeconds_ / 60),
                             static_cast<long long>(remainingSeconds_ % 60));
}

void PomodoroManager::setRunning(bool running) {
    isRunning_ = running;
    emit isRunningChanged();
}

void PomodoroManager::setRemainingSeconds(qint64 seconds) {
    remainingSeconds_ = seconds;
    emit remainingSecondsChanged();
}

void PomodoroManager::start(qint64 minutes) {
    if (!onMainThread()) {
        platform_.scheduler->post([this, minutes] { start(minutes); }, this);
        return;
    }
    qint64 seconds = 0;
    if (__builtin_mul_overflow(minutes, qint64(60), &seconds)) return;
    cancel(false);
    endTimeMs_ = PomodoroMilliseconds(platform_.scheduler->now().toMSecsSinceEpoch()) + PomodoroMilliseconds(seconds) * 1000;
    setRemainingSeconds(seconds);
    setRunning(true);
    timer_ = platform_.scheduler->every(std::chrono::seconds(1), [this] { tick(); }, this);
    if (onTimerUpdate) onTimerUpdate();
    printLine(QStringLiteral("[Pomodoro] Started %1-minute timer").arg(minutes));
    AnalyticsManager::shared().trackFeatureUsed(QStringLiteral("pomodoro"));
}

void PomodoroManager::cancel(bool userInitiated) {
    if (!onMainThread()) {
        platform_.scheduler->post([this, userInitiated] { cancel(userInitiated); }, this);
        return;
    }
    if (timer_ != 0) platform_.scheduler->cancel(timer_);
    timer_ = 0;
    endTimeMs_.reset();
    const bool wasRunning = isRunning_;
    setRunning(false);
    setRemainingSeconds(0);
    if (userInitiated && wasRunning) printLine(QStringLiteral("[Pomodoro] Timer cancelled"));
    if (onTimerUpdate) onTimerUpdate();
}

void PomodoroManager::tick() {
    if (!endTimeMs_) {
        cancel(false);
        return;
    }
    const PomodoroMilliseconds leftMs = *endTimeMs_ - PomodoroMilliseconds(platform_.scheduler->now().toMSecsSinceEpoch());
    // The timer is scheduled a moment after the end was fixed, so each tick finds a little less
    // than a whole number of seconds left: 1498 at the first tick of a 25-minute period, and the
    // period ends at the tick about 1499 s in. A tick that the clock places exactly on a whole
    // second is counted as that moment past it; the rest is truncated towards zero.
    const PomodoroMilliseconds left = leftMs > 0 ? (leftMs - 1) / 1000 : leftMs / 1000;
    if (left <= 0) {
        printLine(QStringLiteral("[Pomodoro] Timer complete!"));
        ToastManager::shared().post(breakMessage, breakIcon, 260, 2);
        cancel(false);
        return;
    }
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    setRemainingSeconds(left > most ? most : qint64(left));
    if (onTimerUpdate) onTimerUpdate();
}

}  // namespace wendlow

#include "moc_PomodoroManager.cpp"
