// The eigen-solvers of the matrix class and the polynomial roots beside direct LAPACK calls
// on the same data, for orders 2 to 40.
//
// Each baseline does what a row-major caller of LAPACK must at the least: copy the matrix
// (the routines overwrite it) and call the routines with workspaces sized once outside
// the loop.
// - Eig, general type, eigenvalues only: DGEBAL ('B') + DGEHRD + DHSEQR, as DGEEV does
//   without vectors.
// - Eig, symmetric type: DSYTRD + DSTERF.
// - Eig with right eigenvectors (real-pair encoding): DGEEV; the row-major matrix is the
//   transpose to LAPACK, whose left eigenvectors are the right ones of the matrix.
// - PolyRoots: the companion matrix built, then DGEBAL + DGEHRD + DHSEQR.
//
// Each benchmark calls ours and the baseline in turn (bench::Alternate), so that both see
// the same machine state; the matrix class computes in double precision in both builds,
// and so does the baseline (a widening copy in the single build).
//
// Goal: at most 10 % over the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/math/polynomials.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

void Orders(benchmark::internal::Benchmark* b) {
    for (int n : {2, 4, 8, 16, 32, 40}) b->Arg(n);
}

TRix& Problem(TRix& a, int n, bool Symmetric) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    a.Size(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) a.Values(r, c) = u(rng);
    if (Symmetric)
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < r; ++c) a.Values(r, c) = a.Values(c, r);
    return a;
}

// The eigenvalues of the n x n column-major matrix h (overwritten).
void DirectGeneralEigenvalues(int n, double* h, double* scale, double* tau, double* wr, double* wi, double* work,
                              int lwork) {
    int ilo = 1, ihi = n, info = 0;
    double z = 0;
    kernels::dgebal('B', n, h, n, ilo, ihi, scale, info);
    kernels::dgehrd(n, ilo, ihi, h, n, tau, work, lwork, info);
    kernels::dhseqr('E', 'N', n, ilo, ihi, h, n, wr, wi, &z, 1, work, lwork, info);
}

// ---- general, eigenvalues only ----------------------------------------------------------------

void BM_EigGeneral(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TRix a;
    TVec d;
    Problem(a, n, false);
    const int lwork = 32 * n;
    std::vector<double> h(size_t(n) * n), scale(n), tau(n), wr(n), wi(n), work(lwork);
    bench::Alternate(
        state, "lapack_ns",
        [&] {
            a.Eig(d, mtGeneral);
            benchmark::DoNotOptimize(d.Values());
        },
        [&] {
            std::copy(a.Values(), a.Values() + h.size(), h.begin());
            DirectGeneralEigenvalues(n, h.data(), scale.data(), tau.data(), wr.data(), wi.data(), work.data(), lwork);
            benchmark::DoNotOptimize(wr.data());
        });
}

// ---- symmetric ----------------------------------------------------------------------------------

void BM_EigSymmetric(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TRix a;
    TVec d;
    Problem(a, n, true);
    const int lwork = 32 * n;
    std::vector<double> h(size_t(n) * n), dd(n), e(n), tau(n), work(lwork);
    bench::Alternate(
        state, "lapack_ns",
        [&] {
            a.Eig(d, mtSymmetric);
            benchmark::DoNotOptimize(d.Values());
        },
        [&] {
            std::copy(a.Values(), a.Values() + h.size(), h.begin());
            int info = 0;
            kernels::dsytrd('U', n, h.data(), n, dd.data(), e.data(), tau.data(), work.data(), lwork, info);
            kernels::dsterf(n, dd.data(), e.data(), info);
            benchmark::DoNotOptimize(dd.data());
        });
}

// ---- general, right eigenvectors -------------------------------------------------------------------

void BM_EigVectors(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TRix a, vr;
    TVec d;
    Problem(a, n, false);
    const int lwork = 32 * n;
    std::vector<double> h(size_t(n) * n), v(size_t(n) * n), wr(n), wi(n), work(lwork);
    const char jobvl = 'V', jobvr = 'N';
    double dummy = 0;
    const int one = 1;
    bench::Alternate(
        state, "dgeev_ns",
        [&] {
            a.Eig(nullptr, d, &vr, mtGeneral, vfEig, false);
            benchmark::DoNotOptimize(vr.Values());
        },
        [&] {
            std::copy(a.Values(), a.Values() + h.size(), h.begin());
            int info = 0;
            dgeev_(&jobvl, &jobvr, &n, h.data(), &n, wr.data(), wi.data(), v.data(), &n, &dummy, &one, work.data(),
                   &lwork, &info);
            benchmark::DoNotOptimize(v.data());
        });
}

// ---- polynomial roots ------------------------------------------------------------------------------

// n + 1 coefficients (n roots), leading coefficient 1.
void Polynomial(TVec& coeff, int n) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    coeff.Size(n + 1);
    coeff.Values()[0] = 1;
    for (int i = 1; i <= n; ++i) coeff.Values()[i] = u(rng);
}

void BM_PolyRoots(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec coeff, roots;
    Polynomial(coeff, n);
    const int lwork = 32 * n;
    std::vector<double> h(size_t(n) * n), scale(n), tau(n), wr(n), wi(n), work(lwork);
    bench::Alternate(
        state, "lapack_ns",
        [&] {
            PolyRoots(roots, coeff);
            benchmark::DoNotOptimize(roots.Values());
        },
        [&] {
            // Column-major companion: first row -c[1..n]/c[0], ones below the diagonal.
            std::fill(h.begin(), h.end(), 0.0);
            for (int j = 0; j < n; ++j) h[size_t(j) * n] = -coeff.Values()[j + 1] / coeff.Values()[0];
            for (int i = 1; i < n; ++i) h[size_t(i - 1) * n + i] = 1;
            DirectGeneralEigenvalues(n, h.data(), scale.data(), tau.data(), wr.data(), wi.data(), work.data(), lwork);
            benchmark::DoNotOptimize(wr.data());
        });
}

}  // namespace

BENCHMARK(BM_EigGeneral)->Apply(Orders);
BENCHMARK(BM_EigSymmetric)->Apply(Orders);
BENCHMARK(BM_EigVectors)->Apply(Orders);
BENCHMARK(BM_PolyRoots)->Apply(Orders);
