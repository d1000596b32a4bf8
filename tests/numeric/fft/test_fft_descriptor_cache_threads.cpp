// Eight threads requesting, using and releasing descriptors of one cache, in both
// modes. No descriptor may be held by two threads at once, every transform must be
// right, and every claim must be given back. Built with -DWAVEMIRE_TSAN=ON this
// test also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "numeric/core/errors.h"
#include "numeric/fft/fft_descriptor_cache.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/core/precision_traits.h"
#include "numeric/core/types.h"

namespace {
namespace test_fft_descriptor_cache_threads {

using namespace kernels;

namespace {

using T = TSample;

struct Kind {
    int Length;
    bool Real;
    std::vector<std::complex<T>> Signal;
    std::vector<std::complex<long double>> Spectrum;  // naive DFT of Signal (bins 0 .. n/2 for real)
};

std::vector<Kind> MakeKinds(int count) {
    const long double pi = 3.141592653589793238462643383279503L;
    std::vector<Kind> kinds;
    for (int i = 0; i < count; ++i) {
        Kind k;
        k.Length = 6 + 3 * i;
        k.Real = i % 3 == 2;
        for (int j = 0; j < k.Length; ++j)
            k.Signal.emplace_back(static_cast<T>(std::sin(0.4 * j + i)),
                                  k.Real ? T(0) : static_cast<T>(std::cos(1.3 * j * j)));
        const int bins = k.Real ? k.Length / 2 + 1 : k.Length;
        for (int b = 0; b < bins; ++b) {
            std::complex<long double> s;
            for (int j = 0; j < k.Length; ++j)
                s += std::complex<long double>(k.Signal[size_t(j)].real(), k.Signal[size_t(j)].imag()) *
                     std::polar(1.0L, -2 * pi * b * j / k.Length);
            k.Spectrum.push_back(s);
        }
        kinds.push_back(std::move(k));
    }
    return kinds;
}

struct Outcome {
    std::atomic<int> DoubleClaims{0}, WrongResults{0}, Failures{0}, Transforms{0};
    std::string FirstError;
    std::atomic<bool> ErrorKept{false};
};

// The forward transform of k's signal on d into result (its bins); returns the status.
int Transform(FftDescriptor* d, const Kind& k, std::vector<std::complex<T>>& result) {
    int status;
    if (k.Real) {
        std::vector<T> x(size_t(k.Length)), y(size_t(k.Length + 2));
        for (int j = 0; j < k.Length; ++j) x[size_t(j)] = k.Signal[size_t(j)].real();
        status = FftComputeForward(d, x.data(), y.data());
        result.assign(reinterpret_cast<std::complex<T>*>(y.data()),
                      reinterpret_cast<std::complex<T>*>(y.data()) + k.Spectrum.size());
    } else {
        std::vector<std::complex<T>> in = k.Signal;
        result.assign(size_t(k.Length), {});
        status = FftComputeForward(d, in.data(), result.data());
    }
    return status;
}

bool RightSpectrum(const Kind& k, const std::vector<std::complex<T>>& result) {
    for (size_t b = 0; b < k.Spectrum.size(); ++b) {
        const auto& want = k.Spectrum[b];
        if (std::abs((long double)result[b].real() - want.real()) > 1e-3 ||
            std::abs((long double)result[b].imag() - want.imag()) > 1e-3)
            return false;
    }
    return true;
}

// One request of kind k at the remembered slot index, its transform and its release,
// the outcome counted. busy marks the slots in use by the test's threads; the claimed
// slot must show the descriptor and the claim.
void UseOnce(TDFTIDescriptorCache& cache, const Kind& k, int& index, std::atomic<int>* busy,
             std::vector<std::complex<T>>& result, Outcome& out) {
    try {
        TCacheEntryFlags flags{cefUseScale};
        if (k.Real) flags += cefReal;
        FftDescriptor* d = cache.GetDesc(k.Length, flags, index);
        const TCacheEntry e = cache.Entry(index);
        if (busy[index].fetch_add(1) != 0 || e.Desc != d || e.Size1 != k.Length || e.UsageCount < 1)
            ++out.DoubleClaims;
        const int status = Transform(d, k, result);
        busy[index].fetch_sub(1);
        cache.ReleaseDscr(index);
        if (status != FftNoError) ++out.Failures;
        if (!RightSpectrum(k, result)) ++out.WrongResults;
        ++out.Transforms;
    } catch (const std::exception& e) {
        ++out.Failures;
        if (!out.ErrorKept.exchange(true)) out.FirstError = e.what();
    }
}

void Hammer(TDFTIDescriptorCache& cache, const std::vector<Kind>& kinds, int iterations, Outcome& out) {
    const int threads = 8;
    const int slots = cache.CacheLength();
    std::unique_ptr<std::atomic<int>[]> busy(new std::atomic<int>[size_t(slots)]);
    for (int i = 0; i < slots; ++i) busy[i] = 0;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            // Each thread plays two objects, each remembering its own slot.
            int remembered[2] = {0, 0};
            std::vector<std::complex<T>> result;
            for (int i = 0; i < iterations; ++i) {
                const Kind& k = kinds[size_t((t * 5 + i * (1 + t % 3)) % int(kinds.size()))];
                UseOnce(cache, k, remembered[i % 2], busy.get(), result, out);
            }
        });
    }
    for (auto& th : pool) th.join();
}

}  // namespace

