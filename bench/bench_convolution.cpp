// Real convolution beside a plain direct loop and a bare FFTW convolution, both at the
// build's precision.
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
//
// ConvolveBesideFir/X/H   TVec::Convolve beside the FIR state a filter stage runs
//   (kernels::Fir, single rate, blocks of 4096 samples, then H - 1 zeros to flush the
//   delay line: the same X + H - 1 outputs); goal at most 1.3 at 1e7 x 255.
// ConvolveBesideOverlapAdd/X/H   TVec::Convolve beside a bare FFTW overlap-add: real
//   plans of length Q = the power of two at or above 8·H (at most the single
//   transform's length), the kernel's spectrum made in each call, blocks of Q - H + 1
//   samples; goal at most 1.3 at 1e5 x 1e3 and 1e4 x 1e4.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_support.h"
#include "numeric/kernels/fir.h"
#include "numeric/core/precision_traits.h"
#include "numeric/kernels/convolve.h"
#include "numeric/vector/vec.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Fftw;
using bench::TBarePlan;

void Fill(TVec& v, int n, int seed) {
    v.Size(n);
    // 64-bit: ten million samples times the step pass the range of an int.
    for (int i = 0; i < n; ++i)
        v.Values()[i] = static_cast<TSample>((int64_t{i} * 7919 + int64_t{seed} * 104729) % 251 - 125) / 32;
}

void PlainConvolve(const TSample* x, int nx, const TSample* h, int nh, TSample* y) {
    for (int k = 0; k < nx + nh - 1; ++k) {
        TSample s = 0;
        const int lo = std::max(0, k - nh + 1), hi = std::min(k, nx - 1);
        for (int i = lo; i <= hi; ++i) s += x[i] * h[k - i];
        y[k] = s;
    }
}

// a[k] := a[k]·b[k]·scale, k < n.
void MultiplyBins(Fftw::Complex* a, const Fftw::Complex* b, int n, TSample scale) {
    for (int k = 0; k < n; ++k) {
        const TSample re = a[k][0] * b[k][0] - a[k][1] * b[k][1];
        const TSample im = a[k][0] * b[k][1] + a[k][1] * b[k][0];
        a[k][0] = re * scale;
        a[k][1] = im * scale;
    }
}

// Convolution through two r2c plans and one c2r plan of length P.
class TFftwConvolution {
public:
    TFftwConvolution(int nx, int nh)
        : FNx(nx), FNh(nh), FP(PowerOfTwoFrom(int64_t(nx) + nh - 1)), FA(Fftw::AllocReal(FP)),
          FB(Fftw::AllocReal(FP)), FSa(Fftw::AllocComplex(FP / 2 + 1)), FSb(Fftw::AllocComplex(FP / 2 + 1)),
          FForwardA([&] { return Fftw::R2C(FP, FA.get(), FSa.get(), FFTW_ESTIMATE); }),
          FForwardB([&] { return Fftw::R2C(FP, FB.get(), FSb.get(), FFTW_ESTIMATE); }),
          FInverse([&] { return Fftw::C2R(FP, FSa.get(), FA.get(), FFTW_ESTIMATE); }) {}

    void Run(const TSample* x, const TSample* h, TSample* y) {
        TSample* a = FA.get();
        TSample* b = FB.get();
        Fftw::Complex* sa = FSa.get();
        const Fftw::Complex* sb = FSb.get();
        std::copy(x, x + FNx, a);
        std::fill(a + FNx, a + FP, TSample(0));
        std::copy(h, h + FNh, b);
        std::fill(b + FNh, b + FP, TSample(0));
        FForwardA.Execute();
        FForwardB.Execute();
        const TSample scale = TSample(1) / FP;
        MultiplyBins(sa, sb, FP / 2 + 1, scale);
        FInverse.Execute();
        std::copy(a, a + (FNx + FNh - 1), y);
    }

private:
    struct TFree {
        void operator()(void* p) const { Fftw::Free(p); }
    };
    static int PowerOfTwoFrom(int64_t L) {
        int p = 2;
        while (p < L) p *= 2;
        return p;
    }

    int FNx, FNh, FP;
    // Declared before the plans, which are destroyed first.
    std::unique_ptr<TSample, TFree> FA, FB;
    std::unique_ptr<Fftw::Complex, TFree> FSa, FSb;
    TBarePlan FForwardA, FForwardB, FInverse;
};

void BM_Convolve(benchmark::State& state) {
    const int nx = static_cast<int>(state.range(0)), nh = static_cast<int>(state.range(1));
    TVec x, h, y;
    Fill(x, nx, 1);
    Fill(h, nh, 2);
    std::vector<TSample> plain(nx + nh - 1), fftw(nx + nh - 1);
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
        err = std::max({err, std::fabs(double(y.Values()[k]) - plain[k]), std::fabs(double(fftw[k]) - plain[k])});
        mag = std::max(mag, std::fabs(double(plain[k])));
    }
    if (err > 1e3 * TPrecisionTraits::FftTolerance * mag) state.SkipWithError("results disagree");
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

