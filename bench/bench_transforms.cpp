// Vector Fourier transforms beside bare FFTW.
//
// ComplexFFT/N  TVec::FFT(Vec, False) of a complex vector (descriptor request, one
//               transform, release, through the process-wide cache);
// RealFFT/N     TVec::FFTFromReal(Vec) of a real vector into its CCS spectrum;
// each interleaved with the execution of a bare FFTW plan of the same transform on
// the same arrays at the build's precision (FFTW_ESTIMATE, as the descriptors plan).
// The counters give both times per transform and the overhead in percent (goal: at
// most 10 from N = 256).
#include <benchmark/benchmark.h>

#include "bench/baselines.h"
#include "bench/interleave.h"
#include "numeric/vector/vec.h"

namespace {

using bench::Fftw;
using bench::TBarePlan;

void BM_ComplexFFT(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec x, y;
    x.Size(n, true);
    for (int i = 0; i < n; ++i) x.CValues()[i] = TCplx((i % 17) * 0.25, (i % 5) * -0.5);
    y.Size(n, true);
    auto* in = reinterpret_cast<Fftw::Complex*>(x.Values());
    auto* out = reinterpret_cast<Fftw::Complex*>(y.Values());
    const TBarePlan bare([&] { return Fftw::Dft(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE); });
    Interleave(
        state, n, "tvec_ns",
        [&] {
            y.FFT(x, false);
            benchmark::ClobberMemory();
        },
        [&] {
            bare.Execute();
            benchmark::ClobberMemory();
        });
}

void BM_RealFFT(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec x, y;
    x.Size(n);
    for (int i = 0; i < n; ++i) x.Values()[i] = (i % 13) * 0.125 - 0.5;
    y.FFTFromReal(x);
    const TBarePlan bare(
        [&] { return Fftw::R2C(n, x.Values(), reinterpret_cast<Fftw::Complex*>(y.Values()), FFTW_ESTIMATE); });
    Interleave(
        state, n, "tvec_ns",
        [&] {
            y.FFTFromReal(x);
            benchmark::ClobberMemory();
        },
        [&] {
            bare.Execute();
            benchmark::ClobberMemory();
        });
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n = 256; n <= (1 << 20); n *= 2) b->Arg(n);
    b->Arg(1000)->Arg(44100);
}

BENCHMARK(BM_ComplexFFT)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RealFFT)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
