// Carries a component's display event to its editor form on the GUI thread, at most at the
// rate the screen shows frames. The event fires inside the component's update, on whichever
// thread runs it (a worker may pull an analyser whose editor is open), while the form's
// controls may only be touched on the GUI thread; and a live analysis may update far more
// often than a screen can show, so refreshing the form on every update would cost more
// than the analysis itself.
//
// An update marks the form's display out of date and posts one refresh to the form's
// thread; further updates post nothing until that refresh has run. A refresh runs no sooner
// than one frame (of the screen the form shows on) after the one before. While updates
// keep coming it also waits until the process has spent twenty times the CPU time of the
// last refresh (with the painting that followed it, which the form reports) since that one
// began: the refreshes take at most a twentieth of the process's time, however slow or
// busy the machine and however much changed. That wait ends after a quarter of a second
// (or twenty times the refresh's length, when that is longer), so a display that follows a
// running analysis still moves when the process is mostly idle. Once the updates stop for
// a frame the refresh runs, so the form shows the latest state.
#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/persistent.h"

class QTimer;

// The relay's rule of when a refresh may run, apart from clocks and timers: the times are
// handed in.
class TRefreshPacing {
public:
    using TClock = std::chrono::steady_clock;

    // How long a refresh asked for at Now (the process's CPU time Cpu seconds) waits before
    // it runs; nothing or less: it runs now. Frame: the screen's frame; Updating: updates
    // came since the last time this was asked.
    TClock::duration Wait(TClock::time_point Now, double Cpu, TClock::duration Frame, bool Updating) const;
    // A refresh begins at Now, the process's CPU time being Cpu; it ends at CpuAfter.
    void Begin(TClock::time_point Now, double Cpu);
    void End(double CpuAfter);
    // The CPU time of the painting that followed the last refresh, counted with it once.
    void AddPaintingTime(double CpuSeconds);
    // The least time between two refreshes in place of the frame and the share of CPU time;
    // negative: those.
    std::chrono::microseconds MinimumInterval{-1};

    // While updates keep coming, a refresh waits until the process has spent this many times
    // the CPU time of the last one since it began ...
    static constexpr double CostFactor = 20;
    // ... but no longer than this (or CostFactor times the refresh's length) after it began.
    static constexpr std::chrono::milliseconds LongestHold{250};

private:
    bool FRefreshed = false;
    TClock::time_point FLastRefresh;
    double FLastRefreshCpu = 0;  // the process's CPU time when the last refresh began
    double FLastCost = 0;        // the CPU time of the last refresh and its painting
    bool FAwaitingPainting = false;
};

class TDisplayRelay {
public:
    // Refresh runs on Target's thread; Target must outlive the relay or Detach it first.
    // The relay is made on Target's thread.
    TDisplayRelay(QObject* Target, std::function<void()> Refresh);
    ~TDisplayRelay();
    TDisplayRelay(const TDisplayRelay&) = delete;
    TDisplayRelay& operator=(const TDisplayRelay&) = delete;

    // The handler to install as the component's display event; it holds only the shared
    // state, so it may outlive the relay and then does nothing.
    TNotifyEvent Hook() const;
    // From here on the hook posts nothing; refreshes already posted are dropped.
    void Detach();

    // On Target's thread: True from an update until the refresh it asked for has run.
    bool Pending() const;
    // On Target's thread: the least time between two refreshes, in place of the frame and
    // the share of CPU time above; negative: those.
    void SetMinimumInterval(std::chrono::microseconds Value);
    // On Target's thread: the process's CPU time the painting after the last refresh took,
    // counted with the refresh; further paintings before the next refresh are not the
    // refresh's.
    void AddPaintingTime(double CpuSeconds);
    // The process's CPU time so far, in seconds.
    static double ProcessCpuSeconds();

private:
    using TClock = std::chrono::steady_clock;
    struct TState {
        std::mutex Lock;
        QObject* Target = nullptr;  // null once detached
        std::function<void()> Refresh;
        bool Pending = false;
        uint64_t Generation = 0;  // a refresh posted before a detach finds it changed
        std::atomic<uint64_t> Updates{0};  // how often the hook has fired
        // Used on Target's thread only.
        QTimer* Timer = nullptr;
        uint64_t UpdatesSeen = 0;  // Updates when the refresh's time was last looked at
        TRefreshPacing Pacing;
    };
    static void Post(const std::shared_ptr<TState>& State);
    static void Schedule(const std::shared_ptr<TState>& State);
    static void Run(const std::shared_ptr<TState>& State);
    static TClock::duration Frame(const TState& State);
    std::shared_ptr<TState> FState;
    std::unique_ptr<QTimer> FTimer;
};
