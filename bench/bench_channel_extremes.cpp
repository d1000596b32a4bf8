// The extremes of interleaved channels as the overview build takes them: a block of
// 2^20 stereo frames cut into columns of 20 frames, each column's per-channel minimum and
// maximum from kernels::MinMaxChannels, beside a plain loop that keeps both extremes of
// every channel of the same columns. Both in turn (bench::Alternate): ours_over_base is
// the figure to read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/bench_support.h"
#include "numeric/kernels/channel_extremes.h"

namespace {

constexpr int Frames = 1 << 20;
constexpr int Column = 20;

const std::vector<TSample>& Block(int Channels) {
    static std::vector<TSample> blocks[5];
    std::vector<TSample>& b = blocks[Channels];
    if (b.empty()) {
        const std::vector<double> v = bench::RandomValues(Frames * Channels, -30000, 30000, 11);
        b.assign(v.begin(), v.end());
    }
    return b;
}

void Kernel(const std::vector<TSample>& Src, int Channels, std::vector<TSample>& Out) {
    unsigned unsure = 0, any = 0;
    for (int f = 0, k = 0; f < Frames; f += Column, ++k) {
        TSample* hi = Out.data() + 2 * k * Channels;
        kernels::MinMaxChannels(Src.data() + f * Channels, std::min(Column, Frames - f), Channels, hi + Channels, hi,
                                &unsure);
        any |= unsure;
    }
    benchmark::DoNotOptimize(any);
    benchmark::DoNotOptimize(Out.data());
}

void PlainLoop(const std::vector<TSample>& Src, int Channels, std::vector<TSample>& Out) {
    for (int f = 0, k = 0; f < Frames; f += Column, ++k) {
        TSample* hi = Out.data() + 2 * k * Channels;
        TSample* lo = hi + Channels;
        const TSample* s = Src.data() + f * Channels;
        const int n = std::min(Column, Frames - f);
        for (int c = 0; c < Channels; ++c) hi[c] = lo[c] = s[c];
        for (int i = 1; i < n; ++i)
            for (int c = 0; c < Channels; ++c) {
                const TSample x = s[i * Channels + c];
                lo[c] = x < lo[c] ? x : lo[c];
                hi[c] = x > hi[c] ? x : hi[c];
            }
    }
    benchmark::DoNotOptimize(Out.data());
}

void BM_MinMaxChannelsBesidePlainLoop(benchmark::State& State) {
    const int channels = static_cast<int>(State.range(0));
    const std::vector<TSample>& src = Block(channels);
    std::vector<TSample> ours(static_cast<size_t>(2 * (Frames / Column + 1) * channels));
    std::vector<TSample> plain(ours.size());
    bench::Alternate(State, "plain_ns", [&] { Kernel(src, channels, ours); }, [&] { PlainLoop(src, channels, plain); });
}

}  // namespace

BENCHMARK(BM_MinMaxChannelsBesidePlainLoop)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);
