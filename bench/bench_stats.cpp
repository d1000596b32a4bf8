// Statistics of TVec beside their baselines, at the build's precision: Sum, Mean, MaxMin,
// NormL2 and DotProd at 4196 elements (in cache), 10^6 elements (8 MB of doubles, in the
// last-level cache of many processors) and 2^24 elements (128 MiB of doubles, out of
// cache), each beside a plain loop over samples. bytes/s counts the bytes read; the
// ReadBandwidth rows (a vectorised sum of the same number of bytes) give the read
// bandwidth of each size, the Memcpy rows (read plus write) the copy bandwidth.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "numeric/kernels/wide_loops.h"
#include "numeric/vector/vec.h"
#include "bench/bench_support.h"

namespace {

using bench::Traffic;

constexpr int64_t InCache = 4196;
constexpr int64_t Large = 1000000;
// Beyond the last-level cache of common processors (128 MiB of doubles, 64 of floats).
constexpr int64_t OutOfCache = int64_t(1) << 24;

// Bytes of one sample.
constexpr double Bytes = sizeof(TSample);

void Randomize(TSample* v, int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < n; ++i) v[i] = u(gen);
}

void Randomize(TVec& v, unsigned seed) { Randomize(v.Values(), v.Length(), seed); }


// ---- Baselines of memory bandwidth -----------------------------------------------------

// Adds n samples up in four 32-byte accumulators (AVX2 where the processor has it): the
// fastest read of the data, the bandwidth the reductions compare with.
void ReadBandwidth(benchmark::State& state) {
    typedef TSample V __attribute__((vector_size(32)));
    constexpr int Lanes = sizeof(V) / sizeof(TSample);
    const int n = static_cast<int>(state.range(0));
    std::vector<TSample> a(n, 1);
    for (auto _ : state) {
        TSample acc = 0;
        kernels::wide::RunWide([&] {
            V v0 = {}, v1 = {}, v2 = {}, v3 = {};
            const TSample* p = a.data();
            int i = 0;
            for (; i + 4 * Lanes <= n; i += 4 * Lanes) {
                V x0, x1, x2, x3;
                std::memcpy(&x0, p + i, sizeof(V));
                std::memcpy(&x1, p + i + Lanes, sizeof(V));
                std::memcpy(&x2, p + i + 2 * Lanes, sizeof(V));
                std::memcpy(&x3, p + i + 3 * Lanes, sizeof(V));
                v0 += x0;
                v1 += x1;
                v2 += x2;
                v3 += x3;
            }
            TSample t = 0;
            for (; i < n; ++i) t += p[i];
            const V v = (v0 + v1) + (v2 + v3);
            for (int k = 0; k < Lanes; ++k) t += v[k];
            acc = t;
        });
        benchmark::DoNotOptimize(acc);
    }
    Traffic(state, Bytes * n);
}

void Memcpy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TSample> a(n, 1), b(n);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), sizeof(TSample) * n);
        benchmark::ClobberMemory();
    }
    Traffic(state, 2 * Bytes * n);
}

// ---- Sum and Mean ------------------------------------------------------------------------

void SumKorvane(benchmark::State& state) {
    TVec a;
    a.Size(static_cast<int>(state.range(0)));
    Randomize(a, 1);
    for (auto _ : state) benchmark::DoNotOptimize(a.Sum());
    Traffic(state, Bytes * a.Length());
}

void MeanKorvane(benchmark::State& state) {
    TVec a;
    a.Size(static_cast<int>(state.range(0)));
    Randomize(a, 1);
    for (auto _ : state) benchmark::DoNotOptimize(a.Mean());
    Traffic(state, Bytes * a.Length());
}

void SumPlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TSample> a(n);
    Randomize(a.data(), n, 1);
    for (auto _ : state) {
        TSample s = 0;
        for (int i = 0; i < n; ++i) s += a[i];
        benchmark::DoNotOptimize(s);
    }
    Traffic(state, Bytes * n);
}

