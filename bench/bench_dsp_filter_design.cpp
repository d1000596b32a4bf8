// Filter design: the Parks-McClellan exchange beside its own inner loop, and the IIR
// designs per path.
//
// Remez, N = 127, 511, 2047 (two bands, density 16, a transition of 2.54 / N so that every
// length reaches the same deviation, about 2e-3, well above rounding): our whole design against its
// baseline, the iteration count times one bare barycentric pass over the same grid (the
// weighted error at every grid point from nfcns + 1 nodes, the work one exchange pass may
// need at most). Goal: at most 1.5 times the baseline.
//
// EllipticZpk (order 8 bandpass) and ButterworthZpk (order 20 lowpass), µs per design in
// each path, beside scipy.signal.iirfilter(..., output='zpk'), which the summary
// (bench/summary.py) times in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/design/iir_filters.h"
#include "dsp/design/optimal_fir.h"
#include "dsp/design/remez_exchange.h"
#include "numeric/vector/vec.h"

namespace {

// One pass of barycentric evaluations at every grid point, as the exchange makes them.
double BarePass(const std::vector<double>& cosGrid, const std::vector<double>& x, const std::vector<double>& ad,
                const std::vector<double>& y, const std::vector<double>& des, const std::vector<double>& wt) {
    double worst = 0;
    for (size_t k = 0; k < cosGrid.size(); ++k) {
        double num = 0, den = 0;
        for (size_t j = 0; j < x.size(); ++j) {
            const double c = ad[j] / (cosGrid[k] - x[j]);
            den += c;
            num += c * y[j];
        }
        worst = std::max(worst, std::fabs((num / den - des[k]) * wt[k]));
    }
    return worst;
}

void BM_Remez(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TSample edge = TSample(0.2 + 2.54 / n);
    const std::vector<TSample> bands{0, 0.2, edge, 0.5}, gains{1, 0}, weights{1, 1};
    TVec h;
    TSample dev = 0;
    int iterations = 0;
    // The baseline's grid and nodes, built like the design's.
    const int nfcns = n / 2 + 1, density = 16;
    const double delta = 0.5 / ((n / 2) * double(density));
    std::vector<double> cosGrid, des, wt;
    for (int band = 0; band < 2; ++band) {
        const double a = bands[2 * band], b = bands[2 * band + 1];
        const int count = static_cast<int>((b - a) / delta);
        for (int i = 0; i < count; ++i) {
            cosGrid.push_back(std::cos(2 * std::numbers::pi * (a + i * (b - a) / (count - 1))));
            des.push_back(gains[band]);
            wt.push_back(1);
        }
    }
    std::vector<double> x(nfcns + 1), ad(nfcns + 1), y(nfcns + 1);
    for (int j = 0; j <= nfcns; ++j) {
        x[j] = std::cos(std::numbers::pi * (j + 0.37) / (nfcns + 1));
        ad[j] = (j % 2 ? -1.0 : 1.0) / (nfcns + 1);
        y[j] = j % 2;
    }
    double oursNs = 0, bareNs = 0, sink = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        h.Size(n);
        iterations = Remez(h, bands, gains, weights, rmtMultiband, dev, 1, false, density);
        const auto t1 = Clock::now();
        for (int i = 0; i < iterations; ++i) sink += BarePass(cosGrid, x, ad, y, des, wt);
        const auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["iterations"] = iterations;
    state.counters["ours_us"] = oursNs / state.iterations() / 1e3;
    state.counters["bare_passes_us"] = bareNs / state.iterations() / 1e3;
    state.counters["ratio"] = oursNs / bareNs;
    // A design that did not converge (the pass limit) would time a different amount of work.
    if (iterations > RemezIterationLimit) state.SkipWithError("the design did not converge");
}
BENCHMARK(BM_Remez)->Arg(127)->Arg(511)->Arg(2047)->Unit(benchmark::kMillisecond);

void BM_EllipticBandpass8(benchmark::State& state) {
    const auto path = static_cast<TIirFrequencyTransform>(state.range(0));
    const std::vector<TSample> w{0.2, 0.4};
    TVec z, p;
    TSample k;
    for (auto _ : state) {
        EllipticZpk(8, w, 1, 60, ftyBandpass, false, path, z, p, k);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(BM_EllipticBandpass8)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ButterworthLowpass20(benchmark::State& state) {
    const auto path = static_cast<TIirFrequencyTransform>(state.range(0));
    const std::vector<TSample> w{0.3};
    TVec z, p;
    TSample k;
    for (auto _ : state) {
        ButterworthZpk(20, w, ftyLowpass, false, path, z, p, k);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(BM_ButterworthLowpass20)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
