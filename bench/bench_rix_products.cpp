// The matrix product of the matrix class beside a direct BLAS call on the same data at
// the build's precision, on the general (xGEMM), symmetric (xSYMM) and triangular
// (xTRMM) paths. The triangular routine multiplies in place, so its baseline copies the
// other operand into the destination first, as the product does.
//
// Each benchmark also reports heap_allocs_per_call: the calls of malloc (which operator
// new and the numeric core's blocks go through) per product after one warm-up product.
// Goal: at most 5 % over the baseline for N >= 64, and no allocation per call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <random>

#include "bench/baselines.h"
#include "numeric/matrix/rix.h"

// ---- counting malloc ----------------------------------------------------------------------
// The program's own malloc comes first in the symbol lookup, so every malloc call of the
// process lands here and is passed to the C library's allocator.
extern "C" void* __libc_malloc(size_t size);
namespace {
std::atomic<long> MallocCalls{0};
}
extern "C" void* malloc(size_t size) {
    MallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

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

template <class F>
void Run(benchmark::State& state, F&& call) {
    call();  // warm-up: the destination gets its size
    const long before = MallocCalls.load(std::memory_order_relaxed);
    for (auto _ : state) {
        call();
        benchmark::ClobberMemory();
    }
    const long calls = MallocCalls.load(std::memory_order_relaxed) - before;
    state.counters["heap_allocs_per_call"] = double(calls) / double(state.iterations());
}

// ---- general ----------------------------------------------------------------------------

void BM_MulGeneral(benchmark::State& state) {
    TProblem p(static_cast<int>(state.range(0)));
    Run(state, [&] { p.c.Mul(p.a, p.b); });
}

void BM_Gemm(benchmark::State& state) {
    TProblem p(static_cast<int>(state.range(0)));
    // Row-major C = A·B is column-major C^T = B^T·A^T.
    Run(state, [&] { bench::Gemm('N', 'N', p.n, p.n, p.n, 1, p.b.Values(), p.n, p.a.Values(), p.n, 0, p.c.Values(), p.n); });
}

// ---- symmetric --------------------------------------------------------------------------

void BM_MulSymmetric(benchmark::State& state) {
    TProblem p(static_cast<int>(state.range(0)));
    Run(state, [&] { p.c.Mul(p.a, p.b, mtSymmetric, mtGeneral); });
}

void BM_Symm(benchmark::State& state) {
    TProblem p(static_cast<int>(state.range(0)));
    // The symmetric A (its stored lower triangle, BLAS's upper one) on the right of B^T.
    Run(state, [&] { bench::Symm('R', 'L', p.n, p.n, 1, p.a.Values(), p.n, p.b.Values(), p.n, 0, p.c.Values(), p.n); });
}

// ---- triangular -------------------------------------------------------------------------

void BM_MulTriangle(benchmark::State& state) {
    TProblem p(static_cast<int>(state.range(0)));
    Run(state, [&] { p.c.Mul(p.a, p.b, mtTriangle, mtGeneral); });
}

void BM_Trmm(benchmark::State& state) {
    TProblem p(static_cast<int>(state.range(0)));
    const size_t bytes = size_t(p.n) * p.n * sizeof(TSample);
    Run(state, [&] {
        std::memcpy(p.c.Values(), p.b.Values(), bytes);
        bench::Trmm('R', 'L', 'N', 'N', p.n, p.n, 1, p.a.Values(), p.n, p.c.Values(), p.n);
    });
}

// Each product next to its baseline, size by size, so that both see the same machine state.
const int Registered = [] {
    for (int n : {8, 64, 512, 2048}) {
        benchmark::RegisterBenchmark("MulGeneral", BM_MulGeneral)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Gemm", BM_Gemm)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MulSymmetric", BM_MulSymmetric)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Symm", BM_Symm)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MulTriangle", BM_MulTriangle)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Trmm", BM_Trmm)->Arg(n)->Unit(benchmark::kMicrosecond);
    }
    return 0;
}();

}  // namespace
