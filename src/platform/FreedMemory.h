#pragma once

#include <cstddef>

namespace wendlow::platform {

// Hands memory the process has freed back to the system where the allocator keeps it (glibc
// keeps freed pages of its arenas): called after a large window is let go, so the app at rest
// is as small as one that never showed it.
void returnFreedMemory();

// Has every thread allocate from the one heap the main thread uses. The app's threads allocate
// little; with a heap of their own each (glibc's default), each kept free pages of its own
// resident, about 1 MB at rest in all. Called before any thread starts.
void allocateFromOneHeap();

// Lets go of the load-time relocation tables of the program and of every library loaded so
// far: the loader reads each once, when it loads the object, and nothing reads it again (its
// pages stay in the file cache). About 2.5 MB of the app's resident memory once Qt's
// platform plugin is in. Returns the bytes let go; tables that do not lie in a read-only part of their
// object are kept.
std::size_t returnLoadTimeTables();

}  // namespace wendlow::platform
