// The analysis components beside plain baselines, timed alternately in one run:
// - a cross-spectrum frame at N = 4096 beside two bare FFTW r2c plans, the window
//   multiplies and the three spectrum products in plain loops; goal: within 2.5 times;
// - a bispectrum frame in full mode at N = 512 beside a plain loop over the triangle
//   computing X[a]·X[b]·conj X[a+b] and |B|²; goal: within 1.3 times;
// - a spectrogram append of 4096 lines in dB beside memcpy and a plain log10 loop; goal:
//   within 1.5 times;
// - a spectrogram over a stream of 1e7 samples (frames of 1024, hop 256, Hanning, a
//   spectrum analyzer feeding a ring of 256 stored spectra) beside a bare loop of window
//   multiply, FFTW r2c and magnitudes over the same frames; goal: within 1.3 times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_support.h"
#include "dsp/analysers/analysers_startup.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/analysers/spectrogram.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"

namespace {

using bench::Alternate;
using bench::Fftw;
using bench::TBarePlan;

// Times the analysis components against plain loops doing comparable arithmetic on the same data.
// Each benchmark sets up its inputs, component, buffers and plans first, then gives Alternate two
// callables: the component's update and the plain version. The plain results go to local vectors
// passed to DoNotOptimize, so the compiler cannot drop the work. Where an analyser has peak search
// and interpolation, both are turned off, as the loops have no counterpart. Components hold
// pointers to their inputs, so they are released first.
void FillSignal(TSignal& S, const std::vector<TSample>& X) {
    TVec v;
    bench::LoadValues(v, X);
    S.SetData(&v);
    S.SetSamplingFrequency(48000);
}

// A sine of amplitude 1 plus a cosine a hundred times weaker, with a and b in radians per sample.
// At the 48000 Hz set above, a = 0.1234 is about 943 Hz. The values are computed in double and
// narrowed at the end.
std::vector<TSample> Signal(int n, double a, double b) {
    std::vector<TSample> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) x[i] = static_cast<TSample>(std::sin(a * i) + 0.01 * std::cos(b * i));
    return x;
}

void CrossSpectrumFrame(benchmark::State& state) {
    AnalysersStartup();
    const int n = static_cast<int>(state.range(0));
    const auto x = Signal(n, 0.1234, 2.1), y = Signal(n, 0.1234, 1.3);
    TSignal in(nullptr), out(nullptr);
    FillSignal(in, x);
    FillSignal(out, y);
    auto a = std::make_unique<TCrossSpectrumAnalyzer>(nullptr);
    a->SetInput(&in);
    a->SetOutput(&out);
    a->SetWindow(wtHanning);
    a->SetPhaseMode(pmIgnore);
    a->Peaks().SetActive(false);
    a->Peaks().Interpolation().SetMethod(imNone);
    a->CrossAnalyzer().SetTransform(ctCoherence);

    std::vector<TSample> w(static_cast<size_t>(n)), fx(static_cast<size_t>(n)), fy(static_cast<size_t>(n));
    // The periodic Hann window divides by n, not n - 1: w[0] is 0 and w[n / 2] is exactly 1.
    for (int i = 0; i < n; ++i) w[i] = static_cast<TSample>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n));
    // A real transform yields n / 2 + 1 lines; the product loop below uses the first n / 2 and
    // leaves out the one at half the sampling rate.
    std::vector<Fftw::Complex> X(static_cast<size_t>(n / 2 + 1)), Y(static_cast<size_t>(n / 2 + 1));
    std::vector<TSample> px(static_cast<size_t>(n / 2)), py(static_cast<size_t>(n / 2)), sre(static_cast<size_t>(n / 2)),
        sim(static_cast<size_t>(n / 2));
    // A plan is tied to the addresses it was made with, so these vectors must not be resized
    // afterwards. FFTW_ESTIMATE picks a plan without trial runs and leaves the arrays untouched.
    const TBarePlan planX([&] { return Fftw::R2C(n, fx.data(), X.data(), FFTW_ESTIMATE); });
    const TBarePlan planY([&] { return Fftw::R2C(n, fy.data(), Y.data(), FFTW_ESTIMATE); });
    Alternate(
        state, "bare_fftw_ns", [&] { a->Update(); },
        [&] {
            for (int i = 0; i < n; ++i) {
                fx[i] = x[i] * w[i];
                fy[i] = y[i] * w[i];
            }
            planX.Execute();
            planY.Execute();
            for (int i = 0; i < n / 2; ++i) {
                px[i] = X[i][0] * X[i][0] + X[i][1] * X[i][1];
                py[i] = Y[i][0] * Y[i][0] + Y[i][1] * Y[i][1];
                // The pair is Y times the conjugate of X. For Y = 1 + 2i and X = 3 + 4i it gives 3
                // + 8 = 11 and 6 - 4 = 2.
                sre[i] = Y[i][0] * X[i][0] + Y[i][1] * X[i][1];
                sim[i] = Y[i][1] * X[i][0] - Y[i][0] * X[i][1];
            }
            benchmark::DoNotOptimize(px.data());
            benchmark::DoNotOptimize(py.data());
            benchmark::DoNotOptimize(sre.data());
            benchmark::DoNotOptimize(sim.data());
        });
    a.reset();
}

