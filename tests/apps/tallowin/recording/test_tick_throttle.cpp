// The display timer's throttle: a tick works when half a period and the length of the last
// work have passed since that work ended; ticks that queued up behind it return at once.
#include <gtest/gtest.h>

#include "apps/tallowin/recording/tick_throttle.h"

namespace {
namespace test_tick_throttle {

using TClock = TTickThrottle::TClock;

TClock::time_point At(double Ms) {
    const std::chrono::duration<double, std::milli> since(Ms);
    return TClock::time_point(std::chrono::duration_cast<TClock::duration>(since));
}

TEST(TickThrottle, TicksWorkAfterHalfAPeriodAndAsLongAsTheLastWorkTook) {
    struct TCase {
        const char* Name;
        double WorkStart, WorkEnd;  // the last work, ms
        double Tick;                // the next tick's arrival, ms
        bool Due;
    };
    // Ticks 100 ms apart.
    const TCase cases[] = {
        {"a quick tick leaves the next one due", 0, 5, 100, true},
        {"a tick queued behind quick work waits half a period", 0, 5, 40, false},
        {"half a period after quick work", 0, 5, 55, true},
        {"slow work: a tick queued right behind it returns", 0, 300, 300, false},
        {"slow work: half a period is not enough", 0, 300, 360, false},
        {"slow work: as long again as it took", 0, 300, 600, true},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TTickThrottle throttle;
        EXPECT_TRUE(throttle.Due(At(k.WorkStart), 100));
        throttle.Worked(At(k.WorkStart), At(k.WorkEnd));
        EXPECT_EQ(throttle.Due(At(k.Tick), 100), k.Due);
    }
}

TEST(TickThrottle, ABacklogOfTicksWorksOnlyAboutHalfTheTime) {
    // Each tick's work takes 150 ms while ticks are posted every 100 ms: without the
    // throttle the thread would never be free again. Worked through as they come, the
    // due ticks take about half of the time.
    TTickThrottle throttle;
    double now = 0, busy = 0;
    for (int tick = 0; tick < 200; ++tick) {
        now = std::max(now, tick * 100.0);
        if (!throttle.Due(At(now), 100)) continue;
        throttle.Worked(At(now), At(now + 150));
        now += 150;
        busy += 150;
    }
    EXPECT_LE(busy / now, 0.55);
    EXPECT_GE(busy / now, 0.3);
}

}  // namespace test_tick_throttle
}  // namespace
