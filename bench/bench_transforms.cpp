// Vector Fourier transforms beside bare FFTW.
//
// ComplexFFT/N  TVec::FFT(Vec, False) of a complex vector (descriptor request, one
//               transform, release, through the process-wide cache);
// RealFFT/N     TVec::FFTFromReal(Vec) of a real vector into its CCS spectrum;
// each interleaved with fftw_execute of a bare FFTW plan of the same transform on
// the same arrays (FFTW_ESTIMATE, as the descriptors plan). The counters give both
// times per transform and the overhead in percent (goal: at most 10 for N >= 1024).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <mutex>

#include "bench/interleave.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/vector/vec.h"

namespace {

class TBarePlan {
public:
    explicit TBarePlan(fftw_plan Plan) : FPlan(Plan) {}
    ~TBarePlan() {
        std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
        fftw_destroy_plan(FPlan);
    }
    TBarePlan(const TBarePlan&) = delete;
    TBarePlan& operator=(const TBarePlan&) = delete;
    void Execute() const { fftw_execute(FPlan); }

private:
    fftw_plan FPlan;
};

void BM_ComplexFFT(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec x, y;
    x.Size(n, true);
    for (int i = 0; i < n; ++i) x.CValues()[i] = TCplx((i % 17) * 0.25, (i % 5) * -0.5);
    y.Size(n, true);
    auto* in = reinterpret_cast<fftw_complex*>(x.Values());
    auto* out = reinterpret_cast<fftw_complex*>(y.Values());
    fftw_plan plan;
    {
        std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
        plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    const TBarePlan bare(plan);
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
    fftw_plan plan;
    {
        std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
        plan = fftw_plan_dft_r2c_1d(n, x.Values(), reinterpret_cast<fftw_complex*>(y.Values()), FFTW_ESTIMATE);
    }
    const TBarePlan bare(plan);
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
