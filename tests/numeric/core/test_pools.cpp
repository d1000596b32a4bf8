// Object pools and the controller: slot bookkeeping, per-thread groups, SuperConductive
// mode, the faults of returns, and many threads taking and returning at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_LEAKS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_LEAKS_CHECKED 1
#endif
#endif
#if defined(POOL_TEST_LEAKS_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/core/utils.h"
#include "numeric/intvec/vecint.h"
#include "numeric/vector/vec.h"
#include "platform/user_prompts.h"

namespace {
namespace test_pools {

namespace {

// Kept out of line so that the compiler does not take the refused delete for a free.
[[gnu::noinline]] void DeleteObject(TKorvaneBase* P) { delete P; }

constexpr int Objects = 8;

// User prompts that keep the messages shown.
struct TShownMessages : TUserPrompts {
    std::vector<std::string> Messages;
    void ShowMessage(const std::string& Text) override { Messages.push_back(Text); }
    void Beep() override {}
    bool ChooseOpenFile(TFileChoice&) override { return false; }
    bool ChooseSaveFile(TFileChoice&) override { return false; }
};
constexpr int Elements = 64;

// Small pools in every group (both builds), restored to the start-up sizes afterwards.
class Pools : public ::testing::Test {
protected:
    void SetUp() override {
        TKorvaneController& c = Controller();
        FDimension = c.ThreadDimension();
        c.SetVecCacheSize(Objects, Elements);
        c.SetRixCacheSize(Objects, Elements);
    }
    void TearDown() override {
        TKorvaneController& c = Controller();
        // Leaving and entering SuperConductive mode frees groups left owned by ended threads.
        c.SetSuperConductive(false);
        c.SetSuperConductive(true);
        c.SetThreadDimension(FDimension);
        c.SetVecCacheSize(TPrecisionTraits::PoolObjectCount, TPrecisionTraits::PoolElementCount);
        c.SetRixCacheSize(TPrecisionTraits::PoolObjectCount, TPrecisionTraits::PoolElementCount);
        c.SetVecIntCacheSize(TPrecisionTraits::PoolObjectCount, TPrecisionTraits::PoolElementCount);
    }
    static TVecCache& VecPool(int Group) { return *Controller().Pool(Group).Vec; }
    static TRixCache& RixPool(int Group) { return *Controller().Pool(Group).Rix; }

    // Runs f on a new thread and waits for it.
    template <class F>
    static void OnThread(F&& f) {
        std::thread t(std::forward<F>(f));
        t.join();
    }

private:
    int FDimension = 0;
};

}  // namespace

TEST(PoolStartup, StartUpSizesComeFromThePrecisionTable) {
    TKorvaneController& c = Controller();
    EXPECT_EQ(c.ThreadDimension(), c.CpuCores() + 2);
    for (int g = 0; g < c.ThreadDimension(); ++g) {
        EXPECT_EQ(c.Pool(g).Vec->CacheSize(), TPrecisionTraits::PoolObjectCount);
        EXPECT_EQ(c.Pool(g).Vec->CacheElements(), TPrecisionTraits::PoolElementCount);
        EXPECT_EQ(c.Pool(g).Rix->CacheSize(), TPrecisionTraits::PoolObjectCount);
    }
    EXPECT_TRUE(c.SuperConductive());
    EXPECT_EQ(c.ThreadingMode(), ttThroughput);
    EXPECT_EQ(c.MainThreadID(), GetThreadId());

    // Without pooled objects every take creates an object and every return frees it.
    TVec* v = nullptr;
    TRix* m = nullptr;
    CreateIt(v);
    CreateIt(m);
    EXPECT_EQ(v->CacheIndex() >= 0, TPrecisionTraits::PoolObjectCount > 0);
    EXPECT_EQ(m->PoolElementCount(), TPrecisionTraits::PoolElementCount);
    FreeIt(v);
    FreeIt(m);
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(c.Pool(0).Vec->CacheUsed(), 0);
}

TEST_F(Pools, ExhaustedPoolHandsOutObjectsOutsideIt) {
    TVecCache& pool = VecPool(0);
    std::vector<TVec*> taken(Objects + 1, nullptr);
    for (int i = 0; i < Objects; ++i) {
        CreateIt(taken[i]);
        EXPECT_EQ(taken[i]->CacheIndex(), i);
        EXPECT_EQ(taken[i]->ActualSize(), Elements);
    }
    EXPECT_TRUE(pool.CacheFull());
    CreateIt(taken[Objects]);
    EXPECT_EQ(taken[Objects]->CacheIndex(), -1);
    EXPECT_TRUE(pool.CacheWasFull());
    EXPECT_EQ(pool.MaxCount(), Objects);
    for (TVec*& v : taken) FreeIt(v);
    EXPECT_EQ(pool.CacheUsed(), 0);
}

TEST_F(Pools, SlotsAreReusedLowestFirstAndCompactedAtTheTop) {
    TVecCache& pool = VecPool(0);
    TVec *a, *b, *c;
    CreateIt(a, b, c);
    const int slotB = b->CacheIndex();
    FreeIt(b);
    EXPECT_EQ(pool.CacheUsed(), 2);
    EXPECT_EQ(pool.LowestFree(), slotB);
    TVec* again;
    CreateIt(again);
    EXPECT_EQ(again->CacheIndex(), slotB);
    FreeIt(a, again, c);
    EXPECT_EQ(pool.CacheUsed(), 0);

    // All slots out, two holes below the top: the next take compacts the slots.
    std::vector<TVec*> all(Objects, nullptr);
    for (TVec*& v : all) CreateIt(v);
    TVec* hole2 = all[2];
    TVec* hole5 = all[5];
    FreeIt(all[2]);
    FreeIt(all[5]);
    EXPECT_EQ(pool.TopCount(), Objects);
    TVec* next;
    CreateIt(next);
    EXPECT_EQ(next, hole5);  // the free slots fill the back in reverse order
    EXPECT_EQ(next->CacheIndex(), Objects - 2);
    const int expected[] = {0, 1, -1, 2, 3, -1, 4, 5};
    for (int i = 0; i < Objects; ++i)
        if (all[i]) {
            EXPECT_EQ(all[i]->CacheIndex(), expected[i]) << i;
        }
    TVec* last;
    CreateIt(last);
    EXPECT_EQ(last, hole2);
    FreeIt(next, last);
    for (TVec*& v : all) FreeIt(v);
    EXPECT_EQ(pool.CacheUsed(), 0);
    EXPECT_TRUE(pool.DebugLines().empty());
}

// A pool sized on first use reports its size at once and is built by its first take
// exactly as SetCacheSize builds it: same slots, same layout, same settings.
template <class TCache>
void ExpectBuiltOnFirstUseLikeAResize(const char* Kind) {
    SCOPED_TRACE(Kind);
    TCache lazy, eager;
    lazy.SetCacheSizeOnFirstUse(Objects, Elements);
    eager.SetCacheSize(Objects, Elements);
    EXPECT_TRUE(lazy.SizePending());
    EXPECT_FALSE(eager.SizePending());
    EXPECT_EQ(lazy.CacheSize(), Objects);
    EXPECT_EQ(lazy.CacheElements(), Elements);
    EXPECT_FALSE(lazy.CacheFull());
    EXPECT_EQ(lazy.FirstUsedSlot(), -1);
    EXPECT_TRUE(lazy.DebugLines().empty());
    EXPECT_EQ(lazy.StorageBytes(), 0u);
    // A setting made before the objects exist reaches them.
    lazy.SetConditionCheck(false);
    eager.SetConditionCheck(false);

    auto block = [](const TCache& Pool, int i) -> const char* {
        if constexpr (requires { Pool.RealBlock(i); })
            return reinterpret_cast<const char*>(Pool.RealBlock(i));
        else
            return reinterpret_cast<const char*>(Pool.Int32Block(i));
    };
    std::vector<TKorvaneBase*> fromLazy, fromEager;
    for (int i = 0; i < Objects; ++i) {
        fromLazy.push_back(lazy.CreateItx());
        fromEager.push_back(eager.CreateItx());
        EXPECT_EQ(fromLazy[i]->CacheIndex(), fromEager[i]->CacheIndex()) << i;
        EXPECT_EQ(fromLazy[i]->ActualSize(), fromEager[i]->ActualSize()) << i;
        EXPECT_EQ(fromLazy[i]->ConditionCheck(), fromEager[i]->ConditionCheck()) << i;
    }
    EXPECT_FALSE(lazy.SizePending());
    EXPECT_EQ(lazy.CacheSize(), Objects);
    EXPECT_EQ(lazy.StorageBytes(), eager.StorageBytes());
    EXPECT_FALSE(fromLazy[0]->ConditionCheck());
    for (int i = 0; i < Objects; ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block(lazy, i)) % 128, 0u) << i;
        EXPECT_EQ(block(lazy, i) - block(lazy, 0), block(eager, i) - block(eager, 0)) << i;
    }
    EXPECT_TRUE(lazy.CacheFull());
    EXPECT_EQ(lazy.MaxCount(), eager.MaxCount());
    for (int i = 0; i < Objects; ++i) {
        lazy.FreeItx(fromLazy[i]);
        eager.FreeItx(fromEager[i]);
    }
    EXPECT_EQ(lazy.CacheUsed(), 0);
}

