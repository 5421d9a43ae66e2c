#pragma once

#include "platform/MediaPlayer.h"
#include "platform/Scheduler.h"

#include <memory>

namespace wendlow::platform {

// The media backend of this build: FFmpeg's libraries when they were found, else one that plays
// nothing (every clip then behaves as a missing file).
std::unique_ptr<Media> makeSystemMedia(Scheduler* scheduler);

}  // namespace wendlow::platform
