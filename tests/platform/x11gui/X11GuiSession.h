#pragma once

#include "TestXSession.h"

namespace wendlow::test {

// The session the whole program's Qt draws on; null when Xvfb or openbox are missing (or
// while the tests are only being listed).
TestXSession* guiSession();

}  // namespace wendlow::test
