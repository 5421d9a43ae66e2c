#include "platform/libav/ClipDecoder.h"

#include "platform/AppModules.h"

namespace wendlow::platform::libav {

std::unique_ptr<ClipDecoder> ClipDecoder::load() {
    using CreateClipDecoder = ClipDecoder* (*)();
    const auto create = reinterpret_cast<CreateClipDecoder>(AppModules::entryPoint(
        QStringLiteral("libwendlow_clip_decoder.so"), "wendlow_create_clip_decoder", "clips cannot be played"));
    return create ? std::unique_ptr<ClipDecoder>(create()) : nullptr;
}

}  // namespace wendlow::platform::libav
