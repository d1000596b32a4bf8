#include "visual/editors/display_relay.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <ctime>

namespace display_relay {

// While updates keep coming, a refresh waits until the process has spent this many times the
// CPU time of the last one since it began.
constexpr double CostFactor = 20;
// ... but no longer than this (or CostFactor times the refresh's length) after it began.
constexpr std::chrono::milliseconds LongestHold{250};

}  // namespace display_relay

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
    FState->MinimumInterval = Value;
    // A refresh held back waits for the new interval instead.
    if (FTimer->isActive()) Schedule(FState);
}

void TDisplayRelay::AddPaintingTime(double CpuSeconds) {
    if (!FState->AwaitingPainting) return;
    FState->AwaitingPainting = false;
    FState->LastCost += CpuSeconds;
}

double TDisplayRelay::ProcessCpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void TDisplayRelay::Post(const std::shared_ptr<TState>& State) {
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
    TClock::duration wait = TClock::duration::zero();
    const uint64_t updates = State->Updates.load(std::memory_order_relaxed);
    const bool updating = updates != State->UpdatesSeen;
    State->UpdatesSeen = updates;
    if (State->Refreshed) {
        const TClock::time_point now = TClock::now();
        if (State->MinimumInterval.count() >= 0) {
            wait = State->LastRefresh + State->MinimumInterval - now;
        } else {
            const TClock::duration frame = Frame(*State);
            wait = State->LastRefresh + frame - now;
            if (wait <= TClock::duration::zero() && updating) {
                const double share = display_relay::CostFactor * State->LastCost;
                const TClock::duration held =
                    State->LastRefresh +
                    std::max<TClock::duration>(display_relay::LongestHold,
                                               duration_cast<TClock::duration>(duration<double>(share))) -
                    now;
                const double owed = State->LastRefreshCpu + share - ProcessCpuSeconds();
                if (owed > 0 && held > TClock::duration::zero())
                    wait = std::min({frame, held, duration_cast<TClock::duration>(duration<double>(owed))});
            }
        }
    }
    if (wait <= TClock::duration::zero()) {
        State->Timer->stop();
        Run(State);
    } else {
        State->Timer->start(ceil<milliseconds>(wait));
    }
}

void TDisplayRelay::Run(const std::shared_ptr<TState>& State) {
    std::function<void()> refresh;
    {
        std::lock_guard<std::mutex> guard(State->Lock);
        if (!State->Target || !State->Pending) return;
        State->Pending = false;
        refresh = State->Refresh;
    }
    State->Refreshed = true;
    State->LastRefresh = TClock::now();
    State->LastRefreshCpu = ProcessCpuSeconds();
    refresh();
    State->LastCost = ProcessCpuSeconds() - State->LastRefreshCpu;
    State->AwaitingPainting = true;
}

TDisplayRelay::TClock::duration TDisplayRelay::Frame(const TState& State) {
    const auto* widget = qobject_cast<const QWidget*>(State.Target);
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    double rate = screen ? screen->refreshRate() : 0;
    if (!(rate >= 1)) rate = 60;
    return std::chrono::microseconds(static_cast<int64_t>(std::ceil(1e6 / rate)));
}
