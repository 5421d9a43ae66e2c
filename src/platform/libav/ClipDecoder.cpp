#include "platform/libav/ClipDecoder.h"

#include "platform/AppModules.h"

#include <dlfcn.h>

namespace wendlow::platform::libav {

namespace {

// A decoder of the module together with its use of the module: the decoder (whose code is the
// module's) goes first, then the use, so the module closes once no decoder is left and FFmpeg's
// libraries leave the process. The frames a decoder hands out own their pixels through the C
// library's free(), never through the module's code, so they may outlive it.
class HeldClipDecoder final : public ClipDecoder {
public:
    HeldClipDecoder(std::unique_ptr<ModuleUse> use, ClipDecoder* decoder) : use_(std::move(use)), decoder_(decoder) {}
    ~HeldClipDecoder() override { decoder_.reset(); }

    bool open(const QString& path) override { return decoder_->open(path); }
    QSize size() const override { return decoder_->size(); }
    double duration() const override { return decoder_->duration(); }
    bool next() override { return decoder_->next(); }
    void setPassesOverUnreferenced(bool pass) override { decoder_->setPassesOverUnreferenced(pass); }
    double time() const override { return decoder_->time(); }
    bool seek(double seconds) override { return decoder_->seek(seconds); }
    QImage image(QSize size) override { return decoder_->image(size); }

private:
    std::unique_ptr<ModuleUse> use_;  // declared first: destroyed last
    std::unique_ptr<ClipDecoder> decoder_;
};

}  // namespace

std::unique_ptr<ClipDecoder> ClipDecoder::load() {
    using CreateClipDecoder = ClipDecoder* (*)();
    std::unique_ptr<ModuleUse> use =
        AppModules::hold(QStringLiteral("libwendlow_clip_decoder.so"), "wendlow_create_clip_decoder", "clips cannot be played");
    if (!use) return nullptr;
    // pixman (pulled in by FFmpeg's SVG support) keeps a cache per thread that only it can
    // free; unloaded with the module, each decoding thread's cache would be lost. It stays.
    static const bool pixmanKept [[maybe_unused]] =
        dlopen("libpixman-1.so.0", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    ClipDecoder* decoder = reinterpret_cast<CreateClipDecoder>(use->entry())();
    if (!decoder) return nullptr;
    return std::make_unique<HeldClipDecoder>(std::move(use), decoder);
}

}  // namespace wendlow::platform::libav
