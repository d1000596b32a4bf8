// The singular value decomposition and the determinant of the matrix class beside
// direct LAPACK calls on the same n x n data.
//
// SVD with U and V (economy size) against DGESDD with jobz 'S', and the singular values
// alone against jobz 'N'. The baseline copies the row-major matrix as it is (DGESDD
// overwrites its input), so LAPACK decomposes the transpose: for a square matrix that is
// the same work, with U and V exchanged. Its workspace is sized once outside the loop.
// The matrix class computes in double precision in both builds, and so does the baseline
// (a widening copy in the single build).
//
// Determinant against DGETRF on a plain copy followed by the product of the diagonal.
//
// Each benchmark calls ours and the baseline in turn (bench::Alternate), so that both see
// the same machine state; the counters give both per call and their ratio.
// Goal: at most 10 % over the baseline for n >= 64.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

void Fill(TRix& a, int n) {
    std::mt19937_64 rng(119);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    a.Size(n, n);
    for (int i = 0; i < n * n; ++i) a.Values()[i] = u(rng);
}

// ---- singular value decomposition ------------------------------------------------------------

// DGESDD on a plain copy of A's values (widened in the single build), workspace sized once.
struct TDgesdd {
    int n;
    char jobz;
    const TRix& a;
    std::vector<double> copy, s, u, vt, work;
    std::vector<int> iwork;
    int ld, lwork = 0;
    TDgesdd(const TRix& A, char Jobz)
        : n(A.Rows()), jobz(Jobz), a(A), copy(size_t(n) * n), s(size_t(n)), u(Jobz == 'N' ? 1 : size_t(n) * n),
          vt(Jobz == 'N' ? 1 : size_t(n) * n), iwork(8 * size_t(n)), ld(Jobz == 'N' ? 1 : n) {
        int info = 0;
        double answer = 0;
        kernels::dgesdd(jobz, n, n, copy.data(), n, s.data(), u.data(), ld, vt.data(), ld, &answer, -1,
                        iwork.data(), info);
        lwork = static_cast<int>(std::lround(answer));
        work.resize(size_t(lwork));
    }
    void operator()() {
        std::copy(a.Values(), a.Values() + copy.size(), copy.begin());
        int info = 0;
        kernels::dgesdd(jobz, n, n, copy.data(), n, s.data(), u.data(), ld, vt.data(), ld, work.data(), lwork,
                        iwork.data(), info);
        benchmark::DoNotOptimize(s.data());
    }
};

void BM_SVD(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TRix a, u, v;
    TVec s;
    Fill(a, n);
    TDgesdd direct(a, 'S');
    bench::Alternate(
        state, "dgesdd_ns",
        [&] {
            a.SVD(&u, s, &v, true);
            benchmark::DoNotOptimize(s.Values());
        },
        direct);
}

void BM_SVDValues(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TRix a;
    TVec s;
    Fill(a, n);
    TDgesdd direct(a, 'N');
    bench::Alternate(
        state, "dgesdd_ns",
        [&] {
            a.SVD(s);
            benchmark::DoNotOptimize(s.Values());
        },
        direct);
}

// ---- determinant -----------------------------------------------------------------------------

void BM_Determinant(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TRix a;
    Fill(a, n);
    std::vector<double> lu(static_cast<size_t>(n) * n);
    std::vector<int> pivots(static_cast<size_t>(n));
    bench::Alternate(
        state, "dgetrf_product_ns", [&] { benchmark::DoNotOptimize(a.Determinant(mtGeneral)); },
        [&] {
            std::copy(a.Values(), a.Values() + lu.size(), lu.begin());
            int info = 0;
            dgetrf_(&n, &n, lu.data(), &n, pivots.data(), &info);
            // The plain product: it over- or underflows for large n, which is why the
            // matrix class scales; the cost of the loop is what matters here.
            double det = 1;
            for (int i = 0; i < n; ++i)
                det *= pivots[size_t(i)] != i + 1 ? -lu[size_t(i) * n + i] : lu[size_t(i) * n + i];
            benchmark::DoNotOptimize(det);
        });
}

}  // namespace

BENCHMARK(BM_SVD)->Arg(64)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SVDValues)->Arg(64)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Determinant)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);
