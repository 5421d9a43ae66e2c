#pragma once

#include "platform/Platform.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

namespace wendlow {

// Draws toast panels for the toast manager. The views implement it (the app installs it);
// services never build a window themselves. Main thread only.
class ToastPresenter {
public:
    virtual ~ToastPresenter() = default;
    // The height the content needs at `width`, before the 44-point minimum is applied.
    virtual double fittedHeight(const QString& message, const std::optional<QString>& icon, double width) = 0;
    // Builds the panel at `frame` (global, origin top left) fully transparent, orders it
    // front without taking focus and fades it in over `fadeSeconds`.
    virtual void present(quint64 id, const QString& message, const std::optional<QString>& icon,
                         const QRectF& frame, double fadeSeconds) = 0;
    // Starts the fade-out of a shown panel over `fadeSeconds`.
    virtual void fadeOut(quint64 id, double fadeSeconds) = 0;
    // Orders the panel out and releases it.
    virtual void close(quint64 id) = 0;
};

// Short messages with a symbol at the top right of the main screen, stacked downwards from
// the first slot, each closing by itself. Every toast lies wholly inside the visible frame:
// one that would reach past its bottom waits until the stack has closed. A failure is held
// until the user has been at the keyboard or mouse since it appeared. This keeps the slots
// and the timing (on the scheduler, the end of the fade-out included); a `ToastPresenter`
// draws the panels.
class ToastManager : public QObject {
    Q_OBJECT
public:
    // One toast from `show` until the end of its fade-out.
    struct Toast {
        enum class Phase { shown, fadingOut };
        quint64 id = 0;
        QString message;
        std::optional<QString> icon;
        QRectF frame;        // global, origin top left; the fitted height
        double slotOffset = 0;  // distance of its slot below the first slot
        Phase phase = Phase::shown;
    };
    // How long a toast stays: its duration; a failure also until the user has touched the
    // keyboard or mouse after it appeared, and its duration once more when that came later.
    enum class Hold { timed, untilSeen };

    static constexpr double toastHeight = 44;
    static constexpr double toastSpacing = 8;
    static constexpr double toastDuration = 2;
    static constexpr double rightMargin = 16;
    static constexpr double topMargin = 16;
    static constexpr double horizontalRoom = 40;
    static constexpr double fadeInSeconds = 0.2;
    static constexpr double fadeOutSeconds = 0.3;
    // How often a held failure looks for the user.
    static constexpr double seenCheckSeconds = 1;

    static ToastManager& shared();
    explicit ToastManager(platform::Platform& platform, QObject* parent = nullptr);
    ~ToastManager() override;

    // Shows a toast on the main screen for `duration` seconds after it appears, then fades
    // it out; it appears now, or once the toasts above have closed when it would not fit
    // below them. Without a main screen nothing is shown. Main thread only.
    void show(const QString& message, const std::optional<QString>& icon, double width, double duration,
              Hold hold = Hold::timed);
    // The way callers reach `show`: on a later turn of the main queue, never inside their
    // own call stack.
    void post(const QString& message, const std::optional<QString>& icon, double width, double duration,
              Hold hold = Hold::timed);

    // The toasts not yet closed, in order of creation.
    const QList<Toast>& toastWindows() const { return toastWindows_; }
    // The messages waiting for room, in order.
    QStringList waitingMessages() const;
    double currentYOffset() const { return currentYOffset_; }

    // The views' drawing; none draws nothing (the slots and timing still run). Not owned.
    void setPresenter(ToastPresenter* presenter) { presenter_ = presenter; }
    ToastPresenter* presenter() const { return presenter_; }

signals:
    void toastWindowsChanged();

private:
    struct Waiting {
        QString message;
        std::optional<QString> icon;
        double width = 0;
        double duration = 0;
        Hold hold = Hold::timed;
    };
    // Shows `toast` when it fits; false when it must wait.
    bool place(const Waiting& toast);
    // At the end of a failure's duration, and every `seenCheckSeconds` after while the user
    // has not been seen.
    void holdUntilSeen(quint64 id, double duration, QDateTime shownAt, bool waited);
    void beginFadeOut(quint64 id);
    void finishFadeOut(quint64 id);

    platform::Platform& platform_;
    ToastPresenter* presenter_ = nullptr;
    QList<Toast> toastWindows_;
    QList<Waiting> waiting_;
    double currentYOffset_ = 0;
    quint64 nextID_ = 1;
};

}  // namespace wendlow
