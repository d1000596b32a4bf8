/*
 * Exercises a progress dialog that calls a compute handler in a counted or endless loop, on a
 * worker thread or, with the bypass, on the caller. Start begins a run, the worker steps the
 * counter from Min to Max, and ticks and clean-up arrive on the main thread. WaitToFinish and Stop
 * return once the finish step is over; a test that waits for anything else must process Qt events
 * itself. The handlers capture locals by reference, so a run has to end before those locals go.
 * Later tests swap in a recording window and check the range setters and the streamed settings.
 */
#include "dsp/progress/progress_dialog.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "platform/streams.h"

namespace {

using namespace std::chrono_literals;

// Processes the main thread's events until Done answers true or two seconds pass.
template <class F>
bool ProcessUntil(F Done) {
    // Ticks and the finish step need the main thread's event loop, so a plain sleep here would
    // hold them back. Done is asked before the clock, so a condition that already holds succeeds
    // at once, without processing an event. The steady clock keeps the limit independent of
    // changes to the system time.
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (!Done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// What a run reported, and on which threads.
struct TRunLog {
    std::vector<int> Counters;  // written by the worker only
    // Holds the id of no thread until the first cycle stores one.
    std::thread::id ComputeThread;
    std::vector<std::pair<TRixProgressEvent, std::thread::id>> Updates;  // GUI thread
    int CleanUps = 0;
    // Starts at -1, which is no counter value in the runs that use this log, so a clean-up that
    // never came can't pass for one at counter 0.
    int CounterAtCleanUp = -1;
    // The worker object in a threaded run, the dialog itself when the thread is bypassed.
    TObject* CleanUpSender = nullptr;

    // The handlers keep pointers to this log and to D, so both must stay in place until the run
    // has ended. A test may replace one handler afterwards and keep the others.
    void Attach(TRixProgressDialog& D) {
        D.SetOnCompute([this, &D](TObject*) {
            Counters.push_back(D.Counter());
            ComputeThread = std::this_thread::get_id();
        });
        D.SetOnProgressUpdate([this](TObject*, TRixProgressEvent E) {
            Updates.emplace_back(E, std::this_thread::get_id());
        });
        D.SetOnCleanUp([this, &D](TObject* Sender) {
            ++CleanUps;
            CounterAtCleanUp = D.Counter();
            CleanUpSender = Sender;
        });
    }
    int Count(TRixProgressEvent E) const {
        int n = 0;
        for (auto& u : Updates) n += u.first == E;
        return n;
    }
};

TEST(ProgressWorker, RunsEveryCycleFromMinToMaxAndCleansUpOnTheGuiThread) {
    TRixProgressDialog d(nullptr);
    TRunLog log;
    log.Attach(d);
    d.DefineLoop(0, 9);
    d.SetUpdateInterval(1);
    auto compute = [&log, &d](TObject* s) {
        log.Counters.push_back(d.Counter());
        log.ComputeThread = std::this_thread::get_id();
        (void)s;
        // Ten cycles of 20 ms against a 1 ms update interval: the GUI thread sees timer
        // ticks during the run even on a heavily loaded machine.
        std::this_thread::sleep_for(20ms);
    };
    // Takes the place of the compute handler set by Attach; it records the same things and adds
    // the sleep.
    d.SetOnCompute(compute);
    d.Start();
    // Cancel is false while a run is under way and true once the dialog is idle, as the check
    // after the wait shows.
    EXPECT_FALSE(d.Cancel());
    ASSERT_NE(d.LoopThread(), nullptr);
    // Kept now because LoopThread is null after the wait. Later the pointer is only compared with
    // the clean-up's sender, never followed.
    TRixProgressThread* worker = d.LoopThread();
    d.WaitToFinish();

    // Max is part of the range: 0 to 9 makes ten cycles, and the counter still stands at 9 in the
    // clean-up instead of having moved on to 10.
    EXPECT_EQ(log.Counters, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_NE(log.ComputeThread, std::this_thread::get_id());
    EXPECT_EQ(log.CleanUps, 1);
    EXPECT_EQ(log.CounterAtCleanUp, 9);
    EXPECT_EQ(log.CleanUpSender, worker);
    EXPECT_TRUE(d.Cancel());
    EXPECT_EQ(d.LoopThread(), nullptr);
    EXPECT_EQ(d.TerminatingExceptionClass(), nullptr);
    // peInit on the caller, the ticks and the clean-up on the main (GUI) thread.
    ASSERT_FALSE(log.Updates.empty());
    EXPECT_EQ(log.Updates.front().first, peInit);
    EXPECT_EQ(log.Updates.back().first, peCleanUp);
    EXPECT_EQ(log.Count(peInit), 1);
    EXPECT_EQ(log.Count(peCleanUp), 1);
    EXPECT_GE(log.Count(peCycle), 1);
    for (auto& u : log.Updates) EXPECT_EQ(u.second, std::this_thread::get_id());
}

// The range would give ten cycles, but without the internal loop the handler is called once, with
// the counter at Min, and the clean-up still follows.
TEST(ProgressWorker, WithoutInternalLoopComputesOnce) {
    TRixProgressDialog d(nullptr);
    TRunLog log;
    log.Attach(d);
    d.DefineLoop(0, 9);
    d.SetInternalLoop(false);
    d.Start();
    d.WaitToFinish();
    EXPECT_EQ(log.Counters, std::vector<int>{0});
    EXPECT_EQ(log.CleanUps, 1);
}

TEST(ProgressWorker, WorkerHasItsOwnPoolGroup) {
    TRixProgressDialog d(nullptr);
    // Starts at -1 so that a handler that never ran fails the check. The worker must report a
    // group above 0, while the main thread keeps group 0.
    std::atomic<int> group{-1};
    d.SetOnCompute([&](TObject*) { group = Controller().GetPoolIndex(); });
    d.Start();
    d.WaitToFinish();
    EXPECT_GT(group.load(), 0);
    EXPECT_EQ(Controller().GetPoolIndex(), 0);
}

TEST(ProgressWorker, StartWhileWorkingDoesNothing) {
    TRixProgressDialog d(nullptr);
    std::atomic<int> cycles{0};
    d.SetInfiniteLoop(true);
    d.SetOnCompute([&](TObject*) {
        ++cycles;
        std::this_thread::sleep_for(1ms);
    });
    // A plain int is enough: progress updates reach the main thread, unlike the cycles, which the
    // worker counts in an atomic.
    int initCount = 0;
    d.SetOnProgressUpdate([&](TObject*, TRixProgressEvent E) { initCount += E == peInit; });
    d.Start();
    TRixProgressThread* first = d.LoopThread();
    ASSERT_TRUE(ProcessUntil([&] { return cycles >= 3; }));
    d.Start();
    EXPECT_EQ(d.LoopThread(), first);
    EXPECT_EQ(initCount, 1);
    // The third cycle ran with the counter at 2, so a lower value here would mean that the second
    // Start had begun again.
    EXPECT_GE(d.Counter(), 2);  // not reset to Min
    d.Stop();
    EXPECT_EQ(d.LoopThread(), nullptr);
}

TEST(ProgressWorker, StopInAnEndlessLoopReturnsAfterTheCurrentCycleAndTheFinishStep) {
    TRixProgressDialog d(nullptr);
    std::atomic<int> started{0}, finished{0};
    d.SetInfiniteLoop(true);
    d.SetOnCompute([&](TObject*) {
        ++started;
        std::this_thread::sleep_for(30ms);
        ++finished;
    });
    int cleanUps = 0;
    d.SetOnCleanUp([&](TObject*) { ++cleanUps; });
    d.Start();
    // Waits until a cycle has begun, so that Stop is likely to fall inside its 30 ms sleep.
    ASSERT_TRUE(ProcessUntil([&] { return started >= 1; }));
    d.Stop();
    EXPECT_EQ(cleanUps, 1);
    EXPECT_EQ(d.LoopThread(), nullptr);
    EXPECT_TRUE(d.Cancel());
    // Started and finished would differ by one if Stop returned in the middle of a cycle.
    EXPECT_EQ(started.load(), finished.load());  // the cycle under way was completed
    EXPECT_EQ(d.TerminatingExceptionClass(), nullptr);
    // Idle again: a new run starts.
    d.SetInfiniteLoop(false);
    d.DefineLoop(0, 1);
    d.Start();
    d.WaitToFinish();
    // The clean-up handler stays attached between runs, so the second run brings the count to 2.
    EXPECT_EQ(cleanUps, 2);
}

TEST(ProgressWorker, TerminateRequestsWithoutWaiting) {
    TRixProgressDialog d(nullptr);
    d.SetInfiniteLoop(true);
    std::atomic<int> cycles{0};
    d.SetOnCompute([&](TObject*) {
        ++cycles;
        std::this_thread::sleep_for(1ms);
    });
    d.Start();
    ASSERT_TRUE(ProcessUntil([&] { return cycles >= 1; }));
    // Only raises the request: Cancel is true at once, but the worker may still be in a cycle.
    // LoopThread is therefore checked only after the wait.
    d.Terminate();
    EXPECT_TRUE(d.Cancel());
    d.WaitToFinish();
    EXPECT_EQ(d.LoopThread(), nullptr);
}

// An error in the third cycle, of each kind a handler might raise.
struct TThrowCase {
    const char* Name;
    // Called inside the compute handler, on the worker, and has to throw.
    std::function<void()> Raise;
    // The type that the dialog must report afterwards. It need not be the thrown type: an int has
    // no exception class, so it is reported as Exception.
    const std::type_info* Class;
    const char* Message;
};

class ProgressWorkerErrors : public testing::TestWithParam<TThrowCase> {};

TEST_P(ProgressWorkerErrors, EndTheLoopAndReachTheCleanUp) {
    const TThrowCase& c = GetParam();
    TRixProgressDialog d(nullptr);
    d.DefineLoop(0, 9);
    std::vector<int> counters;
    d.SetOnCompute([&](TObject*) {
        counters.push_back(d.Counter());
        // The third cycle has counter 2, so the counters end at 0, 1, 2 and the cycles 3 to 9 must
        // not run.
        if (counters.size() == 3) c.Raise();
    });
    std::vector<std::thread::id> exceptionThreads;
    std::string exceptionMessage;
    // This handler runs on the worker, before the thread is gone, whereas the clean-up below runs
    // on the main thread. The vector and the string are read only after WaitToFinish.
    d.SetOnException([&](TRixProgressDialog* Sender, const Exception& E) {
        EXPECT_EQ(Sender, &d);
        exceptionThreads.push_back(std::this_thread::get_id());
        exceptionMessage = E.Message();
    });
    const std::type_info* cls = nullptr;
    std::string message;
    d.SetOnCleanUp([&](TObject*) {
        // The error must already be stored when the clean-up runs, since that is where a user of
        // the dialog would report it.
        cls = d.TerminatingExceptionClass();
        message = d.TerminatingException();
    });
    d.Start();
    d.WaitToFinish();
    EXPECT_EQ(counters, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(exceptionThreads.size(), 1u);
    EXPECT_NE(exceptionThreads[0], std::this_thread::get_id());
    EXPECT_EQ(exceptionMessage, c.Message);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(*cls, *c.Class);
    EXPECT_EQ(message, c.Message);
    // The next start clears the error.
    counters.clear();
    d.SetOnCompute([&](TObject*) { counters.push_back(d.Counter()); });
    // Detached so that the second run doesn't overwrite the class and the message captured from
    // the first.
    d.SetOnCleanUp(nullptr);
    d.Start();
    EXPECT_EQ(d.TerminatingExceptionClass(), nullptr);
    EXPECT_EQ(d.TerminatingException(), "");
    d.WaitToFinish();
    EXPECT_EQ(counters.size(), 10u);
}

// The last argument names each case after its Name field. GoogleTest accepts only unique names
// made of letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProgressWorkerErrors,
    testing::Values(
        TThrowCase{"Korvane", [] { RaiseKorvaneError("Length = 0"); }, &typeid(EKorvaneException), "Length = 0"},
        TThrowCase{"Runtime", [] { throw Exception("disk full"); }, &typeid(Exception), "disk full"},
        TThrowCase{"Standard", [] { throw std::runtime_error("bad alloc"); }, &typeid(std::runtime_error),
                   "bad alloc"},
        TThrowCase{"Foreign", [] { throw 42; }, &typeid(Exception), "Unknown exception"}),
    [](const testing::TestParamInfo<TThrowCase>& i) { return std::string(i.param.Name); });

TEST(ProgressWorker, ThreadBypassRunsOnTheCallerWithoutTicks) {
    TRixProgressDialog d(nullptr);
    TRunLog log;
    log.Attach(d);
    int initialized = 0;
    d.SetOnInitialize([&](TObject*) { ++initialized; });
    d.SetThreadBypass(true);
    d.DefineLoop(3, 6);
    // With the bypass, Start returns after the whole run, clean-up included, so no wait follows
    // and the log can be read at once.
    d.Start();
    EXPECT_EQ(log.Counters, (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(log.ComputeThread, std::this_thread::get_id());
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(log.CleanUps, 1);
    EXPECT_EQ(log.CleanUpSender, &d);
    EXPECT_EQ(log.Count(peInit), 1);
    // The caller is busy with the loop itself, so no timer tick comes between the first update and
    // the clean-up.
    EXPECT_EQ(log.Count(peCycle), 0);
    EXPECT_EQ(log.Count(peCleanUp), 1);
    EXPECT_TRUE(d.Cancel());
}

TEST(ProgressWorker, ThreadBypassErrorLeavesTheDialogIdle) {
    TRixProgressDialog d(nullptr);
    d.SetThreadBypass(true);
    d.DefineLoop(0, 4);
    int cycles = 0;
    d.SetOnCompute([&](TObject*) {
        if (++cycles == 2) throw Exception("stop here");
    });
    // There is no worker to catch the error, so it passes through Start to the caller. The dialog
    // must still become idle, or the next Start would do nothing.
    EXPECT_THROW(d.Start(), Exception);
    EXPECT_TRUE(d.Cancel());
    cycles = 10;  // no more errors
    d.Start();    // runs again instead of doing nothing
    // The counter of the handler goes on from 10 through five cycles, 0 to 4, to 15. It doesn't
    // meet 2 again, so nothing is thrown.
    EXPECT_EQ(cycles, 15);
}

TEST(ProgressWorker, FreeOnTerminateFreesTheDialogAfterItsEvents) {
    // On the heap and without a delete in the test, because the dialog frees itself after the
    // finish step.
    auto* d = new TRixProgressDialog(nullptr);
    d->DefineLoop(0, 2);
    d->SetFreeOnTerminate(true);
    std::vector<std::string> events;
    d->SetOnProgressUpdate([&](TObject*, TRixProgressEvent E) {
        if (E == peCleanUp) events.push_back("peCleanUp");
    });
    d->SetOnCleanUp([&](TObject*) { events.push_back("OnCleanUp"); });
    d->SetOnBeforeDestroy([&](TObject*) { events.push_back("destroyed"); });
    d->Start();
    // Looks only at the local events, not at d, which may be freed while events are processed.
    // "destroyed" has to come last: both clean-up notices need a living dialog.
    ASSERT_TRUE(ProcessUntil([&] { return !events.empty() && events.back() == "destroyed"; }));
    EXPECT_EQ(events, (std::vector<std::string>{"peCleanUp", "OnCleanUp", "destroyed"}));
}

TEST(ProgressWorker, FreeOnTerminateWithAWaitFreesWhenTheWaitEnds) {
    auto* d = new TRixProgressDialog(nullptr);
    d->SetFreeOnTerminate(true);
    int destroyed = 0;
    d->SetOnBeforeDestroy([&](TObject*) { ++destroyed; });
    d->Start();
    d->WaitToFinish();  // the dialog is gone afterwards, freed once
    EXPECT_EQ(destroyed, 1);
}

TEST(ProgressWorker, DestroyingAWorkingFreeOnTerminateDialogFreesItOnce) {
    auto* d = new TRixProgressDialog(nullptr);
    d->SetFreeOnTerminate(true);
    d->SetInfiniteLoop(true);
    std::atomic<int> cycles{0};
    // Plain ints, since the clean-up and the destruction happen on the main thread; only the
    // cycles are counted by the worker.
    int cleanUps = 0, destroyed = 0;
    d->SetOnCompute([&](TObject*) {
        ++cycles;
        std::this_thread::sleep_for(1ms);
    });
    d->SetOnCleanUp([&](TObject*) { ++cleanUps; });
    d->SetOnBeforeDestroy([&](TObject*) { ++destroyed; });
    d->Start();
    ASSERT_TRUE(ProcessUntil([&] { return cycles >= 2; }));
    delete d;  // waits for the worker; the finish step must not free it again
    EXPECT_EQ(cleanUps, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST(ProgressWorker, NamesTheWorker) {
    struct TCase {
        const char* ComponentName;
        const char* ThreadName;
        const char* Full;
        const char* System;
    };
    // A thread name wins over the component name, and with neither a default text is used. Linux
    // keeps 15 characters of a thread name and a terminating zero, so "Overview builder", with 16,
    // loses its last letter, and the default text ends at the space.
    const TCase cases[] = {
        {"", "", "Korvane Thread (unnamed)", "Korvane Thread "},
        {"Averager", "", "Averager", "Averager"},
        {"Averager", "Overview builder", "Overview builder", "Overview builde"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Full);
        TRixProgressDialog d(nullptr);
        d.SetName(c.ComponentName);
        d.SetThreadName(c.ThreadName);
        char system[32] = {};
        // Asked inside the handler because pthread_self must be the worker; on the main thread it
        // would give that thread's name.
        d.SetOnCompute([&](TObject*) { pthread_getname_np(pthread_self(), system, sizeof system); });
        std::string full;
        // The cast holds because the sender of a threaded run's clean-up is the worker. With the
        // bypass it would be the dialog.
        d.SetOnCleanUp([&](TObject* Sender) { full = static_cast<TRixProgressThread*>(Sender)->Name(); });
        d.Start();
        d.WaitToFinish();
        EXPECT_EQ(full, c.Full);
        EXPECT_STREQ(system, c.System);
    }
}

// A window that records what the worker shows in it.
struct TWindowLog {
    int Opens = 0, Closes = 0;
    std::vector<int> Positions;
    std::atomic<int> Shown{0};  // positions shown so far, read by the worker
    std::pair<int, int> Range{0, 0};
};

class TRecordingWindow : public TProgressWindow {
public:
    explicit TRecordingWindow(TWindowLog& Log) : FLog(Log) {}
    void SetRange(int Min, int Max) override { FLog.Range = {Min, Max}; }
    void SetPosition(int Position) override {
        // The vector belongs to the main thread. The worker watches the atomic Shown instead,
        // which is raised after the position is stored.
        FLog.Positions.push_back(Position);
        ++FLog.Shown;
    }
    void Open() override { ++FLog.Opens; }
    void Close() override { ++FLog.Closes; }

private:
    // Refers to the fixture's log, which outlives the window: the dialogs are locals of the test
    // body and go before the fixture does.
    TWindowLog& FLog;
};

class ProgressWindowTest : public testing::Test {
protected:
    void SetUp() override {
        SetProgressWindowFactory([this](TRixProgressDialog&) { return std::make_unique<TRecordingWindow>(Log); });
    }
    // The factory is shared by all dialogs and holds a pointer to this fixture, so it must be
    // removed before the fixture is destroyed.
    void TearDown() override { SetProgressWindowFactory(nullptr); }

    // Runs an endless loop with ticks every millisecond until a few have been shown.
    void RunEndless(TRixProgressDialog& D) {
        D.SetShowDialog(true);
        D.SetInfiniteLoop(true);
        D.SetUpdateInterval(1);
        D.SetOnCompute([](TObject*) { std::this_thread::sleep_for(100us); });
        D.Start();
        // Waits for a counter above 10 as well as for five positions, so that the counter has
        // passed the end of a short range and the wrapping is really used.
        ASSERT_TRUE(ProcessUntil([&] { return Log.Positions.size() >= 5 && D.Counter() > 10; }));
        D.Stop();
    }
    TWindowLog Log;
};

// The endless bar shows Counter mod (Loops - 1).
TEST_F(ProgressWindowTest, EndlessLoopWrapsWithinTheBar) {
    TRixProgressDialog d(nullptr);
    d.DefineLoop(2, 6);  // Loops 5: positions 0 .. 3
    RunEndless(d);
    EXPECT_EQ(Log.Opens, 1);
    EXPECT_EQ(Log.Closes, 1);
    EXPECT_EQ(Log.Range, std::make_pair(2, 6));
    // With Loops 5 the divisor is 4: counter 7 is shown as 3 and counter 8 as 0.
    for (int p : Log.Positions) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 3);
    }
}

TEST_F(ProgressWindowTest, EndlessLoopWithOneLoopKeepsTheBarAtMin) {
    TRixProgressDialog d(nullptr);  // Loops 1: no division by zero
    d.SetShowDialog(true);
    d.SetInfiniteLoop(true);
    d.SetUpdateInterval(1);
    std::atomic<int> cycles{0};
    d.SetOnCompute([&](TObject*) {
        ++cycles;
        std::this_thread::sleep_for(100us);
    });
    int ticks = 0;
    d.SetOnProgress([&](TObject*) { ++ticks; });
    d.Start();
    // Waiting for three ticks gives the empty Positions below its meaning: ticks did come, and
    // they left the bar alone.
    ASSERT_TRUE(ProcessUntil([&] { return ticks >= 3 && cycles > 3; }));
    d.Stop();
    EXPECT_TRUE(Log.Positions.empty());
    EXPECT_EQ(Log.Range, std::make_pair(0, 0));
}

TEST_F(ProgressWindowTest, CountedLoopShowsTheCounter) {
    TRixProgressDialog d(nullptr);
    d.SetShowDialog(true);
    d.SetUpdateInterval(1);
    d.DefineLoop(0, 20);
    d.SetOnCompute([&](TObject*) {
        std::this_thread::sleep_for(1ms);
        // Halfway, the cycle waits (at most 2 s) for the GUI thread to show a position: on
        // a loaded machine the whole run may otherwise end before its first tick is served.
        if (d.Counter() == 10)
            for (int i = 0; i < 2000 && Log.Shown == 0; ++i) std::this_thread::sleep_for(1ms);
    });
    d.Start();
    d.WaitToFinish();
    EXPECT_EQ(Log.Range, std::make_pair(0, 20));
    ASSERT_FALSE(Log.Positions.empty());
    // Equal neighbours are allowed because two ticks may fall in one cycle, and values may be
    // skipped when cycles pass between ticks. The bar must only never move back.
    for (size_t i = 1; i < Log.Positions.size(); ++i) EXPECT_LE(Log.Positions[i - 1], Log.Positions[i]);
    EXPECT_EQ(Log.Closes, 1);
}

TEST(ProgressRange, SettersKeepMinAtMostMax) {
    struct TCase {
        const char* Action;
        std::function<void(TRixProgressDialog&)> Apply;
        int Min, Max, Loops;
    };
    // The setter called last wins, and the other end follows it. SetLoops works through Max = Min
    // + Loops - 1: from Min 3, Loops -5 gives Max -3, which pulls Min down to -3 and leaves a
    // single loop. Loops 0 from Min 0 ends at -1 in the same way. The full integer range would
    // hold 4294967296 loops, so the count is capped at 2147483647.
    const TCase cases[] = {
        {"Min above Max", [](TRixProgressDialog& d) { d.SetMin(5); }, 5, 5, 1},
        {"Max below Min", [](TRixProgressDialog& d) { d.SetMax(-3); }, -3, -3, 1},
        {"DefineLoop", [](TRixProgressDialog& d) { d.DefineLoop(2, 11); }, 2, 11, 10},
        {"Loops", [](TRixProgressDialog& d) { d.SetMin(4), d.SetLoops(4); }, 4, 7, 4},
        {"Loops 0", [](TRixProgressDialog& d) { d.SetLoops(0); }, -1, -1, 1},
        {"Loops -5 from 3", [](TRixProgressDialog& d) { d.SetMin(3), d.SetLoops(-5); }, -3, -3, 1},
        {"Max over the integer range", [](TRixProgressDialog& d) { d.SetMin(-2147483647 - 1), d.SetMax(2147483647); },
         -2147483647 - 1, 2147483647, 2147483647},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Action);
        // A new dialog for each case, because the expected values start from the default range 0
        // to 0.
        TRixProgressDialog d(nullptr);
        c.Apply(d);
        EXPECT_EQ(d.Min(), c.Min);
        EXPECT_EQ(d.Max(), c.Max);
        EXPECT_EQ(d.Loops(), c.Loops);
    }
}

}  // namespace

namespace {

TEST(ProgressStream, SettingsTravelInTheTemplateStream) {
    ProgressStartup();
    TRixProgressDialog a(nullptr);
    a.DefineLoop(2, 40);
    a.SetShowDialog(true);
    a.SetInfiniteLoop(true);
    a.SetUpdateInterval(50);
    a.SetThreadPriority(tpLower);
    a.SetThreadName("Overview");
    TMemoryStream s;
    a.SaveTemplateToStream(s);
    // Saving leaves the position behind the last byte, so the stream is rewound before the load.
    s.Seek(0, TSeekOrigin::soBeginning);
    TRixProgressDialog b(nullptr);
    b.LoadTemplateFromStream(s);
    EXPECT_EQ(b.Min(), 2);
    EXPECT_EQ(b.Max(), 40);
    // Follows from the range: 40 - 2 + 1 = 39.
    EXPECT_EQ(b.Loops(), 39);
    EXPECT_TRUE(b.ShowDialog());
    EXPECT_TRUE(b.InfiniteLoop());
    EXPECT_EQ(b.UpdateInterval(), 50);
    EXPECT_EQ(b.ThreadPriority(), tpLower);
    EXPECT_EQ(b.ThreadName(), "Overview");
}

// Loops and Min move Max while they are read; Max, always written, puts the range back
// (a range ending at 0 once came back one longer).
TEST(ProgressStream, RangesEndingAtZeroComeBack) {
    ProgressStartup();
    for (const auto& [min, max] : {std::pair{-1, 0}, std::pair{-5, 0}, std::pair{0, 0}, std::pair{3, 9}}) {
        TRixProgressDialog a(nullptr);
        a.DefineLoop(min, max);
        TMemoryStream s;
        a.SaveToStream(s);
        s.SetPosition(0);
        TRixProgressDialog b(nullptr);
        // The target starts with a range that differs from every case, so an end that the load
        // failed to set would show up as a leftover 7 or 20.
        b.DefineLoop(7, 20);
        b.LoadFromStream(s);
        EXPECT_EQ(b.Min(), min) << min << ".." << max;
        EXPECT_EQ(b.Max(), max) << min << ".." << max;
        EXPECT_EQ(b.Loops(), max - min + 1) << min << ".." << max;
    }
}

}  // namespace
