#pragma once

#include <QImage>
#include <QSize>

#include <vector>

namespace wendlow::platform {

// One decoded 4:2:0 video frame as the decoder left it: a luma plane and two chroma samples
// per 2 × 2 pixels, either in two planes (step 1) or interleaved in one (step 2, `v` = `u` + 1
// for NV12).
struct YuvPlanes {
    QSize size;
    const uchar* y = nullptr;
    int yStride = 0;
    const uchar* u = nullptr;
    const uchar* v = nullptr;
    int chromaStride = 0;
    int chromaStep = 1;
    bool bt709 = true;
    bool fullRange = false;
};

// Turns a decoded frame into the picture drawn, in one pass at the size it is drawn: each
// output pixel averages the 2 × 2 luma samples under its centre, so a clip drawn at a third of
// its size costs a ninth of a full conversion and no scaling afterwards. The output buffer is
// reused from frame to frame while nobody else holds it.
class YuvFrameScaler {
public:
    // Writes `planes` at `target` (RGB32) into `image`.
    void convert(const YuvPlanes& planes, QSize target, QImage& image);

private:
    std::vector<int> columns_;  // the left luma column under each output column
    int forSourceWidth_ = -1;
    int forTargetWidth_ = -1;
};

}  // namespace wendlow::platform