void BispectrumFullFrame(benchmark::State& state) {
    AnalysersStartup();
    const int n = static_cast<int>(state.range(0));
    const auto x = Signal(n, 0.31, 1.7);
    TSignal in(nullptr);
    FillSignal(in, x);
    auto a = std::make_unique<TBiSpectrumAnalyzer>(nullptr);
    a->SetInput(&in);
    a->Stats().SetAveraging(avNone);
    a->Peaks().SetActive(false);
    a->Peaks().Interpolation().SetMethod(imNone);
    // One update before the timing produces the spectrum that is copied into X, so the plain loop
    // works on the analyser's own lines and contains no transform.
    a->Update();
    TVec spectrum;
    a->Spectrum(spectrum);
    const int N = n / 2, M = N / 2;
    std::vector<std::complex<TSample>> X(static_cast<size_t>(N));
    for (int i = 0; i < N; ++i) X[i] = {spectrum.CValues()[i].Re, spectrum.CValues()[i].Im};
    // For n = 512, N is 256 and M is 128, so the loop fills a full rectangle of 129 rows by 128
    // columns, 16512 cells.
    std::vector<std::complex<TSample>> B(static_cast<size_t>((M + 1) * M));
    std::vector<TSample> P(B.size());
    Alternate(
        state, "plain_loop_ns", [&] { a->Update(); },
        [&] {
            size_t k = 0;
            for (int r = 0; r <= M; ++r)
                for (int c = 0; c < M; ++c, ++k) {
                    // The largest sum at n = 512 is 128 + 127 = 255, which is N - 1, so the index
                    // stays inside X.
                    const int j = r + c < N ? r + c : N - 1;
                    B[k] = X[r] * X[c] * std::conj(X[j]);
                    // std::norm is the squared magnitude, so no square root is taken.
                    P[k] = std::norm(B[k]);
                }
            benchmark::DoNotOptimize(B.data());
            benchmark::DoNotOptimize(P.data());
        });
    a.reset();
}

void SpectrogramAppendDb(benchmark::State& state) {
    AnalysersStartup();
    const int n = static_cast<int>(state.range(0));
    TSpectrum s(nullptr);
    s.SetLength(n);
    s.SetSamplingFrequency(2.0 * n);
    // The offset keeps the logarithm away from zero: at i = 0 the sine vanishes and the value is
    // 0.001, or -60 dB.
    for (int i = 0; i < n; ++i) s.Amplt().Values()[i] = static_cast<TSample>(1e-3 + std::abs(std::sin(0.01 * i)));
    auto g = std::make_unique<TSpectrogram>(nullptr);
    g->SetInput(&s);
    g->SetLogarithmic(true);
    g->SetMaxSpectrumCount(8);
    std::vector<TSample> dst(static_cast<size_t>(n));
    // Fetched once for all passes, so the spectrum must keep its length from here on.
    const TSample* src = s.Amplt().Values();
    Alternate(
        state, "memcpy_log10_ns", [&] { g->Update(); },
        [&] {
            // Copying anew in each pass matters because the next loop overwrites dst with
            // decibels, most of them negative, whose logarithm would not be a number.
            std::memcpy(dst.data(), src, sizeof(TSample) * static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) dst[i] = static_cast<TSample>(20 * std::log10(static_cast<double>(dst[i])));
            benchmark::DoNotOptimize(dst.data());
        });
    g.reset();
}

