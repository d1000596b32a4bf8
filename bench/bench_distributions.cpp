// Cost per value of the normal distribution function and the normal, gamma and beta
// inverses, over the same 1000 points the baseline script uses.
//
// Baseline: scipy.special on the same values, vectorised calls (ndtr, ndtri,
// b*gammaincinv(a, p) with a = 2.5, b = 1.5, betaincinv(a, b, p) with a = 2, b = 5), timed by
// the summary (bench/summary.py) in the same run.
// In the same run, BM_LibmNormalCDF gives the C library's erfc on the same points as a
// baseline that moves with the machine (the plain erfc(−x/√2)/2, which loses the lower
// tail's digits to the rounding of x/√2): NormalCDF, one exp and a rational function, runs
// about as fast. Goal: NormalCDF and NormalCDFInv under 20 ns per value.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numeric/distributions/distributions_continuous.h"

namespace {

constexpr int N = 1000;
constexpr double GammaA = 2.5, GammaB = 1.5, BetaA = 2, BetaB = 5;

std::vector<double> Points(double lo, double hi) {
    std::vector<double> v(N);
    for (int i = 0; i < N; ++i) v[i] = lo + (hi - lo) * (i + 0.5) / N;
    return v;
}

const std::vector<double> X = Points(-6, 6);
const std::vector<double> P = Points(0, 1);

template <class F>
void Run(benchmark::State& state, const std::vector<double>& args, F f) {
    for (auto _ : state) {
        double sum = 0;
        for (double a : args) sum += f(a);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["ns/value"] = benchmark::Counter(double(N) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NormalCDF(benchmark::State& s) { Run(s, X, [](double x) { return NormalCDF(x, 0, 1); }); }
void BM_LibmNormalCDF(benchmark::State& s) {
    Run(s, X, [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); });
}
void BM_NormalCDFInv(benchmark::State& s) { Run(s, P, [](double p) { return NormalCDFInv(p, 0, 1); }); }
void BM_GammaCDFInv(benchmark::State& s) { Run(s, P, [](double p) { return GammaCDFInv(p, GammaA, GammaB); }); }
void BM_BetaCDFInv(benchmark::State& s) { Run(s, P, [](double p) { return BetaCDFInv(p, BetaA, BetaB); }); }

}  // namespace

BENCHMARK(BM_NormalCDF);
BENCHMARK(BM_LibmNormalCDF);
BENCHMARK(BM_NormalCDFInv);
BENCHMARK(BM_GammaCDFInv);
BENCHMARK(BM_BetaCDFInv);
