// The clocks the sound-card components time their passes with: a high-resolution counter
// in milliseconds and a millisecond tick count. A pass time is checked against the ticks
// that passed meanwhile, so that an odd reading of the counter does not stand as a load
// figure: with no tick passed a time above 100 ms reads 0, and a time above five times
// the ticks that passed reads those ticks.
#pragma once

#include <cstdint>
#include <functional>

struct TPassClock {
    std::function<double()> CounterMs;
    std::function<int64_t()> TickMs;
    // The steady clock, read in full for the counter and in whole milliseconds for the ticks.
    static TPassClock System();
};

// Ms checked against Ticks, the ticks that passed while it was measured (see above).
double TickCheckedTime(double Ms, int64_t Ticks);
