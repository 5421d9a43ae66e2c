#pragma once

#include "platform/SurfaceHints.h"

#include <QImage>
#include <QPointer>
#include <QRegion>

namespace wendlow::platform::sim {

class SimWindowServer;

// Keeps the specs and a stacking order of our windows; the window manager of the sim
// restacks our windows in level order whenever one is shown or restacked. Our visible
// windows are in the window server's list (owner "Wendlow", their level as layer), in front.
class SimSurfaceHints final : public SurfaceHints {
    Q_OBJECT
public:
    explicit SimSurfaceHints(SimWindowServer* windowServer = nullptr, QObject* parent = nullptr)
        : SurfaceHints(parent), windowServer_(windowServer) {}
    using SurfaceHints::apply;
    void apply(QWindow* window, const SurfaceSpec& spec) override;
    void restack() override;

    // --- driving API ---
    // Other windows cover `window` wholly, or no longer do.
    using SurfaceHints::setCovered;
    // Our windows bottom to top as last restacked.
    QList<QWindow*> stackingOrder() const;
    // Pixels put past Qt's painting: taken (and recorded) only once allowed, like a display
    // that can show them.
    struct Put {
        QPointer<QWindow> window;
        QImage pixels;
        QPoint at;
        QRegion region;
    };
    void setTakesPuts(bool takes) { takesPuts_ = takes; }
    const QList<Put>& puts() const { return puts_; }
    void clearPuts() { puts_.clear(); }
    bool putPixels(QWindow* window, const QImage& pixels, QPoint at, const QRegion& region) override;

protected:
    void mapped(QWindow*, const SurfaceSpec&) override { restack(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Hands the window server our visible windows, front to back; `leaving` is being hidden.
    void publish(const QWindow* leaving = nullptr);

    SimWindowServer* windowServer_;
    QList<QPointer<QWindow>> stacking_;
    bool takesPuts_ = false;
    QList<Put> puts_;
};

}  // namespace wendlow::platform::sim
