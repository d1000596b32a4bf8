// A periodic tick with millisecond precision. A thread of its own sleeps to absolute
// deadlines (clock_nanosleep on the monotonic clock, one Interval apart, so that the
// period does not drift); each tick is posted to the thread that made the timer (its Qt
// event loop runs OnTimer there, like any other event), or with InThread runs OnTimer on
// the timer's thread.
//
// Every change of Enabled, Interval, Frequency or Resolution restarts the timer (a change
// to the same value does nothing); assigning OnTimer always restarts. A timer runs only
// with Interval > 0, Enabled and OnTimer assigned. Resolution is only stored: the sleeps
// are as exact as the system's clock.
//
// Failures: an Exception raised by OnTimer on the owning thread disables the timer and is
// raised again as EKorvaneException with the same message (it reaches the notifier's
// exception handler of the event loop); other exceptions pass unchanged. On the timer's
// thread nothing is caught: an exception there ends the program. A thread that cannot be
// started raises EOutOfResources "Unable to create MM timer!".
// Bounds: at most 10 000 ticks wait for the owning thread; later ones are dropped. No tick
// runs after the destructor has returned.
//
// Published (streamed): Enabled (False), Interval (1000), Resolution (10), Frequency (1)
// and InThread (False). The class is not registered for creation from streams.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "dsp/components/rix_component.h"
#include "platform/exceptions.h"

class TOwnerNotifier;

WAVEMIRE_EXCEPTION(EOutOfResources, EOutOfMemory);

class TSignalTimer : public TRixComponent {
    WAVEMIRE_PUBLISHED(TSignalTimer)

    explicit TSignalTimer(TComponent* AOwner);
    ~TSignalTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t Value);
    uint32_t Resolution() const { return FResolution; }
    void SetResolution(uint32_t Value);
    double Frequency() const { return FFrequency; }
    void SetFrequency(double Value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);
    bool InThread() const { return FInThread.load(std::memory_order_acquire); }
    void SetInThread(bool Value) { FInThread.store(Value, std::memory_order_release); }
    // Ticks since the last restart.
    int32_t Count() const { return FCount.load(std::memory_order_acquire); }
    // Whether a timer thread runs.
    bool Running() const { return FThread.joinable(); }

    // Runs on every tick (timer thread).
    virtual void Timer();

private:
    void Restart();
    void StopThread();
    void Run(uint32_t IntervalMs);
    void TickOnOwner();

    uint32_t FInterval = 1000;
    std::unique_ptr<TOwnerNotifier> FNotifier;
    TNotifyEvent FOnTimer;
    bool FEnabled = false;
    uint32_t FResolution = 10;
    double FFrequency = 1.0;
    std::atomic<bool> FInThread{false};
    std::atomic<int32_t> FCount{0};
    std::atomic<bool> FStop{false};
    std::atomic<bool> FDestroying{false};
    std::thread FThread;
    std::thread::id FThreadId;
    // Threads stopped from their own tick, joined later.
    std::vector<std::thread> FRetired;
    std::mutex FHandlerLock;
};
