// The signal filter stage beside the bare kernel states it drives, each pair timed
// alternately in one run over 4096-sample blocks at FS 48 kHz:
// - FIR of 64 and 512 taps through TSignalFilter beside a bare TFirState on the same
//   data; the goal is within 1.1x of the bare state, and twice the per-sample rate of
//   scipy.signal.lfilter, which the summary (bench/summary.py) times in the same run;
// - an 8th-order Butterworth low pass (4 sections) beside a bare TIirState; goal 1.1x;
// - the design of a 1000-tap Parks-McClellan low pass at grid density 16 (reported).
#include <benchmark/benchmark.h>

#include <random>

#include "bench/bench_support.h"
#include "dsp/filters/signal_filter.h"

namespace {

using bench::Alternate;

constexpr int Block = 4096;

using bench::FillNoise;

TBandFilterRecord Band(double Start, double End, double Gain, double AttRipple) {
    TBandFilterRecord b;
    b.BandStart = Start;
    b.BandEnd = End;
    b.Gain = Gain;
    b.AttRipple = AttRipple;
    return b;
}

void FirStageBesideState(benchmark::State& state) {
    const int taps = static_cast<int>(state.range(0));
    TVec h, x, y, z;
    FillNoise(h, taps, 1);
    FillNoise(x, Block, 2);
    TSignalFilter f(nullptr);
    f.SetTaps(&h);
    f.SetExternalTaps(true);
    f.SetResponse(rstFIR);
    TFirState fir;
    FirInit(h, fir, 1, 0, 1, 0);
    Alternate(
        state, "bare_state_ns",
        [&] {
            f.Process(x, y);
            benchmark::DoNotOptimize(y.Values());
        },
        [&] {
            FirFilter(x, z, fir);
            benchmark::DoNotOptimize(z.Values());
        });
    state.counters["ours_ns_per_sample"] = state.counters["ours_ns"] / Block;
}
BENCHMARK(FirStageBesideState)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

void IirStageBesideState(benchmark::State& state) {
    TVec x, y, z;
    FillNoise(x, Block, 3);
    TSignalFilter f(nullptr);
    f.SetNormalizedFrequency(48000);
    f.Filters().AddTemplate("Low");
    f.Filters().Template().Add(Band(0, 4000, 1, 1));
    f.Filters().Template().Add(Band(6000, 24000, 0, 40));
    f.SetResponse(rstIIR);
    f.SetAutoFilterOrder(false);
    f.SetOrder(8);
    f.Prepare();
    TIirState iir;
    IirInit(f.Taps(), iir, false);
    Alternate(
        state, "bare_state_ns",
        [&] {
            f.Process(x, y);
            benchmark::DoNotOptimize(y.Values());
        },
        [&] {
            IirFilter(x, z, iir);
            benchmark::DoNotOptimize(z.Values());
        });
}
BENCHMARK(IirStageBesideState)->Unit(benchmark::kMicrosecond);

void RemezDesign1000(benchmark::State& state) {
    TSignalFilter f(nullptr);
    f.SetNormalizedFrequency(48000);
    f.Filters().AddTemplate("Low");
    f.Filters().Template().Add(Band(0, 4000, 1, 1));
    f.Filters().Template().Add(Band(4500, 24000, 0, 60));
    f.SetResponse(rstFIR);
    f.SetFirMethod(fimParksMcClellan);
    f.SetAutoFilterOrder(false);
    f.SetFirLength(1000);
    f.SetGridDensity(16);
    for (auto _ : state) {
        f.Reset();
        f.Prepare();
        benchmark::DoNotOptimize(f.Taps().Values());
    }
}
BENCHMARK(RemezDesign1000)->Unit(benchmark::kMicrosecond);

}  // namespace
