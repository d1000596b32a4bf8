/*
 * Keeps one atomic 32-bit seed, which both forms of Random advance through NextSeed and then scale
 * to their range.
 */
#include "platform/random.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<uint32_t> Seed{0};

}  // namespace

uint32_t RandSeed() { return Seed.load(std::memory_order_relaxed); }

void SetRandSeed(uint32_t Value) { Seed.store(Value, std::memory_order_relaxed); }

void Randomize() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // Folds the high half of the tick count into the low half, so both affect the seed.
    SetRandSeed(static_cast<uint32_t>(uint64_t(ticks) ^ (uint64_t(ticks) >> 32)));
}

namespace {

// Advances the seed one step and answers the new seed.
uint32_t NextSeed() {
    uint32_t old = Seed.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        // A failed exchange loads the current seed into old, so the step is computed again from
        // it.
        next = old * 134775813u + 1u;
    } while (!Seed.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return next;
}

}  // namespace

int32_t Random(int32_t Range) {
    const uint32_t next = NextSeed();
    if (Range <= 0) return 0;
    // With Range 10, a seed of 2147483648 gives 5.
    return static_cast<int32_t>((uint64_t(next) * uint32_t(Range)) >> 32);
}

double Random() { return double(NextSeed()) * (1.0 / 4294967296.0); }
