#pragma once

#include "platform/RecordStore.h"

#include <functional>

namespace wendlow::platform {

// Runs writes in one transaction of a record store, or inside the one already open through
// this object, so that a write made of others stays one transaction: all of them are stored
// or, when one fails, none, and `failed` runs then (to forget what was believed stored).
class RecordTransactions {
public:
    RecordTransactions(RecordStore& store, std::function<void()> failed) : store_(store), failed_(std::move(failed)) {}

    bool run(const std::function<bool()>& writes);

private:
    RecordStore& store_;
    std::function<void()> failed_;
    int depth_ = 0;
};

}  // namespace wendlow::platform
