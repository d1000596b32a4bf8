// How the display relay paces an editor's refreshes: while updates keep coming the refreshes
// take a small share of the process's time, yet they keep coming when the process is mostly
// idle, and the last update is always shown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <thread>

#include "visual/editors/display_relay.h"

namespace {
namespace test_display_relay {

// Spends Seconds of the process's CPU time.
void Burn(double Seconds) {
    const double until = TDisplayRelay::ProcessCpuSeconds() + Seconds;
    while (TDisplayRelay::ProcessCpuSeconds() < until) {
    }
}

// A relay whose refresh costs RefreshCost of CPU time and records the update it showed.
struct TRelayed {
    explicit TRelayed(double RefreshCost)
        : Relay(&Target, [this, RefreshCost] {
              Burn(RefreshCost);
              Shown = Made;
              ++Refreshes;
          }),
          Hook(Relay.Hook()) {}
    void Update() {
        ++Made;
        Hook(nullptr);
    }
    // Turns the event loop until the last update is shown; false if it never is.
    bool Settle() {
        const QDeadlineTimer deadline(10000);
        while (Relay.Pending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return !Relay.Pending() && Shown == Made;
    }
    QObject Target;
    TDisplayRelay Relay;
    TNotifyEvent Hook;
    int Made = 0, Shown = 0, Refreshes = 0;
};

// The relay's pacing over a simulated run: an analysis updates every Step seconds of the
// process's CPU time, the process gets Share of the machine (its wall time runs 1 / Share
// times as fast as its CPU time), each refresh costs Cost seconds of CPU time, and the event
// loop turns after every update, as the relay's timer and posted refreshes would have it.
struct TPacedRun {
    double Step, Share, Cost;
    double Seconds;  // of wall time with updates, then as long without
    int Refreshes = 0, LastShown = 0, Updates = 0;
    double RefreshCpu = 0;  // of the refreshes while the updates came
    double UpdateCpu = 0, LongestGap = 0, ShownAfterEnd = -1;

    void Go() {
        using TClock = TRefreshPacing::TClock;
        const TClock::duration frame = std::chrono::microseconds(16667);
        TRefreshPacing pacing;
        const TClock::time_point start{};
        double wall = 0, cpu = 0, lastRefresh = 0, due = -1;
        int seen = 0;
        bool pending = false, stopped = false;
        const auto at = [&](double t) {
            return start + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(t));
        };
        const auto spend = [&](double Cpu) {
            cpu += Cpu;
            wall += Cpu / Share;
        };
        const auto schedule = [&] {
            const bool updating = Updates != seen;
            seen = Updates;
            const TClock::duration wait = pacing.Wait(at(wall), cpu, frame, updating);
            if (wait > TClock::duration::zero()) {
                due = wall + std::chrono::duration<double>(wait).count();
                return;
            }
            due = -1;
            pending = false;
            LongestGap = std::max(LongestGap, Refreshes ? wall - lastRefresh : 0.0);
            lastRefresh = wall;
            pacing.Begin(at(wall), cpu);
            spend(Cost);
            pacing.End(cpu);
            if (!stopped) RefreshCpu += Cost;
            ++Refreshes;
            LastShown = Updates;
        };
        while (wall < Seconds) {
            ++Updates;
            spend(Step);
            UpdateCpu += Step;
            if (!pending) {
                pending = true;
                schedule();  // the posted refresh, at the loop's next turn
            } else if (due >= 0 && wall >= due) {
                schedule();  // the timer
            }
        }
        const double end = wall;
        stopped = true;
        while (pending && wall < 2 * Seconds) {  // no more updates: only the timer turns the loop
            wall = std::max(wall, due);
            schedule();
        }
        if (!pending) ShownAfterEnd = wall - end;
    }
};

// The pacing's figures hold whatever the load: the run's clocks are simulated. While updates
// keep coming, a refresh waits at least a frame and, while the process has not spent twenty
// times its cost since it began, at most a quarter second (or twenty times its cost); so a
// process that runs all the time spends at most a twentieth of its time refreshing, and one
// that gets little of the machine still refreshes every quarter second. Once the updates
// stop the last one shows within two frames.
TEST(DisplayRelay, RefreshesTakeASmallShareAndStillComeOftenAndTheLastUpdateShows) {
    const double frame = 1 / 60.0;
    struct TCase {
        const char* Name;
        double Step, Share, Cost;
    };
    for (const TCase& c : {TCase{"busy process", 0.0001, 1, 0.003}, TCase{"busy machine", 0.0001, 0.05, 0.003},
                           TCase{"cheap refresh", 0.0001, 1, 0.00001}, TCase{"slow refresh", 0.001, 1, 0.02}}) {
        SCOPED_TRACE(c.Name);
        TPacedRun r{c.Step, c.Share, c.Cost, 10};
        r.Go();
        if (c.Share == 1) {
            EXPECT_LE(r.RefreshCpu, (r.UpdateCpu + r.RefreshCpu) / TRefreshPacing::CostFactor + c.Cost)
                << r.Refreshes << " refreshes over " << r.Updates << " updates";
        }
        const double hold = std::max(0.25, TRefreshPacing::CostFactor * c.Cost);
        EXPECT_LE(r.LongestGap, std::max({frame, hold, c.Cost / c.Share}) + c.Step / c.Share);
        EXPECT_LE(r.Refreshes, r.Seconds / frame + 1);
        EXPECT_GE(r.ShownAfterEnd, 0) << "the last update was never shown";
        EXPECT_LE(r.ShownAfterEnd, 2 * frame + c.Cost / c.Share);
        EXPECT_EQ(r.LastShown, r.Updates);
    }
}

// The relay at work in the event loop: an analysis that keeps the process busy, one turn per
// update, is shown more than once while it runs, and its last update is shown.
TEST(DisplayRelay, WhileUpdatesKeepComingTheDisplayMovesAndShowsTheLastOne) {
    TRelayed r(0.003);
    const double cpuStart = TDisplayRelay::ProcessCpuSeconds();
    while (TDisplayRelay::ProcessCpuSeconds() - cpuStart < 0.3) {
        r.Update();
        Burn(0.0001);
        QCoreApplication::processEvents();
    }
    EXPECT_GE(r.Refreshes, 2) << "the display stood still while the updates came";
    ASSERT_TRUE(r.Settle()) << "the last update was never shown";
}

// Updates that cost next to nothing, ten milliseconds apart: the share of CPU time would
// hold the refresh back for many seconds; it comes a few times a second all the same.
TEST(DisplayRelay, AnIdleProcessStillRefreshesSeveralTimesASecond) {
    TRelayed r(0.0125);
    const QDeadlineTimer deadline(10000);
    while (r.Refreshes < 3 && !deadline.hasExpired()) {
        r.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QCoreApplication::processEvents();
    }
    EXPECT_GE(r.Refreshes, 3);
    ASSERT_TRUE(r.Settle()) << "the last update was never shown";
}

// Updates that come one at a time are each shown.
TEST(DisplayRelay, UpdatesThatComeAloneAreEachShown) {
    TRelayed r(0.001);
    for (int i = 0; i < 3; ++i) {
        r.Update();
        ASSERT_TRUE(r.Settle()) << "update " << i;
    }
    EXPECT_EQ(r.Refreshes, 3);
}

}  // namespace test_display_relay
}  // namespace
