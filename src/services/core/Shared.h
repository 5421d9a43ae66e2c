#pragma once

#include "platform/Platform.h"

#include <functional>

namespace wendlow {

// Every shared object registers how to destroy itself, so a test can start the next case
// with fresh objects. The app never resets: its shared objects live to the end.
class SharedRegistry {
public:
    static void add(std::function<void()> reset);
    // Destroys every shared object, newest first.
    static void resetAll();
};

template <class T>
T*& sharedSlot() {
    static T* slot = nullptr;
    return slot;
}

// The one instance of T, created on first use with the current platform. Shared objects
// are created and used on the main thread.
template <class T>
T& sharedInstance() {
    T*& slot = sharedSlot<T>();
    if (!slot) {
        slot = new T(platform::Platform::current());
        SharedRegistry::add([] {
            T*& s = sharedSlot<T>();
            delete s;
            s = nullptr;
        });
    }
    return *slot;
}

// Tests: make `instance` the shared one (ownership passes to the registry).
template <class T>
void installShared(T* instance) {
    T*& slot = sharedSlot<T>();
    if (slot == instance) return;
    const bool registered = slot != nullptr;
    delete slot;
    slot = instance;
    if (!registered)
        SharedRegistry::add([] {
            T*& s = sharedSlot<T>();
            delete s;
            s = nullptr;
        });
}

template <class T>
bool hasSharedInstance() {
    return sharedSlot<T>() != nullptr;
}

}  // namespace wendlow

// Defines T::shared() in T's source file.
#define WENDLOW_DEFINE_SHARED(T) \
    T& T::shared() { return ::wendlow::sharedInstance<T>(); }