TEST(PoolsBuiltOnFirstUse, FirstTakeBuildsThePoolAsAResizeWould) {
    ExpectBuiltOnFirstUseLikeAResize<TVecCache>("vectors");
    ExpectBuiltOnFirstUseLikeAResize<TRixCache>("matrices");
    ExpectBuiltOnFirstUseLikeAResize<TVecIntCache>("integer vectors");
}

// Groups sized on first use stay so through a change of the group count, and each is
// built by the thread that takes from it first, the others staying unbuilt.
TEST_F(Pools, GroupsSizedOnFirstUseAreBuiltByTheirOwnThreads) {
    TKorvaneController& c = Controller();
    for (int g = 0; g < c.ThreadDimension(); ++g) VecPool(g).SetCacheSizeOnFirstUse(Objects, Elements);
    c.SetThreadDimension(c.ThreadDimension() + 1);
    for (int g = 0; g < c.ThreadDimension(); ++g) {
        EXPECT_TRUE(VecPool(g).SizePending()) << g;
        EXPECT_EQ(VecPool(g).CacheSize(), Objects) << g;
        EXPECT_EQ(VecPool(g).CacheElements(), Elements) << g;
    }
    int workerGroup = -1;
    OnThread([&] {
        ASSERT_TRUE(c.MarkThread());
        workerGroup = c.GetPoolIndex();
        TVec* v = nullptr;
        CreateIt(v);
        EXPECT_EQ(v->CacheIndex(), 0);
        EXPECT_EQ(v->ActualSize(), Elements);
        FreeIt(v);
        c.UnMarkThread();
    });
    ASSERT_GT(workerGroup, 0);
    for (int g = 0; g < c.ThreadDimension(); ++g) EXPECT_EQ(VecPool(g).SizePending(), g != workerGroup) << g;
    TVec* v = nullptr;
    CreateIt(v);
    EXPECT_EQ(v->CacheIndex(), 0);
    EXPECT_FALSE(VecPool(0).SizePending());
    FreeIt(v);
}

// A returned object is back in its slot at once: the next take, whatever thread makes
// it, finds the lowest free slot, and the counters follow every take and return.
TEST_F(Pools, ReturnsFreeTheirSlotsAtOnce) {
    TVecCache& pool = VecPool(0);
    TVec *a, *b, *c;
    CreateIt(a, b, c);
    const int slotA = a->CacheIndex();
    TVec* const first = a;
    FreeIt(a);
    FreeIt(c);
    EXPECT_EQ(pool.CacheUsed(), 1);
    EXPECT_EQ(pool.LowestFree(), slotA);
    TVec* x;
    CreateIt(x);
    EXPECT_EQ(x, first);  // the lowest free slot, not the last returned
    EXPECT_EQ(x->CacheIndex(), slotA);
    EXPECT_EQ(pool.FirstUsedSlot(), slotA);
    FreeIt(x, b);
    EXPECT_EQ(pool.CacheUsed(), 0);
    EXPECT_TRUE(pool.DebugLines().empty());

    // MaxCount is the highest number of objects out at once.
    pool.ResetMaxCount();
    TVec *y, *z;
    CreateIt(x, y, z);
    EXPECT_EQ(pool.MaxCount(), 3);
    FreeIt(x, y, z);
    pool.ResetMaxCount();
    CreateIt(x);
    FreeIt(x);
    CreateIt(x, y);
    EXPECT_EQ(pool.MaxCount(), 2);
    FreeIt(x, y);

    // Every slot given back by another thread, which lives on: all are free here.
    std::atomic<int> stage{0};
    std::thread other([&] {
        std::vector<TVec*> all(Objects, nullptr);
        for (TVec*& v : all) CreateIt(v);
        for (TVec*& v : all) FreeIt(v);
        stage = 1;
        while (stage.load() != 2) std::this_thread::yield();
    });
    while (stage.load() != 1) std::this_thread::yield();
    EXPECT_EQ(pool.CacheUsed(), 0);
    EXPECT_EQ(pool.LowestFree(), 0);
    const bool wasFull = pool.CacheWasFull();
    std::vector<TVec*> all(Objects, nullptr);
    for (int i = 0; i < Objects; ++i) {
        CreateIt(all[i]);
        EXPECT_EQ(all[i]->CacheIndex(), i);
    }
    EXPECT_EQ(pool.CacheWasFull(), wasFull);
    EXPECT_EQ(pool.MaxCount(), Objects);
    for (TVec*& v : all) FreeIt(v);
    stage = 2;
    other.join();
    EXPECT_EQ(pool.CacheUsed(), 0);
}

