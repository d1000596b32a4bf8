/*
 * Turns deadlines on the monotonic clock into ticks: a worker thread loops in Run, and Timer
 * either calls the handler there or posts to the notifier, which ends in TickOnOwner. The setters
 * that affect the schedule store their value and go through Restart, which zeroes the count, stops
 * the old thread and starts another if the settings allow it. FStop carries the stop request to
 * the loop, while FDestroying keeps late ticks from the handler.
 */
#include "signalio/audio/signal_timer.h"

#include <time.h>

#include <cerrno>
#include <cmath>
#include <system_error>

#include "numeric/core/errors.h"
#include "platform/audio/owner_notifier.h"
#include "platform/float_int.h"

namespace {

// Ticks that may wait for the owning thread; later ones are dropped.
constexpr std::size_t kMaxPendingTicks = 10000;
// The longest single sleep: a stop request is seen within this time.
constexpr int64_t kMaxSleepNs = 20'000'000;
constexpr int64_t kNsPerSecond = 1'000'000'000;

int64_t ToNs(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * kNsPerSecond + t.tv_nsec; }

// The split keeps tv_nsec below one second, which clock_nanosleep requires: 1,500,000,000 ns
// becomes 1 s and 500,000,000 ns.
timespec FromNs(int64_t ns) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
    t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
    return t;
}

int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return ToNs(t);
}

}  // namespace

const TClassInfo& TSignalTimer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalTimer>(
        "TSignalTimer", &TRixComponent::StaticClassInfo(), [](TPropertyBuilder<TSignalTimer>& p) {
            using T = TSignalTimer;
            p.Boolean("Enabled", &T::Enabled, &T::SetEnabled, false);
            p.Integer("Interval", &T::Interval, &T::SetInterval, 1000);
            p.Integer("Resolution", &T::Resolution, &T::SetResolution, 10);
            p.Double("Frequency", &T::Frequency, &T::SetFrequency);
            p.Boolean("InThread", &T::InThread, &T::SetInThread, false);
        });
    return info;
}

TSignalTimer::TSignalTimer(TComponent* AOwner) : TRixComponent(AOwner) {
    FNotifier = std::make_unique<TOwnerNotifier>([this](const TOwnerNotice&) { TickOnOwner(); }, kMaxPendingTicks);
}

// The flag goes up first so that a tick starting now skips the handler. The notifier goes last,
// because a thread that is still running posts through it until it is joined.
TSignalTimer::~TSignalTimer() {
    FDestroying.store(true, std::memory_order_release);
    FEnabled = false;
    StopThread();
    for (std::thread& t : FRetired)
        if (t.joinable()) t.join();
    FNotifier.reset();
}

void TSignalTimer::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    Restart();
}

// Frequency follows as a whole number, so it can be coarser than the interval: 300 ms gives 3, and
// 3000 ms gives 0 although the timer still runs.
void TSignalTimer::SetInterval(uint32_t Value) {
    if (Value == FInterval) return;
    FInterval = Value;
    // Interval 0 has no rate: Frequency 0.
    FFrequency = Value == 0 ? 0.0 : std::nearbyint(1000.0 / Value);
    Restart();
}

void TSignalTimer::SetResolution(uint32_t Value) {
    if (Value == FResolution) return;
    FResolution = Value;
    Restart();
}

void TSignalTimer::SetFrequency(double Value) {
    if (Value == FFrequency) return;
    FFrequency = Value;
    // No positive rate (0, negative, NaN): Interval 0, which stops the timer.
    FInterval = std::isnan(Value) || Value <= 0 ? 0 : FloatToIntSaturate<uint32_t>(1000.0 / Value, TIntRounding::Round);
    Restart();
}

void TSignalTimer::SetOnTimer(TNotifyEvent Value) {
    StopThread();
    FOnTimer = std::move(Value);
    Restart();
}

void TSignalTimer::StopThread() {
    if (!FThread.joinable()) return;
    FStop.store(true, std::memory_order_release);
    // A thread cannot join itself, so its handle moves to FRetired for the destructor to join. The
    // move also leaves FThread empty, and assigning to a joinable std::thread would end the
    // program.
    if (std::this_thread::get_id() == FThreadId) {
        // Stopped from its own tick: the thread ends when the tick returns.
        FRetired.push_back(std::move(FThread));
    } else {
        FThread.join();
    }
    // Ticks already posted belong to the stopped run.
    FNotifier->Discard();
}

void TSignalTimer::Restart() {
    FCount.store(0, std::memory_order_release);
    StopThread();
    if (FInterval == 0 || !FEnabled || !FOnTimer) return;
    FStop.store(false, std::memory_order_release);
    try {
        // Passed by value, so the loop does not read FInterval while a setter writes it.
        const uint32_t interval = FInterval;
        FThread = std::thread([this, interval] { Run(interval); });
        FThreadId = FThread.get_id();
    } catch (const std::system_error&) {
        throw EOutOfResources("Unable to create MM timer!");
    }
}

void TSignalTimer::Run(uint32_t IntervalMs) {
    const int64_t period = static_cast<int64_t>(IntervalMs) * 1'000'000;
    int64_t deadline = NowNs() + period;
    while (!FStop.load(std::memory_order_acquire)) {
        const int64_t now = NowNs();
        if (now < deadline) {
            // With 50 ms to go the loop wakes after 20, 40 and 50 ms, testing FStop each time.
            const timespec until = FromNs(std::min(deadline, now + kMaxSleepNs));
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
            }
            continue;
        }
        Timer();
        // Counted from the old deadline, not from now. With a 10 ms period, a tick that starts at
        // 10 and ends at 35 is followed at once by those due at 20 and 30.
        deadline += period;
    }
}

void TSignalTimer::Timer() {
    if (!InThread()) {
        FNotifier->Post({1, 0, 0});
    } else if (!FDestroying.load(std::memory_order_acquire) && FOnTimer) {
        FOnTimer(this);
    }
    // Counted after the handler, so an in-thread handler sees 0 on the first tick. Skipped or
    // dropped ticks count too.
    FCount.fetch_add(1, std::memory_order_acq_rel);
}

// On failure the timer is disabled before the error is raised, which also discards queued ticks
// that would run the failing handler again.
void TSignalTimer::TickOnOwner() {
    if (FDestroying.load(std::memory_order_acquire) || !FOnTimer) return;
    try {
        FOnTimer(this);
    } catch (const Exception& e) {
        // Whatever its class, it comes back as the library's exception with its message.
        SetEnabled(false);
        RaiseKorvaneError(e.Message());
    }
}