void SpectrogramStream(benchmark::State& state) {
    AnalysersStartup();
    const int n = static_cast<int>(state.range(0)), hop = static_cast<int>(state.range(1));
    const int ring = static_cast<int>(state.range(2));
    // With n = 1024 and hop = 256 this is 9998976 / 256, cut to 39058, plus 1 = 39059 frames. The
    // last one ends at sample 9999872, and the remaining 128 are not used.
    const int total = 10'000'000, frames = (total - n) / hop + 1;
    const auto x = Signal(total, 0.1234, 2.1);
    TSignal in(nullptr);
    // Loading the first frame gives the input its length of n, which the timed loop relies on when
    // it copies later frames straight into that storage.
    FillSignal(in, std::vector<TSample>(x.begin(), x.begin() + n));
    auto a = std::make_unique<TSpectrumAnalyzer>(nullptr);
    a->SetInput(&in);
    a->SetWindow(wtHanning);
    a->SetPhaseMode(pmIgnore);
    a->Peaks().SetActive(false);
    a->Peaks().Interpolation().SetMethod(imNone);
    auto g = std::make_unique<TSpectrogram>(nullptr);
    g->SetInput(a.get());
    g->SetMaxSpectrumCount(ring);

    std::vector<TSample> w(static_cast<size_t>(n)), frame(static_cast<size_t>(n)), mag(static_cast<size_t>(n / 2));
    for (int i = 0; i < n; ++i) w[i] = static_cast<TSample>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n));
    std::vector<Fftw::Complex> out(static_cast<size_t>(n / 2 + 1));
    const TBarePlan plan([&] { return Fftw::R2C(n, frame.data(), out.data(), FFTW_ESTIMATE); });
    Alternate(
        state, "bare_fftw_ns",
        [&] {
            g->Reset();  // every pass records a fresh history of the stream
            for (int f = 0; f < frames; ++f) {
                std::copy(x.begin() + f * hop, x.begin() + f * hop + n, in.Data().Values());
                // The analyser must run before the spectrogram, which takes its input from it.
                a->Update();
                g->Update();
            }
        },
        [&] {
            for (int f = 0; f < frames; ++f) {
                const TSample* src = x.data() + f * hop;
                for (int i = 0; i < n; ++i) frame[i] = src[i] * w[i];
                plan.Execute();
                // A sine of amplitude A centred on a line gives a magnitude of A * n / 4 under
                // this window, so 4 / n restores A: at n = 1024, 256 becomes 1.
                for (int i = 0; i < n / 2; ++i)
                    mag[i] = std::sqrt(out[i][0] * out[i][0] + out[i][1] * out[i][1]) * (TSample(4) / n);
                benchmark::DoNotOptimize(mag.data());
            }
        });
    // The reset at the start of each pass makes this the count of one pass: 256 for a ring of 256,
    // and all 39059 for a ring of 40000.
    if (g->Count() != std::min(frames, ring)) state.SkipWithError("the spectrogram did not store every frame");
    g.reset();
    a.reset();
}

}  // namespace

BENCHMARK(CrossSpectrumFrame)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BispectrumFullFrame)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpectrogramAppendDb)->Arg(4096)->Unit(benchmark::kMicrosecond);
// The arguments are frame length, hop and ring size. The first ring is far shorter than the stream
// and has to drop old spectra; the second has room for every frame.
BENCHMARK(SpectrogramStream)->Args({1024, 256, 256})->Args({1024, 256, 40000})->Unit(benchmark::kMillisecond);
