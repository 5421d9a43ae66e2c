#pragma once

#include "platform/Platform.h"
#include "platform/SystemMedia.h"
#include "platform/sim/SimDesktop.h"

#include <QTemporaryDir>

#include <memory>

namespace wendlow::bench {

// A simulated desktop on the real clock with the system's media backend, the current
// platform while it lives, settings in a folder of its own: what clip playback is timed on.
class RealMediaDesktop {
public:
    RealMediaDesktop() {
        qputenv("XDG_CONFIG_HOME", home_.path().toUtf8());
        desktop_ = std::make_unique<platform::sim::SimDesktop>(platform::sim::SimDesktop::Clock::Real,
                                                               platform::UserFolders::fromEnvironment());
        media_ = platform::makeSystemMedia(desktop_->platform().scheduler);
        desktop_->platform().media = media_.get();
        platform::Platform::setCurrent(&desktop_->platform());
    }
    ~RealMediaDesktop() { platform::Platform::setCurrent(nullptr); }
    RealMediaDesktop(const RealMediaDesktop&) = delete;
    RealMediaDesktop& operator=(const RealMediaDesktop&) = delete;

    platform::Media& media() { return *media_; }

private:
    QTemporaryDir home_;
    std::unique_ptr<platform::sim::SimDesktop> desktop_;
    std::unique_ptr<platform::Media> media_;
};

}  // namespace wendlow::bench
