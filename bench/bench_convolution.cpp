// Real convolution beside a plain direct loop and a bare FFTW convolution.
//
// Convolve/X/H   TVec::Convolve of real vectors of X and H values, interleaved with
//   plain   the textbook loop y[k] = Σ x[i]·h[k − i], one output at a time;
//   fftw    the same convolution through bare FFTW plans (FFTW_ESTIMATE, as the
//           descriptors plan; made once, outside the timing): both operands padded to
//           the power of two P >= L, two real forward transforms, the bin products,
//           one inverse, scaled by 1/P.
// Counters: the three times per call, tvec_transform (1 when Convolve chose the
// transforms by its rule X·H >= 5·L·log2(L), 0 for its direct sums) and the ratios of
// Convolve to the faster baseline. The sweep over H at X = 100000 crosses the rule's
// threshold (H ≈ 83): below it Convolve runs its direct sums, above it transforms.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

#include "numeric/kernels/convolve.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/vector/vec.h"

namespace {

using Clock = std::chrono::steady_clock;

void Fill(TVec& v, int n, int seed) {
    v.Size(n);
    for (int i = 0; i < n; ++i) v.Values()[i] = ((i * 7919 + seed * 104729) % 251 - 125) / 32.0;
}

void PlainConvolve(const double* x, int nx, const double* h, int nh, double* y) {
    for (int k = 0; k < nx + nh - 1; ++k) {
        double s = 0;
        const int lo = std::max(0, k - nh + 1), hi = std::min(k, nx - 1);
        for (int i = lo; i <= hi; ++i) s += x[i] * h[k - i];
        y[k] = s;
    }
}

// Convolution through two r2c plans and one c2r plan of length P.
class TFftwConvolution {
public:
    TFftwConvolution(int nx, int nh) : FNx(nx), FNh(nh) {
        const int64_t L = int64_t(nx) + nh - 1;
        FP = 2;
        while (FP < L) FP *= 2;
        FA = fftw_alloc_real(FP);
        FB = fftw_alloc_real(FP);
        FSa = fftw_alloc_complex(FP / 2 + 1);
        FSb = fftw_alloc_complex(FP / 2 + 1);
        std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
        FForwardA = fftw_plan_dft_r2c_1d(FP, FA, FSa, FFTW_ESTIMATE);
        FForwardB = fftw_plan_dft_r2c_1d(FP, FB, FSb, FFTW_ESTIMATE);
        FInverse = fftw_plan_dft_c2r_1d(FP, FSa, FA, FFTW_ESTIMATE);
    }
    ~TFftwConvolution() {
        {
            std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
            fftw_destroy_plan(FForwardA);
            fftw_destroy_plan(FForwardB);
            fftw_destroy_plan(FInverse);
        }
        fftw_free(FA);
        fftw_free(FB);
        fftw_free(FSa);
        fftw_free(FSb);
    }
    TFftwConvolution(const TFftwConvolution&) = delete;
    TFftwConvolution& operator=(const TFftwConvolution&) = delete;

    void Run(const double* x, const double* h, double* y) {
        std::copy(x, x + FNx, FA);
        std::fill(FA + FNx, FA + FP, 0.0);
        std::copy(h, h + FNh, FB);
        std::fill(FB + FNh, FB + FP, 0.0);
        fftw_execute(FForwardA);
        fftw_execute(FForwardB);
        const double scale = 1.0 / FP;
        for (int k = 0; k <= FP / 2; ++k) {
            const double re = FSa[k][0] * FSb[k][0] - FSa[k][1] * FSb[k][1];
            const double im = FSa[k][0] * FSb[k][1] + FSa[k][1] * FSb[k][0];
            FSa[k][0] = re * scale;
            FSa[k][1] = im * scale;
        }
        fftw_execute(FInverse);
        std::copy(FA, FA + (FNx + FNh - 1), y);
    }

private:
    int FNx, FNh, FP = 2;
    double *FA, *FB;
    fftw_complex *FSa, *FSb;
    fftw_plan FForwardA, FForwardB, FInverse;
};

void BM_Convolve(benchmark::State& state) {
    const int nx = static_cast<int>(state.range(0)), nh = static_cast<int>(state.range(1));
    TVec x, h, y;
    Fill(x, nx, 1);
    Fill(h, nh, 2);
    std::vector<double> plain(nx + nh - 1), fftw(nx + nh - 1);
    TFftwConvolution bare(nx, nh);
    // First calls (descriptor and plans made) stay out of the timing.
    y.Convolve(x, h);
    bare.Run(x.Values(), h.Values(), fftw.data());
    // Repetitions per timed block, so that short calls are timed in bulk.
    const int reps = std::max(1, static_cast<int>(2e6 / (double(nx) * nh)));
    double oursNs = 0, plainNs = 0, fftwNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int r = 0; r < reps; ++r) {
            y.Convolve(x, h);
            benchmark::ClobberMemory();
        }
        const auto t1 = Clock::now();
        for (int r = 0; r < reps; ++r) {
            PlainConvolve(x.Values(), nx, h.Values(), nh, plain.data());
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        for (int r = 0; r < reps; ++r) {
            bare.Run(x.Values(), h.Values(), fftw.data());
            benchmark::ClobberMemory();
        }
        const auto t3 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        fftwNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }
    const double count = double(state.iterations()) * reps;
    const int64_t L = int64_t(nx) + nh - 1;
    state.counters["tvec_us"] = oursNs / count / 1e3;
    state.counters["plain_us"] = plainNs / count / 1e3;
    state.counters["fftw_us"] = fftwNs / count / 1e3;
    state.counters["tvec_transform"] = kernels::PreferTransformConvolution(double(nx) * nh, L) ? 1 : 0;
    state.counters["tvec_per_best"] = oursNs / std::min(plainNs, fftwNs);
    // The results agree (a wrong baseline would make the timings meaningless).
    double err = 0, mag = 0;
    for (int64_t k = 0; k < L; ++k) {
        err = std::max({err, std::fabs(y.Values()[k] - plain[k]), std::fabs(fftw[k] - plain[k])});
        mag = std::max(mag, std::fabs(plain[k]));
    }
    if (err > 1e-9 * mag) state.SkipWithError("results disagree");
}

}  // namespace

BENCHMARK(BM_Convolve)->Args({1000, 1000})->Args({100000, 1000})->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK(BM_Convolve)
    ->Args({100000, 16})
    ->Args({100000, 32})
    ->Args({100000, 64})
    ->Args({100000, 80})
    ->Args({100000, 90})
    ->Args({100000, 128})
    ->Args({100000, 256})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);
