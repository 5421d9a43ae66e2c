#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace wendlow::test {

// A busy loop on every core for as long as it lives, as the other programs of a loaded
// machine would make it: every process the test drives waits for the processor, so each step
// lands late.
class CpuHog {
public:
    CpuHog() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~CpuHog() {
        stop_ = true;
        for (std::thread& t : threads_) t.join();
    }
    CpuHog(const CpuHog&) = delete;
    CpuHog& operator=(const CpuHog&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace wendlow::test
