#pragma once

#include "platform/libav/ClipDecoder.h"

namespace wendlow::platform::libav {

// The decoder over FFmpeg's libraries. It is built into the module that ClipDecoder::load
// opens, the only part of the app that links them.
class LibavClipDecoder final : public ClipDecoder {
public:
    LibavClipDecoder();
    ~LibavClipDecoder() override;

    bool open(const QString& path) override;
    QSize size() const override;
    double duration() const override;
    bool next() override;
    void setPassesOverUnreferenced(bool pass) override;
    double time() const override;
    bool seek(double seconds) override;
    QImage image(QSize size) override;

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace wendlow::platform::libav
