#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace wendlow::platform {

// Reads the desktop's font configuration and fills Qt's font list on a thread of its own while
// the start goes on, so the first text drawn (the tray icon's number) does not wait for them:
// fontconfig's configuration and caches first, Qt's list and the application's font once the
// application object exists. Whoever needs fonts before it is done waits for Qt's font lock,
// not for a second reading. Made at most once, in the app's main(), before the application
// object.
class FontPreloader {
public:
    FontPreloader();
    ~FontPreloader();
    FontPreloader(const FontPreloader&) = delete;
    FontPreloader& operator=(const FontPreloader&) = delete;

    // The application object exists: Qt's part may begin.
    void applicationReady();
    // Waits for the thread to end, which must be before the application object goes; without
    // applicationReady() Qt's part is left out. The destructor does the same.
    void finish();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    enum class Step { waiting, ready, cancelled } step_ = Step::waiting;
    std::thread thread_;
};

}  // namespace wendlow::platform
