#pragma once

#include "platform/Platform.h"
#include "views/common/Motion.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

namespace wendlow {

// Which clip the settings window's lightbox shows, where it grows from and whether it is
// open. Watch buttons and clip cards present through the shared one; the overlay draws it.
class ClipLightboxPresenter : public QObject {
    Q_OBJECT
public:
    static ClipLightboxPresenter& shared();
    explicit ClipLightboxPresenter(platform::Platform& platform, QObject* parent = nullptr);

    // The clip shown; none while no lightbox is shown.
    const std::optional<QString>& clip() const { return clip_; }
    // The rectangle the clip grows from and shrinks back to, in the host's coordinates.
    QRectF from() const { return from_; }
    bool isOpen() const { return open_; }
    // The curve of the last change of `isOpen` (none for a change without animation).
    const std::optional<MotionCurve>& openAnimation() const { return openAnimation_; }

    // Shows the clip collapsed onto `from`, then opens it on the next turn of the main queue.
    void present(const QString& clip, const QRectF& from);
    // Collapses the lightbox and removes it 0.3 s later unless it was opened again.
    void close();

    static MotionCurve openCurve();
    static MotionCurve closeCurve();
    static constexpr double cleanUpDelay = 0.3;

signals:
    void clipChanged();
    void fromChanged();
    void openChanged();

private:
    void setOpen(bool open, std::optional<MotionCurve> animation);

    platform::Platform& platform_;
    std::optional<QString> clip_;
    QRectF from_;
    bool open_ = false;
    std::optional<MotionCurve> openAnimation_;
};

}  // namespace wendlow