TEST_F(Pools, OversizedPooledVectorGoesBackToItsBlock) {
    TVec* v;
    CreateIt(v);
    TSample* block = v->Values();
    EXPECT_EQ(v->AllocatedBytes(), 0u);
    v->Size(10000);
    EXPECT_GT(v->AllocatedBytes(), 0u);
    v->Size(Elements);  // fits again: back to the pool block
    EXPECT_EQ(v->Values(), block);
    v->Size(10000);
    TVec* same = v;
    FreeIt(v);
    EXPECT_EQ(same->ActualSize(), Elements);
    EXPECT_EQ(same->Values(), block);
    EXPECT_EQ(same->AllocatedBytes(), 0u);

    TRix* m;
    CreateIt(m);
    m->Size(100, 100, true);
    EXPECT_GT(m->AllocatedBytes(), 0u);
    TRix* sameM = m;
    FreeIt(m);
    EXPECT_EQ(sameM->ActualSize(), Elements);
}

TEST_F(Pools, TemporariesComeFromTheTakingThreadsGroup) {
    TKorvaneController& c = Controller();
    TVec* mainVec;
    CreateIt(mainVec);
    EXPECT_EQ(mainVec->PoolGroup(), 0);
    OnThread([&] {
        EXPECT_EQ(c.GetPoolIndex(), 0);  // unmarked: group 0
        TVec* v;
        TRix* m;
        CreateIt(v);
        CreateIt(m);
        EXPECT_EQ(v->PoolGroup(), 0);
        EXPECT_EQ(VecPool(0).CacheUsed(), 2);
        FreeIt(v);
        FreeIt(m);

        ASSERT_TRUE(c.MarkThread());
        EXPECT_TRUE(c.MarkThread());  // the same group again
        const int g = c.GetPoolIndex();
        EXPECT_GT(g, 0);
        TVec *a, *b;
        CreateIt(a, b);
        CreateIt(m);
        EXPECT_EQ(a->PoolGroup(), g);
        EXPECT_EQ(m->PoolGroup(), g);
        EXPECT_EQ(VecPool(g).CacheUsed(), 2);
        EXPECT_EQ(RixPool(g).CacheUsed(), 1);
        EXPECT_EQ(VecPool(0).CacheUsed(), 1);  // only the main thread's
        FreeIt(a, b);
        FreeIt(m);
        EXPECT_EQ(VecPool(g).CacheUsed(), 0);
        EXPECT_EQ(VecPool(g).MaxCount(), 2);
        c.UnMarkThread();
        EXPECT_EQ(c.GetPoolIndex(), 0);
    });
    FreeIt(mainVec);
    EXPECT_EQ(c.UnusedThreadDimension(), c.ThreadDimension() - 1);
}

TEST_F(Pools, ReturnFromAnotherThreadIsRefusedButTheObjectGoesHome) {
    TKorvaneController& c = Controller();
    TReleaseErrorCapture errors;
    std::atomic<int> stage{0};
    TVec* fromWorker = nullptr;
    int group = 0;
    std::thread worker([&] {
        c.MarkThread();
        group = c.GetPoolIndex();
        CreateIt(fromWorker);
        fromWorker->Size(5);
        stage = 1;
        while (stage != 2) std::this_thread::yield();
        // The object the main thread handed back is in this group's slots again.
        TVec* again;
        CreateIt(again);
        EXPECT_EQ(VecPool(group).CacheUsed(), 1);
        EXPECT_EQ(again->Length(), 0);
        FreeIt(again);
        c.UnMarkThread();  // nothing left in use
    });
    while (stage != 1) std::this_thread::yield();
    TVec* v = fromWorker;
    ExpectRaises<EKorvaneException>(
        [&] { FreeIt(v); }, "Korvane.FreeIt: Attempt to free object from thread other than used to create it!");
    EXPECT_EQ(v, nullptr);
    stage = 2;
    worker.join();
    EXPECT_EQ(c.UnusedThreadDimension(), c.ThreadDimension() - 1);

    // The same through a release path that cannot raise: reported instead.
    OnThread([&] {
        c.MarkThread();
        CreateIt(fromWorker);
        fromWorker->_AddRef();
    });
    fromWorker->_Release();  // the last user lets go on the main thread
    EXPECT_EQ(errors.Take(), (std::vector<std::string>{
                                 "Korvane.FreeIt: Attempt to free object from thread other than used to create it!"}));
    EXPECT_EQ(VecPool(fromWorker->PoolGroup()).FirstUsedSlot(), -1);
}

TEST_F(Pools, ReturnInsideABlockIterationCompletesAndThenRaises) {
    TVec* v;
    CreateIt(v);
    v->Size(2500 > Elements ? Elements : 2500);
    v->BlockInit(10);
    TVec* held = v;
    int events = 0;
    v->SetOnSetSize([&](TObject*) { ++events; });
    ExpectRaises<EKorvaneException>([&] { FreeIt(v); }, "TVec.BlockLevel > 0");
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(VecPool(0).CacheUsed(), 0);
    TVec* next;
    CreateIt(next);
    EXPECT_EQ(next, held);
    EXPECT_TRUE(next->BlockEnd());
    EXPECT_TRUE(next->ConditionCheck());
    events = 0;
    next->Size(30);
    EXPECT_EQ(events, 0);  // the last user's size handler went with the return
    next->BlockInit(10);   // a fresh iteration starts
    EXPECT_EQ(next->Length(), 10);

    TReleaseErrorCapture errors;
    {
        TFreeItGuard guard(next);
    }  // the guard reports instead of raising
    EXPECT_EQ(errors.Take(), (std::vector<std::string>{"TVec.BlockLevel > 0"}));
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(VecPool(0).CacheUsed(), 0);

    // Sub-ranges blocked by the last user are allowed again for the next one.
    CreateIt(v);
    v->Size(4);
    v->DisableSubrange();
    FreeIt(v);
    CreateIt(v);
    v->Size(4);
    v->SetSubRange(1, 2);
    EXPECT_EQ(v->Length(), 2);
    FreeIt(v);
}

