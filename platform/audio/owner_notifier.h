// Hands small notices from any thread to the thread that made the notifier, in the order
// they were posted, through that thread's Qt event loop (the owning thread must run one:
// the GUI thread, or a test that processes events).
//
//     TOwnerNotifier notifier([&](const TOwnerNotice& n) { BufferDone(n.Value1, n.Value2); });
//     // device thread:
//     notifier.Post({kBufferDone, index, run});
//
// Post is safe on a real-time thread: it takes no lock and allocates nothing. The notices
// go into a ring of fixed size made with the notifier, and the owning thread is woken
// through an event descriptor that its event loop watches (one non-blocking write, only
// when no wake-up is outstanding).
//
// Delivery: the handler runs on the owning thread, one notice at a time, in posting order
// (notices of one posting thread keep their order; those of several threads are taken in
// the order they took their places in the ring), never inside itself (a handler that runs
// the event loop meets no further notice).
// An exception of the handler ends that delivery; the notices behind it stay queued and
// are delivered on the next pass. Delivered from the event loop, the exception goes to the
// handler installed with SetNotifierExceptionHandler (nothing happens without one);
// Deliver called directly passes it to its caller.
// Bounds: at most MaxPending undelivered notices (kDefaultPending when 0 is given); a Post
// beyond that is dropped and answers false.
// Lifetime: after the destructor returns no handler call starts and every later Post is
// dropped; a handler may destroy its own notifier (the delivery then stops). A Post that
// runs while the destructor runs either lands before it returns or is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

struct TOwnerNotice {
    int32_t Code = 0;
    int64_t Value1 = 0;
    int64_t Value2 = 0;
};

class TOwnerNotifier {
public:
    using THandler = std::function<void(const TOwnerNotice& Notice)>;

    // The ring's size when no bound is given.
    static constexpr std::size_t kDefaultPending = 4096;

    explicit TOwnerNotifier(THandler Handler, std::size_t MaxPending = 0);
    ~TOwnerNotifier();
    TOwnerNotifier(const TOwnerNotifier&) = delete;
    TOwnerNotifier& operator=(const TOwnerNotifier&) = delete;

    // Any thread; no lock, no allocation. False when the notice was dropped (ring full or
    // notifier gone).
    bool Post(const TOwnerNotice& Notice);
    // Undelivered notices.
    std::size_t Pending() const;
    // Owning thread: delivers what is queued now.
    void Deliver();
    // Owning thread: drops what is queued now, undelivered.
    void Discard();

    // The state the notifier shares with its deliveries (defined in the source).
    struct TState;

private:
    std::shared_ptr<TState> F;
};

// Where exceptions of handlers delivered from the event loop go (process-wide; empty:
// they are dropped). Returns the previous handler.
using TNotifierExceptionHandler = std::function<void(std::exception_ptr Error)>;
TNotifierExceptionHandler SetNotifierExceptionHandler(TNotifierExceptionHandler Handler);
