// Times our call and its bare baseline alternately, so both see the same machine state.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// Runs ours and bare alternately, in blocks long enough to time (65536 / n calls), and
// reports both per call: OursCounter for ours, "bare_fftw_ns" for the baseline, and the
// overhead in percent. The first call of each is made before timing (it builds plans).
template <typename Ours, typename Bare>
void Interleave(benchmark::State& state, int n, const char* OursCounter, Ours ours, Bare bare) {
    using Clock = std::chrono::steady_clock;
    const int reps = n >= 65536 ? 1 : 65536 / n;
    ours();
    bare();
    double oursNs = 0, bareNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int r = 0; r < reps; ++r) ours();
        const auto t1 = Clock::now();
        for (int r = 0; r < reps; ++r) bare();
        const auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double count = double(state.iterations()) * reps;
    state.counters[OursCounter] = oursNs / count;
    state.counters["bare_fftw_ns"] = bareNs / count;
    state.counters["overhead_pct"] = (oursNs / bareNs - 1) * 100;
}
