// Display resampling of a 2048 x 16384 matrix (256 MiB of doubles, out of cache) into
// 800 x 600 pixels, in every mode, beside one plain pass over the same data (a sum in
// four partial sums). The goal: every mode within twice the plain pass. bytes/s counts
// the bytes of the matrix.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "numeric/matrix/rix.h"

namespace {

constexpr int SrcRows = 2048, SrcCols = 16384;
constexpr int DstRows = 800, DstCols = 600;

TRix& Source() {
    static TRix* src = [] {
        auto* m = new TRix;
        m->Size(SrcRows, SrcCols);
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> u(-1, 1);
        TSample* v = m->Values();
        for (int64_t i = 0; i < int64_t(SrcRows) * SrcCols; ++i) v[i] = u(gen);
        return m;
    }();
    return *src;
}

void Bytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * int64_t(SrcRows) * SrcCols * int64_t(sizeof(TSample)));
}

void PlainPass(benchmark::State& state) {
    const TRix& src = Source();
    const TSample* v = src.Values();
    const int64_t n = int64_t(src.Rows()) * src.Cols();
    for (auto _ : state) {
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int64_t i = 0; i + 4 <= n; i += 4) {
            s0 += v[i];
            s1 += v[i + 1];
            s2 += v[i + 2];
            s3 += v[i + 3];
        }
        benchmark::DoNotOptimize((s0 + s1) + (s2 + s3));
    }
    Bytes(state);
}
BENCHMARK(PlainPass)->Unit(benchmark::kMillisecond);

void PixelResample(benchmark::State& state) {
    const TRix& src = Source();
    const auto mode = static_cast<TPixelDownSample>(state.range(0));
    TRix dst;
    dst.Size(DstRows, DstCols);
    for (auto _ : state) {
        src.PixelResample(dst, TRect{0, 0, SrcCols - 1, SrcRows - 1}, mode);
        benchmark::DoNotOptimize(dst.Values());
    }
    Bytes(state);
}
BENCHMARK(PixelResample)->ArgName("mode")->DenseRange(pdsPattern, pdsPeakMagnitude)->Unit(benchmark::kMillisecond);

}  // namespace
