// How the display relay paces an editor's refreshes: while updates keep coming the refreshes
// take a small share of the process's time, yet they keep coming when the process is mostly
// idle, and the last update is always shown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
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

// An analysis that keeps the process busy, one event-loop turn per update: the refreshes
// come at most once per twenty times their CPU cost, or once per quarter second of the
// run's length on a machine so busy that the process gets little of its time.
TEST(DisplayRelay, WhileUpdatesKeepComingRefreshesTakeASmallShareOfTheTime) {
    const double cost = 0.003, run = 0.3;
    TRelayed r(cost);
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = TDisplayRelay::ProcessCpuSeconds();
    while (TDisplayRelay::ProcessCpuSeconds() - cpuStart < run) {
        r.Update();
        Burn(0.0001);
        QCoreApplication::processEvents();
    }
    const double cpu = TDisplayRelay::ProcessCpuSeconds() - cpuStart,
                 wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    EXPECT_GE(r.Refreshes, 2) << "the display stood still while the updates came";
    EXPECT_LE(r.Refreshes, 1 + cpu / (20 * cost) + wall / 0.25) << "over " << r.Made << " updates";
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
