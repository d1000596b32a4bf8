// Sorting, mask searches and windows beside their plain baselines, at the build's precision.
//
// Sort/SortAscend, Sort/StdSort
//     TVec::SortAscend of 1e6 random values beside std::sort of the same values (the
//     data are restored outside the timing before every run).
// Sort/SortAscendIndexes, Sort/StdSortIndexes
//     the sort that also returns the positions beside std::sort of a position list by
//     the values (the usual argsort).
// Sort/SortAscendIndexesTriangle, Sort/StdSortIndexesTriangle
//     the same on 1e6 values rising then falling (a triangle), on which the middle
//     element of every stretch is an extreme: the sort must stay within a small factor of
//     its random-data time (n log n), not grow with n².
// Masks/FindMask, Masks/PlainMaskLoop
//     FindMask(Dst, a, "<", 0) over 1e6 values beside a loop writing a[i] < 0 as 0/1.
// Masks/FindIndexes, Masks/PlainIndexLoop
//     FindIndexes over the same data (Dst sized to 1e6, cut to the count, as every call
//     does) beside a loop appending the positions to a buffer allocated once.
// Windows/OwnStorage, Windows/OtherObject, Windows/PointerPair
//     SetSubRange(Index, Len) + SetFullRange, and SetSubRange(Src, Index, Len) +
//     SetFullRange, beside storing a pointer and a length (goal: tens of ns per pair);
//     the counter "allocated" is the change of the vector's own allocation (0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "numeric/vector/vec.h"
#include "numeric/vector/vec_masks.h"
#include "numeric/intvec/vecint.h"
#include "bench/bench_support.h"

namespace {

constexpr int N = 1000000;

using bench::LoadValues;

const std::vector<TSample>& RandomData() {
    static const std::vector<TSample> data = [] {
        std::mt19937_64 gen(42);
        std::normal_distribution<double> dist(0.0, 1000.0);
        std::vector<TSample> d(N);
        for (TSample& x : d) x = static_cast<TSample>(dist(gen));
        return d;
    }();
    return data;
}

void Sort_SortAscend(benchmark::State& state) {
    TVec v;
    v.Size(N);
    for (auto _ : state) {
        state.PauseTiming();
        LoadValues(v, RandomData());
        state.ResumeTiming();
        v.SortAscend();
        benchmark::DoNotOptimize(v.Values());
    }
    state.SetItemsProcessed(state.iterations() * N);
}

void Sort_StdSort(benchmark::State& state) {
    std::vector<TSample> v(N);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(RandomData().begin(), RandomData().end(), v.begin());
        state.ResumeTiming();
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
}

const std::vector<TSample>& TriangleData() {
    static const std::vector<TSample> data = [] {
        std::vector<TSample> d(N);
        for (int i = 0; i < N; ++i) d[i] = static_cast<TSample>(std::min(i, N - 1 - i));
        return d;
    }();
    return data;
}

void SortAscendIndexesOf(benchmark::State& state, const std::vector<TSample>& Data) {
    TVec v;
    v.Size(N);
    TVecInt idx;
    for (auto _ : state) {
        state.PauseTiming();
        LoadValues(v, Data);
        state.ResumeTiming();
        v.SortAscend(&idx);
        benchmark::DoNotOptimize(idx.IValues());
    }
    state.SetItemsProcessed(state.iterations() * N);
}

void StdSortIndexesOf(benchmark::State& state, const std::vector<TSample>& Data) {
    std::vector<TSample> v(N);
    std::vector<int> idx(N);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(Data.begin(), Data.end(), v.begin());
        state.ResumeTiming();
        std::iota(idx.begin(), idx.end(), 0);
        std::sort(idx.begin(), idx.end(), [&](int a, int b) { return v[a] < v[b]; });
        for (int i = 0; i < N; ++i) benchmark::DoNotOptimize(v[idx[i]]);
    }
    state.SetItemsProcessed(state.iterations() * N);
}

