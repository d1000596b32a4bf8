// The linear solvers of the matrix class beside direct LAPACK calls on the same data, at
// the build's precision (the S routines in the single build, the D ones in the double).
//
// LUSolve (general type, one right-hand side: factor step and solve step) against
// xGETRF + xGETRS. The matrix is stored by rows, which LAPACK reads as its transpose; the
// cheapest direct route copies it as it is (DGETRF overwrites its input) and solves the
// transposed system with trans 'T'.
//
// LUSolve with a matrix of right-hand sides (n x nrhs) against the same calls by a
// row-major caller: the plain copy of the matrix, the right-hand sides moved into the
// column layout (LAPACK reads the rows of the row-major values as columns), xGETRF, xGETRS
// with trans 'T', and the solution moved back into rows.
//
// LQRSolve (least squares of a 2n x n system through xGELS, which factorises the matrix
// itself by QR) against two direct routes, each with its workspace sized once outside the
// loop: "gels_ns" does the same computation as a row-major caller of LAPACK must (a
// transposing copy into the column layout, as LAPACKE's row-major interface makes, then
// trans 'N'); "gels_transposed_ns" hands a plain copy, which LAPACK reads as the n x 2n
// transpose, to trans 'T' (an LQ factorisation of the transpose: the same solution by a
// different factorisation, whose triangle is not the one LQRSolve returns).
//
// Each benchmark calls ours and the baseline in turn (bench::Alternate), so that both see
// the same machine state; the counters give both per call and their ratio.
//
// Goal: at most 10 % over the baseline for n >= 32 (LUSolve: 5 % from n = 64, and at most
// 1.5 times the baseline at the orders 2 to 4).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_support.h"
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
    std::vector<TSample> lu(static_cast<size_t>(n) * n), x(static_cast<size_t>(n));
    std::vector<int> pivots(static_cast<size_t>(n));
    bench::Alternate(
        state, "getrf_getrs_ns",
        [&] {
            p.a.LUSolve(p.b, p.x, mtGeneral, opNone);
            benchmark::DoNotOptimize(p.x.Values());
        },
        [&] {
            std::memcpy(lu.data(), p.a.Values(), lu.size() * sizeof(TSample));
            std::memcpy(x.data(), p.b.Values(), x.size() * sizeof(TSample));
            int info = 0;
            bench::Getrf(n, n, lu.data(), n, pivots.data(), info);
            bench::Getrs('T', n, 1, lu.data(), n, pivots.data(), x.data(), n, info);
            benchmark::DoNotOptimize(x.data());
        });
}

void BM_LUSolveRix(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int nrhs = static_cast<int>(state.range(1));
    TProblem p(n, n);
    TRix b, x;
    b.Size(n, nrhs);
    for (int i = 0; i < n * nrhs; ++i) b.Values()[i] = TSample(std::sin(0.37 * i));
    std::vector<TSample> lu(static_cast<size_t>(n) * n), cols(static_cast<size_t>(n) * nrhs), rows(cols.size());
    std::vector<int> pivots(static_cast<size_t>(n));
    bench::Alternate(
        state, "getrf_getrs_ns",
        [&] {
            p.a.LUSolve(b, x, mtGeneral, opNone);
            benchmark::DoNotOptimize(x.Values());
        },
        [&] {
            std::memcpy(lu.data(), p.a.Values(), lu.size() * sizeof(TSample));
            const TSample* src = b.Values();
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < nrhs; ++j) cols[size_t(j) * n + i] = src[size_t(i) * nrhs + j];
            int info = 0;
            bench::Getrf(n, n, lu.data(), n, pivots.data(), info);
            bench::Getrs('T', n, nrhs, lu.data(), n, pivots.data(), cols.data(), n, info);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < nrhs; ++j) rows[size_t(i) * nrhs + j] = cols[size_t(j) * n + i];
            benchmark::DoNotOptimize(rows.data());
        });
}

// ---- least squares ---------------------------------------------------------------------------

void BM_LQRSolve(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int m = 2 * n;
    TProblem p(m, n);
    std::vector<TSample> a(static_cast<size_t>(m) * n), x(static_cast<size_t>(m));
    int info = 0;
    TSample answer = 0;
    bench::Gels('N', m, n, 1, a.data(), m, x.data(), m, &answer, -1, info);
    std::vector<TSample> work(static_cast<size_t>(std::lround(answer)));
    bench::Gels('T', n, m, 1, a.data(), n, x.data(), m, &answer, -1, info);
    std::vector<TSample> workT(static_cast<size_t>(std::lround(answer)));
    const auto lqr = [&] {
        p.a.LQRSolve(p.b, p.x, nullptr, opNone);
        benchmark::DoNotOptimize(p.x.Values());
    };
    if (state.range(1) == 0) {
        bench::Alternate(state, "gels_ns", lqr, [&] {
            const TSample* src = p.a.Values();
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < n; ++j) a[i + size_t(j) * m] = src[size_t(i) * n + j];
            std::memcpy(x.data(), p.b.Values(), x.size() * sizeof(TSample));
            bench::Gels('N', m, n, 1, a.data(), m, x.data(), m, work.data(), int(work.size()), info);
            benchmark::DoNotOptimize(x.data());
        });
    } else {
        bench::Alternate(state, "gels_transposed_ns", lqr, [&] {
            std::memcpy(a.data(), p.a.Values(), a.size() * sizeof(TSample));
            std::memcpy(x.data(), p.b.Values(), x.size() * sizeof(TSample));
            bench::Gels('T', n, m, 1, a.data(), n, x.data(), m, workT.data(), int(workT.size()), info);
            benchmark::DoNotOptimize(x.data());
        });
    }
}

const int Registered = [] {
    for (int n : {2, 3, 4, 8, 32, 64, 128, 512})
        benchmark::RegisterBenchmark("LUSolve", BM_LUSolve)->Arg(n)->Unit(benchmark::kMicrosecond);
    for (const auto& [n, nrhs] : {std::pair{4, 4}, std::pair{64, 8}, std::pair{128, 16}, std::pair{512, 16}})
        benchmark::RegisterBenchmark("LUSolveRix", BM_LUSolveRix)->Args({n, nrhs})->Unit(benchmark::kMicrosecond);
    for (int n : {8, 32, 128, 512}) {
        // Second argument: 0 beside the transposing route, 1 beside the plain-copy route.
        benchmark::RegisterBenchmark("LQRSolve", BM_LQRSolve)->Args({n, 0})->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("LQRSolve", BM_LQRSolve)->Args({n, 1})->Unit(benchmark::kMicrosecond);
    }
    return 0;
}();

}  // namespace
