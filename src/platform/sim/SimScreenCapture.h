#pragma once

#include "platform/ScreenCapture.h"

#include <QMutex>
#include <QSet>

#include <atomic>

namespace wendlow::platform {
class Capabilities;
}

namespace wendlow::platform::sim {

class SimWindowServer;

// Pictures of the simulated desktop: each window is a flat colour drawn from its number with
// a darker title band, the screen a grey field with the windows painted back to front.
// Switches turn access, the list and single windows into failures, and make a window's
// contents unavailable (read as black, as a covered window without a compositor).
class SimScreenCapture final : public ScreenCapture {
public:
    SimScreenCapture(SimWindowServer* server, Capabilities* capabilities);

    CaptureAccess access() const override;
    void requestAccess() override { ++accessRequests_; }
    std::optional<QList<CapturableWindow>> capturableWindows() const override;
    bool windowPictureAvailable(quint32 id) const override;
    QImage windowImage(quint32 id, QSize pixelSize) const override;
    QImage areaImage(const QRectF& area, QSize pixelSize) const override;
    double windowPixelScale(quint32) const override { return pixelScale_; }

    // The colour a window's picture is filled with.
    static QColor colourOf(quint32 id);

    // --- driving API ---
    void setAccessDenied(bool denied) { denied_ = denied; }
    void setListingFails(bool fails) { listingFails_ = fails; }
    void setAreaFails(bool fails) { areaFails_ = fails; }
    void setWindowFails(quint32 id, bool fails);
    // The window's contents are kept by nothing (covered without a compositor).
    void setPictureUnavailable(quint32 id, bool unavailable);
    void setPixelScale(double scale) { pixelScale_ = scale; }
    int accessRequests() const { return accessRequests_; }
    int windowImagesTaken() const { return windowImages_.load(); }

private:
    SimWindowServer* server_;
    Capabilities* capabilities_;
    bool denied_ = false;
    bool listingFails_ = false;
    std::atomic<bool> areaFails_ = false;
    double pixelScale_ = 1;
    int accessRequests_ = 0;
    mutable std::atomic<int> windowImages_ = 0;
    mutable QMutex mutex_;
    QSet<quint32> failing_;
    QSet<quint32> unavailable_;
};

}  // namespace wendlow::platform::sim
