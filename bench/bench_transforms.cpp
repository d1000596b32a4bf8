// Vector Fourier transforms beside bare FFTW.
//
// ComplexFFT/N  TVec::FFT(Vec, False) of a complex vector (descriptor request, one
//               transform, release, through the process-wide cache);
// RealFFT/N     TVec::FFTFromReal(Vec) of a real vector into its CCS spectrum;
// each interleaved with the execution of a bare FFTW plan of the same transform on
// the same arrays at the build's precision (FFTW_ESTIMATE, as the descriptors plan).
// Each runs over eight placements of its arrays in turn (bench/interleave.h). The
// counters give both times per transform and the overhead in percent over all of them,
// and the median, lowest and highest of the placements (goal: at most 10 from N = 256).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/baselines.h"
#include "bench/interleave.h"
#include "numeric/vector/vec.h"

namespace {

using bench::Fftw;
using bench::TBarePlan;

// The arrays of one placement: a block before x and one between x and y shift both
// against each other and against everything else by whole cache lines.
struct TPlacement {
    std::unique_ptr<char[]> Before;
    TVec X;
    std::unique_ptr<char[]> Between;
    TVec Y;
    std::unique_ptr<TBarePlan> Bare;
};
constexpr int Placements = 8;

template <class Setup>
std::vector<std::unique_ptr<TPlacement>> MakePlacements(Setup setup) {
    std::vector<std::unique_ptr<TPlacement>> p;
    for (int k = 0; k < Placements; ++k) {
        p.emplace_back(new TPlacement);
        p.back()->Before.reset(new char[size_t(64 * 5 * k + 64)]);
        setup(*p.back(), k);
    }
    return p;
}

void BM_ComplexFFT(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto p = MakePlacements([n](TPlacement& c, int k) {
        c.X.Size(n, true);
        for (int i = 0; i < n; ++i) c.X.CValues()[i] = TCplx((i % 17) * 0.25, (i % 5) * -0.5);
        c.Between.reset(new char[size_t(64 * 9 * k + 64)]);
        c.Y.Size(n, true);
        auto* in = reinterpret_cast<Fftw::Complex*>(c.X.Values());
        auto* out = reinterpret_cast<Fftw::Complex*>(c.Y.Values());
        c.Bare.reset(new TBarePlan([&] { return Fftw::Dft(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE); }));
    });
    InterleaveLayouts(
        state, n, Placements, "tvec_ns",
        [&](int k) {
            p[size_t(k)]->Y.FFT(p[size_t(k)]->X, false);
            benchmark::ClobberMemory();
        },
        [&](int k) {
            p[size_t(k)]->Bare->Execute();
            benchmark::ClobberMemory();
        });
}

void BM_RealFFT(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto p = MakePlacements([n](TPlacement& c, int k) {
        c.X.Size(n);
        for (int i = 0; i < n; ++i) c.X.Values()[i] = (i % 13) * 0.125 - 0.5;
        c.Between.reset(new char[size_t(64 * 9 * k + 64)]);
        c.Y.FFTFromReal(c.X);
        c.Bare.reset(new TBarePlan([&] {
            return Fftw::R2C(n, c.X.Values(), reinterpret_cast<Fftw::Complex*>(c.Y.Values()), FFTW_ESTIMATE);
        }));
    });
    InterleaveLayouts(
        state, n, Placements, "tvec_ns",
        [&](int k) {
            p[size_t(k)]->Y.FFTFromReal(p[size_t(k)]->X);
            benchmark::ClobberMemory();
        },
        [&](int k) {
            p[size_t(k)]->Bare->Execute();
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