TEST_F(Pools, GuardReturnsOnExceptionsAndDoubleReturnsAreRefused) {
    TVec *a = nullptr, *b = nullptr;
    try {
        CreateIt(a, b);
        TFreeItGuard guard(a, b);
        EXPECT_EQ(VecPool(0).CacheUsed(), 2);
        a->Size(-1);
    } catch (const EKorvaneInvalidArgument&) {
    }
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(VecPool(0).CacheUsed(), 0);

    CreateIt(a);
    TVec* copy = a;
    FreeIt(a);
    ExpectRaises<EInvalidPointer>([&] { FreeIt(copy); }, "Invalid pointer operation");
    EXPECT_EQ(VecPool(0).CacheUsed(), 0);

    // A pooled object cannot be deleted behind its pool's back.
    TReleaseErrorCapture errors;
    CreateIt(a);
    DeleteObject(a);
    EXPECT_EQ(errors.Take(), (std::vector<std::string>{"Invalid pointer operation"}));
    a->Size(3);
    FreeIt(a);
    EXPECT_EQ(VecPool(0).CacheUsed(), 0);
}

TEST_F(Pools, ResizingAndRegroupingRefusedWhileObjectsAreOut) {
    TKorvaneController& c = Controller();
    TVec *a, *b;
    CreateIt(a, b);
    FreeIt(a);
    ExpectRaises<EKorvaneException>([&] { c.SetVecCacheSize(3, 16); }, "Cache[1] = Used");
    EXPECT_EQ(VecPool(0).CacheSize(), Objects);
    EXPECT_EQ(b->ActualSize(), Elements);
    ExpectRaises<EKorvaneException>([&] { c.SetThreadDimension(2); }, "Cache[1] = Used");
    FreeIt(b);

    c.SetThreadDimension(0);
    EXPECT_EQ(c.ThreadDimension(), 1);
    EXPECT_EQ(VecPool(0).CacheSize(), Objects);
    EXPECT_EQ(VecPool(0).CacheElements(), Elements);
    OnThread([&] { EXPECT_FALSE(c.MarkThread()); });  // no group to claim

    c.SetThreadDimension(3);
    std::atomic<int> marked{0};
    std::barrier sync(3);
    auto claim = [&] {
        marked += c.MarkThread() ? 1 : 0;
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        c.UnMarkThread();
    };
    // Two worker groups for three threads: one claim fails.
    std::thread t1(claim), t2(claim), t3(claim);
    t1.join(), t2.join(), t3.join();
    EXPECT_EQ(marked.load(), 2);
    EXPECT_EQ(c.UnusedThreadDimension(), 2);
}

// Resizing a pool to a negative size is refused and leaves the pool as it was.
TEST_F(Pools, NegativeSizesAreRefused) {
    for (const auto& sizes : {std::pair{-1, Elements}, std::pair{Objects, -1}}) {
        ExpectRaises<EKorvaneInvalidArgument>([&] { VecPool(0).SetCacheSize(sizes.first, sizes.second); },
                                              "SetCacheSize: ItemCount and Elements must not be negative");
        EXPECT_EQ(VecPool(0).CacheSize(), Objects);
        EXPECT_EQ(VecPool(0).CacheElements(), Elements);
    }
    TVec* v;
    CreateIt(v);
    EXPECT_EQ(v->ActualSize(), Elements);  // still a pooled object on its block
    FreeIt(v);
}

// An object out in a worker's group refuses a new number of groups when its cache is
// reached: the caches emptied before it (group 0's, and the worker's vector cache) stay
// empty, the number of groups and the object's own cache stay as they were.
TEST_F(Pools, RegroupingRefusedWhenTheCacheInUseIsReached) {
    TKorvaneController& c = Controller();
    const int groups = c.ThreadDimension();
    ASSERT_NE(groups, 2);
    std::atomic<int> stage{0};
    int group = 0;
    bool pooled = false;
    std::thread worker([&] {
        ASSERT_TRUE(c.MarkThread());
        group = c.GetPoolIndex();
        TRix* m;
        CreateIt(m);
        stage = 1;
        while (stage != 2) std::this_thread::yield();
        pooled = m->CacheIndex() >= 0;
        FreeIt(m);
        c.UnMarkThread();
    });
    while (stage != 1) std::this_thread::yield();
    ExpectRaises<EKorvaneException>([&] { c.SetThreadDimension(2); }, "Cache[0] = Used");
    stage = 2;
    worker.join();
    ASSERT_GT(group, 0);
    EXPECT_TRUE(pooled);
    EXPECT_EQ(c.ThreadDimension(), groups);
    for (TAbstractKorvaneCache* cache : {static_cast<TAbstractKorvaneCache*>(&VecPool(0)),
                                         static_cast<TAbstractKorvaneCache*>(&RixPool(0)),
                                         static_cast<TAbstractKorvaneCache*>(c.Pool(0).VecInt.get()),
                                         static_cast<TAbstractKorvaneCache*>(&VecPool(group))}) {
        EXPECT_EQ(cache->CacheSize(), 0);
        EXPECT_EQ(cache->CacheElements(), 0);
    }
    EXPECT_EQ(RixPool(group).CacheSize(), Objects);
    EXPECT_EQ(RixPool(group).CacheElements(), Elements);
    EXPECT_EQ(RixPool(group).CacheUsed(), 0);
}

