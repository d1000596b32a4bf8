/*
 * Repeats a callback on a thread of its own for as long as a flag is on. Start, Stop and the
 * destructor change flags under FLock and signal FChanged. Loop sleeps on that same variable, runs
 * FPass with the lock released, and clears FInPass last, which is what Stop waits for. The
 * functions at the end read the clock for timing passes and correct an implausible reading.
 */
#include "apps/tallowin/audio/buffer_thread.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>

#include "numeric/core/controller.h"
#include "platform/exceptions.h"

// The thread starts within the initializer list. FThread is declared last, so the lock and flags
// exist before Loop touches them; keep that order.
TBufferThread::TBufferThread(TPass Pass, TFailure Failure)
    : FPass(std::move(Pass)), FFailure(std::move(Failure)), FThread([this] { Loop(); }) {}

TBufferThread::~TBufferThread() {
    {
        std::lock_guard<std::mutex> guard(FLock);
        FTerminated = true;
        FDoProcessing = false;
    }
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
}

void TBufferThread::Start(bool HighPriority) {
    {
        std::lock_guard<std::mutex> guard(FLock);
        FHighPriority = HighPriority;
        FDoProcessing = true;
    }
    FChanged.notify_all();
}

void TBufferThread::Stop() {
    std::unique_lock<std::mutex> lock(FLock);
    FDoProcessing = false;
    // On the buffer thread FInPass is still set, so waiting here would never end.
    if (std::this_thread::get_id() == FThread.get_id()) return;
    FChanged.wait(lock, [this] { return !FInPass; });
}

bool TBufferThread::Processing() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FDoProcessing;
}

bool TBufferThread::RealTime() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FRealTime;
}

// Takes FLock itself, so Loop has to release its lock before calling this.
void TBufferThread::Schedule(bool RealTime, bool High) {
    sched_param param{};
    bool granted = false;
    if (RealTime) {
        const int top = sched_get_priority_max(SCHED_FIFO);
        // With a maximum of 99, as on Linux, this gives 89 or 79.
        param.sched_priority = High ? top - 10 : top - 20;
        granted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    } else {
        param.sched_priority = 0;
        pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
    }
    std::lock_guard<std::mutex> guard(FLock);
    // Going back to normal leaves granted false, so RealTime() reads false once processing has
    // ended.
    FRealTime = granted;
}

void TBufferThread::Loop() {
    pthread_setname_np(pthread_self(), "BufferThread");
    const bool marked = Controller().MarkThread();
    bool boosted = false;
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return FTerminated || FDoProcessing; });
        if (FTerminated) break;
        const bool high = FHighPriority;
        FInPass = true;
        lock.unlock();
        // The priority is set once per run of passes: a Start with another HighPriority during a
        // run has no effect until processing has gone off.
        if (!boosted) {
            Schedule(true, high);
            boosted = true;
        }
        std::string failure;
        bool failed = false;
        try {
            FPass();
        } catch (const Exception& e) {
            failed = true;
            failure = e.Message();
        } catch (const std::exception& e) {
            failed = true;
            failure = e.what();
        } catch (...) {
            failed = true;
            failure = kUnknownPassFailure;
        }
        lock.lock();
        // Cleared before the report and not touched after it, so a Start made from within FFailure
        // stands.
        if (failed) FDoProcessing = false;
        const bool goesOn = FDoProcessing && !FTerminated;
        if (!goesOn) {
            // Back to normal scheduling before the owner learns that no pass runs.
            lock.unlock();
            Schedule(false, false);
            boosted = false;
            lock.lock();
        }
        if (failed) {
            lock.unlock();
            FFailure(failure);
            lock.lock();
        }
        FInPass = false;
        FChanged.notify_all();
    }
    lock.unlock();
    if (boosted) Schedule(false, false);
    if (marked) Controller().UnMarkThread();
}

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
    // With 20 ticks, 130 ms exceeds 100 and becomes 20, while 90 ms stays as it is.
    if (5.0 * static_cast<double>(Ticks) < Ms) return static_cast<double>(Ticks);
    return Ms;
}
