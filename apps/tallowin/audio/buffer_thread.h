// The sound-card components' buffer thread: runs the owner's passes one after the other
// while processing is on, each pass waiting for the device itself (at most 20 ms), and
// turns whatever a pass raises into a report to the owner.
//
// Switching processing off returns only once the thread has acknowledged that no pass
// runs and none will start, so that the owner may release the stream at once: at most one
// pass's wait. The thread claims a pool group of its own for the numeric objects it takes
// (the passes allocate nothing once started; the messages they post to the owning thread
// take no allocation either) and, where the system permits, runs with
// real-time priority while processing (the higher one for the low-latency case); it
// returns to normal scheduling when processing goes off.
//
// The passes are timed with a high-resolution counter in milliseconds and a millisecond
// tick count (TPassClock). A pass time is checked against the ticks that passed meanwhile,
// so that an odd reading of the counter does not stand as a load figure: with no tick
// passed a time above 100 ms reads 0, and a time above five times the ticks that passed
// reads those ticks.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct TPassClock {
    std::function<double()> CounterMs;
    std::function<int64_t()> TickMs;
    // The steady clock, read in full for the counter and in whole milliseconds for the ticks.
    static TPassClock System();
};

// The report of a pass that raised neither an Exception nor a std::exception.
inline constexpr const char* kUnknownPassFailure = "BufferThread: the pass raised an exception of an unknown kind.";

// Ms checked against Ticks, the ticks that passed while it was measured (see above).
double TickCheckedTime(double Ms, int64_t Ticks);

class TBufferThread {
public:
    using TPass = std::function<void()>;
    // Called on the buffer thread after a pass raised; processing is already off.
    using TFailure = std::function<void(const std::string& Message)>;

    TBufferThread(TPass Pass, TFailure Failure);
    // Terminates and joins (waiting for a running pass to end).
    ~TBufferThread();
    TBufferThread(const TBufferThread&) = delete;
    TBufferThread& operator=(const TBufferThread&) = delete;

    // On: passes start; HighPriority picks the higher real-time priority.
    void Start(bool HighPriority);
    // Off: returns once no pass runs. Safe to call from the buffer thread's own failure
    // report (it then does not wait for itself).
    void Stop();
    bool Processing() const;
    // Whether the last switch-on got real-time scheduling (false where not permitted).
    bool RealTime() const;

private:
    void Loop();
    void Schedule(bool RealTime, bool High);

    TPass FPass;
    TFailure FFailure;
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    bool FDoProcessing = false;
    bool FInPass = false;
    bool FTerminated = false;
    bool FHighPriority = false;
    bool FRealTime = false;
    std::thread FThread;
};