// ---- Extremes ----------------------------------------------------------------------------

void MaxMinKorvane(benchmark::State& state) {
    TVec a;
    a.Size(static_cast<int>(state.range(0)));
    Randomize(a, 2);
    TSample hi, lo;
    for (auto _ : state) {
        a.MaxMin(hi, lo);
        benchmark::DoNotOptimize(hi);
        benchmark::DoNotOptimize(lo);
    }
    Traffic(state, Bytes * a.Length());
}

void MaxMinIndexKorvane(benchmark::State& state) {
    TVec a;
    a.Size(static_cast<int>(state.range(0)));
    Randomize(a, 2);
    TSample hi, lo;
    int ih, il;
    for (auto _ : state) {
        a.MaxMin(hi, ih, lo, il);
        benchmark::DoNotOptimize(ih);
        benchmark::DoNotOptimize(il);
    }
    Traffic(state, Bytes * a.Length());
}

void MaxMinPlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TSample> a(n);
    Randomize(a.data(), n, 2);
    for (auto _ : state) {
        TSample hi = a[0], lo = a[0];
        for (int i = 0; i < n; ++i) {
            hi = a[i] > hi ? a[i] : hi;
            lo = a[i] < lo ? a[i] : lo;
        }
        benchmark::DoNotOptimize(hi);
        benchmark::DoNotOptimize(lo);
    }
    Traffic(state, Bytes * n);
}

// ---- Euclidean norm and dot product ----------------------------------------------------

void NormL2Korvane(benchmark::State& state) {
    TVec a;
    a.Size(static_cast<int>(state.range(0)));
    Randomize(a, 3);
    for (auto _ : state) benchmark::DoNotOptimize(a.NormL2());
    Traffic(state, Bytes * a.Length());
}

void NormL2PlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TSample> a(n);
    Randomize(a.data(), n, 3);
    for (auto _ : state) {
        TSample s = 0;
        for (int i = 0; i < n; ++i) s += a[i] * a[i];
        benchmark::DoNotOptimize(std::sqrt(s));
    }
    Traffic(state, Bytes * n);
}

void DotProdKorvane(benchmark::State& state) {
    TVec a, b;
    a.Size(static_cast<int>(state.range(0)));
    b.Size(a.Length());
    Randomize(a, 4);
    Randomize(b, 5);
    for (auto _ : state) benchmark::DoNotOptimize(a.DotProd(b));
    Traffic(state, 2 * Bytes * a.Length());
}

void DotProdPlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TSample> a(n), b(n);
    Randomize(a.data(), n, 4);
    Randomize(b.data(), n, 5);
    for (auto _ : state) {
        TSample s = 0;
        for (int i = 0; i < n; ++i) s += a[i] * b[i];
        benchmark::DoNotOptimize(s);
    }
    Traffic(state, 2 * Bytes * n);
}

}  // namespace

#define STATS_SIZES Arg(InCache)->Arg(Large)->Arg(OutOfCache)

BENCHMARK(ReadBandwidth)->STATS_SIZES;
BENCHMARK(Memcpy)->STATS_SIZES;
BENCHMARK(SumKorvane)->STATS_SIZES;
BENCHMARK(MeanKorvane)->STATS_SIZES;
BENCHMARK(SumPlainLoop)->STATS_SIZES;
BENCHMARK(MaxMinKorvane)->STATS_SIZES;
BENCHMARK(MaxMinIndexKorvane)->STATS_SIZES;
BENCHMARK(MaxMinPlainLoop)->STATS_SIZES;
BENCHMARK(NormL2Korvane)->STATS_SIZES;
BENCHMARK(NormL2PlainLoop)->STATS_SIZES;
BENCHMARK(DotProdKorvane)->STATS_SIZES;
BENCHMARK(DotProdPlainLoop)->STATS_SIZES;
