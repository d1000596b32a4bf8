// The FFT descriptor cache and descriptors beside bare FFTW.
//
// Lookup/<mode>/threads:n  descriptor requests and releases per second at the
//                           remembered slot, from 1 and 8 threads sharing one cache;
// BarePlanCreate            what a look-up saves: creating and destroying an FFTW
//                           plan (FFTW_ESTIMATE, length 1024) per transform;
// ComplexForward/N, RealForward/N
//                           request + transform + release through the cache,
//                           interleaved with fftw_execute of a bare FFTW plan of the
//                           same transform (FFTW_ESTIMATE, aligned arrays). The
//                           counters give both times per transform and the
//                           overhead in percent (goal: at most 10 for N >= 1024).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <mutex>

#include "bench/interleave.h"
#include "numeric/fft/fft_descriptor_cache.h"
#include "numeric/kernels/fft/fft.h"

namespace {

TDFTIDescriptorCache& CacheInMode(bool fast) {
    static TDFTIDescriptorCache* locked = new TDFTIDescriptorCache;
    static TDFTIDescriptorCache* quick = [] {
        auto* c = new TDFTIDescriptorCache;
        c->SetFastCache(true);
        return c;
    }();
    return fast ? *quick : *locked;
}

void Lookup(benchmark::State& state, bool fast) {
    TDFTIDescriptorCache& cache = CacheInMode(fast);
    int index = 0;
    for (auto _ : state) {
        kernels::FftDescriptor* d = cache.GetDesc(1024, {cefUseScale}, index);
        benchmark::DoNotOptimize(d);
        cache.ReleaseDscr(index);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LookupLocked(benchmark::State& state) { Lookup(state, false); }
void BM_LookupFast(benchmark::State& state) { Lookup(state, true); }
BENCHMARK(BM_LookupLocked)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_LookupFast)->Threads(1)->Threads(8)->UseRealTime();

void BM_BarePlanCreate(benchmark::State& state) {
    fftw_complex* in = fftw_alloc_complex(1024);
    fftw_complex* out = fftw_alloc_complex(1024);
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
        fftw_plan p = fftw_plan_dft_1d(1024, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
        benchmark::DoNotOptimize(p);
        fftw_destroy_plan(p);
    }
    state.SetItemsProcessed(state.iterations());
    fftw_free(in);
    fftw_free(out);
}
BENCHMARK(BM_BarePlanCreate);

void BM_ComplexForward(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    fftw_complex* in = fftw_alloc_complex(size_t(n));
    fftw_complex* out = fftw_alloc_complex(size_t(n));
    for (int i = 0; i < n; ++i) {
        in[i][0] = (i % 17) * 0.25;
        in[i][1] = (i % 5) * -0.5;
    }
    fftw_plan plan;
    {
        std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
        plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    TDFTIDescriptorCache& cache = CacheInMode(false);
    int index = 0;
    Interleave(
        state, n, "descriptor_ns",
        [&] {
            kernels::FftDescriptor* d = cache.GetDesc(n, {cefUseScale}, index);
            kernels::FftComputeForward(d, &in[0][0], &out[0][0]);
            cache.ReleaseDscr(index);
            benchmark::ClobberMemory();
        },
        [&] {
            fftw_execute(plan);
            benchmark::ClobberMemory();
        });
    {
        std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
        fftw_destroy_plan(plan);
    }
    fftw_free(in);
    fftw_free(out);
}

void BM_RealForward(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double* in = fftw_alloc_real(size_t(n));
    fftw_complex* out = fftw_alloc_complex(size_t(n / 2 + 1));
    for (int i = 0; i < n; ++i) in[i] = (i % 13) * 0.125 - 0.5;
    fftw_plan plan;
    {
        std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
        plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    }
    TDFTIDescriptorCache& cache = CacheInMode(false);
    int index = 0;
    Interleave(
        state, n, "descriptor_ns",
        [&] {
            kernels::FftDescriptor* d = cache.GetDesc(n, {cefReal, cefUseScale}, index);
            kernels::FftComputeForward(d, in, &out[0][0]);
            cache.ReleaseDscr(index);
            benchmark::ClobberMemory();
        },
        [&] {
            fftw_execute(plan);
            benchmark::ClobberMemory();
        });
    {
        std::lock_guard<std::mutex> lock(kernels::FftPlannerLock());
        fftw_destroy_plan(plan);
    }
    fftw_free(in);
    fftw_free(out);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n = 256; n <= (1 << 20); n *= 2) b->Arg(n);
    b->Arg(1000)->Arg(44100);
}
BENCHMARK(BM_ComplexForward)->Apply(Sizes);
BENCHMARK(BM_RealForward)->Apply(Sizes);

}  // namespace
