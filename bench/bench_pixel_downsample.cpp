// Pixel down-sampling of chart data beside its baseline, double precision: 10^7 samples
// reduced to 3 x 1920 display columns (max and min of each) by PixelDownSample, and one
// plain loop that finds the minimum and maximum of the same 10^7 samples in one pass.
// The reduction reads the data once, so the goal is at most 1.5 times the plain pass.
#include <benchmark/benchmark.h>

#include <random>

#include "numeric/vector/vec.h"

namespace {

constexpr int Samples = 10000000;
constexpr int Columns = 3 * 1920;

const TVec& Data() {
    static TVec* data = [] {
        auto* v = new TVec;
        v->Size(Samples);
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> u(-1, 1);
        for (int i = 0; i < Samples; ++i) v->Values()[i] = u(gen);
        return v;
    }();
    return *data;
}

// Baseline: one plain pass that keeps the smallest and the largest value.
void PlainMinMaxPass(benchmark::State& state) {
    const TSample* y = Data().Values();
    for (auto _ : state) {
        TSample lo = y[0], hi = y[0];
        for (int i = 1; i < Samples; ++i) {
            lo = y[i] < lo ? y[i] : lo;
            hi = y[i] > hi ? y[i] : hi;
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(Samples) * int64_t(sizeof(TSample)));
}
BENCHMARK(PlainMinMaxPass)->Unit(benchmark::kMillisecond);

void PixelDownSampleColumns(benchmark::State& state) {
    const TVec& y = Data();
    TVec self, nx;
    for (auto _ : state) {
        self.PixelDownSample(Columns, y, nullptr, &nx, eqsXEquidistant);
        benchmark::DoNotOptimize(self.Values());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(Samples) * int64_t(sizeof(TSample)));
}
BENCHMARK(PixelDownSampleColumns)->Unit(benchmark::kMillisecond);

}  // namespace
