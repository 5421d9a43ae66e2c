#pragma once

#include <thread>

namespace wendlow::platform {

// Reads the desktop's font configuration and fills Qt's font list on a thread of its own while
// the start goes on, so the first text drawn (the tray icon's number) does not wait for them:
// fontconfig's configuration and caches, Qt's list and the application's font. Whoever needs
// fonts before it is done waits for Qt's font lock, not for a second reading. Made at most
// once, in the app's main(), once the application object exists.
class FontPreloader {
public:
    FontPreloader();
    // Waits for the thread, which must end before the application object goes.
    ~FontPreloader();
    FontPreloader(const FontPreloader&) = delete;
    FontPreloader& operator=(const FontPreloader&) = delete;

private:
    void run();

    std::thread thread_;
};

}  // namespace wendlow::platform
