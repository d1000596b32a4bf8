#include "platform/audio/owner_notifier.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <deque>
#include <mutex>

namespace {

std::mutex& ExceptionHandlerLock() {
    static std::mutex lock;
    return lock;
}

TNotifierExceptionHandler& ExceptionHandler() {
    static TNotifierExceptionHandler handler;
    return handler;
}

void ReportDeliveryError(std::exception_ptr Error) {
    TNotifierExceptionHandler handler;
    {
        std::lock_guard<std::mutex> guard(ExceptionHandlerLock());
        handler = ExceptionHandler();
    }
    if (handler) handler(Error);
}

}  // namespace

TNotifierExceptionHandler SetNotifierExceptionHandler(TNotifierExceptionHandler Handler) {
    std::lock_guard<std::mutex> guard(ExceptionHandlerLock());
    TNotifierExceptionHandler previous = std::move(ExceptionHandler());
    ExceptionHandler() = std::move(Handler);
    return previous;
}

struct TOwnerNotifier::TState {
    mutable std::mutex Lock;
    std::deque<TOwnerNotice> Queue;
    bool Alive = true;
    // A delivery is scheduled on the event loop and has not started taking notices.
    bool Scheduled = false;
    // A delivery runs on the owning thread.
    bool Delivering = false;
    std::size_t MaxPending = 0;
    THandler Handler;
    // Lives on the owning thread; the target of the queued deliveries.
    std::unique_ptr<QObject> Receiver;

    // Lock held. The delivery is an event posted to the receiver while the lock is held,
    // and the receiver takes the lock before it looks at the event: that orders the
    // event's creation on the posting thread before its use on the owning thread in a way
    // the thread checker sees (Qt's own event queue is not instrumented).
    void ScheduleLocked(const std::shared_ptr<TState>&) {
        if (Scheduled || Queue.empty() || !Receiver) return;
        Scheduled = true;
        QCoreApplication::postEvent(Receiver.get(), new QEvent(DeliveryEvent()));
    }

    static QEvent::Type DeliveryEvent() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    static void Run(const std::shared_ptr<TState>& State) {
        {
            std::lock_guard<std::mutex> guard(State->Lock);
            State->Scheduled = false;
            // A handler that runs the event loop does not get the next notices inside
            // itself: they wait until it has returned.
            if (State->Delivering) return;
            State->Delivering = true;
        }
        struct TDeliveryEnd {
            const std::shared_ptr<TState>& S;
            ~TDeliveryEnd() {
                std::lock_guard<std::mutex> guard(S->Lock);
                S->Delivering = false;
                if (S->Alive) S->ScheduleLocked(S);
            }
        } end{State};
        for (;;) {
            TOwnerNotice notice;
            THandler handler;
            {
                std::lock_guard<std::mutex> guard(State->Lock);
                if (!State->Alive || State->Queue.empty()) return;
                notice = State->Queue.front();
                State->Queue.pop_front();
                handler = State->Handler;
            }
            if (handler) handler(notice);
        }
    }
};

namespace {

// Lives on the owning thread and runs the deliveries posted to it. Its state pointer is
// set there before any notice can be posted.
class TNoticeReceiver : public QObject {
public:
    std::weak_ptr<TOwnerNotifier::TState> State;

    bool event(QEvent* Event) override {
        std::shared_ptr<TOwnerNotifier::TState> state = State.lock();
        if (!state) return QObject::event(Event);
        { std::lock_guard<std::mutex> guard(state->Lock); }
        if (Event->type() != TOwnerNotifier::TState::DeliveryEvent()) return QObject::event(Event);
        try {
            TOwnerNotifier::TState::Run(state);
        } catch (...) {
            ReportDeliveryError(std::current_exception());
        }
        return true;
    }
};

}  // namespace

TOwnerNotifier::TOwnerNotifier(THandler Handler, std::size_t MaxPending) : F(std::make_shared<TState>()) {
    F->Handler = std::move(Handler);
    F->MaxPending = MaxPending;
    auto receiver = std::make_unique<TNoticeReceiver>();
    receiver->State = F;
    F->Receiver = std::move(receiver);
}

TOwnerNotifier::~TOwnerNotifier() {
    std::unique_ptr<QObject> receiver;
    {
        std::lock_guard<std::mutex> guard(F->Lock);
        F->Alive = false;
        F->Queue.clear();
        receiver = std::move(F->Receiver);
    }
    // Deleting the receiver drops its queued deliveries.
}

bool TOwnerNotifier::Post(const TOwnerNotice& Notice) {
    std::lock_guard<std::mutex> guard(F->Lock);
    if (!F->Alive) return false;
    if (F->MaxPending > 0 && F->Queue.size() >= F->MaxPending) return false;
    F->Queue.push_back(Notice);
    F->ScheduleLocked(F);
    return true;
}

std::size_t TOwnerNotifier::Pending() const {
    std::lock_guard<std::mutex> guard(F->Lock);
    return F->Queue.size();
}

void TOwnerNotifier::Deliver() {
    std::shared_ptr<TState> state = F;
    TState::Run(state);
}

void TOwnerNotifier::Discard() {
    std::lock_guard<std::mutex> guard(F->Lock);
    F->Queue.clear();
}
