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

// The measured size; the benchmarks also run at 4096 values, a quick case of the same code.
constexpr int N = 1000000;

using bench::LoadValues;

// n normally distributed values (the same first values for every n).
std::vector<TSample> RandomData(int n) {
    std::mt19937_64 gen(42);
    std::normal_distribution<double> dist(0.0, 1000.0);
    std::vector<TSample> d(static_cast<size_t>(n));
    for (TSample& x : d) x = static_cast<TSample>(dist(gen));
    return d;
}

void Sort_SortAscend(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<TSample> data = RandomData(n);
    TVec v;
    for (auto _ : state) {
        state.PauseTiming();
        LoadValues(v, data);
        state.ResumeTiming();
        v.SortAscend();
        benchmark::DoNotOptimize(v.Values());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void Sort_StdSort(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<TSample> data = RandomData(n);
    std::vector<TSample> v(data.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(data.begin(), data.end(), v.begin());
        state.ResumeTiming();
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// n values rising then falling.
std::vector<TSample> TriangleData(int n) {
    std::vector<TSample> d(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) d[i] = static_cast<TSample>(std::min(i, n - 1 - i));
    return d;
}

void SortAscendIndexesOf(benchmark::State& state, const std::vector<TSample>& Data) {
    const int n = static_cast<int>(Data.size());
    TVec v;
    TVecInt idx;
    for (auto _ : state) {
        state.PauseTiming();
        LoadValues(v, Data);
        state.ResumeTiming();
        v.SortAscend(&idx);
        benchmark::DoNotOptimize(idx.IValues());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void StdSortIndexesOf(benchmark::State& state, const std::vector<TSample>& Data) {
    const int n = static_cast<int>(Data.size());
    std::vector<TSample> v(Data.size());
    std::vector<int> idx(Data.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(Data.begin(), Data.end(), v.begin());
        state.ResumeTiming();
        std::iota(idx.begin(), idx.end(), 0);
        std::sort(idx.begin(), idx.end(), [&](int a, int b) { return v[a] < v[b]; });
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(v[idx[i]]);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void Sort_SortAscendIndexes(benchmark::State& state) { SortAscendIndexesOf(state, RandomData(static_cast<int>(state.range(0)))); }
void Sort_StdSortIndexes(benchmark::State& state) { StdSortIndexesOf(state, RandomData(static_cast<int>(state.range(0)))); }
void Sort_SortAscendIndexesTriangle(benchmark::State& state) { SortAscendIndexesOf(state, TriangleData(static_cast<int>(state.range(0)))); }
void Sort_StdSortIndexesTriangle(benchmark::State& state) { StdSortIndexesOf(state, TriangleData(static_cast<int>(state.range(0)))); }

void Masks_FindMask(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec a;
    LoadValues(a, RandomData(n));
    TVecInt mask;
    for (auto _ : state) {
        FindMask(mask, a, "<", 0.0);
        benchmark::DoNotOptimize(mask.IValues());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void Masks_PlainMaskLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<TSample> a = RandomData(n);
    std::vector<int32_t> mask(a.size());
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) mask[i] = a[i] < 0 ? 1 : 0;
        benchmark::DoNotOptimize(mask.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void Masks_FindIndexes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec a;
    LoadValues(a, RandomData(n));
    TVecInt indexes;
    for (auto _ : state) {
        FindIndexes(indexes, a, "<", 0.0);
        benchmark::DoNotOptimize(indexes.IValues());
    }
    state.counters["found"] = indexes.Length();
    state.SetItemsProcessed(state.iterations() * n);
}

void Masks_PlainIndexLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<TSample> a = RandomData(n);
    std::vector<int32_t> indexes(a.size());
    int k = 0;
    for (auto _ : state) {
        k = 0;
        for (int i = 0; i < n; ++i)
            if (a[i] < 0) indexes[k++] = i;
        benchmark::DoNotOptimize(indexes.data());
    }
    state.counters["found"] = k;
    state.SetItemsProcessed(state.iterations() * n);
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

BENCHMARK(Sort_SortAscend)->Arg(4096)->Arg(N)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_StdSort)->Arg(4096)->Arg(N)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_SortAscendIndexes)->Arg(4096)->Arg(N)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_StdSortIndexes)->Arg(4096)->Arg(N)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_SortAscendIndexesTriangle)->Arg(4096)->Arg(N)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_StdSortIndexesTriangle)->Arg(4096)->Arg(N)->Unit(benchmark::kMillisecond);
BENCHMARK(Masks_FindMask)->Arg(4096)->Arg(N)->Unit(benchmark::kMicrosecond);
BENCHMARK(Masks_PlainMaskLoop)->Arg(4096)->Arg(N)->Unit(benchmark::kMicrosecond);
BENCHMARK(Masks_FindIndexes)->Arg(4096)->Arg(N)->Unit(benchmark::kMicrosecond);
BENCHMARK(Masks_PlainIndexLoop)->Arg(4096)->Arg(N)->Unit(benchmark::kMicrosecond);
BENCHMARK(Windows_OwnStorage);
BENCHMARK(Windows_OtherObject);
BENCHMARK(Windows_PointerPair);
