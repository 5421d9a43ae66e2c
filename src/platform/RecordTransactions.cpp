#include "platform/RecordTransactions.h"

namespace wendlow::platform {

bool RecordTransactions::run(const std::function<bool()>& writes) {
    if (depth_ > 0) return writes();
    if (!store_.beginTransaction()) {
        failed_();
        return false;
    }
    ++depth_;
    const bool written = writes();
    --depth_;
    if (written && store_.commitTransaction()) return true;
    // A failed commit has put back what was there already.
    if (!written) store_.rollbackTransaction();
    failed_();
    return false;
}

}  // namespace wendlow::platform
