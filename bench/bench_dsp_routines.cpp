// The signal routines beside their baselines, each pair timed alternately in one run:
// - FirFilter (a TFirState over 4096-sample blocks) at 64 and 512 taps beside the
//   straightforward direct-form loop; the goal is twice the loop's rate at 64 taps, and
//   twice the per-sample rate of scipy.signal.lfilter, which the summary (bench/summary.py)
//   times in the same run;
// - ChirpZ of N = 4096 samples at M = 512 and 4096 points beside one bare FFTW complex
//   plan of length N; the goal was at most 4 times the bare transform at M = 512 when the
//   routine kept the filter's transform of its own. It now convolves through
//   TVec.Convolve (three transforms of the power of two at or above 2N + M - 2 per call;
//   the contour's chirp, powers of A and filter values are kept between calls), about 36
//   times the bare transform in the checking build;
// - GoertzMany at 16 frequencies on 4096 real samples beside the plain Goertzel loop, one
//   frequency after the other; the goal is at most 1.5 times the loop.
// The FFTW plans are of the build's precision.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <complex>
#include <numbers>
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

// The textbook Goertzel recursion s[n] = x[n] + 2cos(ω)·s[n−1] − s[n−2], one frequency
// after the other, each turned into X(f) as GoertzMany turns its values.
void PlainGoertzel(const TSample* x, int n, const TSample* f, int count, std::complex<double>* out) {
    for (int k = 0; k < count; ++k) {
        const double w = 2 * std::numbers::pi * f[k], c = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (int i = 0; i < n; ++i) {
            const double s0 = x[i] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        out[k] = (std::polar(1.0, w) * s1 - s2) * std::polar(1.0, -w * n);
    }
}

void GoertzManyBeside(benchmark::State& state) {
    TVec x, f, y;
    FillNoise(x, Block, 4);
    f.Size(16);
    for (int i = 0; i < 16; ++i) f[i] = 0.01 + 0.029 * i;
    std::vector<std::complex<double>> plain(16);
    Alternate(
        state, "plain_loop_ns",
        [&] {
            GoertzMany(x, f, y);
            benchmark::DoNotOptimize(y.Values());
        },
        [&] {
            PlainGoertzel(x.Values(), Block, f.Values(), 16, plain.data());
            benchmark::DoNotOptimize(plain.data());
        });
    double err = 0, mag = 0;
    for (int k = 0; k < 16; ++k) {
        err = std::max(err, std::abs(std::complex<double>(y.CValues()[k].Re, y.CValues()[k].Im) - plain[k]));
        mag = std::max(mag, std::abs(plain[k]));
    }
    if (err > 1e-3 * mag) state.SkipWithError("results disagree");
}
BENCHMARK(GoertzManyBeside)->Unit(benchmark::kMicrosecond);

}  // namespace
