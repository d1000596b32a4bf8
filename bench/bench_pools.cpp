// Object pools beside malloc/free of the same block size (4196 samples).
//
// PairMainThread, PairMarkedWorker
//     CreateIt/FreeIt of one vector, interleaved in blocks with malloc/free of a block
//     of the pool's size and with an unpooled temporary (new TVec, Size, delete);
//     counters give the times per pair and the ratio pooled / malloc
//     (goal: pooled pair at most a third of malloc+free, ratio <= 0.33); best_ratio
//     compares the fastest batch of each, which a loaded machine disturbs least, and
//     median_ratio the median batch of each, which single disturbed batches do not move.
// PooledPairContended/threads:2 and 8, MallocPairContended/threads:8
//     the same pair from unmarked threads sharing pool group 0 (one spin lock), and
//     malloc/free from eight threads; compare the times per pair.
// ControllerStartup
//     creating a controller with the start-up pool sizes and freeing it; counters give
//     the time of a malloc/free of the same storage, the storage reserved and the
//     resident memory the start-up touches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"

namespace {

constexpr size_t BlockBytes = TPrecisionTraits::PoolElementCount * sizeof(TSample);
constexpr int Batch = 256;

using Clock = std::chrono::steady_clock;

// Keeps a pointer alive for the optimiser. (The read-write form of DoNotOptimize
// miscompiles with this compiler; the read-only form is enough here.)
inline void Keep(const void* P) { benchmark::DoNotOptimize(P); }

double PooledBatchNs() {
    const auto t0 = Clock::now();
    for (int i = 0; i < Batch; ++i) {
        TVec* v;
        CreateIt(v);
        Keep(v);
        FreeIt(v);
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

double MallocBatchNs() {
    const auto t0 = Clock::now();
    for (int i = 0; i < Batch; ++i) {
        void* p = std::malloc(BlockBytes);
        Keep(p);
        std::free(p);
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// What a temporary costs without the pools: a vector created, sized and freed.
double UnpooledBatchNs() {
    const auto t0 = Clock::now();
    for (int i = 0; i < Batch; ++i) {
        auto* v = new TVec;
        v->Size(TPrecisionTraits::PoolElementCount);
        Keep(v);
        delete v;
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

double Median(std::vector<double>& Values) {
    if (Values.empty()) return 0;
    auto middle = Values.begin() + Values.size() / 2;
    std::nth_element(Values.begin(), middle, Values.end());
    return *middle;
}

void InterleavedPairs(benchmark::State& state) {
    double pooled = 0, malloced = 0, unpooled = 0;
    double pooledBest = 1e300, mallocBest = 1e300;
    std::vector<double> pooledBatches, mallocBatches;
    for (auto _ : state) {
        const double p = PooledBatchNs();
        const double m = MallocBatchNs();
        pooled += p;
        malloced += m;
        pooledBest = std::min(pooledBest, p);
        mallocBest = std::min(mallocBest, m);
        pooledBatches.push_back(p);
        mallocBatches.push_back(m);
        unpooled += UnpooledBatchNs();
    }
    const double pairs = static_cast<double>(state.iterations()) * Batch;
    state.counters["pooled_ns"] = pooled / pairs;
    state.counters["malloc_ns"] = malloced / pairs;
    state.counters["unpooled_ns"] = unpooled / pairs;
    state.counters["ratio"] = pooled / malloced;
    // The least disturbed batches: on a loaded machine the steadier comparison.
    state.counters["best_ratio"] = pooledBest / mallocBest;
    state.counters["median_ratio"] = Median(pooledBatches) / Median(mallocBatches);
}

void BM_PairMainThread(benchmark::State& state) { InterleavedPairs(state); }
BENCHMARK(BM_PairMainThread)->UseRealTime();

// The loop runs on a worker thread that owns a pool group of its own.
void BM_PairMarkedWorker(benchmark::State& state) {
    std::thread worker([&] {
        if (!Controller().MarkThread()) state.SkipWithError("no free pool group");
        InterleavedPairs(state);
        Controller().UnMarkThread();
    });
    worker.join();
}
BENCHMARK(BM_PairMarkedWorker)->UseRealTime();

void BM_PooledPairContended(benchmark::State& state) {
    for (auto _ : state) {
        TVec* v;
        CreateIt(v);
        Keep(v);
        FreeIt(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PooledPairContended)->Threads(2)->Threads(8)->UseRealTime();

void BM_MallocPairContended(benchmark::State& state) {
    for (auto _ : state) {
        void* p = std::malloc(BlockBytes);
        Keep(p);
        std::free(p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MallocPairContended)->Threads(8)->UseRealTime();

long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_ControllerStartup(benchmark::State& state) {
    double residentMB = 0, reservedMB = 0, mallocUs = 0;
    for (auto _ : state) {
        const long before = ResidentBytes();
        auto* c = new TKorvaneController;
        c->SetVecCacheSize(TPrecisionTraits::PoolObjectCount, TPrecisionTraits::PoolElementCount);
        c->SetRixCacheSize(TPrecisionTraits::PoolObjectCount, TPrecisionTraits::PoolElementCount);
        state.PauseTiming();
        residentMB = (ResidentBytes() - before) / 1048576.0;
        size_t reserved = 0;
        for (int g = 0; g < c->ThreadDimension(); ++g)
            reserved += c->Pool(g).Vec->StorageBytes() + c->Pool(g).Rix->StorageBytes();
        reservedMB = reserved / 1048576.0;
        // Baseline: one malloc/free of the same storage.
        const auto t0 = Clock::now();
        void* p = std::malloc(reserved);
        Keep(p);
        std::free(p);
        mallocUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        state.ResumeTiming();
        delete c;
    }
    state.counters["groups"] = Controller().ThreadDimension();
    state.counters["reserved_MB"] = reservedMB;
    state.counters["resident_MB"] = residentMB;
    state.counters["malloc_same_us"] = mallocUs;
}
BENCHMARK(BM_ControllerStartup)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
