/*
 * Turns updates fired on any thread into paced refreshes on the target's thread. The hook calls
 * Post, which queues one call to Schedule; Schedule asks the pacing how long to wait, then either
 * calls Run or starts the timer, which leads back to Schedule. The lock guards the target, the
 * pending mark and the generation, while the timer and pacing belong to the target's thread alone.
 */
#include "visual/editors/display_relay.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <ctime>

TRefreshPacing::TClock::duration TRefreshPacing::Wait(TClock::time_point Now, double Cpu, TClock::duration Frame,
                                                      bool Updating) const {
    using namespace std::chrono;
    if (!FRefreshed) return TClock::duration::zero();
    if (MinimumInterval.count() >= 0) return FLastRefresh + MinimumInterval - Now;
    TClock::duration wait = FLastRefresh + Frame - Now;
    // The CPU share counts only once a frame has passed and updates still come. If the last
    // refresh cost 0.005 s, the share is 0.1 s; with 0.04 s spent since it began, 0.06 s is owed,
    // so at 60 Hz the wait is one frame, about 16.7 ms, and then the question is asked again.
    if (wait <= TClock::duration::zero() && Updating) {
        const double share = CostFactor * FLastCost;
        const TClock::duration held =
            FLastRefresh + std::max<TClock::duration>(LongestHold, duration_cast<TClock::duration>(duration<double>(share))) -
            Now;
        const double owed = FLastRefreshCpu + share - Cpu;
        if (owed > 0 && held > TClock::duration::zero())
            wait = std::min({Frame, held, duration_cast<TClock::duration>(duration<double>(owed))});
    }
    return wait;
}

void TRefreshPacing::Begin(TClock::time_point Now, double Cpu) {
    FRefreshed = true;
    FLastRefresh = Now;
    FLastRefreshCpu = Cpu;
}

void TRefreshPacing::End(double CpuAfter) {
    FLastCost = CpuAfter - FLastRefreshCpu;
    FAwaitingPainting = true;
}

// Only the first painting after a refresh is added to its cost; later ones have other causes and
// would lengthen the wait wrongly.
void TRefreshPacing::AddPaintingTime(double CpuSeconds) {
    if (!FAwaitingPainting) return;
    FAwaitingPainting = false;
    FLastCost += CpuSeconds;
}

TDisplayRelay::TDisplayRelay(QObject* Target, std::function<void()> Refresh)
    : FState(std::make_shared<TState>()), FTimer(std::make_unique<QTimer>()) {
    FState->Target = Target;
    FState->Refresh = std::move(Refresh);
    FState->Timer = FTimer.get();
    FTimer->setSingleShot(true);
    FTimer->setTimerType(Qt::PreciseTimer);
    std::weak_ptr<TState> weak = FState;
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [weak] {
        if (std::shared_ptr<TState> state = weak.lock()) Schedule(state);
    });
}

TDisplayRelay::~TDisplayRelay() { Detach(); }

void TDisplayRelay::Detach() {
    FTimer->stop();
    std::lock_guard<std::mutex> guard(FState->Lock);
    FState->Target = nullptr;
    FState->Pending = false;
    // Calls already queued carry the old number and drop themselves when they arrive.
    ++FState->Generation;
}

TNotifyEvent TDisplayRelay::Hook() const {
    std::weak_ptr<TState> weak = FState;
    return [weak](TObject*) {
        if (std::shared_ptr<TState> state = weak.lock()) Post(state);
    };
}

bool TDisplayRelay::Pending() const {
    std::lock_guard<std::mutex> guard(FState->Lock);
    return FState->Pending;
}

void TDisplayRelay::SetMinimumInterval(std::chrono::microseconds Value) {
    FState->Pacing.MinimumInterval = Value;
    // A refresh held back waits for the new interval instead.
    if (FTimer->isActive()) Schedule(FState);
}

void TDisplayRelay::AddPaintingTime(double CpuSeconds) { FState->Pacing.AddPaintingTime(CpuSeconds); }

double TDisplayRelay::ProcessCpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void TDisplayRelay::Post(const std::shared_ptr<TState>& State) {
    // Counted before the pending check, so that updates which post nothing still tell Schedule
    // that updates keep coming.
    State->Updates.fetch_add(1, std::memory_order_relaxed);
    // Posting under the lock: the target cannot be detached (and so not destroyed) between
    // the check and the post; Qt drops the posted call if the target goes afterwards.
    std::lock_guard<std::mutex> guard(State->Lock);
    if (!State->Target || State->Pending) return;
    State->Pending = true;
    const uint64_t generation = State->Generation;
    std::weak_ptr<TState> weak = State;
    QMetaObject::invokeMethod(
        State->Target,
        [weak, generation] {
            std::shared_ptr<TState> state = weak.lock();
            if (!state) return;
            {
                // The inner block releases the lock before Schedule, because Run takes the same
                // non-recursive mutex.
                std::lock_guard<std::mutex> inner(state->Lock);
                if (!state->Target || state->Generation != generation) return;
            }
            Schedule(state);
        },
        Qt::QueuedConnection);
}

// On the target's thread: the refresh now, or a wait for its time. A wait for CPU time is
// looked at again within a frame: the updates may have stopped by then.
void TDisplayRelay::Schedule(const std::shared_ptr<TState>& State) {
    using namespace std::chrono;
    const uint64_t updates = State->Updates.load(std::memory_order_relaxed);
    // When the timer fires and the count has not moved since the last look, the updates have
    // paused and the CPU share no longer holds the refresh back.
    const bool updating = updates != State->UpdatesSeen;
    State->UpdatesSeen = updates;
    const TClock::duration wait = State->Pacing.Wait(TClock::now(), ProcessCpuSeconds(), Frame(*State), updating);
    if (wait <= TClock::duration::zero()) {
        State->Timer->stop();
        Run(State);
    } else {
        // Rounded up so that the timer does not aim before the due time: 16.667 ms becomes 17 ms.
        State->Timer->start(ceil<milliseconds>(wait));
    }
}

void TDisplayRelay::Run(const std::shared_ptr<TState>& State) {
    std::function<void()> refresh;
    {
        std::lock_guard<std::mutex> guard(State->Lock);
        if (!State->Target || !State->Pending) return;
        // Cleared before the refresh runs, so an update arriving during it posts another one. The
        // refresh is copied and called outside the lock; an update fired from inside it would
        // otherwise deadlock in Post.
        State->Pending = false;
        refresh = State->Refresh;
    }
    State->Pacing.Begin(TClock::now(), ProcessCpuSeconds());
    refresh();
    State->Pacing.End(ProcessCpuSeconds());
}

TDisplayRelay::TClock::duration TDisplayRelay::Frame(const TState& State) {
    const auto* widget = qobject_cast<const QWidget*>(State.Target);
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    double rate = screen ? screen->refreshRate() : 0;
    // Written as a negation so that a NaN rate also falls back to 60, which gives a frame of 16667
    // microseconds.
    if (!(rate >= 1)) rate = 60;
    return std::chrono::microseconds(static_cast<int64_t>(std::ceil(1e6 / rate)));
}
