// Times our call and its bare baseline alternately, so both see the same machine state.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

// Runs ours and bare alternately over Layouts placements of the arrays, in blocks long
// enough to time (65536 / n calls); ours(k) and bare(k) work on the arrays of placement
// k, the placements taken in turn, and the first call of each is made before timing (it
// builds plans). How the arrays fall against each other and against the structures of
// the call (4 KB aliasing, cache sets) moves both times of one placement by tens of
// percent at small sizes: one placement alone is one draw of that lottery. Reports both
// per call (OursCounter for ours, "bare_fftw_ns" for the baseline) and the overhead in
// percent over all placements; with two or more, also the median, lowest and highest
// overhead of the placements (overhead_pct_median, _min, _max).
template <typename Ours, typename Bare>
void InterleaveLayouts(benchmark::State& state, int n, int Layouts, const char* OursCounter, Ours ours, Bare bare) {
    using Clock = std::chrono::steady_clock;
    const int reps = n >= 65536 ? 1 : 65536 / n;
    std::vector<double> oursNs(static_cast<size_t>(Layouts)), bareNs(static_cast<size_t>(Layouts));
    for (int k = 0; k < Layouts; ++k) {
        ours(k);
        bare(k);
    }
    int k = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        // Whichever runs first on a placement finds its arrays out of cache (the last
        // block worked on another placement) and leaves them in for the second: the
        // order swaps from one block to the next, so neither side always pays for it.
        const auto t0 = Clock::now();
        if (oursFirst)
            for (int r = 0; r < reps; ++r) ours(k);
        else
            for (int r = 0; r < reps; ++r) bare(k);
        const auto t1 = Clock::now();
        if (oursFirst)
            for (int r = 0; r < reps; ++r) bare(k);
        else
            for (int r = 0; r < reps; ++r) ours(k);
        const auto t2 = Clock::now();
        const double first = std::chrono::duration<double, std::nano>(t1 - t0).count();
        const double second = std::chrono::duration<double, std::nano>(t2 - t1).count();
        oursNs[static_cast<size_t>(k)] += oursFirst ? first : second;
        bareNs[static_cast<size_t>(k)] += oursFirst ? second : first;
        k = k + 1 == Layouts ? 0 : k + 1;
        if (k == 0 || Layouts == 1) oursFirst = !oursFirst;
    }
    const double oursTotal = std::accumulate(oursNs.begin(), oursNs.end(), 0.0);
    const double bareTotal = std::accumulate(bareNs.begin(), bareNs.end(), 0.0);
    const double count = double(state.iterations()) * reps;
    state.counters[OursCounter] = oursTotal / count;
    state.counters["bare_fftw_ns"] = bareTotal / count;
    state.counters["overhead_pct"] = (oursTotal / bareTotal - 1) * 100;
    std::vector<double> pct;
    for (size_t i = 0; i < oursNs.size(); ++i)
        if (bareNs[i] > 0) pct.push_back((oursNs[i] / bareNs[i] - 1) * 100);
    if (Layouts < 2 || pct.empty()) return;
    std::sort(pct.begin(), pct.end());
    state.counters["overhead_pct_median"] =
        pct.size() % 2 ? pct[pct.size() / 2] : (pct[pct.size() / 2 - 1] + pct[pct.size() / 2]) / 2;
    state.counters["overhead_pct_min"] = pct.front();
    state.counters["overhead_pct_max"] = pct.back();
}

// Runs ours and bare alternately, in blocks long enough to time (65536 / n calls), and
// reports both per call: OursCounter for ours, "bare_fftw_ns" for the baseline, and the
// overhead in percent. The first call of each is made before timing (it builds plans).
template <typename Ours, typename Bare>
void Interleave(benchmark::State& state, int n, const char* OursCounter, Ours ours, Bare bare) {
    InterleaveLayouts(
        state, n, 1, OursCounter, [&](int) { ours(); }, [&](int) { bare(); });
}
