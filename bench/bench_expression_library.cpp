// The distribution built-ins over 10^5-element vectors beside the library's vector forms
// called directly (goal: within 1.05x), and creating an engine with its whole vocabulary
// beside copying the names and help texts of an already built word list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "expression/engine/rix_expression.h"
#include "numeric/distributions/distributions_vector.h"

namespace {

constexpr int N = 100000;

template <class Direct>
void Library(benchmark::State& state, double lo, double hi, Direct direct) {
    TVec x, res;
    x.Size(N);
    bench::Randomize(x, lo, hi, 7);
    for (auto _ : state) {
        direct(x, res);
        benchmark::ClobberMemory();
    }
    bench::PerElement(state, N);
}

void BuiltIn(benchmark::State& state, double lo, double hi, const char* Text) {
    TVec x;
    x.Size(N);
    bench::Randomize(x, lo, hi, 7);
    TRixExpression e;
    e.DefineVector("x", x);
    e.AddExpr(Text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&e.EvaluateVector());
        benchmark::ClobberMemory();
    }
    bench::PerElement(state, N);
}

void BM_NormalCDF_Library(benchmark::State& state) {
    Library(state, -4, 4, [](const TVec& x, TVec& res) { NormalCDF(x, 0, 1, res); });
}
void BM_NormalCDF_BuiltIn(benchmark::State& state) { BuiltIn(state, -4, 4, "NormalCDF(x, 0, 1)"); }
void BM_GammaCDFInv_Library(benchmark::State& state) {
    Library(state, 0.001, 0.999, [](const TVec& p, TVec& res) { GammaCDFInv(p, 2.5, 1.5, res); });
}
void BM_GammaCDFInv_BuiltIn(benchmark::State& state) { BuiltIn(state, 0.001, 0.999, "GammaCDFInv(x, 2.5, 1.5)"); }

// A file processor creates one engine per job.
void BM_CreateEngine(benchmark::State& state) {
    for (auto _ : state) {
        TRixExpression e;
        benchmark::DoNotOptimize(e.WordList().Count());
    }
}
// The baseline: the names and help texts of a built list copied into new strings.
void BM_CopyWordListTexts(benchmark::State& state) {
    TRixExpression e;
    const TExprWordList& words = e.WordList();
    for (auto _ : state) {
        std::vector<std::string> copy;
        copy.reserve(size_t(2 * words.Count()));
        for (int k = 0; k < words.Count(); ++k) {
            copy.push_back(words[k]->Name());
            copy.push_back(words[k]->Help());
        }
        benchmark::DoNotOptimize(copy.data());
    }
}

}  // namespace

BENCHMARK(BM_NormalCDF_Library)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NormalCDF_BuiltIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GammaCDFInv_Library)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GammaCDFInv_BuiltIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyWordListTexts)->Unit(benchmark::kMicrosecond);
