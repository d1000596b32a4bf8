#include "visual/editors/display_relay.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace display_relay {

// A refresh is followed by at least this many times its length before the next one starts.
constexpr int CostFactor = 20;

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

void TDisplayRelay::AddPaintingTime(std::chrono::steady_clock::duration Value) {
    if (!FState->AwaitingPainting) return;
    FState->AwaitingPainting = false;
    FState->LastCost += Value;
}

void TDisplayRelay::Post(const std::shared_ptr<TState>& State) {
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

// On the target's thread: the refresh now, or a wait for its time. The wait is measured
// again when it ends, as the painting after the last refresh may have lengthened it.
void TDisplayRelay::Schedule(const std::shared_ptr<TState>& State) {
    const TClock::duration wait =
        State->Refreshed ? State->LastRefresh + Interval(*State) - TClock::now() : TClock::duration::zero();
    if (wait <= TClock::duration::zero()) {
        State->Timer->stop();
        Run(State);
    } else {
        State->Timer->start(std::chrono::ceil<std::chrono::milliseconds>(wait));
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
    const TClock::time_point started = TClock::now();
    State->Refreshed = true;
    State->LastRefresh = started;
    refresh();
    State->LastCost = TClock::now() - started;
    State->AwaitingPainting = true;
}

TDisplayRelay::TClock::duration TDisplayRelay::Interval(const TState& State) {
    if (State.MinimumInterval.count() >= 0) return State.MinimumInterval;
    const auto* widget = qobject_cast<const QWidget*>(State.Target);
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    double rate = screen ? screen->refreshRate() : 0;
    if (!(rate >= 1)) rate = 60;
    const auto frame = std::chrono::microseconds(static_cast<int64_t>(std::ceil(1e6 / rate)));
    return std::max<TClock::duration>(frame, State.LastCost * display_relay::CostFactor);
}