// A worker holding only an integer vector keeps its group: it could never return the
// vector to a group that is no longer its own.
TEST_F(Pools, AnIntegerVectorOutKeepsTheWorkersGroup) {
    TKorvaneController& c = Controller();
    c.SetVecIntCacheSize(Objects, Elements);
    OnThread([&] {
        ASSERT_TRUE(c.MarkThread());
        const int g = c.GetPoolIndex();
        TVecInt* n;
        CreateIt(n);
        ASSERT_GE(n->CacheIndex(), 0);
        ExpectRaises<EKorvaneException>([&] { c.UnMarkThread(); },
                                        "TKorvaneController.UnMarkThread: Attempt to release super conductive "
                                        "thread without releasing object cache items allocated by that thread!");
        ExpectRaises<EKorvaneException>([&] { c.SetSuperConductive(false); },
                                        "Controller.SuperConductive: Memory pool with Index " + std::to_string(g) +
                                            " is still being used. Free back all objects before changing this flag!");
        EXPECT_EQ(c.GetPoolIndex(), g);
        EXPECT_TRUE(c.SuperConductive());
        FreeIt(n);
        c.UnMarkThread();
    });
}

TEST_F(Pools, ModeChangesAndUnmarkingRefusedWhileAWorkerHoldsObjects) {
    TKorvaneController& c = Controller();
    OnThread([&] {
        ASSERT_TRUE(c.MarkThread());
        const int g = c.GetPoolIndex();
        TRix* m;
        CreateIt(m);
        ExpectRaises<EKorvaneException>([&] { c.SetSuperConductive(false); },
                                        "Controller.SuperConductive: Memory pool with Index " + std::to_string(g) +
                                            " is still being used. Free back all objects before changing this flag!");
        ExpectRaises<EKorvaneException>([&] { c.UnMarkThread(); },
                                        "TKorvaneController.UnMarkThread: Attempt to release super conductive "
                                        "thread without releasing object cache items allocated by that thread!");
        EXPECT_EQ(c.GetPoolIndex(), g);  // still the thread's
        FreeIt(m);
        c.UnMarkThread();
    });

    // Outside SuperConductive mode any thread takes from the first free group.
    c.SetSuperConductive(false);
    for (int g = 1; g < c.ThreadDimension(); ++g) EXPECT_EQ(c.Pool(g).ThreadID(), c.MainThreadID());
    OnThread([&] {
        EXPECT_FALSE(c.MarkThread());
        TVec* v;
        CreateIt(v);
        EXPECT_EQ(v->PoolGroup(), 0);
        VecPool(0).Enter();  // group 0 busy: the next take goes to group 1
        TVec* w;
        CreateIt(w);
        VecPool(0).Leave();
        EXPECT_EQ(w->PoolGroup(), 1);
        FreeIt(v, w);
    });
    EXPECT_EQ(VecPool(1).CacheUsed(), 0);
    c.SetSuperConductive(true);
    EXPECT_EQ(c.UnusedThreadDimension(), c.ThreadDimension() - 1);
}

// A change of SuperConductive mode starts MaxCount afresh in the worker groups' vector
// and matrix caches; their integer-vector caches keep theirs.
TEST_F(Pools, ModeChangeRestartsMaxCountOfVectorsAndMatrices) {
    TKorvaneController& c = Controller();
    c.SetVecIntCacheSize(Objects, Elements);
    int g = 0;
    OnThread([&] {
        ASSERT_TRUE(c.MarkThread());
        g = c.GetPoolIndex();
        TVec* v;
        TRix* m;
        TVecInt* n;
        CreateIt(v);
        CreateIt(m);
        CreateIt(n);
        FreeIt(v);
        FreeIt(m);
        FreeIt(n);
        c.UnMarkThread();
    });
    ASSERT_GT(g, 0);
    const TKorvanePoolItem& group = c.Pool(g);
    EXPECT_EQ(group.VecInt->MaxCount(), 1);
    for (const bool mode : {false, true}) {
        c.SetSuperConductive(mode);
        EXPECT_EQ(group.Vec->MaxCount(), 0);
        EXPECT_EQ(group.Rix->MaxCount(), 0);
        EXPECT_EQ(group.VecInt->MaxCount(), 1);
    }
}

TEST_F(Pools, SettingsAndReports) {
    TKorvaneController& c = Controller();
    ExpectRaises<Exception>([&] { c.SetThreadingMode(ttSerial); },
                            "SetThreadingMode: Implemented only on Windows Platform!");
    EXPECT_EQ(c.ThreadingMode(), ttSerial);
    c.SetThreadingMode(ttSerial);  // unchanged: nothing
    EXPECT_THROW(c.SetThreadingMode(ttThroughput), Exception);
    EXPECT_EQ(c.ThreadingMode(), ttThroughput);
    c.SetThreadWaitBeforeSleep(5000);
    EXPECT_EQ(c.ThreadWaitBeforeSleep(), 1000);
    c.SetThreadWaitBeforeSleep(-3);
    EXPECT_EQ(c.ThreadWaitBeforeSleep(), 0);

    c.SetVecConditionCheck(false);
    TVec* v;
    CreateIt(v);
    EXPECT_FALSE(v->ConditionCheck());
    EXPECT_FALSE(TVec().ConditionCheck());
    c.SetVecConditionCheck(true);
    EXPECT_TRUE(v->ConditionCheck());
    // The report shows a message box for each slot in use or with a count other than 1.
    const std::string slot = "Cache item at index " + std::to_string(v->CacheIndex());
    auto prompts = std::make_unique<TShownMessages>();
    TShownMessages& shown = *prompts;
    std::unique_ptr<TUserPrompts> before = SetUserPrompts(std::move(prompts));
    VecPool(0).DebugReport();
    EXPECT_EQ(shown.Messages, (std::vector<std::string>{slot + " has Used = True"}));
    v->_AddRef();
    shown.Messages.clear();
    VecPool(0).DebugReport();
    EXPECT_EQ(shown.Messages, (std::vector<std::string>{slot + " has a FRefCount = 2", slot + " has Used = True"}));
    SetUserPrompts(std::move(before));
    v->_Release();  // back to 1: the vector returns to its pool
    EXPECT_EQ(VecPool(0).CacheUsed(), 0);
    c.SetRixConditionCheck(false);
    EXPECT_FALSE(TRix().ConditionCheck());
    c.SetRixConditionCheck(true);
}