namespace {

void BM_ConvolveBesideFir(benchmark::State& state) {
    const int nx = static_cast<int>(state.range(0)), nh = static_cast<int>(state.range(1));
    TVec x, h, y;
    Fill(x, nx, 1);
    Fill(h, nh, 2);
    const int64_t L = int64_t(nx) + nh - 1;
    std::vector<TSample> fir(static_cast<size_t>(L)), zeros(static_cast<size_t>(nh - 1), TSample(0));
    auto stage = [&] {
        kernels::FirState<TSample>* fs = nullptr;
        kernels::FirInitSingleRate(&fs, h.Values(), nh);
        constexpr int Block = 4096;
        for (int i = 0; i < nx; i += Block) kernels::Fir(x.Values() + i, fir.data() + i, std::min(Block, nx - i), fs);
        kernels::Fir(zeros.data(), fir.data() + nx, nh - 1, fs);
        kernels::FirFree(fs);
        benchmark::DoNotOptimize(fir.data());
    };
    bench::Alternate(
        state, "fir_state_ns",
        [&] {
            y.Convolve(x, h);
            benchmark::DoNotOptimize(y.Values());
        },
        stage);
    double err = 0, mag = 0;
    for (int64_t k = 0; k < L; ++k) {
        err = std::max(err, std::fabs(double(y.Values()[k]) - double(fir[k])));
        mag = std::max(mag, std::fabs(double(fir[k])));
    }
    if (err > 1e3 * TPrecisionTraits::FftTolerance * mag) state.SkipWithError("results disagree");
}

// Overlap-add by hand: the kernel's spectrum, then per block a copy, r2c, the bin
// products (scaled by 1/Q), c2r, and the overlapping ends added.
class TFftwOverlapAdd {
public:
    TFftwOverlapAdd(int nx, int nh)
        : FNx(nx), FNh(nh), FQ(BlockLength(nx, nh)), FA(Fftw::AllocReal(FQ)), FSa(Fftw::AllocComplex(FQ / 2 + 1)),
          FSh(Fftw::AllocComplex(FQ / 2 + 1)),
          FForward([&] { return Fftw::R2C(FQ, FA.get(), FSa.get(), FFTW_ESTIMATE); }),
          FInverse([&] { return Fftw::C2R(FQ, FSa.get(), FA.get(), FFTW_ESTIMATE); }) {}

    void Run(const TSample* x, const TSample* h, TSample* y) {
        TSample* a = FA.get();
        Fftw::Complex* sa = FSa.get();
        Fftw::Complex* sh = FSh.get();
        std::copy(h, h + FNh, a);
        std::fill(a + FNh, a + FQ, TSample(0));
        FForward.Execute();
        std::memcpy(sh, sa, sizeof(Fftw::Complex) * size_t(FQ / 2 + 1));
        const int B = FQ - FNh + 1;
        const TSample scale = TSample(1) / FQ;
        for (int start = 0; start < FNx; start += B) {
            const int len = std::min(B, FNx - start);
            std::copy(x + start, x + start + len, a);
            std::fill(a + len, a + FQ, TSample(0));
            FForward.Execute();
            MultiplyBins(sa, sh, FQ / 2 + 1, scale);
            FInverse.Execute();
            const int out = len + FNh - 1, overlap = start == 0 ? 0 : FNh - 1;
            for (int i = 0; i < overlap; ++i) y[start + i] += a[i];
            std::copy(a + overlap, a + out, y + start + overlap);
        }
    }

private:
    struct TFree {
        void operator()(void* p) const { Fftw::Free(p); }
    };
    static int BlockLength(int nx, int nh) {
        int single = 2, q = 2;
        while (single < int64_t(nx) + nh - 1) single *= 2;
        while (q < 8 * int64_t(nh)) q *= 2;
        return std::min(q, single);
    }

    int FNx, FNh, FQ;
    std::unique_ptr<TSample, TFree> FA;
    std::unique_ptr<Fftw::Complex, TFree> FSa, FSh;
    TBarePlan FForward, FInverse;
};

void BM_ConvolveBesideOverlapAdd(benchmark::State& state) {
    const int nx = static_cast<int>(state.range(0)), nh = static_cast<int>(state.range(1));
    TVec x, h, y;
    Fill(x, nx, 1);
    Fill(h, nh, 2);
    const int64_t L = int64_t(nx) + nh - 1;
    std::vector<TSample> bare(static_cast<size_t>(L));
    TFftwOverlapAdd ola(nx, nh);
    bench::Alternate(
        state, "bare_overlap_add_ns",
        [&] {
            y.Convolve(x, h);
            benchmark::DoNotOptimize(y.Values());
        },
        [&] {
            ola.Run(x.Values(), h.Values(), bare.data());
            benchmark::DoNotOptimize(bare.data());
        });
    double err = 0, mag = 0;
    for (int64_t k = 0; k < L; ++k) {
        err = std::max(err, std::fabs(double(y.Values()[k]) - double(bare[k])));
        mag = std::max(mag, std::fabs(double(bare[k])));
    }
    if (err > 1e3 * TPrecisionTraits::FftTolerance * mag) state.SkipWithError("results disagree");
}

}  // namespace

BENCHMARK(BM_ConvolveBesideFir)->Args({10000000, 255})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvolveBesideOverlapAdd)->Args({100000, 1000})->Args({10000, 10000})->Unit(benchmark::kMicrosecond);
