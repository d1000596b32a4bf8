// The vector forms of NormalPDF, NormalCDF and PoissonPDF over 10^6 elements, each beside
// its baseline in the same run: the scalar form called element by element over the same
// vector into the same result vector. Goal: the vector forms at least 3 times faster;
// NormalCDF's block form also at most half the time per value of scipy.special.ndtr over
// 10^6 values, which the summary (bench/summary.py) times in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "numeric/distributions/distributions_continuous.h"
#include "numeric/distributions/distributions_discrete.h"
#include "numeric/distributions/distributions_vector.h"
#include "platform/float_int.h"

namespace {

constexpr int N = 1000000;
constexpr TSample Mu = 0.5, Sigma = 1.5, Lambda = 10;

// Normal points, and Poisson counts drawn from the distribution itself.
const TVec& NormalPoints() {
    static TVec* x = [] {
        auto* v = new TVec;
        v->Size(N);
        std::mt19937 random(1);
        std::normal_distribution<double> d(Mu, 2 * Sigma);
        for (int i = 0; i < N; ++i) (*v)[i] = static_cast<TSample>(d(random));
        return v;
    }();
    return *x;
}

const TVec& Counts() {
    static TVec* x = [] {
        auto* v = new TVec;
        v->Size(N);
        std::mt19937 random(2);
        std::poisson_distribution<int> d(Lambda);
        for (int i = 0; i < N; ++i) (*v)[i] = static_cast<TSample>(d(random));
        return v;
    }();
    return *x;
}

template <class F>
void Run(benchmark::State& state, const TVec& x, F f) {
    TVec res;
    res.Size(N);
    for (auto _ : state) {
        f(x, res);
        benchmark::DoNotOptimize(res.Values());
        benchmark::ClobberMemory();
    }
    state.counters["ns/element"] = benchmark::Counter(double(N) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Element by element: the scalar form at every element, the way a caller without the
// vector forms would write it.
template <class F>
void EachElement(const TVec& x, TVec& res, F scalar) {
    res.Size(x.Length(), false);
    for (int i = 0; i < x.Length(); ++i) res[i] = scalar(x[i]);
}

void BM_NormalPDF_Vector(benchmark::State& s) {
    Run(s, NormalPoints(), [](const TVec& x, TVec& r) { NormalPDF(x, Mu, Sigma, r); });
}
void BM_NormalPDF_ElementByElement(benchmark::State& s) {
    Run(s, NormalPoints(), [](const TVec& x, TVec& r) {
        EachElement(x, r, [](TSample v) { return NormalPDF(v, Mu, Sigma); });
    });
}
void BM_NormalCDF_Vector(benchmark::State& s) {
    Run(s, NormalPoints(), [](const TVec& x, TVec& r) { NormalCDF(x, Mu, Sigma, r); });
}
void BM_NormalCDF_ElementByElement(benchmark::State& s) {
    Run(s, NormalPoints(), [](const TVec& x, TVec& r) {
        EachElement(x, r, [](TSample v) { return NormalCDF(v, Mu, Sigma); });
    });
}
void BM_PoissonPDF_Vector(benchmark::State& s) {
    Run(s, Counts(), [](const TVec& x, TVec& r) { PoissonPDF(x, Lambda, r); });
}
void BM_PoissonPDF_ElementByElement(benchmark::State& s) {
    Run(s, Counts(), [](const TVec& x, TVec& r) {
        EachElement(x, r, [](TSample v) { return PoissonPDF(FloatToIntSaturate<int>(v, TIntRounding::Trunc), Lambda); });
    });
}

}  // namespace

BENCHMARK(BM_NormalPDF_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalPDF_ElementByElement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalCDF_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalCDF_ElementByElement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoissonPDF_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoissonPDF_ElementByElement)->Unit(benchmark::kMillisecond);