void Sort_SortAscendIndexes(benchmark::State& state) { SortAscendIndexesOf(state, RandomData()); }
void Sort_StdSortIndexes(benchmark::State& state) { StdSortIndexesOf(state, RandomData()); }
void Sort_SortAscendIndexesTriangle(benchmark::State& state) { SortAscendIndexesOf(state, TriangleData()); }
void Sort_StdSortIndexesTriangle(benchmark::State& state) { StdSortIndexesOf(state, TriangleData()); }

void Masks_FindMask(benchmark::State& state) {
    TVec a;
    LoadValues(a, RandomData());
    TVecInt mask;
    for (auto _ : state) {
        FindMask(mask, a, "<", 0.0);
        benchmark::DoNotOptimize(mask.IValues());
    }
    state.SetItemsProcessed(state.iterations() * N);
}

void Masks_PlainMaskLoop(benchmark::State& state) {
    const std::vector<TSample>& a = RandomData();
    std::vector<int32_t> mask(N);
    for (auto _ : state) {
        for (int i = 0; i < N; ++i) mask[i] = a[i] < 0 ? 1 : 0;
        benchmark::DoNotOptimize(mask.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
}

void Masks_FindIndexes(benchmark::State& state) {
    TVec a;
    LoadValues(a, RandomData());
    TVecInt indexes;
    for (auto _ : state) {
        FindIndexes(indexes, a, "<", 0.0);
        benchmark::DoNotOptimize(indexes.IValues());
    }
    state.counters["found"] = indexes.Length();
    state.SetItemsProcessed(state.iterations() * N);
}

void Masks_PlainIndexLoop(benchmark::State& state) {
    const std::vector<TSample>& a = RandomData();
    std::vector<int32_t> indexes(N);
    int k = 0;
    for (auto _ : state) {
        k = 0;
        for (int i = 0; i < N; ++i)
            if (a[i] < 0) indexes[k++] = i;
        benchmark::DoNotOptimize(indexes.data());
    }
    state.counters["found"] = k;
    state.SetItemsProcessed(state.iterations() * N);
}

void Windows_OwnStorage(benchmark::State& state) {
    TVec v;
    v.Size(1000);
    const size_t before = v.AllocatedBytes();
    for (auto _ : state) {
        v.SetSubRange(10, 100);
        benchmark::DoNotOptimize(v.Values());
        v.SetFullRange();
    }
    state.counters["allocated"] = double(v.AllocatedBytes()) - double(before);
}

void Windows_OtherObject(benchmark::State& state) {
    TVec src, w;
    src.Size(1000);
    w.Size(10);
    const size_t before = w.AllocatedBytes();
    for (auto _ : state) {
        w.SetSubRange(src, 10, 100);
        benchmark::DoNotOptimize(w.Values());
        w.SetFullRange();
    }
    state.counters["allocated"] = double(w.AllocatedBytes()) - double(before);
}

void Windows_PointerPair(benchmark::State& state) {
    std::vector<TSample> storage(1000);
    TSample* p = storage.data();
    int len = 1000;
    for (auto _ : state) {
        TSample* saved = p;
        const int savedLen = len;
        p += 10;
        len = 100;
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(len);
        p = saved;
        len = savedLen;
    }
}

}  // namespace

BENCHMARK(Sort_SortAscend)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_StdSort)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_SortAscendIndexes)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_StdSortIndexes)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_SortAscendIndexesTriangle)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_StdSortIndexesTriangle)->Unit(benchmark::kMillisecond);
BENCHMARK(Masks_FindMask)->Unit(benchmark::kMicrosecond);
BENCHMARK(Masks_PlainMaskLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(Masks_FindIndexes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Masks_PlainIndexLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(Windows_OwnStorage);
BENCHMARK(Windows_OtherObject);
BENCHMARK(Windows_PointerPair);
