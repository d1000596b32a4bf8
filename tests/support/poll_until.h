// The tests' waits for a condition that other threads or the event loop bring about: Done is
// asked, and between two asks Pause runs (the event loop, or a short sleep), until Done holds
// or TimeoutMs have passed. Answers the check that ended the wait and asks nothing more:
// asked again, a condition on something another thread moves on may already answer
// otherwise, and a wait that succeeded would read as failed.
#pragma once

#include <chrono>
#include <functional>

namespace test_support {

inline bool PollUntil(const std::function<bool()>& Done, int TimeoutMs, const std::function<void()>& Pause) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        if (Done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Pause();
    }
}

}  // namespace test_support
