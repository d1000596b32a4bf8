// How often the display timer's work may run on the thread that also takes the capture's
// blocks. The timer posts its ticks on a fixed clock whether or not the thread keeps up;
// when the work of a tick takes longer than its period allows (a long zoom history, a slow
// machine) or the thread was busy elsewhere, the waiting ticks arrive back to back, and
// working through each of them would hold back everything queued behind them, the
// capture's blocks included, until the capture drops samples. A tick is therefore due only
// when, since the last tick that worked finished, at least half a period has passed and at
// least as long as that work took: the timer's work keeps to about half the thread, the
// other ticks return at once, and the display shows the newest samples less often.
#pragma once

#include <algorithm>
#include <chrono>

class TTickThrottle {
public:
    using TClock = std::chrono::steady_clock;

    // Whether a tick arriving at Now, with ticks IntervalMs apart, is to do its work.
    bool Due(TClock::time_point Now, double IntervalMs) const {
        if (!FWorked) return true;
        const double since = std::chrono::duration<double, std::milli>(Now - FLastEnd).count();
        return since >= std::max(IntervalMs / 2, FLastWorkMs);
    }
    // A due tick worked from Start to End.
    void Worked(TClock::time_point Start, TClock::time_point End) {
        FLastEnd = End;
        FLastWorkMs = std::chrono::duration<double, std::milli>(End - Start).count();
        FWorked = true;
    }

private:
    TClock::time_point FLastEnd{};
    double FLastWorkMs = 0;
    bool FWorked = false;
};
