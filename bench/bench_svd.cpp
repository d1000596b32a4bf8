// The singular value decomposition and the determinant of the matrix class beside
// direct LAPACK calls on the same n x n data.
//
// SVD with U and V (economy size) against DGESDD with jobz 'S', and the singular values
// alone against jobz 'N'. The baseline copies the row-major matrix as it is (DGESDD
// overwrites its input), so LAPACK decomposes the transpose: for a square matrix that is
// the same work, with U and V exchanged. Its workspace is sized once outside the loop.
//
// Determinant against DGETRF on a plain copy followed by the product of the diagonal.
//
// Goal: at most 10 % over the baseline for n >= 64.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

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

void BM_SVD(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TRix a, u, v;
    TVec s;
    Fill(a, n);
    for (auto _ : state) {
        a.SVD(&u, s, &v, true);
        benchmark::DoNotOptimize(s.Values());
    }
}

void BM_SVDValues(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TRix a;
    TVec s;
    Fill(a, n);
    for (auto _ : state) {
        a.SVD(s);
        benchmark::DoNotOptimize(s.Values());
    }
}

void Dgesdd(benchmark::State& state, char jobz) {
    const int n = static_cast<int>(state.range(0));
    TRix a;
    Fill(a, n);
    const size_t nn = static_cast<size_t>(n) * n;
    std::vector<double> copy(nn), s(static_cast<size_t>(n)), u(jobz == 'N' ? 1 : nn), vt(jobz == 'N' ? 1 : nn);
    std::vector<int> iwork(8 * static_cast<size_t>(n));
    const int ld = jobz == 'N' ? 1 : n;
    int info = 0;
    double answer = 0;
    kernels::dgesdd(jobz, n, n, copy.data(), n, s.data(), u.data(), ld, vt.data(), ld, &answer, -1, iwork.data(),
                    info);
    const int lwork = static_cast<int>(std::lround(answer));
    std::vector<double> work(static_cast<size_t>(lwork));
    for (auto _ : state) {
        std::memcpy(copy.data(), a.Values(), nn * sizeof(double));
        kernels::dgesdd(jobz, n, n, copy.data(), n, s.data(), u.data(), ld, vt.data(), ld, work.data(), lwork,
                        iwork.data(), info);
        benchmark::DoNotOptimize(s.data());
    }
}

void BM_DgesddVectors(benchmark::State& state) { Dgesdd(state, 'S'); }
void BM_DgesddValues(benchmark::State& state) { Dgesdd(state, 'N'); }

// ---- determinant -----------------------------------------------------------------------------

void BM_Determinant(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TRix a;
    Fill(a, n);
    for (auto _ : state) benchmark::DoNotOptimize(a.Determinant(mtGeneral));
}

void BM_DgetrfProduct(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TRix a;
    Fill(a, n);
    std::vector<double> lu(static_cast<size_t>(n) * n);
    std::vector<int> pivots(static_cast<size_t>(n));
    for (auto _ : state) {
        std::memcpy(lu.data(), a.Values(), lu.size() * sizeof(double));
        int info = 0;
        dgetrf_(&n, &n, lu.data(), &n, pivots.data(), &info);
        // The plain product: it over- or underflows for large n, which is why the
        // matrix class scales; the cost of the loop is what matters here.
        double det = 1;
        for (int i = 0; i < n; ++i) det *= pivots[size_t(i)] != i + 1 ? -lu[size_t(i) * n + i] : lu[size_t(i) * n + i];
        benchmark::DoNotOptimize(det);
    }
}

}  // namespace

BENCHMARK(BM_SVD)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DgesddVectors)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SVDValues)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DgesddValues)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Determinant)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DgetrfProduct)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);
