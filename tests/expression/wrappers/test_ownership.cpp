// Ownership of the wrappers on the objects' own reference count: when an object is
// bound, shared, copied, adopted and given back, checked against the pool counters
// after every row (nothing leaks, nothing comes back twice), and the thread rules.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/expression/wrappers/wrapper_test_support.h"
#include "tests/support/korvane_test_support.h"

namespace {
namespace test_ownership {

namespace {

class Ownership : public WrapperPools {};

// A vector outside the pools that counts its destructions.
struct TCountedVec : TVec {
    // Shared by every instance, so a row that counts destructions sets it to 0 before it creates
    // its object.
    static inline int Destroyed = 0;
    ~TCountedVec() override { ++Destroyed; }
};

// Run captures nothing: a row builds its own wrappers and loses them when Run returns, so the
// counters can be checked right after the call.
struct TOwnershipRow {
    const char* Name;
    std::function<void()> Run;
};

TEST_F(Ownership, TableOfBindingSharingAndReturn) {
    const TOwnershipRow rows[] = {
        {"unused wrapper takes nothing",
         [] {
             Vector v;
             Matrix m;
             VectorInt i;
             EXPECT_FALSE(v.Holding() || m.Holding() || i.Holding());
             EXPECT_EQ(VecUsed() + RixUsed() + IntUsed(), 0);
         }},
        {"first read binds an empty pooled object",
         [] {
             Vector v;
             EXPECT_EQ(v.Length(), 0);
             EXPECT_FALSE(v.Complex());
             EXPECT_EQ(VecUsed(), 1);
             EXPECT_GE(v.Object().CacheIndex(), 0);
             EXPECT_EQ(v.Object().RefCount(), 2) << "the pool's reference and the wrapper's";
             Matrix m;
             EXPECT_EQ(m.Rows(), 0);
             VectorInt i;
             EXPECT_EQ(i.BitCount(), 0);
             EXPECT_EQ(RixUsed(), 1);
             EXPECT_EQ(IntUsed(), 1);
         }},
        {"a copy shares, Assign copies",
         [] {
             Vector a = MakeVector({1, 2, 3});
             // The copy shares one object, so SetVal(5) through b is read through a while VecUsed
             // stays 1. Assign gives c an object of its own: the count goes to 2 and SetVal(7) on
             // c leaves a at 5. AssignWithoutCopy shares again.
             Vector b = a;
             b.SetVal(5);
             EXPECT_TRUE(a == 5.0);
             EXPECT_EQ(VecUsed(), 1);
             Vector c;
             c.Assign(a);
             c.SetVal(7);
             EXPECT_TRUE(a == 5.0);
             EXPECT_EQ(VecUsed(), 2);
             Vector d;
             d.AssignWithoutCopy(c);
             EXPECT_EQ(&d.Object(), &c.Object());
         }},
        {"Create(10) on a shared object resizes it for every sharer",
         [] {
             Vector v;
             // The read makes v hold a pooled object, so that the copy on the next line has one to
             // share.
             v.Length();
             Vector w = v;
             v.Create(10);
             EXPECT_EQ(w.Length(), 10);
             EXPECT_EQ(&v.Object(), &w.Object());
             EXPECT_EQ(VecUsed(), 1);
             VectorInt i, j;
             // Size binds i, and j then shares that object at length 3. Create(5) moves only i to
             // a new object outside the pools, while j keeps the old one and its length.
             i.Size(3, prInt32);
             j = i;
             i.Create(5);
             EXPECT_NE(&i.Object(), &j.Object()) << "VectorInt.Create(aLength) always takes a new object";
             EXPECT_EQ(j.Object().Length(), 3);
             EXPECT_EQ(i.Object().CacheIndex(), -1);
             i.Create(4, prInt16);
             EXPECT_EQ(i.Object().Length(), 4);
         }},
        {"sized Create on an empty wrapper takes an object outside the pools",
         [] {
             Vector v;
             v.Create(3, true);
             EXPECT_EQ(v.Object().CacheIndex(), -1);
             EXPECT_TRUE(v.Complex());
             Matrix m;
             m.Create(2, 3);
             EXPECT_EQ(m.Object().CacheIndex(), -1);
             EXPECT_EQ(VecUsed() + RixUsed(), 0);
         }},
        {"Adopt of a new TVec destroys it with the last wrapper",
         [] {
             TCountedVec::Destroyed = 0;
             {
                 auto* fresh = new TCountedVec();
                 Vector v;
                 // The row does not delete fresh: from here the wrappers own it. With no pool
                 // reference the count is just v and w, 2, and the object is destroyed when the
                 // last of them leaves the block.
                 v.Adopt(fresh);
                 Vector w = v;
                 EXPECT_EQ(fresh->RefCount(), 2);
             }
             EXPECT_EQ(TCountedVec::Destroyed, 1);
         }},
        {"Adopt of a pooled object returns it to its pool, reset",
         [] {
             TVec* pooled = nullptr;
             CreateIt(pooled);
             pooled->Size(4);
             EXPECT_EQ(VecUsed(), 1);
             {
                 Vector v;
                 // CreateIt counted the object as used; v takes over that use, and leaving the
                 // block gives it back. Reading pooled afterwards is valid because the pool keeps
                 // the object alive, and Length 0 shows the reset.
                 v.Adopt(pooled);
             }
             EXPECT_EQ(VecUsed(), 0);
             EXPECT_EQ(pooled->Length(), 0);
         }},
        {"Create(nil) empties a holding wrapper; Adopt of the held object keeps it",
         [] {
             Vector v = MakeVector({1, 2});
             Vector w = v;
             // The count of 3 is one reference for the pool, one for v and one for w: adopting the
             // object that w already holds must add none.
             w.Adopt(&w.Object());
             EXPECT_EQ(w.Object().RefCount(), 3);
             v.Create(nullptr);
             w.Create(static_cast<TVec*>(nullptr));
             EXPECT_FALSE(v.Holding());
             EXPECT_EQ(VecUsed(), 0);
         }},
        {"an exhausted pool hands out an object that is destroyed on release",
         [] {
             // Wrappers bind on their first read, so the loop takes exactly Objects vectors and
             // leaves the pool with none free. The wrapper extra then gets an object whose single
             // reference is its own, and its release leaves VecUsed at Objects.
             std::vector<Vector> all(Objects);
             for (Vector& v : all) v.Length();
             EXPECT_EQ(VecUsed(), Objects);
             {
                 Vector extra;
                 EXPECT_EQ(extra.Object().CacheIndex(), -1);
                 EXPECT_EQ(extra.Object().RefCount(), 1);
                 EXPECT_TRUE(Controller().Pool(0).Vec->CacheWasFull());
             }
             EXPECT_EQ(VecUsed(), Objects);
         }},
        {"temporaries of an expression go back",
         [] {
             const Vector a = MakeVector({1, 2}), b = MakeVector({3, 4});
             // After the statement only a, b and r still hold objects, so 3 is the count once the
             // intermediates have gone back; for the integers below it is i and j, 2.
             Vector r = (a + b) * (a - b) / 2.0 + -a;
             EXPECT_EQ(VecUsed(), 3);
             VectorInt i;
             i.Size(2, prInt32);
             VectorInt j = (i + 1) * (i - 1) + ~i;
             EXPECT_EQ(IntUsed(), 2);
         }},
    };
    TReleaseErrorCapture capture;
    for (const TOwnershipRow& row : rows) {
        SCOPED_TRACE(row.Name);
        row.Run();
        EXPECT_EQ(VecUsed(), 0);
        EXPECT_EQ(RixUsed(), 0);
        EXPECT_EQ(IntUsed(), 0);
        EXPECT_TRUE(capture.Take().empty()) << "no return went wrong";
    }
}

TEST_F(Ownership, WorkerGivesItsPoolBackCleanly) {
    std::string fault;
    int group = -1;
    std::thread worker([&] {
        if (!Controller().MarkThread()) {
            fault = "no pool";
            return;
        }
        group = Controller().GetPoolIndex();
        try {
            {
                // The block ends before UnMarkThread, so all four wrappers have returned their
                // objects when the thread gives its pool back. Inside it v and w make 2 vectors, m
                // 1 matrix and i 1 integer vector, and the vectors of group 0 must stay unused.
                Vector v = MakeVector({1, 2, 3});
                Vector w = v * 2.0 + v;
                VectorInt i;
                i.Size(3, prInt32);
                Matrix m = MakeMatrix(1, 3, {1, 1, 1}) * w;
                if (VecUsed(group) != 2 || RixUsed(group) != 1 || IntUsed(group) != 1 || VecUsed(0) != 0)
                    fault = "objects not from the worker's pool";
            }
            Controller().UnMarkThread();
        } catch (const std::exception& e) {
            fault = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(fault, "");
    ASSERT_GT(group, 0);
    EXPECT_EQ(VecUsed(group), 0);
}

TEST_F(Ownership, ReleaseOnAnotherThreadIsReportedNotRaised) {
    TReleaseErrorCapture capture;
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex: 1 once the worker has put its vector into handedOver, 2 once the main
    // thread has dropped handedOver.
    int stage = 0;
    Vector handedOver;
    // The start value differs from "", so the last check fails if the worker does not get past
    // UnMarkThread.
    std::string unmarkFault = "not run";
    std::thread worker([&] {
        Controller().MarkThread();
        {
            Vector v = MakeVector({1, 2});
            std::lock_guard<std::mutex> lock(mutex);
            handedOver = v;
            stage = 1;
        }
        changed.notify_all();
        std::unique_lock<std::mutex> lock(mutex);
        // The worker stays marked until stage 2, so its pool still belongs to it while the main
        // thread drops handedOver.
        changed.wait(lock, [&] { return stage == 2; });
        try {
            Controller().UnMarkThread();
            unmarkFault = "";
        } catch (const std::exception& e) {
            unmarkFault = e.what();
        }
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stage == 1; });
        EXPECT_NO_THROW(handedOver = Vector());
        stage = 2;
    }
    changed.notify_all();
    worker.join();
    const std::vector<std::string> reports = capture.Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Korvane.FreeIt: Attempt to free object from thread other than used to create it!");
    EXPECT_EQ(unmarkFault, "") << "the object reached its pool all the same";
}

TEST_F(Ownership, CopiesDroppedFromManyThreadsKeepTheCount) {
    Vector shared = MakeVector({1, 2, 3});
    const int before = shared.Object().RefCount();
    // Holds the threads back until all 8 exist, so that their copies overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            // Each pass adds two references and drops them: 8 threads make 32000 increments and as
            // many decrements, and one lost update would leave the count off. The wrapper shared
            // keeps its reference throughout, so no drop here is the last one and the object goes
            // back on the main thread.
            for (int k = 0; k < 2000; ++k) {
                Vector copy = shared;
                Vector another = copy;
            }
        });
    go = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(shared.Object().RefCount(), before);
    shared = Vector();
    EXPECT_EQ(VecUsed(), 0);
}

}  // namespace

}  // namespace test_ownership
}  // namespace