// Eight threads, half of them with groups of their own, take and return vectors and
// matrices as fast as they can. Every object must have one owner at a time: each
// thread stamps its temporaries and finds its own stamp before it returns them.
TEST_F(Pools, EightThreadsTakeAndReturn) {
    TKorvaneController& c = Controller();
    TReleaseErrorCapture errors;
    constexpr int Threads = 8;
    constexpr int Rounds = 4000;
    std::atomic<int> faults{0};
    std::barrier start(Threads);
    auto work = [&](int id) {
        const bool marked = id % 2 == 0 && c.MarkThread();
        start.arrive_and_wait();
        for (int r = 0; r < Rounds; ++r) {
            TVec *a, *b;
            TRix* m;
            CreateIt(a, b);
            CreateIt(m);
            TFreeItGuard guard(a, b);
            TFreeItGuard guardM(m);
            const int n = 1 + (r * 7 + id) % (Elements + 8);  // sometimes beyond the pool block
            a->Size(n);
            b->Size(n / 2 + 1, true);
            m->Size(2, n % 5 + 1);
            const TSample stamp = static_cast<TSample>(id * 1000 + r % 1000);
            a->Values()[n - 1] = stamp;
            b->CValues()[0] = TCplx(stamp, -stamp);
            m->Values()[0] = stamp;
            std::this_thread::yield();
            if (a->Values()[n - 1] != stamp || b->CValues()[0].Im != -stamp || m->Values()[0] != stamp) ++faults;
        }
        if (marked) c.UnMarkThread();
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i) threads.emplace_back(work, i);
    for (auto& t : threads) t.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_TRUE(errors.Take().empty());
    for (int g = 0; g < c.ThreadDimension(); ++g) {
        EXPECT_EQ(VecPool(g).CacheUsed(), 0) << g;
        EXPECT_EQ(RixPool(g).CacheUsed(), 0) << g;
        EXPECT_TRUE(VecPool(g).DebugLines().empty()) << g;
    }
    EXPECT_EQ(c.UnusedThreadDimension(), c.ThreadDimension() - 1);
}

// A marked worker's CreateIt and FreeIt go straight to its own group; the controller's
// CreateItx and FreeItx look the group up each time. One script of takes, returns,
// faults, resizes and group changes, run once each way on a fresh worker, must leave
// the same objects in the same slots and states, with the same reports.
namespace {

class TWorkerScript {
public:
    explicit TWorkerScript(bool ViaController) : FViaController(ViaController) {}

    template <class T>
    void Take(T*& a) {
        if (FViaController)
            Controller().CreateItx(a);
        else
            CreateIt(a);
    }
    template <class T>
    void Take(T*& a, T*& b) {
        if (FViaController) {
            Controller().CreateItx(a);
            Controller().CreateItx(b);
        } else {
            CreateIt(a, b);
        }
    }
    // Returns a; a fault is noted in the trace.
    template <class T>
    void Give(T*& a) {
        try {
            if (FViaController)
                Controller().FreeItx(a);
            else
                FreeIt(a);
        } catch (const std::exception& e) {
            Trace.push_back(std::string("raised: ") + e.what());
        }
    }
    template <class F>
    void Try(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Trace.push_back(std::string("raised: ") + e.what());
        }
    }

    void Note(const std::string& Line) { Trace.push_back(Line); }
    void Object(const char* Name, const TKorvaneBase* o) {
        std::string line = std::string(Name) + ": group " + std::to_string(o->PoolGroup()) + " slot " +
                           std::to_string(o->CacheIndex()) + " length " + std::to_string(o->Length()) +
                           " capacity " + std::to_string(o->ActualSize()) + " complex " +
                           std::to_string(o->IsComplex()) + " sub " + std::to_string(o->IsSubRange()) + " check " +
                           std::to_string(o->ConditionCheck()) + " tag " + std::to_string(o->Tag());
        if (const auto* k = dynamic_cast<const TKorvane*>(o)) line += " own " + std::to_string(k->AllocatedBytes());
        Trace.push_back(line);
    }
    // The pools of the calling thread's group and of group 0.
    void Pools() {
        TKorvaneController& c = Controller();
        const int g = c.GetPoolIndex();
        Trace.push_back("group " + std::to_string(g));
        for (int group : {g, 0}) {
            TKorvanePoolItem& item = c.Pool(group);
            for (TAbstractKorvaneCache* cache : {item.Cache(mvTVec), item.Cache(mvTRix), item.Cache(mvTVecInt)}) {
                std::string line = "  used " + std::to_string(cache->CacheUsed()) + " low " +
                                   std::to_string(cache->LowestFree()) + " top " + std::to_string(cache->TopCount()) +
                                   " max " + std::to_string(cache->MaxCount()) + " was full " +
                                   std::to_string(cache->CacheWasFull()) + " first used " +
                                   std::to_string(cache->FirstUsedSlot());
                for (const std::string& report : cache->DebugLines()) line += " | " + report;
                Trace.push_back(line);
            }
        }
    }

    std::vector<std::string> Trace;

private:
    bool FViaController;
};

// The scripts' first takes: two vectors (one windowed and tagged, one beyond the pool
// block), a matrix and an integer vector, shaped and traced.
void TakeFirstObjects(TWorkerScript& s, TVec*& a, TVec*& b, TRix*& m, TVecInt*& n) {
    s.Take(a, b);
    s.Take(m);
    s.Take(n);
    a->Size(10);
    a->SetSubRange(2, 3);
    a->SetTag(7);
    b->Size(Elements + 36, true);  // beyond the pool block: a block of its own
    m->Size(3, 3);
    n->Size(5, prInt16);
    s.Object("a", a), s.Object("b", b), s.Object("m", m), s.Object("n", n);
}

// One vector taken, traced under Label and given back.
void TakeAndGive(TWorkerScript& s, const char* Label) {
    TVec* v;
    s.Take(v);
    s.Object(Label, v);
    s.Give(v);
}

// Faults: a return inside a block iteration, a size handler, a second return.
void RefusedReturns(TWorkerScript& s) {
    TVec* a;
    s.Take(a);
    a->Size(30);
    a->BlockInit(10);
    int events = 0;
    a->SetOnSetSize([&](TObject*) { ++events; });
    TVec* held = a;
    s.Give(a);
    s.Note("size events " + std::to_string(events));
    s.Object("after a refused return", held);
    s.Give(held);
}

