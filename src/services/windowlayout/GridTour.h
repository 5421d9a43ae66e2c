#pragma once

#include "platform/Platform.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>

namespace wendlow {

// One step of the grid tour: the toolbar item it points at and what its card says. A key cap
// beginning with "sf:" is drawn as the symbol named by the rest.
struct GridTourStep {
    QString target;
    QString title;
    QString body;
    QStringList keys;
    std::optional<QString> keysCaption;
};

// Target rectangles of toolbar items keyed by target id.
using TourFrames = QHash<QString, QRectF>;

// The overlay panel of the tour over one screen (dim, spotlight, click catcher, card); the
// views implement it and draw from the tour's published state.
class GridTourOverlaySurface {
public:
    virtual ~GridTourOverlaySurface() = default;
    // The panel's frame, global top-left.
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    // The panel's window, so that the drag controller leaves its events alone.
    virtual QWindow* nativeWindow() const = 0;
    // Orders out (after a 0.18 s fade when `fade`) and then deletes itself; the tour lets go
    // of it before calling.
    virtual void dismiss(bool fade) = 0;
};

// Makes the overlay over a screen's full frame, shown at alpha 0 and fading in over 0.18 s.
using GridTourOverlayMaker = std::function<std::unique_ptr<GridTourOverlaySurface>(const QRectF& screenFrame)>;

// The guided tour of the grid toolbar. It learns where the toolbar's items are from the
// frames each toolbar reports, follows the toolbar window it adopted (the host), and keeps its
// overlay over that toolbar's screen. Main thread only.
class GridTour : public QObject {
    Q_OBJECT
public:
    static GridTour& shared();
    explicit GridTour(platform::Platform& platform, QObject* parent = nullptr);
    ~GridTour() override;

    static const QList<GridTourStep>& steps();
    static const QString seenKey;
    static constexpr double tickSeconds = 0.25;
    // How long after a start any toolbar may become the host.
    static constexpr double adoptAnySeconds = 0.6;

    bool active() const { return active_; }
    int step() const { return step_; }
    // The host's screen, global top-left.
    const QRectF& screenFrame() const { return screenFrame_; }
    // The host toolbar's items in global top-left coordinates.
    const TourFrames& targets() const { return targets_; }
    QWindow* host() const { return host_; }
    bool overlayShown() const { return overlay_ != nullptr; }
    QWindow* overlayWindow() const { return overlay_ ? overlay_->nativeWindow() : nullptr; }
    // The step shown: `step` limited to the table.
    const GridTourStep& shownStep() const;

    // Starts or restarts the tour, attached to `host` when given.
    void start(QWindow* host = nullptr);
    // The automatic first start, each time the grid opens.
    void startIfUnseen();
    void stop();
    // The tour was finished, skipped or dismissed: marks it seen and stops.
    void finish();
    void advance();
    void back();
    // A toolbar's item frames in its own top-left space, and its window (none before it is
    // on screen).
    void reportFrames(const TourFrames& frames, QWindow* window);
    // The grid closed: forgets every toolbar and the host, and stops without marking seen.
    void forgetToolbars();

    void tick();
    void layoutOverlay();

    void setOverlayMaker(GridTourOverlayMaker maker) { overlayMaker_ = std::move(maker); }

signals:
    void activeChanged();
    void stepChanged();
    void screenFrameChanged();
    void targetsChanged();

private:
    struct Reported {
        QPointer<QWindow> window;
        TourFrames frames;
    };
    const TourFrames* lastFramesOf(const QWindow* window) const;
    bool hostAlive() const { return !host_.isNull(); }
    std::optional<platform::ScreenInfo> screenOf(const QRectF& windowFrame) const;
    std::optional<platform::ScreenInfo> screenUnderPointer() const;
    std::optional<platform::ScreenInfo> mainScreen() const;
    double secondsSinceStart() const;
    void setStep(int step);
    void setActive(bool active);
    void dropOverlay(bool fade);
    void cancelTimer();

    platform::Platform& platform_;
    bool active_ = false;
    int step_ = 0;
    QRectF screenFrame_;
    TourFrames targets_;
    QPointer<QWindow> host_;
    QList<Reported> lastFrames_;  // in the order the toolbars first reported
    std::unique_ptr<GridTourOverlaySurface> overlay_;
    std::int64_t startedAtMs_ = 0;
    platform::Scheduler::TimerId timer_ = 0;
    GridTourOverlayMaker overlayMaker_;
};

}  // namespace wendlow
