// The matrix product of the matrix class beside a direct BLAS call on the same data at
// the build's precision, on the general (xGEMM), symmetric (xSYMM) and triangular
// (xTRMM) paths. The triangular routine multiplies in place, so its baseline copies the
// other operand into the destination first, as the product does.
//
// Each benchmark calls the product and its baseline in turn (bench::Alternate), so that
// both see the same machine state. In the single build the product computes in double
// precision (the matrix class hands BLAS widened copies) while the baseline is the
// single-precision routine.
//
// Each benchmark also reports heap_allocs_per_call: the calls of malloc (which operator
// new and the numeric core's blocks go through) per product after one warm-up product.
// Goal: at most 5 % over the baseline for N >= 64, and no allocation per call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <random>

#include "bench/baselines.h"
#include "bench/bench_support.h"
#include "numeric/matrix/rix.h"

// ---- counting malloc ----------------------------------------------------------------------
// The program's own malloc comes first in the symbol lookup, so every malloc call of the
// process lands here and is passed to the C library's allocator. Not under AddressSanitizer,
// whose runtime owns malloc (and calls it before this program's statics exist): there the
// count is not reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool CountingMalloc = false;
namespace {
std::atomic<long> MallocCalls{0};
}
#else
constexpr bool CountingMalloc = true;
extern "C" void* __libc_malloc(size_t size);
namespace {
std::atomic<long> MallocCalls{0};
}
extern "C" void* malloc(size_t size) {
    MallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
#endif

namespace {

struct TProblem {
    int n;
    TRix a, b, c;
    explicit TProblem(int order) : n(order) {
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        a.Size(n, n);
        b.Size(n, n);
        c.Size(n, n);
        for (int i = 0; i < n * n; ++i) {
            a.Values()[i] = u(rng);
            b.Values()[i] = u(rng);
            c.Values()[i] = 0;
        }
        // A well-scaled triangle: the in-place products stay finite however often they run.
        for (int i = 0; i < n; ++i) a.Values(i, i) = 1;
    }
};

// Ours and the baseline in turn (bench::Alternate), then the heap allocations of ours
// per call over a few more calls.
template <class Ours, class Base>
void Run(benchmark::State& state, const char* BaseName, Ours&& ours, Base&& base) {
    ours();  // warm-up: the destination gets its size
    bench::Alternate(
        state, BaseName,
        [&] {
            ours();
            benchmark::ClobberMemory();
        },
        [&] {
            base();
            benchmark::ClobberMemory();
        });
    constexpr int Calls = 4;
    const long before = MallocCalls.load(std::memory_order_relaxed);
    for (int i = 0; i < Calls; ++i) ours();
    const long calls = MallocCalls.load(std::memory_order_relaxed) - before;
    if (CountingMalloc) state.counters["heap_allocs_per_call"] = double(calls) / Calls;
}

// ---- general ----------------------------------------------------------------------------

void BM_MulGeneral(benchmark::State& state) {
    TProblem p(static_cast<int>(state.range(0)));
    // Row-major C = A·B is column-major C^T = B^T·A^T.
    Run(
        state, "gemm_ns", [&] { p.c.Mul(p.a, p.b); },
        [&] { bench::Gemm('N', 'N', p.n, p.n, p.n, 1, p.b.Values(), p.n, p.a.Values(), p.n, 0, p.c.Values(), p.n); });
}

// ---- symmetric --------------------------------------------------------------------------

void BM_MulSymmetric(benchmark::State& state) {
    TProblem p(static_cast<int>(state.range(0)));
    // The symmetric A (its stored lower triangle, BLAS's upper one) on the right of B^T.
    Run(
        state, "symm_ns", [&] { p.c.Mul(p.a, p.b, mtSymmetric, mtGeneral); },
        [&] { bench::Symm('R', 'L', p.n, p.n, 1, p.a.Values(), p.n, p.b.Values(), p.n, 0, p.c.Values(), p.n); });
}

// ---- triangular -------------------------------------------------------------------------

void BM_MulTriangle(benchmark::State& state) {
    TProblem p(static_cast<int>(state.range(0)));
    const size_t bytes = size_t(p.n) * p.n * sizeof(TSample);
    Run(
        state, "trmm_ns", [&] { p.c.Mul(p.a, p.b, mtTriangle, mtGeneral); },
        [&] {
            std::memcpy(p.c.Values(), p.b.Values(), bytes);
            bench::Trmm('R', 'L', 'N', 'N', p.n, p.n, 1, p.a.Values(), p.n, p.c.Values(), p.n);
        });
}

const int Registered = [] {
    for (int n : {8, 64, 512, 2048}) {
        benchmark::RegisterBenchmark("MulGeneral", BM_MulGeneral)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MulSymmetric", BM_MulSymmetric)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MulTriangle", BM_MulTriangle)->Arg(n)->Unit(benchmark::kMicrosecond);
    }
    return 0;
}();

}  // namespace
