#pragma once

namespace wendlow::platform {

// Hands memory the process has freed back to the system where the allocator keeps it (glibc
// keeps freed pages of its arenas): called after a large window is let go, so the app at rest
// is as small as one that never showed it.
void returnFreedMemory();

}  // namespace wendlow::platform
