// The pass clocks of the sound-card components' timing tests: clocks that move by fixed
// steps, and the times the tick check leaves of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "apps/tallowin/audio/buffer_thread.h"

namespace core_audio_test {

// Pass clocks whose counter moves CounterStepMs and whose ticks move TickStepMs at every
// reading: every pass then takes CounterStepMs by the counter while TickStepMs ticks pass.
inline TPassClock SteppingClock(int64_t CounterStepMs, int64_t TickStepMs) {
    auto counter = std::make_shared<std::atomic<int64_t>>(0);
    auto ticks = std::make_shared<std::atomic<int64_t>>(0);
    return {[counter, CounterStepMs] { return double(counter->fetch_add(CounterStepMs) + CounterStepMs); },
            [ticks, TickStepMs] { return ticks->fetch_add(TickStepMs) + TickStepMs; }};
}

// The pass times the tick check leaves: a pass of Counter ms by the counter while Ticks
// ticks passed reads Expected.
struct TTickCase {
    int64_t Counter, Ticks;
    double Expected;
};
inline const std::vector<TTickCase> kTickCases = {
    {150, 0, 0},   // no tick passed: above 100 ms reads 0
    {80, 0, 80},   // ... not above it stands
    {60, 10, 10},  // five times the ticks are less: the ticks
    {40, 10, 40},  // ... not less: it stands
};

}  // namespace core_audio_test
