// The render side's feed on its own: the passes' fades and stop count, and buffers that grow
// while the device's thread takes passes from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "apps/tallowin/audio/render_feed.h"

namespace {
namespace test_render_feed {

constexpr int kPass = 4;

struct TFeed {
    int Fills = 0, Stopped = 0;
    TRenderFeed Feed{{[this] { ++Fills; }, [this] { ++Stopped; }}};
    std::atomic<bool> StopSignaled{false};
    TRenderFeed::TPassState State;
    TFeed() {
        State.HasSource = true;
        Feed.Reset(1, kPass, 1000);
        const std::vector<TSample> ones(1000, TSample(1));
        Feed.Append(0, ones.data(), 1000);
    }
    // One pass: its first sample.
    TSample Pass() {
        Feed.Prepare(kPass, State, StopSignaled);
        return Feed.Outputs()[0][1];
    }
};

// A stop asked for while paused starts the count of silent passes afresh: after a stop's
// fade-out and a silent pass, a pause and a resume, the third silent pass after the resume
// ends the run.
TEST(RenderFeed, AStopWhilePausedCountsItsSilentPassesAfresh) {
    TFeed f;
    EXPECT_GT(f.Pass(), 0);  // faded in
    f.State.StopRequested = true;
    EXPECT_GT(f.Pass(), 0);  // faded out
    EXPECT_EQ(f.Pass(), 0);  // the first silent pass
    f.State.Paused = true;
    EXPECT_GT(f.Pass(), 0);  // faded out again
    EXPECT_EQ(f.Pass(), 0);  // silence while paused
    f.State.Paused = false;
    EXPECT_GT(f.Pass(), 0);  // faded in on resuming
    for (int silent = 1; silent <= 3; ++silent) {
        SCOPED_TRACE(silent);
        EXPECT_EQ(f.Stopped, 0);
        EXPECT_EQ(f.Pass(), 0);
    }
    EXPECT_EQ(f.Stopped, 1);
}

// The owning thread appends blocks of any length far beyond the buffer's first room, making
// the room before it takes the lock (or not: the buffer then grows under it); the device's
// thread takes passes meanwhile. Every sample comes out once, in order.
TEST(RenderFeed, GrowingBuffersKeepWhatTheyHoldInOrder) {
    TRenderFeed feed({[] {}, [] {}});
    std::atomic<bool> stopSignaled{false};
    std::mutex lock;
    constexpr int kPassFrames = 64, kTotal = 200000;
    feed.Reset(2, kPassFrames, 256);
    std::vector<std::vector<TSample>> played(2);
    std::atomic<bool> done{false};
    std::thread device([&] {
        TRenderFeed::TPassState state;
        state.HasSource = true;
        for (;;) {
            const bool last = done.load();
            {
                std::lock_guard<std::mutex> guard(lock);
                // Passes only while a whole pass is buffered: an empty buffer would end the run.
                if (feed.Ring(0).Count() >= kPassFrames) {
                    feed.Prepare(kPassFrames, state, stopSignaled);
                    for (int c = 0; c < 2; ++c)
                        played[size_t(c)].insert(played[size_t(c)].end(), feed.Outputs()[size_t(c)].begin(),
                                                 feed.Outputs()[size_t(c)].end());
                    continue;
                }
            }
            if (last) return;
            std::this_thread::yield();
        }
    });
    int next = 0;
    for (int k = 0; next < kTotal; ++k) {
        const int n = std::min(kTotal - next, 37 + (k * 7919) % 3000);
        std::vector<std::vector<TSample>> block(2);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i) block[size_t(c)].push_back(TSample((next + i) * 2 + c));
        const bool prepared = k % 2 == 0;
        bool tight = false;
        if (prepared) {
            {
                std::lock_guard<std::mutex> guard(lock);
                tight = feed.Tight(n);
            }
            if (tight) feed.PrepareRoom(n);
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            for (int c = 0; c < 2; ++c) feed.Append(c, block[size_t(c)].data(), n);
        }
        if (prepared) feed.ReleaseRetired();
        next += n;
    }
    done = true;
    device.join();
    // The first pass fades in; whole passes only, so the last few samples may stay behind.
    for (int c = 0; c < 2; ++c) {
        const auto& p = played[size_t(c)];
        ASSERT_GE(p.size(), size_t(kTotal - kPassFrames));
        int wrong = 0;
        for (size_t i = kPassFrames; i < p.size(); ++i)
            if (p[i] != TSample(int(i) * 2 + c)) ++wrong;
        EXPECT_EQ(wrong, 0) << "channel " << c;
    }
}

}  // namespace test_render_feed
}  // namespace
