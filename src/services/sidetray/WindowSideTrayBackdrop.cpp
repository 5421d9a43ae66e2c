// The tray's backdrop: the blurred screen picture and the holes the placed windows show
// through.

#include "platform/WindowListEntry.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/sidetray/WindowSideTrayRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wendlow {

// Works out the holes afresh and compares their signature with the last one, so calls that change
// nothing cause neither a redraw nor a signal. The window list is read only when some window is to
// show through.
void WindowSideTray::updateBackdropHoles() {
    if (!active_ || !backdropShown_) return;
    QList<platform::WindowListEntry> windows;
    if (!sharpWindowIDs_.isEmpty() && platform_.windowServer) {
        const auto list = platform::WindowListEntry::parse(platform_.windowServer->copyWindowList(
            platform::WindowListOptions::OnScreenOnly | platform::WindowListOptions::ExcludeDesktopElements));
        if (list) windows = *list;
    }
    // The owning process of each such window, as recorded at capture; ids without a record are
    // left out.
    QHash<quint32, qint64> pids;
    for (quint32 id : sharpWindowIDs_)
        if (const auto it = records_.constFind(id); it != records_.cend()) pids.insert(id, it->pid);
    const QList<QRect> holes = WindowSideTrayRules::backdropHoles(windows, sharpWindowIDs_, pids, backdropFrame_);
    const QString signature = WindowSideTrayRules::holeSignature(holes);
    if (signature == backdropMaskSignature_) return;
    backdropMaskSignature_ = signature;
    backdropHoles_ = holes;
    ++backdropRedraws_;
    if (surfaces_) surfaces_->setBackdropHoles(holes);
    emit backdropHolesChanged();
}

namespace {

// Normalised Gaussian weights in 1/65536 for a standard deviation of `sigma`, 3 sigma each side.
std::vector<int> gaussianKernel(double sigma) {
    // Three sigma each way: a sigma of 2 gives 6 on each side and 13 weights. The minimum of 1
    // keeps at least three weights for a tiny sigma.
    const int half = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<double> w(size_t(2 * half + 1));
    double sum = 0;
    for (int i = -half; i <= half; ++i) sum += w[size_t(i + half)] = std::exp(-(i * i) / (2 * sigma * sigma));
    std::vector<int> k(w.size());
    int total = 0;
    for (size_t i = 0; i < w.size(); ++i) total += k[i] = int(std::lround(w[i] / sum * 65536));
    // Rounding can leave the total slightly off 65536, and the centre weight takes the difference.
    // A plain area therefore keeps its exact value: 255 × 65536, rounded and shifted by 16, is 255
    // again.
    k[size_t(half)] += 65536 - total;  // the weights add up exactly
    return k;
}

}  // namespace

// Blurs along rows and then along columns, which for a Gaussian equals the full two-dimensional
// blur at far less cost. With 18 pixels on each side that is 2 × 37 = 74 weighted reads per pixel
// instead of 37 × 37 = 1369.
QImage WindowSideTray::blurredBackdropImage(const QImage& picture, double scale) {
    if (picture.isNull()) return {};
    const double sigma = WindowSideTrayRules::blurRadius(scale);
    // Premultiplied colour makes each pixel count in proportion to its opacity, so transparent
    // pixels do not bleed their colour into the result.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Has to come before the kernel is built, which divides by sigma squared.
    if (sigma <= 0) return source;
    const int width = source.width(), height = source.height();
    const std::vector<int> kernel = gaussianKernel(sigma);
    const int half = int(kernel.size() / 2);

    // Horizontal pass, edges clamped: each row is padded with copies of its end pixels.
    QImage across(width, height, QImage::Format_ARGB32_Premultiplied);
    std::vector<quint32> padded(size_t(width + 2 * half));
    // Four running sums per column for the vertical pass, allocated once and reused for each row.
    std::vector<int> acc(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const quint32*>(source.constScanLine(y));
        // For a width of 4 and a half of 2 the columns read are 0, 0, 0, 1, 2, 3, 3, 3, so the
        // inner loop needs no bounds checks.
        for (int x = 0; x < width + 2 * half; ++x) padded[size_t(x)] = row[std::clamp(x - half, 0, width - 1)];
        auto* out = reinterpret_cast<quint32*>(across.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            // Because of the padding, entry x is source column x - half, which puts the kernel's
            // centre on column x.
            const quint32* p = padded.data() + x;
            for (int k = 0; k < int(kernel.size()); ++k) {
                const quint32 v = p[k];
                const int w = kernel[size_t(k)];
                a += int(v >> 24) * w;
                r += int((v >> 16) & 0xff) * w;
                g += int((v >> 8) & 0xff) * w;
                b += int(v & 0xff) * w;
            }
            // Adding 32768, half of 65536, before the shift rounds to the nearest value instead of
            // down.
            out[x] = (quint32((a + 32768) >> 16) << 24) | (quint32((r + 32768) >> 16) << 16) |
                     (quint32((g + 32768) >> 16) << 8) | quint32((b + 32768) >> 16);
        }
    }

    // Vertical pass, row by row so memory is read in order; rows beyond the edges repeat the
    // edge rows. The result keeps the picture's own extent.
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        // Without this the previous row's sums would carry over into this one.
        std::fill(acc.begin(), acc.end(), 0);
        for (int k = 0; k < int(kernel.size()); ++k) {
            const auto* row = reinterpret_cast<const quint32*>(across.constScanLine(std::clamp(y + k - half, 0, height - 1)));
            const int w = kernel[size_t(k)];
            int* a = acc.data();
            for (int x = 0; x < width; ++x, a += 4) {
                const quint32 v = row[x];
                a[0] += int(v >> 24) * w;
                a[1] += int((v >> 16) & 0xff) * w;
                a[2] += int((v >> 8) & 0xff) * w;
                a[3] += int(v & 0xff) * w;
            }
        }
        auto* out = reinterpret_cast<quint32*>(result.scanLine(y));
        const int* a = acc.data();
        for (int x = 0; x < width; ++x, a += 4)
            out[x] = (quint32((a[0] + 32768) >> 16) << 24) | (quint32((a[1] + 32768) >> 16) << 16) |
                     (quint32((a[2] + 32768) >> 16) << 8) | quint32((a[3] + 32768) >> 16);
    }
    return result;
}

}  // namespace wendlow
