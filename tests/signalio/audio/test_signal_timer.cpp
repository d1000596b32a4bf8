// The millisecond timer: the Interval and Frequency rules, what starts and restarts it,
// ticks in order on the owning thread (or on the timer's own), a handler's exception and
// its stream; and the notifier that carries the ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "numeric/core/errors.h"
#include "platform/audio/owner_notifier.h"
#include "platform/component_stream.h"
#include "platform/streams.h"
#include "signalio/audio/signal_timer.h"
#include "tests/signalio/audio/audio_test_support.h"

namespace {
namespace test_signal_timer {

using namespace audio_test;

TEST(SignalTimer, IntervalAndFrequencyFollowEachOther) {
    TSignalTimer timer(nullptr);
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_EQ(timer.Frequency(), 1.0);
    EXPECT_EQ(timer.Resolution(), 10u);
    EXPECT_FALSE(timer.Enabled());
    struct Case {
        bool SetFrequency;
        double Value;
        uint32_t Interval;
        double Frequency;
    };
    const Case cases[] = {
        {true, 3, 333, 3},      {false, 3, 3, 333},     {false, 8, 8, 125},
        {false, 0, 0, 0},       {true, 0, 0, 0},        {true, -5, 0, -5},
        {true, 2000, 0, 2000},  {true, 1e-7, std::numeric_limits<uint32_t>::max(), 1e-7},
    };
    for (const Case& c : cases) {
        if (c.SetFrequency) timer.SetFrequency(c.Value);
        else timer.SetInterval(static_cast<uint32_t>(c.Value));
        EXPECT_EQ(timer.Interval(), c.Interval) << c.Value;
        EXPECT_EQ(timer.Frequency(), c.Frequency) << c.Value;
    }
    timer.SetFrequency(std::nan(""));
    EXPECT_EQ(timer.Interval(), 0u);
}

TEST(SignalTimer, StartsOnlyWithHandlerAndRestartsOnlyOnChange) {
    TSignalTimer timer(nullptr);
    timer.SetInterval(2);
    timer.SetEnabled(true);
    EXPECT_FALSE(timer.Running());  // no handler: nothing starts
    int ticks = 0;
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    EXPECT_TRUE(timer.Running());
    // Enough ticks that the restarted count cannot catch up before it is read, even on a
    // loaded machine (it would need 100 ms).
    ASSERT_TRUE(WaitUntil([&] { return timer.Count() >= 50; }));
    const int32_t before = timer.Count();
    timer.SetEnabled(true);
    timer.SetInterval(2);
    timer.SetResolution(10);
    timer.SetFrequency(500);
    EXPECT_GE(timer.Count(), before);  // equal values: no restart
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    EXPECT_LT(timer.Count(), before);  // a handler always restarts
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Running());
    EXPECT_GT(ticks, 0);
}

TEST(SignalTimer, TicksArriveInOrderOnTheOwnerOrOnTheTimerThread) {
    TSignalTimer timer(nullptr);
    const auto owner = std::this_thread::get_id();
    std::vector<int32_t> counts;
    std::atomic<int> foreign{0}, onOwner{0};
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject*) {
        if (std::this_thread::get_id() == owner) {
            ++onOwner;
            counts.push_back(timer.Count());
        } else {
            ++foreign;
        }
    });
    timer.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return onOwner >= 20; }));
    EXPECT_EQ(foreign, 0);
    for (size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i - 1], counts[i]);
    timer.SetInThread(true);
    ASSERT_TRUE(WaitUntil([&] { return foreign >= 20; }));
    timer.SetEnabled(false);
}

// A handler's Exception, of any class (the library's own subclasses too), comes back as
// exactly EKorvaneException with its message, and the timer is off.
TEST(SignalTimer, HandlerExceptionDisablesAndReturnsAsLibraryException) {
    const std::vector<std::function<void()>> raisers = {
        [] { throw EConvertError("bad tick"); },
        [] { throw EKorvaneRangeError("bad tick"); },
    };
    for (size_t k = 0; k < raisers.size(); ++k) {
        SCOPED_TRACE(k);
        std::exception_ptr caught;
        const TNotifierExceptionHandler previous =
            SetNotifierExceptionHandler([&](std::exception_ptr e) { caught = e; });
        TSignalTimer timer(nullptr);
        timer.SetInterval(1);
        timer.SetOnTimer([&raisers, k](TObject*) { raisers[k](); });
        timer.SetEnabled(true);
        ASSERT_TRUE(WaitUntil([&] { return caught != nullptr; }));
        SetNotifierExceptionHandler(previous);
        EXPECT_FALSE(timer.Enabled());
        EXPECT_FALSE(timer.Running());
        try {
            std::rethrow_exception(caught);
        } catch (const EKorvaneException& e) {
            EXPECT_EQ(typeid(e), typeid(EKorvaneException));
            EXPECT_EQ(e.Message(), "bad tick");
        } catch (...) {
            FAIL() << "another class";
        }
    }
}