void RunWorkerScript(TWorkerScript& s) {
    TKorvaneController& c = Controller();
    s.Note("marked " + std::to_string(c.MarkThread()));
    TVec *a, *b, *x;
    TRix* m;
    TVecInt* n;
    TakeFirstObjects(s, a, b, m, n);
    s.Pools();
    s.Give(a);  // below the top: a hole
    s.Take(x);
    s.Object("x", x);
    s.Give(b), s.Give(n);
    s.Object("after returns, x", x);
    s.Pools();

    // Every slot out and one more, two holes, then a take that compacts the slots.
    std::vector<TVec*> all(Objects + 1, nullptr);
    for (TVec*& v : all) s.Take(v);
    s.Object("outside", all[Objects]);
    s.Give(all[2]), s.Give(all[5]);
    s.Take(a);
    s.Object("after compacting", a);
    for (int i = 0; i <= Objects; ++i)
        if (all[i]) s.Object("all", all[i]);
    s.Pools();
    s.Give(a), s.Give(x), s.Give(m);
    for (TVec*& v : all) s.Give(v);
    s.Pools();

    RefusedReturns(s);
    s.Pools();

    // The group's pools resized: refused while an object is out.
    s.Take(a);
    s.Try([&] { c.SetVecCacheSize(4, 16); });
    s.Give(a);
    c.SetVecCacheSize(4, 16);
    s.Take(a, b);
    s.Object("resized a", a), s.Object("resized b", b);
    s.Give(b), s.Give(a);
    s.Pools();

    // Group changes: given up and claimed again; the mode left and entered; the groups
    // rebuilt. Each time the thread owns no group until it claims one again.
    c.UnMarkThread();
    s.Note("marked again " + std::to_string(c.MarkThread()));
    TakeAndGive(s, "claimed again");
    c.SetSuperConductive(false);
    TakeAndGive(s, "outside the mode");
    c.SetSuperConductive(true);
    TakeAndGive(s, "back in the mode");
    s.Note("marked in the mode " + std::to_string(c.MarkThread()));
    TakeAndGive(s, "claimed in the mode");
    const int dimension = c.ThreadDimension();
    c.SetThreadDimension(dimension + 1);
    TakeAndGive(s, "groups rebuilt");
    s.Note("marked after the rebuild " + std::to_string(c.MarkThread()));
    s.Take(a, b);
    s.Object("claimed after the rebuild", a);
    s.Give(b), s.Give(a);
    s.Pools();
    c.UnMarkThread();
    c.SetThreadDimension(dimension);
}

// The same for a thread that owns no group: its CreateIt and FreeIt go to group 0's
// pools, under their locks. The pools are resized after objects went back, another
// controller's pool is used beside them, the thread is marked and unmarked, the mode
// changes and the groups are rebuilt.
void RunUnmarkedScript(TWorkerScript& s) {
    TKorvaneController& c = Controller();
    TVec *a, *b, *x;
    TRix* m;
    TVecInt* n;
    TakeFirstObjects(s, a, b, m, n);
    s.Give(a), s.Give(b), s.Give(m), s.Give(n);
    s.Take(x);
    s.Object("x", x);
    s.Take(a);
    s.Object("a again", a);
    s.Give(x), s.Give(a);
    s.Pools();

    // Every slot out and one more.
    std::vector<TVec*> all(Objects + 1, nullptr);
    for (TVec*& v : all) s.Take(v);
    s.Object("outside", all[Objects]);
    for (TVec*& v : all) s.Give(v);
    TakeAndGive(s, "after every slot");

    RefusedReturns(s);
    TakeAndGive(s, "after the faults");
    s.Pools();

    // Resized after objects went back: the takes get objects of the new pools.
    s.Take(a, b);
    s.Take(n);
    s.Give(b), s.Give(a), s.Give(n);
    c.SetVecCacheSize(4, 16);
    c.SetVecIntCacheSize(4, 16);
    s.Take(n);
    s.Give(n);
    s.Take(a);
    s.Object("resized", a);
    s.Take(n);
    s.Object("resized n", n);
    s.Give(n), s.Give(a);
    s.Pools();

    // Another controller's pool beside the library's.
    {
        TKorvaneController other;
        other.SetVecCacheSize(2, 8);
        s.Take(a, b);
        s.Give(b), s.Give(a);
        c.SetVecCacheSize(4, 16);
        TKorvaneBase* o = other.CreateItx(mvTVec);
        s.Note("other: group " + std::to_string(o->PoolGroup()) + " capacity " + std::to_string(o->ActualSize()));
        other.FreeItx(o);
        s.Take(a);
        s.Object("beside another controller", a);
        s.Give(a);
    }

    // Marked with a vector of group 0 out: takes come from its own group, also when
    // that has no free slot; the vector of group 0 still goes back. Unmarked: group 0
    // again.
    TVec* kept;
    s.Take(a, b);
    s.Take(kept);
    s.Give(b), s.Give(a);
    s.Note("marked " + std::to_string(c.MarkThread()));
    std::vector<TVec*> own(5, nullptr);
    for (TVec*& v : own) s.Take(v);
    for (TVec* v : own) s.Object("marked", v);
    s.Give(kept);
    for (TVec*& v : own) s.Give(v);
    s.Pools();
    c.UnMarkThread();
    TakeAndGive(s, "unmarked");

    // The mode left and entered, the groups rebuilt.
    s.Take(a, b);
    s.Give(b), s.Give(a);
    c.SetSuperConductive(false);
    TakeAndGive(s, "outside the mode");
    c.SetSuperConductive(true);
    TakeAndGive(s, "back in the mode");
    const int dimension = c.ThreadDimension();
    c.SetThreadDimension(dimension + 1);
    TakeAndGive(s, "groups rebuilt");
    s.Pools();
    c.SetThreadDimension(dimension);
}

}  // namespace

TEST_F(Pools, UnmarkedThreadTakesAndReturnsAsTheGroupLookupDoes) {
    TKorvaneController& c = Controller();
    const int dimension = c.ThreadDimension();
    auto run = [&](bool viaController) {
        c.SetThreadDimension(dimension + 1);
        c.SetThreadDimension(dimension);
        c.SetVecIntCacheSize(Objects, Elements);
        // Group 0's pools exhausted once, as the first run leaves them (CacheWasFull
        // stays), then rebuilt.
        std::vector<TVec*> v(Objects + 1, nullptr);
        std::vector<TRix*> m(Objects + 1, nullptr);
        std::vector<TVecInt*> n(Objects + 1, nullptr);
        for (int i = 0; i <= Objects; ++i) CreateIt(v[i], m[i], n[i]);
        for (int i = 0; i <= Objects; ++i) FreeIt(v[i], m[i], n[i]);
        c.SetVecCacheSize(Objects, Elements);
        c.SetRixCacheSize(Objects, Elements);
        c.SetVecIntCacheSize(Objects, Elements);
        TWorkerScript script(viaController);
        OnThread([&] { RunUnmarkedScript(script); });
        return script.Trace;
    };
    const std::vector<std::string> direct = run(false);
    const std::vector<std::string> lookedUp = run(true);
    EXPECT_EQ(direct, lookedUp);
    // The script went where it meant to: each line below starts one line of the trace.
    for (const char* line :
         {"x: group 0 slot 0 length 0 capacity 64", "outside: group 0 slot -1", "raised: TVec.BlockLevel > 0",
          "raised: Invalid pointer operation", "resized: group 0 slot 0 length 0 capacity 16",
          "resized n: group 0 slot 0 length 0 capacity 16", "other: group 0 capacity 8",
          "beside another controller: group 0 slot 0 length 0 capacity 16", "marked 1", "marked: group 1 slot 3",
          "marked: group 0 slot -1", "unmarked: group 0 slot", "outside the mode: group 0",
          "groups rebuilt: group 0 slot 0"})
        EXPECT_NE(std::find_if(direct.begin(), direct.end(),
                               [&](const std::string& traced) { return traced.starts_with(line); }),
                  direct.end())
            << line;
}

