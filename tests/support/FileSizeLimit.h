#pragma once

#include <functional>
#include <optional>

namespace wendlow::test {

// Runs `write` in a child process whose files may not grow beyond `limitBytes`. SIGXFSZ is
// ignored there, so a write past the limit fails with EFBIG as it would on a full disk.
// Returns what `write` returned, or none when the child did not exit normally.
std::optional<bool> runWithFileSizeLimit(long long limitBytes, const std::function<bool()>& write);
// Inside `write`: lifts the limit, as when space is freed on a full disk.
void liftFileSizeLimit();
// Runs `write` in a child process that is killed (SIGXFSZ) the moment one of its files would
// grow beyond `limitBytes`, as a kill in the middle of a write. True when it was.
bool killedAtFileSizeLimit(long long limitBytes, const std::function<bool()>& write);

}  // namespace wendlow::test
