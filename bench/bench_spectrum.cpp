// The spectrum analyzer's update beside a bare FFTW r2c plan with the window multiply and
// the magnitude loop on the same frame, timed alternately in one run:
// - Hanning, amplitude spectrum without phase, no averaging, no peak search at N = 1024, 4096, 65536;
//   goal: within 1.2 times the bare loop at 4096;
// - the same with recursive linear averaging and one numerically refined peak; goal:
//   within 2 times the bare loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_support.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_startup.h"
#include "dsp/spectrum/spectrum_stats.h"

namespace {

using bench::Alternate;
using bench::Fftw;
using bench::TBarePlan;

void AnalyzerBeside(benchmark::State& state, bool Averaged) {
    SpectrumStartup();
    const int n = static_cast<int>(state.range(0));
    std::vector<TSample> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) x[i] = static_cast<TSample>(std::sin(0.1234 * i) + 0.01 * std::cos(2.1 * i));

    TSignal in(nullptr);
    TVec v;
    bench::LoadValues(v, x);
    in.SetData(&v);
    in.SetSamplingFrequency(48000);
    auto a = std::make_unique<TSpectrumAnalyzer>(nullptr);
    a->SetInput(&in);
    a->SetWindow(wtHanning);
    a->SetPhaseMode(pmIgnore);  // the baseline makes magnitudes only
    if (Averaged) {
        a->Stats().SetAveraging(avLinearInf);
        a->Peaks().SetTraceMethod(ptLargest);
    } else {
        a->Peaks().SetActive(false);
        a->Peaks().Interpolation().SetMethod(imNone);
    }

    std::vector<TSample> w(static_cast<size_t>(n)), frame(static_cast<size_t>(n)), mag(static_cast<size_t>(n / 2));
    for (int i = 0; i < n; ++i) w[i] = static_cast<TSample>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n));
    std::vector<Fftw::Complex> out(static_cast<size_t>(n / 2 + 1));
    const TBarePlan plan([&] { return Fftw::R2C(n, frame.data(), out.data(), FFTW_ESTIMATE); });
    Alternate(
        state, "bare_fftw_ns", [&] { a->Update(); },
        [&] {
            for (int i = 0; i < n; ++i) frame[i] = x[i] * w[i];
            plan.Execute();
            for (int i = 0; i < n / 2; ++i) mag[i] = std::sqrt(out[i][0] * out[i][0] + out[i][1] * out[i][1]) * (TSample(4) / n);
            benchmark::DoNotOptimize(mag.data());
        });
    a.reset();
}

void AnalyzerUpdate(benchmark::State& state) { AnalyzerBeside(state, false); }
void AnalyzerAveragedWithPeak(benchmark::State& state) { AnalyzerBeside(state, true); }

}  // namespace

BENCHMARK(AnalyzerUpdate)->Arg(1024)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnalyzerAveragedWithPeak)->Arg(4096)->Unit(benchmark::kMicrosecond);