TEST_F(Pools, WorkerTakesAndReturnsAsTheGroupLookupDoes) {
    TKorvaneController& c = Controller();
    const int dimension = c.ThreadDimension();
    auto run = [&](bool viaController) {
        // Fresh groups: every cache rebuilt in its first state.
        c.SetThreadDimension(dimension + 1);
        c.SetThreadDimension(dimension);
        c.SetVecCacheSize(Objects, Elements);
        TWorkerScript script(viaController);
        OnThread([&] { RunWorkerScript(script); });
        return script.Trace;
    };
    const std::vector<std::string> direct = run(false);
    const std::vector<std::string> lookedUp = run(true);
    EXPECT_EQ(direct, lookedUp);
    // The script went where it meant to: each line below starts one line of the trace.
    EXPECT_EQ(direct.front(), "marked 1");
    EXPECT_TRUE(direct[1].starts_with("a: group 1 slot 0 length 3 capacity 3 complex 0 sub 1 check 1 tag 7"))
        << direct[1];
    EXPECT_EQ(std::count(direct.begin(), direct.end(), "size events 0"), 0);
    for (const char* line :
         {"outside: group 0 slot -1", "after compacting: group 1 slot 6", "raised: TVec.BlockLevel > 0",
          "size events ", "raised: Invalid pointer operation", "raised: Cache[0] = Used",
          "resized a: group 1 slot 0 length 0 capacity 16", "outside the mode: group 0", "back in the mode: group 0",
          "claimed in the mode: group 1", "groups rebuilt: group 0", "claimed after the rebuild: group 1"})
        EXPECT_NE(std::find_if(direct.begin(), direct.end(),
                               [&](const std::string& traced) { return traced.starts_with(line); }),
                  direct.end())
            << line;
}

TEST(ControllerSettings, KernelThreadsProcessorFactsAndFftCache) {
    TKorvaneController& c = Controller();
    const int ipp = c.IppThreadCount();
    const int fft = c.FftThreadCount();
    c.SetThreadCount(4);
    EXPECT_EQ(c.ThreadCount(), 1);
    EXPECT_EQ(c.IppThreadCount(), 4);
    EXPECT_EQ(c.FftThreadCount(), 4);
    c.SetFftThreadCount(2);
    EXPECT_EQ(c.FftThreadCount(), 2);
    c.SetLapackThreadCount(8);
    EXPECT_EQ(c.LapackThreadCount(), 1);
    EXPECT_EQ(c.VmlThreadCount(), 1);
    c.SetIppThreadCount(ipp);
    c.SetFftThreadCount(fft);
    EXPECT_GE(c.CpuCores(), 1);
    EXPECT_EQ(c.CpuType(), 0);
    EXPECT_GE(c.CpuCacheSizeInBytes(), 0);

    EXPECT_EQ(c.FFTDescriptorCacheSize(), 64);
    c.SetFFTDescriptorCacheSize(8);
    EXPECT_EQ(c.FFTDescriptorCacheSize(), 8);
    ExpectRaises<Exception>([&] { c.SetFFTDescriptorCacheSize(7); },
                            "TDFTIDescriptorCache.SetMaxCacheSize: Minimum cache size allowed = 8");
    c.SetFFTDescriptorCacheSize(64);
    c.SetFastFFTCache(true);
    EXPECT_TRUE(c.FastFFTCache());
    c.SetFastFFTCache(false);

    // Denormals are zero: a product below the smallest normal number reads 0.
    volatile TSample tiny = std::numeric_limits<TSample>::min();
    c.SetDenormalsAreZero(true);
    EXPECT_TRUE(c.DenormalsAreZero());
    EXPECT_EQ(tiny * TSample(0.25), 0);
    c.SetDenormalsAreZero(false);
    EXPECT_GT(tiny * TSample(0.25), 0);
}

// Allocations the leak checker leaves out while one of these lives (nothing elsewhere).
#if defined(POOL_TEST_LEAKS_CHECKED)
struct LeakCheckPause {
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
};
#else
struct LeakCheckPause {};
#endif

// A pool destroyed while one of its objects is still out (the controller's end frees its
// groups so): the object leaves the pool with its values, the fault is reported, and the
// holder's FreeIt frees it as an object outside the pools.
TEST(PoolLifetime, ObjectStillOutOutlivesItsPool) {
    TReleaseErrorCapture errors;
    TVec* v = nullptr;
    {
        TVecCache cache;
        {
            // The pool's block stays with the objects still held when the pool goes and is
            // never freed (nothing owns it then): not a leak the checker should report.
            LeakCheckPause pause;
            cache.SetCacheSize(2, 16);
        }
        v = static_cast<TVec*>(cache.CreateItx());
        ASSERT_EQ(v->CacheIndex(), 0);
        v->Size(4);
        for (int i = 0; i < 4; ++i) (*v)[i] = TSample(i + 1);
    }
    EXPECT_EQ(errors.Take(), (std::vector<std::string>{"Cache[0] = Used"}));
    EXPECT_EQ(v->CacheIndex(), -1);
    EXPECT_EQ(v->PoolCache(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ((*v)[i], TSample(i + 1));
    v->Size(40);  // an own block now, as for any object outside the pools
    EXPECT_GT(v->AllocatedBytes(), 0u);
    FreeIt(v);
    EXPECT_EQ(v, nullptr);
    EXPECT_TRUE(errors.Take().empty());
}

}  // namespace test_pools
}  // namespace
