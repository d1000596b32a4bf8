// The linear solvers of the matrix class beside direct LAPACK calls on the same data, at
// the build's precision (the S routines in the single build, the D ones in the double).
//
// LUSolve (general type, one right-hand side: factor step and solve step) against
// xGETRF + xGETRS. The matrix is stored by rows, which LAPACK reads as its transpose; the
// cheapest direct route copies it as it is (DGETRF overwrites its input) and solves the
// transposed system with trans 'T'.
//
// LQRSolve (least squares of a 2n x n system through xGELS, which factorises the matrix
// itself by QR) against two direct routes, each with its workspace sized once outside the
// loop: "Gels" does the same computation as a row-major caller of LAPACK must (a
// transposing copy into the column layout, as LAPACKE's row-major interface makes, then
// trans 'N'); "GelsTransposed" hands a plain copy, which LAPACK reads as the n x 2n
// transpose, to trans 'T' (an LQ factorisation of the transpose: the same solution by a
// different factorisation, whose triangle is not the one LQRSolve returns).
//
// Goal: at most 10 % over the baseline for n >= 32.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/baselines.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

struct TProblem {
    int m, n;
    TRix a;
    TVec b, x;
    TProblem(int rows, int cols) : m(rows), n(cols) {
        std::mt19937_64 rng(11);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        a.Size(m, n);
        for (int i = 0; i < m * n; ++i) a.Values()[i] = u(rng);
        // A dominant diagonal keeps the system regular.
        for (int i = 0; i < std::min(m, n); ++i) a.Values(i, i) += n;
        b.Size(m);
        for (int i = 0; i < m; ++i) b.Values()[i] = u(rng);
    }
};

// ---- LU ----------------------------------------------------------------------------------

void BM_LUSolve(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TProblem p(n, n);
    for (auto _ : state) {
        p.a.LUSolve(p.b, p.x, mtGeneral, opNone);
        benchmark::DoNotOptimize(p.x.Values());
    }
}

void BM_GetrfGetrs(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TProblem p(n, n);
    std::vector<TSample> lu(static_cast<size_t>(n) * n), x(static_cast<size_t>(n));
    std::vector<int> pivots(static_cast<size_t>(n));
    for (auto _ : state) {
        std::memcpy(lu.data(), p.a.Values(), lu.size() * sizeof(TSample));
        std::memcpy(x.data(), p.b.Values(), x.size() * sizeof(TSample));
        int info = 0;
        bench::Getrf(n, n, lu.data(), n, pivots.data(), info);
        bench::Getrs('T', n, 1, lu.data(), n, pivots.data(), x.data(), n, info);
        benchmark::DoNotOptimize(x.data());
    }
}

// ---- least squares ---------------------------------------------------------------------------

void BM_LQRSolve(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TProblem p(2 * n, n);
    for (auto _ : state) {
        p.a.LQRSolve(p.b, p.x, nullptr, opNone);
        benchmark::DoNotOptimize(p.x.Values());
    }
}

void BM_Gels(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int m = 2 * n;
    TProblem p(m, n);
    std::vector<TSample> a(static_cast<size_t>(m) * n), x(static_cast<size_t>(m));
    int info = 0;
    TSample answer = 0;
    bench::Gels('N', m, n, 1, a.data(), m, x.data(), m, &answer, -1, info);
    std::vector<TSample> work(static_cast<size_t>(std::lround(answer)));
    for (auto _ : state) {
        const TSample* src = p.a.Values();
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) a[i + size_t(j) * m] = src[size_t(i) * n + j];
        std::memcpy(x.data(), p.b.Values(), x.size() * sizeof(TSample));
        bench::Gels('N', m, n, 1, a.data(), m, x.data(), m, work.data(), int(work.size()), info);
        benchmark::DoNotOptimize(x.data());
    }
}

void BM_GelsTransposed(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int m = 2 * n;
    TProblem p(m, n);
    std::vector<TSample> a(static_cast<size_t>(m) * n), x(static_cast<size_t>(m));
    int info = 0;
    TSample answer = 0;
    bench::Gels('T', n, m, 1, a.data(), n, x.data(), m, &answer, -1, info);
    std::vector<TSample> work(static_cast<size_t>(std::lround(answer)));
    for (auto _ : state) {
        std::memcpy(a.data(), p.a.Values(), a.size() * sizeof(TSample));
        std::memcpy(x.data(), p.b.Values(), x.size() * sizeof(TSample));
        bench::Gels('T', n, m, 1, a.data(), n, x.data(), m, work.data(), int(work.size()), info);
        benchmark::DoNotOptimize(x.data());
    }
}

// Each operation next to its baseline, size by size, so that both see the same machine state.
const int Registered = [] {
    for (int n : {8, 32, 128, 512}) {
        benchmark::RegisterBenchmark("LUSolve", BM_LUSolve)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("GetrfGetrs", BM_GetrfGetrs)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("LQRSolve", BM_LQRSolve)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Gels", BM_Gels)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("GelsTransposed", BM_GelsTransposed)->Arg(n)->Unit(benchmark::kMicrosecond);
    }
    return 0;
}();

}  // namespace
