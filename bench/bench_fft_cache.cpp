// The FFT descriptor cache and descriptors beside bare FFTW.
//
// Lookup/<mode>/threads:n  descriptor requests and releases per second at the
//                           remembered slot, from 1 and 8 threads sharing one cache;
// BarePlanCreate            what a look-up saves: creating and destroying an FFTW
//                           plan (FFTW_ESTIMATE, length 1024) per transform;
// ComplexForward/N, RealForward/N
//                           request + transform + release through the cache,
//                           interleaved with the execution of a bare FFTW plan of the
//                           same transform at the build's precision (FFTW_ESTIMATE,
//                           aligned arrays). The counters give both times per
//                           transform and the overhead in percent (goal: at most 10
//                           for N >= 1024).
#include <benchmark/benchmark.h>

#include "bench/baselines.h"
#include "bench/interleave.h"
#include "numeric/fft/fft_descriptor_cache.h"
#include "numeric/kernels/fft/fft.h"

namespace {

using bench::Fftw;
using bench::TBarePlan;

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
    Fftw::Complex* in = Fftw::AllocComplex(1024);
    Fftw::Complex* out = Fftw::AllocComplex(1024);
    for (auto _ : state) {
        TBarePlan p([&] { return Fftw::Dft(1024, in, out, FFTW_FORWARD, FFTW_ESTIMATE); });
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
    Fftw::Free(in);
    Fftw::Free(out);
}
BENCHMARK(BM_BarePlanCreate);

// Request + transform + release through the cache beside the bare plan; a transform
// that reports an error ends the benchmark (its timing would mean nothing).
template <class In, class Out>
void BesideBarePlan(benchmark::State& state, int n, TCacheEntryFlags flags, In* in, Out* out, const TBarePlan& bare) {
    TDFTIDescriptorCache& cache = CacheInMode(false);
    int index = 0;
    int status = kernels::FftNoError;
    Interleave(
        state, n, "descriptor_ns",
        [&] {
            kernels::FftDescriptor* d = cache.GetDesc(n, flags, index);
            const int s = kernels::FftComputeForward(d, in, out);
            if (s != kernels::FftNoError) status = s;
            cache.ReleaseDscr(index);
            benchmark::ClobberMemory();
        },
        [&] {
            bare.Execute();
            benchmark::ClobberMemory();
        });
    if (status != kernels::FftNoError) state.SkipWithError(kernels::FftStatusString(status).c_str());
}

void BM_ComplexForward(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Fftw::Complex* in = Fftw::AllocComplex(size_t(n));
    Fftw::Complex* out = Fftw::AllocComplex(size_t(n));
    for (int i = 0; i < n; ++i) {
        in[i][0] = (i % 17) * 0.25;
        in[i][1] = (i % 5) * -0.5;
    }
    {
        const TBarePlan bare([&] { return Fftw::Dft(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE); });
        BesideBarePlan(state, n, {cefUseScale}, &in[0][0], &out[0][0], bare);
    }
    Fftw::Free(in);
    Fftw::Free(out);
}

void BM_RealForward(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TSample* in = Fftw::AllocReal(size_t(n));
    Fftw::Complex* out = Fftw::AllocComplex(size_t(n / 2 + 1));
    for (int i = 0; i < n; ++i) in[i] = (i % 13) * 0.125 - 0.5;
    {
        const TBarePlan bare([&] { return Fftw::R2C(n, in, out, FFTW_ESTIMATE); });
        BesideBarePlan(state, n, {cefReal, cefUseScale}, in, &out[0][0], bare);
    }
    Fftw::Free(in);
    Fftw::Free(out);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n = 256; n <= (1 << 20); n *= 2) b->Arg(n);
    b->Arg(1000)->Arg(44100);
}
BENCHMARK(BM_ComplexForward)->Apply(Sizes);
BENCHMARK(BM_RealForward)->Apply(Sizes);

}  // namespace