TEST(FftDescriptorCacheThreads, LockedModeWithEvictions) {
    TDFTIDescriptorCache cache;
    cache.SetMaxCacheSize(8);  // 12 kinds in 8 slots: the cache evicts all the time
    const auto kinds = MakeKinds(12);
    Outcome out;
    Hammer(cache, kinds, 1500, out);
    EXPECT_EQ(out.DoubleClaims.load(), 0);
    EXPECT_EQ(out.WrongResults.load(), 0);
    EXPECT_EQ(out.Failures.load(), 0) << out.FirstError;
    EXPECT_EQ(out.Transforms.load(), 8 * 1500);
    EXPECT_EQ(cache.HeldCount(), 0);
}

TEST(FftDescriptorCacheThreads, FastMode) {
    TDFTIDescriptorCache cache;
    cache.SetFastCache(true);  // 6 kinds, at most 8 holders each: fits in 64 slots
    const auto kinds = MakeKinds(6);
    Outcome out;
    Hammer(cache, kinds, 4000, out);
    EXPECT_EQ(out.DoubleClaims.load(), 0);
    EXPECT_EQ(out.WrongResults.load(), 0);
    EXPECT_EQ(out.Failures.load(), 0) << out.FirstError;
    EXPECT_EQ(out.Transforms.load(), 8 * 4000);
    EXPECT_EQ(cache.HeldCount(), 0);
    for (int i = 0; i < cache.CacheLength(); ++i) EXPECT_EQ(cache.Entry(i).UsageCount, 0);
}

// Locked mode looks up the remembered slot inside the critical section too: a hit waits
// while the section is held. Fast mode claims it without the lock.
TEST(FftDescriptorCacheThreads, LockedModeHitsWaitForTheCriticalSection) {
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "locked");
        TDFTIDescriptorCache cache;
        cache.SetFastCache(fast);
        int remembered = 0;
        ASSERT_NE(cache.GetDesc(64, {}, remembered), nullptr);
        cache.ReleaseDscr(remembered);
        std::atomic<bool> started{false}, done{false};
        std::unique_lock<std::mutex> held = cache.HoldLock();
        std::thread hit([&] {
            int index = remembered;
            started = true;
            if (cache.GetDesc(64, {}, index) != nullptr) cache.ReleaseDscr(index);
            done = true;
        });
        while (!started.load()) std::this_thread::yield();
        if (fast) {
            while (!done.load()) std::this_thread::yield();  // never waits for the lock
        } else {
            for (int i = 0; i < 20000 && !done.load(); ++i) std::this_thread::yield();
            EXPECT_FALSE(done.load());
        }
        held.unlock();
        hit.join();
        EXPECT_TRUE(done.load());
        EXPECT_EQ(cache.HeldCount(), 0);
    }
}

