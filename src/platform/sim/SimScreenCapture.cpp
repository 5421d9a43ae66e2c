/*
 * Paints pictures from the window server's list, either of one window or of a screen area, and
 * lists the windows that can be captured. Failure switches are checked first and give an empty
 * image or nullopt. The mutex here guards the two id sets and the server's mutex guards its window
 * list; windowImage releases one before taking the other, so no lock order arises between them.
 */
#include "platform/sim/SimScreenCapture.h"

#include "platform/Capabilities.h"
#include "platform/WindowListEntry.h"
#include "platform/sim/SimWindowServer.h"

#include <QPainter>

namespace wendlow::platform::sim {

SimScreenCapture::SimScreenCapture(SimWindowServer* server, Capabilities* capabilities)
    : server_(server), capabilities_(capabilities) {}

// The switch is checked first, so its reason wins over the capability one. Null capabilities do
// not block access.
CaptureAccess SimScreenCapture::access() const {
    if (denied_) return {false, QStringLiteral("Screen capture is turned off.")};
    if (capabilities_ && !capabilities_->canCaptureWindows())
        return {false, QStringLiteral("The screen cannot be read.")};
    return {true, {}};
}

std::optional<QList<CapturableWindow>> SimScreenCapture::capturableWindows() const {
    if (listingFails_) return std::nullopt;
    const auto entries = WindowListEntry::parse(
        server_->copyWindowList(WindowListOptions::OnScreenOnly | WindowListOptions::ExcludeDesktopElements));
    if (!entries) return std::nullopt;
    // Entries without bounds or outside layer 0 are left out, though areaImage still paints such
    // windows when they are on screen.
    QList<CapturableWindow> out;
    for (const WindowListEntry& e : *entries)
        if (e.bounds && e.layer == 0) out.append({e.number, e.pid, *e.bounds, e.title});
    return out;
}

namespace {

void markCaptureWindow(QSet<quint32>& set, quint32 id, bool marked) {
    if (marked)
        set.insert(id);
    else
        set.remove(id);
}

}  // namespace

void SimScreenCapture::setWindowFails(quint32 id, bool fails) {
    const QMutexLocker lock(&mutex_);
    markCaptureWindow(failing_, id, fails);
}

void SimScreenCapture::setPictureUnavailable(quint32 id, bool unavailable) {
    const QMutexLocker lock(&mutex_);
    markCaptureWindow(unavailable_, id, unavailable);
}

bool SimScreenCapture::windowPictureAvailable(quint32 id) const {
    const QMutexLocker lock(&mutex_);
    return !unavailable_.contains(id);
}

// Neighbouring ids lie 47 degrees apart: id 8 gives 376 % 360 = 16. Ids 360 apart share a colour.
QColor SimScreenCapture::colourOf(quint32 id) { return QColor::fromHsv(int((id * 47u) % 360u), 150, 210); }

QImage SimScreenCapture::windowImage(quint32 id, QSize pixelSize) const {
    {
        const QMutexLocker lock(&mutex_);
        if (failing_.contains(id)) return {};
    }
    {
        // Held through the whole loop, since the list belongs to the server.
        const QMutexLocker lock(&server_->mutex());
        bool found = false;
        for (const SimWindow& w : server_->windows()) found = found || (quint32(w.number) == id && w.onScreen);
        if (!found || pixelSize.isEmpty()) return {};
    }
    // Counts black pictures too, but not requests that failed above.
    ++windowImages_;
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    {
        // Like an X server with nothing compositing: a covered window reads as black.
        const QMutexLocker lock(&mutex_);
        if (unavailable_.contains(id)) {
            image.fill(Qt::black);
            return image;
        }
    }
    image.fill(colourOf(id));
    QPainter p(&image);
    // The title band is a tenth of the height but at least one pixel: 90 gives 9, and 5 gives 1.
    p.fillRect(QRect(0, 0, pixelSize.width(), qMax(1, pixelSize.height() / 10)), colourOf(id).darker(160));
    return image;
}

QImage SimScreenCapture::areaImage(const QRectF& area, QSize pixelSize) const {
    if (areaFails_ || pixelSize.isEmpty() || area.isEmpty()) return {};
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(90, 96, 110));
    QPainter p(&image);
    // Maps desktop coordinates to pixels. For an area at (100, 50) sized 200 by 100 and a 400 by
    // 200 picture, the point (150, 60) lands on (100, 20).
    p.scale(pixelSize.width() / area.width(), pixelSize.height() / area.height());
    p.translate(-area.topLeft());
    const QMutexLocker lock(&server_->mutex());
    const QList<SimWindow>& windows = server_->windows();
    // The list runs front to back, so walking it in reverse leaves the front windows on top.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (it->onScreen) p.fillRect(it->bounds, colourOf(quint32(it->number)));
    return image;
}

}  // namespace wendlow::platform::sim
