// Integer vectors in the object pools: the cache layout, take and return, the thread
// that took an object, the reference count and the release paths.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"

namespace {
namespace test_vecint_pools {

namespace {

constexpr int Objects = 4;
constexpr int Elements = 64;

// Small integer-vector pools in every group (both builds), restored afterwards.
class VecIntPools : public ::testing::Test {
protected:
    void SetUp() override { Controller().SetVecIntCacheSize(Objects, Elements); }
    void TearDown() override {
        TKorvaneController& c = Controller();
        c.SetSuperConductive(false);
        c.SetSuperConductive(true);
        c.SetVecIntCacheSize(TPrecisionTraits::PoolObjectCount, TPrecisionTraits::PoolElementCount);
    }
    static TVecIntCache& Pool(int Group) { return *Controller().Pool(Group).VecInt; }

    template <class F>
    static void OnThread(F&& f) {
        std::thread t(std::forward<F>(f));
        t.join();
    }
};

}  // namespace

TEST(VecIntPoolStartup, StartUpSizesComeFromThePrecisionTable) {
    TKorvaneController& c = Controller();
    for (int g = 0; g < c.ThreadDimension(); ++g) {
        EXPECT_EQ(c.Pool(g).VecInt->CacheSize(), TPrecisionTraits::PoolObjectCount);
        EXPECT_EQ(c.Pool(g).VecInt->CacheElements(), TPrecisionTraits::PoolElementCount);
    }
    EXPECT_EQ(c.VecIntCacheElements(), TPrecisionTraits::PoolElementCount);
    TVecInt* v = nullptr;
    CreateIt(v);
    EXPECT_EQ(v->CacheIndex() >= 0, TPrecisionTraits::PoolObjectCount > 0);
    EXPECT_EQ(v->PoolElementCount(), TPrecisionTraits::PoolElementCount);
    FreeIt(v);
    EXPECT_EQ(v, nullptr);
}

TEST_F(VecIntPools, BlocksAreAlignedWithHeaderWords) {
    TVecIntCache& pool = Pool(0);
    EXPECT_EQ(pool.StorageBytes(), ((Elements + 4 + 128) * size_t(Objects) + 5) * 4);
    for (int i = 0; i < Objects; ++i) {
        const int32_t* block = pool.Int32Block(i);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 128, 0u);
        EXPECT_EQ(static_cast<const void*>(pool.Int8Block(i)), static_cast<const void*>(block));
        if (i > 0) {
            EXPECT_GE(block - pool.Int32Block(i - 1), Elements + 4);
        }
    }
}

TEST_F(VecIntPools, PooledVectorKeepsItsBlockInEveryWidth) {
    TVecInt* v = nullptr;
    CreateIt(v);
    TFreeItGuard guard(v);
    ASSERT_GE(v->CacheIndex(), 0);
    const void* block = v->PValues(0);
    EXPECT_EQ(v->ActualSize(), Elements);
    v->Size(10, prInt16);
    for (int i = 0; i < 10; ++i) (*v)[i] = i + 1;
    v->Size(Elements, prInt16);  // still the pool block: values kept
    EXPECT_EQ(v->PValues(0), block);
    EXPECT_EQ(v->DefaultArray(9), 10);
    EXPECT_EQ(v->StorageHeader()[1], Elements);
    v->Resize(20);  // in place
    EXPECT_EQ(v->DefaultArray(0), 1);
    v->Size(Elements + 1, prInt16);  // beyond the pool block: an own block
    EXPECT_NE(v->PValues(0), block);
    EXPECT_NE(v->AllocatedBytes(), 0u);
    v->Size(Elements, prInt8);
    EXPECT_EQ(v->PValues(0), block);

    // Resize beyond the block keeps the values through a temporary.
    v->Size(8, prInt32);
    for (int i = 0; i < 8; ++i) (*v)[i] = -i;
    v->Resize(Elements * 3, true);
    EXPECT_EQ(v->DefaultArray(7), -7);
    EXPECT_EQ(v->DefaultArray(Elements * 3 - 1), 0);
    EXPECT_EQ(Pool(0).CacheUsed(), 1);  // the temporary went back

    // The return cuts the own block back to the pool block.
    TVecInt* w = v;
    v = nullptr;
    FreeIt(w);
    CreateIt(w);
    EXPECT_EQ(w->PValues(0), block);
    EXPECT_EQ(w->Length(), 0);
    EXPECT_EQ(w->IntPrecision(), prInt32);
    FreeIt(w);
}

TEST_F(VecIntPools, CapacitySetterLeavesTheBlockHeader) {
    TVecInt* v = nullptr;
    CreateIt(v);
    TFreeItGuard guard(v);
    v->Size(9, prInt32);  // the pool block, whose header Size sets to (1, 9)
    const int32_t* const header = v->StorageHeader();
    ASSERT_NE(header, nullptr);
    v->Size(Elements * 2, prInt32);  // an own block
    v->SetActualSize(20);            // the pool block again; the length is cut to it
    EXPECT_EQ(v->StorageHeader(), header);
    EXPECT_EQ(v->ActualSize(), Elements);
    EXPECT_EQ(v->Length(), Elements);
    EXPECT_EQ(header[0], 1);
    EXPECT_EQ(header[1], 9);
}

TEST_F(VecIntPools, ExhaustedPoolGivesObjectsOutsideIt) {
    std::vector<TVecInt*> taken(Objects + 1, nullptr);
    for (TVecInt*& v : taken) CreateIt(v);
    for (int i = 0; i < Objects; ++i) EXPECT_GE(taken[i]->CacheIndex(), 0);
    EXPECT_EQ(taken[Objects]->CacheIndex(), -1);
    EXPECT_TRUE(Pool(0).CacheWasFull());
    ExpectRaises<EKorvaneException>([] { Controller().SetVecIntCacheSize(2, 8); }, "Cache[0] = Used");
    for (TVecInt*& v : taken) FreeIt(v);
    EXPECT_EQ(Pool(0).CacheUsed(), 0);
}

TEST_F(VecIntPools, UsersLeaveScaleFactorAndCaption) {
    TVecInt* v = nullptr;
    CreateIt(v);
    v->SetScaleFactor(3);
    v->SetCaption("x");
    v->Size(5, prInt8);
    const int slot = v->CacheIndex();
    FreeIt(v);
    CreateIt(v);
    EXPECT_EQ(v->CacheIndex(), slot);
    EXPECT_EQ(v->ScaleFactor(), 3);
    EXPECT_EQ(v->Caption(), "x");
    EXPECT_EQ(v->Length(), 0);
    EXPECT_TRUE(v->ConditionCheck());
    FreeIt(v);
}

// Two integer vectors go back A first, then B (by FreeIt and by its guard): with A below
// B at the top, A's return leaves the top where it is and B's lowers it by one.
TEST_F(VecIntPools, PairsGoBackFirstArgumentFirst) {
    TVecInt *a = nullptr, *b = nullptr;
    CreateIt(a, b);
    ASSERT_EQ(a->CacheIndex(), 0);
    ASSERT_EQ(b->CacheIndex(), 1);
    ASSERT_EQ(Pool(0).TopCount(), 2);
    FreeIt(a, b);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(Pool(0).TopCount(), 1);
    EXPECT_EQ(Pool(0).CacheUsed(), 0);

    TVecInt *c = nullptr, *d = nullptr;
    CreateIt(c, d);
    ASSERT_EQ(d->CacheIndex(), c->CacheIndex() + 1);
    const int top = Pool(0).TopCount();
    ASSERT_EQ(d->CacheIndex(), top - 1);
    {
        TFreeItGuard guard(c, d);
    }
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(Pool(0).TopCount(), top - 1);
    EXPECT_EQ(Pool(0).CacheUsed(), 0);
}

TEST_F(VecIntPools, MixedTakesComeFromTheCallingThreadsGroup) {
    TKorvaneController& c = Controller();
    OnThread([&] {
        ASSERT_TRUE(c.MarkThread());
        const int g = c.GetPoolIndex();
        ASSERT_GT(g, 0);
        TVec* f = nullptr;
        TVecInt *a = nullptr, *b = nullptr;
        CreateIt(f, a, b);
        EXPECT_EQ(a->PoolGroup(), g);
        EXPECT_EQ(b->PoolGroup(), g);
        EXPECT_EQ(Pool(g).CacheUsed(), 2);
        EXPECT_EQ(Pool(0).CacheUsed(), 0);
        // A worker cannot give its group up while an integer vector of it is out.
        ExpectRaises<EKorvaneException>([&] { c.UnMarkThread(); },
                                        "TKorvaneController.UnMarkThread: Attempt to release super conductive "
                                        "thread without releasing object cache items allocated by that thread!");
        FreeIt(f, a, b);
        EXPECT_EQ(Pool(g).CacheUsed(), 0);
        c.UnMarkThread();
    });

    // Returned by another thread: refused, yet the object goes back to its group.
    TVecInt* fromWorker = nullptr;
    int group = 0;
    std::atomic<int> stage{0};
    std::thread worker([&] {
        c.MarkThread();
        group = c.GetPoolIndex();
        CreateIt(fromWorker);
        stage = 1;
        while (stage != 2) std::this_thread::yield();
        TVecInt* again = nullptr;
        CreateIt(again);
        EXPECT_EQ(Pool(group).CacheUsed(), 1);
        FreeIt(again);
        c.UnMarkThread();
    });
    while (stage != 1) std::this_thread::yield();
    TVecInt* v = fromWorker;
    ExpectRaises<EKorvaneException>(
        [&] { FreeIt(v); }, "Korvane.FreeIt: Attempt to free object from thread other than used to create it!");
    EXPECT_EQ(v, nullptr);
    stage = 2;
    worker.join();
}

TEST_F(VecIntPools, ReleasePathsNeverRaise) {
    TReleaseErrorCapture errors;
    // The last interface reference returns a pooled vector; an unpooled one is freed.
    TVecInt* v = nullptr;
    CreateIt(v);
    EXPECT_EQ(v->RefCount(), 1);
    EXPECT_EQ(v->_AddRef(), 2);
    EXPECT_EQ(Pool(0).CacheUsed(), 1);
    EXPECT_EQ(v->_Release(), 1);
    EXPECT_EQ(Pool(0).CacheUsed(), 0);
    auto* loose = new TVecInt;
    loose->Size(10, prInt16);
    EXPECT_EQ(loose->_AddRef(), 1);
    EXPECT_EQ(loose->_Release(), 0);

    // Inside a block iteration: the vector goes back all the same, the fault is
    // reported by the release path and raised by FreeIt.
    CreateIt(v);
    v->Size(30, prInt32);
    v->BlockInit(10);
    v->FreeToCache();
    EXPECT_EQ(errors.Take(), std::vector<std::string>{"TVecInt.BlockLevel > 0"});
    EXPECT_EQ(Pool(0).CacheUsed(), 0);
    CreateIt(v);
    v->Size(30, prInt32);
    v->BlockInit(10);
    ExpectRaises<EKorvaneException>([&] { FreeIt(v); }, "TVecInt.BlockLevel > 0");
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(Pool(0).CacheUsed(), 0);
    CreateIt(v);
    EXPECT_FALSE(v->IsSubRange());
    v->SetSubRange(0, 0);  // sub-ranges allowed again
    FreeIt(v);

    // The last reference dropped on a thread that does not own the group.
    TKorvaneController& c = Controller();
    TVecInt* held = nullptr;
    OnThread([&] {
        c.MarkThread();
        CreateIt(held);
        held->_AddRef();
    });
    EXPECT_NO_THROW(held->_Release());
    EXPECT_EQ(errors.Take(),
              std::vector<std::string>{"Korvane.FreeIt: Attempt to free object from thread other than used to create it!"});
}

TEST_F(VecIntPools, ManyWorkersTakeAndReturnAtOnce) {
    TKorvaneController& c = Controller();
    const int workers = std::min(4, c.ThreadDimension() - 1);
    std::atomic<int> wrongGroup{0}, wrongValue{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < workers + 2; ++t)  // two threads share group 0 under its lock
        threads.emplace_back([&, t] {
            const bool marked = t < workers && c.MarkThread();
            const int g = c.GetPoolIndex();
            for (int k = 0; k < 2000; ++k) {
                TVecInt *a = nullptr, *b = nullptr;
                CreateIt(a, b);
                TFreeItGuard guard(a, b);
                if ((a->CacheIndex() >= 0 && a->PoolGroup() != g) || (b->CacheIndex() >= 0 && b->PoolGroup() != g))
                    ++wrongGroup;
                a->Size(16, prInt16);
                a->SetIt({t, k});
                b->Copy(*a);
                if (b->DefaultArray(0) != t || b->DefaultArray(1) != static_cast<int16_t>(k)) ++wrongValue;
            }
            if (marked) c.UnMarkThread();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrongGroup.load(), 0);
    EXPECT_EQ(wrongValue.load(), 0);
    for (int g = 0; g < c.ThreadDimension(); ++g) EXPECT_EQ(Pool(g).CacheUsed(), 0);
}

}  // namespace test_vecint_pools
}  // namespace