// Locked mode: threads hit their remembered slots (inside the lock), one
// object's slot shared by all threads so that they race for it, while rare kinds
// miss and evict, and another thread keeps trying to clear and resize the cache. A hit must never get a descriptor that eviction or clearing is freeing, the
// number held stays within the threads' claims, and every claim is given back.
TEST(FftDescriptorCacheThreads, LockedModeHitsRaceEvictionAndClearing) {
    TDFTIDescriptorCache cache;
    cache.SetMaxCacheSize(16);
    const auto kinds = MakeKinds(10);  // kinds 0 .. 3 are hit; 4 .. 9 are the rare misses
    const int threads = 6, iterations = 10000, maxSlots = 24;
    std::unique_ptr<std::atomic<int>[]> busy(new std::atomic<int>[size_t(maxSlots)]);
    for (int i = 0; i < maxSlots; ++i) busy[i] = 0;
    Outcome out;
    std::atomic<int> running{threads}, badHeldCount{0}, clearings{0}, clearingRefusals{0}, otherClearingErrors{0};
    std::atomic<bool> clearerStarted{false};
    std::atomic<int> sharedSlot{0};  // the slot last used for kind 0, remembered by every thread

    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            int remembered[3] = {0, 0, 0};  // a shared object, a steady one, one that asks for rare kinds
            std::vector<std::complex<T>> result;
            while (!clearerStarted.load()) std::this_thread::yield();
            for (int i = 0; i < iterations; ++i) {
                const int object = i % 16 == 15 ? 2 : i % 2;
                const Kind& k = object == 2   ? kinds[size_t(4 + (t + i) % 6)]
                                : object == 0 ? kinds[0]
                                              : kinds[size_t(1 + t % 3)];
                int& index = remembered[object];
                if (object == 0) index = sharedSlot.load();
                UseOnce(cache, k, index, busy.get(), result, out);
                if (object == 0) sharedSlot = index;
            }
            --running;
        });
    }
    std::thread clearer([&] {
        int size = 16;
        while (running.load() > 0) {
            const int32_t held = cache.HeldCount();
            if (held < 0 || held > threads) ++badHeldCount;
            try {
                size = size == 16 ? maxSlots : 16;
                cache.SetMaxCacheSize(size);
                ++clearings;
            } catch (const EKorvaneException&) {
                ++clearingRefusals;  // "... while FFTs are being executed!"
            } catch (const Exception& e) {
                if (e.Message() == "FFT descriptor cache cannot be reset while it is still in use. Make sure all "
                                   "threads have finished executing FFTs first!")
                    ++clearingRefusals;
                else
                    ++otherClearingErrors;
            }
            clearerStarted = true;
            std::this_thread::yield();
        }
    });
    for (auto& th : pool) th.join();
    clearer.join();

    EXPECT_EQ(out.DoubleClaims.load(), 0);
    EXPECT_EQ(out.WrongResults.load(), 0);
    EXPECT_EQ(out.Failures.load(), 0) << out.FirstError;
    EXPECT_EQ(out.Transforms.load(), threads * iterations);
    EXPECT_EQ(badHeldCount.load(), 0);
    EXPECT_EQ(otherClearingErrors.load(), 0)
        << clearings.load() << " clearings done, " << clearingRefusals.load() << " refused";
    EXPECT_EQ(cache.HeldCount(), 0);
    for (int i = 0; i < cache.CacheLength(); ++i) EXPECT_EQ(cache.Entry(i).UsageCount, 0);
    EXPECT_NO_THROW(cache.SetMaxCacheSize(64)) << "no claim was left behind";
}

}  // namespace test_fft_descriptor_cache_threads
}  // namespace
