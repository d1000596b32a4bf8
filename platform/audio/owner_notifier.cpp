#include "platform/audio/owner_notifier.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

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

// The ring is a bounded queue of cells with a sequence number each (many posting threads,
// the owning thread alone reading): a cell at place p is free for the Post that takes
// place p when its number is p, and holds that Post's notice once its number is p + 1;
// read, it gets p + Capacity, free for the place one round later. A Post takes its place
// by a compare-and-swap on Head and never waits for anyone: a full ring answers false.
//
// Waking the owning thread: a Post that finds no wake-up outstanding (Woken) writes to an
// event descriptor that the owning thread's event loop watches. A delivery clears Woken
// before it looks at the ring, and again when it ends, before it looks whether a notice
// came meanwhile: the publication of a notice and the reads of the ring are sequentially
// consistent, so either the delivery sees the notice or the Post sees Woken cleared and
// wakes the owning thread again.
struct TOwnerNotifier::TState {
    struct TCell {
        std::atomic<std::size_t> Seq{0};
        TOwnerNotice Notice;
    };

    explicit TState(std::size_t Size) : Capacity(Size), Cells(new TCell[Size]) {
        for (std::size_t i = 0; i < Size; ++i) Cells[i].Seq.store(i, std::memory_order_relaxed);
    }
    ~TState() {
        if (WakeFd >= 0) close(WakeFd);
    }

    const std::size_t Capacity;
    std::unique_ptr<TCell[]> Cells;
    std::atomic<std::size_t> Head{0};  // the place the next Post takes
    std::atomic<std::size_t> Tail{0};  // the place read next (written by the owning thread)
    std::atomic<bool> Alive{true};
    std::atomic<int> Posting{0};  // Posts under way
    std::atomic<bool> Woken{false};
    int WakeFd = -1;
    bool Delivering = false;  // owning thread
    THandler Handler;
    std::unique_ptr<QSocketNotifier> Receiver;  // owning thread

    bool Push(const TOwnerNotice& Notice) {
        std::size_t place = Head.load(std::memory_order_relaxed);
        for (;;) {
            TCell& cell = Cells[place % Capacity];
            const std::size_t seq = cell.Seq.load(std::memory_order_acquire);
            if (seq == place) {
                if (Head.compare_exchange_weak(place, place + 1, std::memory_order_relaxed)) break;
            } else if (seq < place) {
                return false;  // the notice a round earlier is still unread: full
            } else {
                place = Head.load(std::memory_order_relaxed);
            }
        }
        TCell& cell = Cells[place % Capacity];
        cell.Notice = Notice;
        cell.Seq.store(place + 1, std::memory_order_seq_cst);
        return true;
    }

    // Owning thread: whether the next notice is there to read.
    bool Ready() const {
        const std::size_t place = Tail.load(std::memory_order_relaxed);
        return Cells[place % Capacity].Seq.load(std::memory_order_seq_cst) == place + 1;
    }

    // Owning thread.
    bool Pop(TOwnerNotice& Notice) {
        const std::size_t place = Tail.load(std::memory_order_relaxed);
        TCell& cell = Cells[place % Capacity];
        if (cell.Seq.load(std::memory_order_seq_cst) != place + 1) return false;
        Notice = cell.Notice;
        cell.Seq.store(place + Capacity, std::memory_order_release);
        Tail.store(place + 1, std::memory_order_release);
        return true;
    }

    // Any thread: one non-blocking write, none while a wake-up is outstanding.
    void Wake() {
        if (Woken.exchange(true, std::memory_order_seq_cst)) return;
        const uint64_t one = 1;
        // The counter is read back at every delivery: it cannot reach its limit.
        [[maybe_unused]] const ssize_t written = write(WakeFd, &one, sizeof one);
    }

    // Owning thread: clears the descriptor's count, so that the event loop does not wake
    // again for what this delivery takes.
    void TakeWake() const {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t read_ = read(WakeFd, &count, sizeof count);
    }

    static void Run(const std::shared_ptr<TState>& State) {
        State->TakeWake();
        // A handler that runs the event loop does not get the next notices inside itself:
        // the delivery under way takes them once the handler has returned.
        if (State->Delivering) return;
        State->Delivering = true;
        struct TDeliveryEnd {
            const std::shared_ptr<TState>& S;
            ~TDeliveryEnd() {
                S->Delivering = false;
                S->Woken.store(false, std::memory_order_seq_cst);
                // What came meanwhile (or stayed behind a handler that raised) goes on the
                // next pass of the event loop.
                if (S->Alive.load(std::memory_order_acquire) && S->Ready()) S->Wake();
            }
        } end{State};
        State->Woken.store(false, std::memory_order_seq_cst);
        for (;;) {
            if (!State->Alive.load(std::memory_order_acquire)) return;
            TOwnerNotice notice;
            if (!State->Pop(notice)) return;
            if (State->Handler) State->Handler(notice);
        }
    }
};

TOwnerNotifier::TOwnerNotifier(THandler Handler, std::size_t MaxPending)
    : F(std::make_shared<TState>(MaxPending > 0 ? MaxPending : kDefaultPending)) {
    F->Handler = std::move(Handler);
    F->WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (F->WakeFd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    F->Receiver = std::make_unique<QSocketNotifier>(F->WakeFd, QSocketNotifier::Read);
    std::weak_ptr<TState> weak = F;
    QObject::connect(F->Receiver.get(), &QSocketNotifier::activated, F->Receiver.get(), [weak] {
        const std::shared_ptr<TState> state = weak.lock();
        if (!state) return;
        try {
            TState::Run(state);
        } catch (...) {
            ReportDeliveryError(std::current_exception());
        }
    });
}

TOwnerNotifier::~TOwnerNotifier() {
    F->Alive.store(false, std::memory_order_seq_cst);
    // A Post that saw the notifier alive finishes its few steps.
    while (F->Posting.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    // No activation after this; a delivery under way (this may be its handler) holds the
    // state until it returns.
    F->Receiver.reset();
}

bool TOwnerNotifier::Post(const TOwnerNotice& Notice) {
    TState& s = *F;
    s.Posting.fetch_add(1, std::memory_order_seq_cst);
    bool posted = false;
    if (s.Alive.load(std::memory_order_seq_cst)) {
        posted = s.Push(Notice);
        if (posted) s.Wake();
    }
    s.Posting.fetch_sub(1, std::memory_order_seq_cst);
    return posted;
}

std::size_t TOwnerNotifier::Pending() const {
    const std::size_t tail = F->Tail.load(std::memory_order_acquire);
    const std::size_t head = F->Head.load(std::memory_order_acquire);
    return head > tail ? head - tail : 0;
}

void TOwnerNotifier::Deliver() {
    const std::shared_ptr<TState> state = F;
    TState::Run(state);
}

void TOwnerNotifier::Discard() {
    TOwnerNotice notice;
    while (F->Pop(notice)) {
    }
}
