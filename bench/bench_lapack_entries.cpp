// The cost of the LAPACK entry layer: an entry call beside the raw Fortran call of the
// same routine on the same data. BLAS products have no entry point (the matrix class
// calls them directly), so the layer is measured on the LU solve DGETRS with as many
// right-hand sides as the order, after one factorisation.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "numeric/kernels/lapack/lapack.h"

namespace {

struct LuProblem {
    int n;
    std::vector<double> lu, rhs, work;
    std::vector<int> ipiv;

    explicit LuProblem(int order) : n(order), lu(size_t(order) * order), rhs(size_t(order) * order), ipiv(order) {
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) lu[i + size_t(j) * n] = u(rng) + (i == j ? n : 0);
        for (auto& v : rhs) v = u(rng);
        int info = 0;
        dgetrf_(&n, &n, lu.data(), &n, ipiv.data(), &info);
        work = rhs;
    }
};

void BM_EntryDgetrs(benchmark::State& state) {
    LuProblem p(static_cast<int>(state.range(0)));
    int info = 0;
    for (auto _ : state) {
        p.work = p.rhs;
        kernels::dgetrs('N', p.n, p.n, p.lu.data(), p.n, p.ipiv.data(), p.work.data(), p.n, info);
        benchmark::DoNotOptimize(p.work.data());
    }
}

void BM_RawDgetrs(benchmark::State& state) {
    LuProblem p(static_cast<int>(state.range(0)));
    int info = 0;
    const char trans = 'N';
    for (auto _ : state) {
        p.work = p.rhs;
        dgetrs_(&trans, &p.n, &p.n, p.lu.data(), &p.n, p.ipiv.data(), p.work.data(), &p.n, &info, 1);
        benchmark::DoNotOptimize(p.work.data());
    }
}

}  // namespace

BENCHMARK(BM_EntryDgetrs)->Arg(8)->Arg(64)->Arg(512);
BENCHMARK(BM_RawDgetrs)->Arg(8)->Arg(64)->Arg(512);
