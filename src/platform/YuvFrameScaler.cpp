#include "platform/YuvFrameScaler.h"

#include <algorithm>

namespace wendlow::platform {

namespace {

// Fixed-point (× 1024) YCbCr to RGB factors.
struct YuvMatrix {
    int yScale, yOffset, rv, gu, gv, bu;
};

YuvMatrix yuvMatrix(bool bt709, bool fullRange) {
    if (fullRange) return bt709 ? YuvMatrix{1024, 0, 1613, 192, 479, 1900} : YuvMatrix{1024, 0, 1436, 352, 731, 1815};
    return bt709 ? YuvMatrix{1192, 16, 1836, 218, 546, 2163} : YuvMatrix{1192, 16, 1634, 401, 833, 2066};
}

inline uchar clampByte(int v) { return uchar(std::clamp(v, 0, 255)); }

// The first of the two source samples nearest the centre of output pixel `i` (of `target`
// across `source`): at the same size, the pixel itself.
int sampleUnder(int i, int source, int target) {
    const long long twice = (2LL * i + 1) * source - target;
    return std::clamp(int(twice / (2LL * target)), 0, source - 1);
}

}  // namespace

void YuvFrameScaler::convert(const YuvPlanes& planes, QSize target, QImage& image) {
    const int sw = planes.size.width();
    const int sh = planes.size.height();
    const int tw = target.width();
    const int th = target.height();
    if (sw < 2 || sh < 2 || tw <= 0 || th <= 0 || !planes.y || !planes.u || !planes.v) {
        image = QImage();
        return;
    }
    if (image.size() != target || image.format() != QImage::Format_RGB32 || !image.isDetached())
        image = QImage(target, QImage::Format_RGB32);
    if (forSourceWidth_ != sw || forTargetWidth_ != tw) {
        columns_.resize(size_t(tw));
        for (int x = 0; x < tw; ++x)
            columns_[size_t(x)] = sampleUnder(x, sw, tw);
        forSourceWidth_ = sw;
        forTargetWidth_ = tw;
    }
    const YuvMatrix m = yuvMatrix(planes.bt709, planes.fullRange);
    // Downscaled, each output pixel averages the 2 × 2 samples under its centre; at the clip's
    // own size (or larger) a pixel is its own sample.
    const bool average = tw < sw && th < sh;
    for (int ty = 0; ty < th; ++ty) {
        const int sy = sampleUnder(ty, sh, th);
        const uchar* row0 = planes.y + qsizetype(sy) * planes.yStride;
        const uchar* row1 = average && sy + 1 < sh ? row0 + planes.yStride : row0;
        const qsizetype chromaRow = qsizetype(sy / 2) * planes.chromaStride;
        const uchar* uRow = planes.u + chromaRow;
        const uchar* vRow = planes.v + chromaRow;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(ty));
        for (int tx = 0; tx < tw; ++tx) {
            const int sx = columns_[size_t(tx)];
            const int sx1 = sx + 1 < sw ? sx + 1 : sx;
            const int luma = average ? (row0[sx] + row0[sx1] + row1[sx] + row1[sx1] + 2) >> 2 : row0[sx];
            const int c = (sx / 2) * planes.chromaStep;
            const int u = uRow[c] - 128;
            const int v = vRow[c] - 128;
            const int yy = (luma - m.yOffset) * m.yScale;
            out[tx] = qRgb(clampByte((yy + m.rv * v + 512) >> 10), clampByte((yy - m.gu * u - m.gv * v + 512) >> 10),
                           clampByte((yy + m.bu * u + 512) >> 10));
        }
    }
}

}  // namespace wendlow::platform
