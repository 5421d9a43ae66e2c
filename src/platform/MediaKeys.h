#pragma once

namespace wendlow::platform {

// The media keys, by the key codes the stored automations use.
enum class MediaKey { playPause = 16, next = 17, previous = 18 };

// Presses media keys as if on the keyboard, so whichever player listens for them reacts.
class MediaKeys {
public:
    virtual ~MediaKeys() = default;
    // Presses and releases the key. False when the key cannot be sent here (nothing is sent).
    virtual bool press(MediaKey key) = 0;
};

}  // namespace wendlow::platform
