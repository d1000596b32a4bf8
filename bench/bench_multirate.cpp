// The rate-change components, each beside its baseline in the same run, over 65536-sample
// blocks of noise:
// - decimation by 64 (Ripple 1e-4) beside the bare FIR-kernel states of its six stages on
//   the same data; goal within 1.15x of them, and at least 3x the input rate of
//   scipy.signal.resample_poly(x, 1, 64);
// - the band-limited interpolator (factor 1.37, default tier: 17 taps) beside one plain
//   17-tap dot product plus the 34-element scale-and-add per output sample (separate
//   kernel calls), on phases of the same coefficient table; goal 1.5x;
// - 48 to 44.1 kHz through the rate converter (reported as input Msamples/s), on these
//   blocks and on one block of 10^7 samples; goal at least 3x resample_poly(x, 147, 160);
// - 48 to 44.1 kHz through the variable-ratio converter held at that ratio (MinFactor 0.5,
//   MaxFactor 1: up by 2, the variable stage, down by 2) beside the rate converter, the
//   two alternated in one run; goal within 2x.
// The summary (bench/summary.py) times resample_poly on the same blocks in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "dsp/multirate/rate_converter.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/vector_steps.h"

namespace {

using bench::Alternate;
using bench::FillNoise;

constexpr int Block = 65536;

struct TFed {
    TSignal In{nullptr};
    TFed(const TVec& X, double Rate) {
        In.SetSamplingFrequency(Rate);
        In.SetData(&X);
    }
};

void DecimatorBesideStages(benchmark::State& state) {
    TVec x;
    FillNoise(x, Block, 1);
    TFed fed(x, 48000);
    TSignalDecimator d(nullptr);
    d.SetFactor(64);
    d.SetRipple(1e-4);
    d.SetInputSignal(&fed.In);
    d.Initialize();
    // The same cascade on bare kernel states.
    std::vector<TFirState> states(6);
    for (int k = 0; k < 5; ++k) FirInit(d.HalfBandTaps(), states[k], 1, 0, 2, 0);
    FirInit(d.FinalTaps(), states[5], 1, 0, 2, 0);
    std::vector<TVec> work(6);
    Alternate(
        state, "bare_stages_ns",
        [&] {
            d.Update();
            benchmark::DoNotOptimize(d.Data().Values());
        },
        [&] {
            const TVec* cur = &x;
            for (int k = 0; k < 6; ++k) {
                FirFilter(*cur, work[k], states[k]);
                cur = &work[k];
            }
            benchmark::DoNotOptimize(work[5].Values());
        });
    state.counters["ours_input_Msamples_per_s"] = Block / state.counters["ours_ns"] * 1e3;
}
BENCHMARK(DecimatorBesideStages)->Unit(benchmark::kMicrosecond);

void BandlimitedBesideDotProducts(benchmark::State& state) {
    TVec x;
    FillNoise(x, Block, 2);
    TFed fed(x, 48000);
    TBandlimitedInterpolator b(nullptr);
    b.SetResampleFactor(1.37);
    b.SetInputSignal(&fed.In);
    b.PrepareFilter();
    const int L = b.FilterLength(), P = b.ImpulseFactor();
    const int outputs = static_cast<int>(Block * 1.37);
    // The baseline reads the phases of the same coefficient table (as large as ours, so
    // both pay the same cache traffic) in a scattered order.
    const TSample* slopes = b.Coefficients().Values();
    const TSample* values = slopes + L * P;
    TVec taps;
    taps.Size(L, false);
    double sink = 0;
    Alternate(
        state, "dot_and_scale_add_ns",
        [&] {
            b.Update();
            benchmark::DoNotOptimize(b.Data().Values());
        },
        [&] {
            for (int i = 0; i < outputs; ++i) {
                // The input position, held where the L taps still lie inside the block.
                const int j = std::min(static_cast<int>(i / 1.37), Block - L);
                const int c = (i * 149) % P;
                kernels::MulC(slopes + c * L, TSample(0.5), taps.Values(), L);
                kernels::Add(taps.Values(), values + c * L, taps.Values(), L);
                TSample dp = 0;
                kernels::DotProd(taps.Values(), x.Values() + j, L, &dp);
                sink += dp;
            }
            benchmark::DoNotOptimize(sink);
        });
    state.counters["ours_ns_per_output"] = state.counters["ours_ns"] / outputs;
}
BENCHMARK(BandlimitedBesideDotProducts)->Unit(benchmark::kMicrosecond);

// The rate converter from 48 to 44.1 kHz on Length samples of noise, timed over repeated
// updates of the same block. One untimed update first: the converter's buffers for a block
// of this length are allocated and touched once, as the peer's arrays are before it is
// timed (bench/peers.py); a single long update would otherwise time the kernel handing out
// and zeroing a few hundred megabytes of fresh pages.
struct TConverterRun {
    TVec x;
    std::unique_ptr<TFed> fed;
    TSignalRateConverter c{nullptr};
    TConverterRun(benchmark::State& state, int Length) {
        FillNoise(x, Length, 4);
        fed = std::make_unique<TFed>(x, 48000);
        c.SetFactor(44100.0 / 48000);
        c.SetInputSignal(&fed->In);
        c.Initialize();
        c.Update();
        for (auto _ : state) {
            c.Update();
            benchmark::DoNotOptimize(c.Data().Values());
        }
        state.SetItemsProcessed(state.iterations() * Length);
    }
};

void Converter48To44(benchmark::State& state) {
    TConverterRun run(state, Block);
    const TVec& x = run.x;
    TSignalRateConverter& c = run.c;
    state.counters["first_stage_taps"] = c.FirstInterpolator().FinalTaps().Length();
    // The split of the time: the first stage's taps on bare kernel states, and the
    // band-limited stage alone on the first stage's output (after one update that
    // prepares its filter), each timed once on the same block.
    using Clock = std::chrono::steady_clock;
    auto nsSince = [](Clock::time_point t0) {
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    };
    TFirState first;
    FirInit(c.FirstInterpolator().FinalTaps(), first, 2, 0, 1, 0);
    TVec up2;
    FirFilter(x, up2, first);
    auto t0 = Clock::now();
    FirFilter(x, up2, first);
    state.counters["first_stage_ns"] = nsSince(t0);
    TSignal up(nullptr);
    up.SetData(&c.FirstInterpolator().Data());
    TBandlimitedInterpolator b(nullptr);
    b.SetResampleFactor(c.BandlimitedStage().ResampleFactor());
    b.SetRipple(c.Ripple());
    b.SetInputSignal(&up);
    b.Update();
    t0 = Clock::now();
    b.Update();
    state.counters["bandlimited_stage_ns"] = nsSince(t0);
}
BENCHMARK(Converter48To44)->Unit(benchmark::kMicrosecond);

// 48 to 44.1 kHz over one block of 10^7 samples (a long recording converted at once);
// the summary times resample_poly(x, 147, 160) over as many samples (goal: at most 0.3 of
// its time).
void Converter48To44Long(benchmark::State& state) { TConverterRun run(state, 10000000); }
BENCHMARK(Converter48To44Long)->Unit(benchmark::kMillisecond);

void VariableBesideFixedConverter(benchmark::State& state) {
    TVec x;
    FillNoise(x, Block, 5);
    TFed fed(x, 48000);
    const double ratio = 44100.0 / 48000;
    TSignalRateConverter fixed(nullptr);
    fixed.SetFactor(ratio);
    fixed.SetInputSignal(&fed.In);
    TSignalVariableRateConverter variable(nullptr);
    variable.SetMinFactor(0.5);
    variable.SetMaxFactor(1);
    variable.SetInputSignal(&fed.In);
    variable.Initialize();
    // The positions of one block at the constant ratio, as far as the block reaches, in
    // whole groups of D (every update takes the same block and the same positions, so an
    // odd count would alternate the decimator's block length and time reallocations).
    const int D = variable.DownSample().Factor();
    const double lag = double(variable.IntegerFilterDelay()) / variable.UpSample().Factor();
    const int count = static_cast<int>((Block - lag) * ratio) * D;
    TVec rate;
    rate.Size(count, false);
    for (int i = 0; i < count; ++i) rate.Values()[i] = static_cast<TSample>(i / (ratio * D));
    variable.SetRateVector(&rate);
    Alternate(
        state, "fixed_converter_ns",
        [&] {
            variable.Update();
            benchmark::DoNotOptimize(variable.Data().Values());
        },
        [&] {
            fixed.Update();
            benchmark::DoNotOptimize(fixed.Data().Values());
        });
    state.counters["ours_input_Msamples_per_s"] = Block / state.counters["ours_ns"] * 1e3;
}
BENCHMARK(VariableBesideFixedConverter)->Unit(benchmark::kMicrosecond);

}  // namespace