TEST(SignalTimer, NoTickAfterDestruction) {
    std::atomic<int> ticks{0};
    {
        TSignalTimer timer(nullptr);
        timer.SetInterval(1);
        timer.SetOnTimer([&](TObject*) { ++ticks; });
        timer.SetEnabled(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // ticks pile up unhandled
    }
    Spin(30);
    EXPECT_EQ(ticks, 0);
}

// The published table: the class's own name, the Part's defaults left out of a stream, and
// what a stream holds loaded back.
TEST(SignalTimer, StreamsItsPublishedProperties) {
    auto save = [](TSignalTimer& Timer) {
        TMemoryStream stream;
        TWriter(stream).WriteRootComponent(Timer);
        return stream.Bytes();
    };
    auto holds = [](const std::vector<uint8_t>& Bytes, const std::string& Name) {
        return std::search(Bytes.begin(), Bytes.end(), Name.begin(), Name.end()) != Bytes.end();
    };
    TSignalTimer fresh(nullptr);
    EXPECT_EQ(fresh.ClassInfo()->Name(), "TSignalTimer");
    const std::vector<uint8_t> plain = save(fresh);
    for (const std::string name : {"Enabled", "Interval", "Resolution", "InThread"}) EXPECT_FALSE(holds(plain, name)) << name;
    EXPECT_TRUE(holds(plain, "Frequency"));
    TSignalTimer set(nullptr);
    set.SetInterval(3);
    set.SetResolution(5);
    set.SetInThread(true);
    TMemoryStream stream(save(set));
    TSignalTimer loaded(nullptr);
    TReader(stream).ReadRootComponent(loaded);
    EXPECT_EQ(loaded.Interval(), 3u);
    EXPECT_EQ(loaded.Frequency(), 333);
    EXPECT_EQ(loaded.Resolution(), 5u);
    EXPECT_TRUE(loaded.InThread());
    EXPECT_FALSE(loaded.Enabled());
}

// Notices of several posting threads all arrive on the owning thread, each thread's in the
// order it posted them.
TEST(OwnerNotifier, NoticesOfSeveralThreadsArriveInTheirOrder) {
    constexpr int kThreads = 4, kEach = 2000;
    const std::thread::id owner = std::this_thread::get_id();
    std::vector<int64_t> last(kThreads, -1);
    int delivered = 0, foreign = 0, disorder = 0;
    TOwnerNotifier notifier([&](const TOwnerNotice& n) {
        if (std::this_thread::get_id() != owner) ++foreign;
        int64_t& previous = last[static_cast<size_t>(n.Value1)];
        if (n.Value2 != previous + 1) ++disorder;
        previous = n.Value2;
        ++delivered;
    }, kThreads * kEach);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int k = 0; k < kEach; ++k) ASSERT_TRUE(notifier.Post({1, t, k}));
        });
    for (std::thread& t : posters) t.join();
    ASSERT_TRUE(WaitUntil([&] { return delivered == kThreads * kEach; }));
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(disorder, 0);
    EXPECT_EQ(notifier.Pending(), 0u);
}

// A handler that raises ends its delivery; the notices behind it come on the next one. A
// handler that runs the event loop meets no notice inside itself.
TEST(OwnerNotifier, ARaisingHandlerLeavesTheRestAndNoDeliveryNests) {
    std::vector<int64_t> seen;
    int depth = 0, nested = 0;
    TOwnerNotifier notifier([&](const TOwnerNotice& n) {
        if (++depth > 1) ++nested;
        seen.push_back(n.Value1);
        if (n.Value1 == 1) {
            --depth;
            throw Exception("second");
        }
        // A notice posted now wakes the event loop that this handler runs.
        if (n.Value1 == 3) {
            notifier.Post({1, 6, 0});
            Spin(20);
        }
        --depth;
    });
    for (int64_t v = 0; v < 6; ++v) notifier.Post({1, v, 0});
    EXPECT_THROW(notifier.Deliver(), Exception);
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(notifier.Pending(), 4u);
    ASSERT_TRUE(WaitUntil([&] { return seen.size() == 7; }));
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(nested, 0);
}

TEST(OwnerNotifier, PendingNoticesAreBounded) {
    int delivered = 0;
    TOwnerNotifier notifier([&](const TOwnerNotice&) { ++delivered; }, 3);
    int accepted = 0;
    for (int i = 0; i < 5; ++i) accepted += notifier.Post({1, i, 0}) ? 1 : 0;
    EXPECT_EQ(accepted, 3);
    notifier.Deliver();
    EXPECT_EQ(delivered, 3);
    EXPECT_EQ(notifier.Pending(), 0u);
}

}  // namespace test_signal_timer
}  // namespace
