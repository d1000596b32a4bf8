// The signal routines beside their baselines, each pair timed alternately in one run:
// - FirFilter (a TFirState over 4096-sample blocks) at 64 and 512 taps beside the
//   straightforward direct-form loop; the goal is twice the loop's rate at 64 taps, and
//   twice the per-sample rate of scipy.signal.lfilter, which the summary (bench/summary.py)
//   times in the same run;
// - ChirpZ of N = 4096 samples at M = 512 and 4096 points beside one bare FFTW complex
//   plan of length N; the goal is at most 4 times the bare transform at M = 512 (the
//   contour's weights, chirps and filter transform are kept between calls, so a call
//   costs two transforms of a length at or above N + M - 1);
// - GoertzMany at 16 frequencies on 4096 real samples beside a bare FFTW r2c plan of the
//   frame (reported).
// The FFTW plans are of the build's precision.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench/baselines.h"
#include "dsp/routines/filter_states.h"
#include "dsp/routines/goertzel_chirpz.h"
#include "bench/bench_support.h"

namespace {

using bench::Fftw;
using bench::TBarePlan;
using bench::Alternate;

constexpr int Block = 4096;

using bench::FillNoise;

void FirFilterBeside(benchmark::State& state) {
    const int taps = static_cast<int>(state.range(0));
    TVec h, x, y;
    FillNoise(h, taps, 1);
    FillNoise(x, Block, 2);
    TFirState fir;
    FirInit(h, fir, 1, 0, 1, 0);
    std::vector<TSample> line(taps - 1 + Block, 0), out(Block);
    const TSample* hv = h.Values();
    Alternate(
        state, "direct_loop_ns",
        [&] {
            FirFilter(x, y, fir);
            benchmark::DoNotOptimize(y.Values());
        },
        [&] {
            std::copy(x.Values(), x.Values() + Block, line.begin() + (taps - 1));
            for (int n = 0; n < Block; ++n) {
                double acc = 0;
                for (int k = 0; k < taps; ++k) acc += hv[k] * line[n + taps - 1 - k];
                out[n] = acc;
            }
            std::copy(line.end() - (taps - 1), line.end(), line.begin());
            benchmark::DoNotOptimize(out.data());
        });
    state.counters["ours_ns_per_sample"] = state.counters["ours_ns"] / Block;
}
BENCHMARK(FirFilterBeside)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

void ChirpZBeside(benchmark::State& state) {
    const int n = 4096, m = static_cast<int>(state.range(0));
    TVec x, y;
    FillNoise(x, n, 3);
    std::vector<Fftw::Complex> in(n), out(n);
    for (auto& z : in) z[0] = z[1] = 0.5;
    const TBarePlan plan([&] { return Fftw::Dft(n, in.data(), out.data(), FFTW_FORWARD, FFTW_ESTIMATE); });
    Alternate(
        state, "bare_fftw_ns",
        [&] {
            ChirpZ(x, m, y, 100, 3000, 8000, 1, 1);
            benchmark::DoNotOptimize(y.Values());
        },
        [&] {
            plan.Execute();
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(ChirpZBeside)->Arg(512)->Arg(4096)->Unit(benchmark::kMicrosecond);

void GoertzManyBeside(benchmark::State& state) {
    TVec x, f, y;
    FillNoise(x, Block, 4);
    f.Size(16);
    for (int i = 0; i < 16; ++i) f[i] = 0.01 + 0.029 * i;
    std::vector<TSample> in(x.Values(), x.Values() + Block);
    std::vector<Fftw::Complex> out(Block / 2 + 1);
    const TBarePlan plan([&] { return Fftw::R2C(Block, in.data(), out.data(), FFTW_ESTIMATE); });
    Alternate(
        state, "bare_fftw_r2c_ns",
        [&] {
            GoertzMany(x, f, y);
            benchmark::DoNotOptimize(y.Values());
        },
        [&] {
            plan.Execute();
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(GoertzManyBeside)->Unit(benchmark::kMicrosecond);

}  // namespace
