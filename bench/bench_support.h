// What the benchmarks share: reproducible fills, names of scratch files, the counters
// they report, the timed loop of an element-wise member beside which each program puts
// its baseline, and the alternate timing of an operation and its baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <ranges>
#include <string>
#include <random>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "numeric/vector/vec.h"

namespace bench {

// A file name in the temporary folder, unique to this process: <Prefix>_<pid>_<Tail>.
inline std::string TempFileName(const std::string& Prefix, const std::string& Tail) {
    return (std::filesystem::temp_directory_path() / (Prefix + "_" + std::to_string(::getpid()) + "_" + Tail)).string();
}

// The page faults this process has taken so far that needed no disk (getrusage's minor
// faults): what a fresh buffer costs beyond its bytes.
inline int64_t MinorFaults() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Values uniform in [lo, hi) from the generator seeded with seed.
inline std::vector<double> RandomValues(int n, double lo, double hi, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> v(n);
    for (double& x : v) x = u(gen);
    return v;
}

// Every stored value of v (both parts when complex) drawn as RandomValues does.
inline void Randomize(TVec& v, double lo, double hi, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    const int n = v.Complex() ? 2 * v.Length() : v.Length();
    for (int i = 0; i < n; ++i) v.Values()[i] = static_cast<TSample>(u(gen));
}

// Dst sized to the values of Src (any contiguous range of numbers) and holding them, each
// converted to the storage's own element type. Every load of prepared values into library
// storage goes through here: a byte copy sized by the source's type overruns the storage
// wherever the two types differ (doubles into the float vectors of the single precision).
template <std::ranges::contiguous_range TRange>
void LoadValues(TVec& Dst, const TRange& Src) {
    Dst.Size(static_cast<int>(std::ranges::size(Src)), false);
    std::ranges::transform(Src, Dst.Values(), [](auto x) { return static_cast<TSample>(x); });
}

// v sized to n real values drawn uniformly from [-1, 1) (a noise test signal).
inline void FillNoise(TVec& v, int n, unsigned seed) {
    v.Size(n);
    Randomize(v, -1, 1, seed);
}

// Bytes read and written per iteration, reported as bytes/s.
inline void Traffic(benchmark::State& state, double bytesPerIteration) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerIteration));
}

// n elements per iteration, reported as ns/element.
inline void PerElement(benchmark::State& state, int n) {
    state.counters["ns/element"] = benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Self := op(X) over n elements of X drawn from [lo, hi) (both parts when complex).
template <class Op>
void KorvaneMath(benchmark::State& state, int n, bool complex, double lo, double hi, Op op) {
    TVec a, x;
    x.Size(n, complex);
    Randomize(x, lo, hi, 3);
    for (auto _ : state) {
        op(a, x);
        benchmark::ClobberMemory();
    }
    PerElement(state, n);
}

// Runs Redraw 100 times per iteration and reports, as "heap growth KiB", how far the heap
// in use rose above where it stood before the first (a redraw should hold nothing).
template <class F>
void HeapGrowthOver100(benchmark::State& state, F Redraw) {
    const size_t before = mallinfo2().uordblks;
    size_t peak = before;
    for (auto _ : state) {
        for (int k = 0; k < 100; ++k) {
            Redraw();
            peak = std::max(peak, static_cast<size_t>(mallinfo2().uordblks));
        }
    }
    state.counters["heap growth KiB"] = static_cast<double>(peak - before) / 1024.0;
}

// Times ours and the baseline alternately and reports both per call and their ratio. Both
// run once untimed first, unless WarmUp is false (the caller's objects have run already).
template <class Ours, class Base>
void Alternate(benchmark::State& state, const char* BaseName, Ours ours, Base base, bool WarmUp = true) {
    using Clock = std::chrono::steady_clock;
    if (WarmUp) {
        ours();
        base();
    }
    double oursNs = 0, baseNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        base();
        const auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        baseNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = oursNs / n;
    state.counters[BaseName] = baseNs / n;
    state.counters["ours_over_base"] = oursNs / baseNs;
}

// Our operation's rate per second after Alternate: its iterations time both sides, so the
// rate comes from our own time alone.
inline void OursRate(benchmark::State& state, const char* Name) {
    state.counters[Name] = 1e9 / state.counters["ours_ns"];
}

}  // namespace bench
