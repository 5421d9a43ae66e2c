#include "platform/libav/ClipDecoder.h"

#include <QtGlobal>

#include <dlfcn.h>

namespace wendlow::platform::libav {

namespace {

using CreateClipDecoder = ClipDecoder* (*)();

// Found through the program's run path (the build's lib/ folder, or lib/wendlow beside an
// installed app). Opened once, by whichever thread asks first, and never closed: decoders and
// the pictures they made may outlive any caller.
CreateClipDecoder clipDecoderModule() {
    static const CreateClipDecoder create = []() -> CreateClipDecoder {
        void* module = dlopen("libwendlow_clip_decoder.so", RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            qWarning("clips cannot be played: %s", dlerror());
            return nullptr;
        }
        return reinterpret_cast<CreateClipDecoder>(dlsym(module, "wendlow_create_clip_decoder"));
    }();
    return create;
}

}  // namespace

std::unique_ptr<ClipDecoder> ClipDecoder::load() {
    const CreateClipDecoder create = clipDecoderModule();
    return create ? std::unique_ptr<ClipDecoder>(create()) : nullptr;
}

}  // namespace wendlow::platform::libav
