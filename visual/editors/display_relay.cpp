#include "visual/editors/display_relay.h"

#include <QMetaObject>

TDisplayRelay::TDisplayRelay(QObject* Target, std::function<void()> Refresh) : FState(std::make_shared<TState>()) {
    FState->Target = Target;
    FState->Refresh = std::move(Refresh);
}

TDisplayRelay::~TDisplayRelay() { Detach(); }

void TDisplayRelay::Detach() {
    std::lock_guard<std::mutex> guard(FState->Lock);
    FState->Target = nullptr;
    ++FState->Generation;
}

TNotifyEvent TDisplayRelay::Hook() const {
    std::weak_ptr<TState> weak = FState;
    return [weak](TObject*) {
        if (std::shared_ptr<TState> state = weak.lock()) Post(state);
    };
}

void TDisplayRelay::Post(const std::shared_ptr<TState>& State) {
    // Posting under the lock: the target cannot be detached (and so not destroyed) between
    // the check and the post; Qt drops the posted call if the target goes afterwards.
    std::lock_guard<std::mutex> guard(State->Lock);
    if (!State->Target || State->Pending.exchange(true)) return;
    const uint64_t generation = State->Generation;
    std::weak_ptr<TState> weak = State;
    QMetaObject::invokeMethod(
        State->Target,
        [weak, generation] {
            std::shared_ptr<TState> state = weak.lock();
            if (!state) return;
            std::function<void()> refresh;
            {
                std::lock_guard<std::mutex> inner(state->Lock);
                state->Pending = false;
                if (!state->Target || state->Generation != generation) return;
                refresh = state->Refresh;
            }
            refresh();
        },
        Qt::QueuedConnection);
}
