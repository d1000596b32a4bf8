/*
 * Reads the steady clock at two resolutions and corrects a measured time by the whole ticks
 * counted beside it.
 */
#include "apps/tallowin/audio/pass_clock.h"

#include <chrono>

TPassClock TPassClock::System() {
    using clock = std::chrono::steady_clock;
    return {[] { return std::chrono::duration<double, std::milli>(clock::now().time_since_epoch()).count(); },
            [] {
                return static_cast<int64_t>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(clock::now().time_since_epoch()).count());
            }};
}

double TickCheckedTime(double Ms, int64_t Ticks) {
    if (Ticks == 0) return Ms > 100 ? 0.0 : Ms;
    // With 20 ticks the limit is 100: Ms 120 becomes 20, while Ms 100 stays.
    if (5.0 * static_cast<double>(Ticks) < Ms) return static_cast<double>(Ticks);
    return Ms;
}
