// What the optimised BLAS buys: Mul 512, SVD 256 and LUSolve 512 of the matrix class (on the
// BLAS and LAPACK the program links, OpenBLAS as set up) beside the same LAPACK and BLAS calls
// on the same double-precision data made through Debian's reference BLAS and LAPACK, loaded
// by path in the same process:
//   Mul      C := A·B               beside reference DGEMM (row-major data as the transposes);
//   SVD      U, S, V (economy)      beside reference DGESDD, jobz 'S', workspace sized once;
//   LUSolve  one right-hand side    beside a copy + reference DGETRF + DGETRS 'T'.
// The reference libraries are opened with private symbol scopes (RTLD_LOCAL, and
// RTLD_DEEPBIND for LAPACK, whose libblas.so.3 dependency is then the reference BLAS opened
// first, not the system's choice); a benchmark reports an error when they are missing or when
// the reference LAPACK would not call the reference BLAS. Run OpenBLAS single-threaded
// (OPENBLAS_NUM_THREADS=1) on a loaded machine, or its thread hand-over dominates.
// ours_over_base is expected between 1/8 and 1/3.
//
// Each benchmark calls ours and the baseline in turn (bench::Alternate).
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

using Dgemm = void (*)(const char*, const char*, const int*, const int*, const int*, const double*, const double*,
                       const int*, const double*, const int*, const double*, double*, const int*);
using Dgesdd = void (*)(const char*, const int*, const int*, double*, const int*, double*, double*, const int*,
                        double*, const int*, double*, const int*, int*, int*);
using Dgetrf = void (*)(const int*, const int*, double*, const int*, int*, int*);
using Dgetrs = void (*)(const char*, const int*, const int*, const double*, const int*, const int*, double*,
                        const int*, int*);

// AddressSanitizer's runtime refuses RTLD_DEEPBIND: there the reference LAPACK calls whichever
// BLAS the process found first. Its timings are not read (a sanitizer build checks memory).
#if defined(__SANITIZE_ADDRESS__)
constexpr int LapackScope = 0;
#else
constexpr int LapackScope = RTLD_DEEPBIND;
#endif

// The reference routines, or the reason they are not there.
struct TReference {
    Dgemm gemm = nullptr;
    Dgesdd gesdd = nullptr;
    Dgetrf getrf = nullptr;
    Dgetrs getrs = nullptr;
    std::string error;
    TReference() {
        void* blas = dlopen("/usr/lib/x86_64-linux-gnu/blas/libblas.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!blas) {
            error = std::string("reference BLAS missing: ") + dlerror();
            return;
        }
        void* lapack = dlopen("/usr/lib/x86_64-linux-gnu/lapack/liblapack.so.3", RTLD_NOW | RTLD_LOCAL | LapackScope);
        if (!lapack) {
            error = std::string("reference LAPACK missing: ") + dlerror();
            return;
        }
        gemm = reinterpret_cast<Dgemm>(dlsym(blas, "dgemm_"));
        gesdd = reinterpret_cast<Dgesdd>(dlsym(lapack, "dgesdd_"));
        getrf = reinterpret_cast<Dgetrf>(dlsym(lapack, "dgetrf_"));
        getrs = reinterpret_cast<Dgetrs>(dlsym(lapack, "dgetrs_"));
        if (!gemm || !gesdd || !getrf || !getrs) error = "reference routines missing";
        // LAPACK's own scope must reach the reference DGEMM, not OpenBLAS's.
        else if (LapackScope != 0 && reinterpret_cast<void*>(gemm) != dlsym(lapack, "dgemm_"))
            error = "the reference LAPACK does not call the reference BLAS";
    }
};

const TReference& Reference() {
    static const TReference r;
    return r;
}

void Fill(TRix& a, int rows, int cols, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    a.Size(rows, cols);
    for (int i = 0; i < rows * cols; ++i) a.Values()[i] = static_cast<TSample>(u(rng));
}

std::vector<double> Widened(const TKorvane& x) { return std::vector<double>(x.Values(), x.Values() + x.Length()); }

bool Usable(benchmark::State& state) {
    if (Reference().error.empty()) return true;
    state.SkipWithError(Reference().error.c_str());
    return false;
}

void BM_MulReference(benchmark::State& state) {
    if (!Usable(state)) return;
    const int n = static_cast<int>(state.range(0));
    TRix a, b, c;
    Fill(a, n, n, 5);
    Fill(b, n, n, 6);
    const std::vector<double> ad = Widened(a), bd = Widened(b);
    std::vector<double> cd(size_t(n) * n);
    const double one = 1, zero = 0;
    bench::Alternate(
        state, "reference_gemm_ns", [&] { c.Mul(a, b); },
        [&] {
            // Row-major C = A·B is column-major Cᵀ = Bᵀ·Aᵀ.
            Reference().gemm("N", "N", &n, &n, &n, &one, bd.data(), &n, ad.data(), &n, &zero, cd.data(), &n);
            benchmark::DoNotOptimize(cd.data());
        });
}

void BM_SVDReference(benchmark::State& state) {
    if (!Usable(state)) return;
    const int n = static_cast<int>(state.range(0));
    TRix a, u, v;
    TVec s;
    Fill(a, n, n, 7);
    const std::vector<double> ad = Widened(a);
    std::vector<double> copy(ad.size()), sd(static_cast<size_t>(n)), ud(size_t(n) * n), vtd(size_t(n) * n);
    std::vector<int> iwork(8 * size_t(n));
    int lwork = -1, info = 0;
    double answer = 0;
    Reference().gesdd("S", &n, &n, copy.data(), &n, sd.data(), ud.data(), &n, vtd.data(), &n, &answer, &lwork,
                      iwork.data(), &info);
    lwork = static_cast<int>(std::lround(answer));
    std::vector<double> work(static_cast<size_t>(lwork));
    bench::Alternate(
        state, "reference_gesdd_ns",
        [&] {
            a.SVD(&u, s, &v, true);
            benchmark::DoNotOptimize(s.Values());
        },
        [&] {
            std::copy(ad.begin(), ad.end(), copy.begin());
            Reference().gesdd("S", &n, &n, copy.data(), &n, sd.data(), ud.data(), &n, vtd.data(), &n, work.data(),
                              &lwork, iwork.data(), &info);
            benchmark::DoNotOptimize(sd.data());
        });
}

void BM_LUSolveReference(benchmark::State& state) {
    if (!Usable(state)) return;
    const int n = static_cast<int>(state.range(0));
    TRix a;
    Fill(a, n, n, 8);
    for (int i = 0; i < n; ++i) a.Values(i, i) += static_cast<TSample>(n);  // regular
    TVec b, x;
    b.Size(n);
    for (int i = 0; i < n; ++i) b.Values()[i] = static_cast<TSample>(std::sin(i + 1.0));
    const std::vector<double> ad = Widened(a), bd = Widened(b);
    std::vector<double> lu(ad.size()), xd(bd.size());
    std::vector<int> pivots(static_cast<size_t>(n));
    const int one = 1;
    bench::Alternate(
        state, "reference_getrf_getrs_ns",
        [&] {
            a.LUSolve(b, x, mtGeneral, opNone);
            benchmark::DoNotOptimize(x.Values());
        },
        [&] {
            std::memcpy(lu.data(), ad.data(), lu.size() * sizeof(double));
            std::memcpy(xd.data(), bd.data(), xd.size() * sizeof(double));
            int info = 0;
            Reference().getrf(&n, &n, lu.data(), &n, pivots.data(), &info);
            Reference().getrs("T", &n, &one, lu.data(), &n, pivots.data(), xd.data(), &n, &info);
            benchmark::DoNotOptimize(xd.data());
        });
}

}  // namespace

BENCHMARK(BM_MulReference)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SVDReference)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LUSolveReference)->Arg(512)->Unit(benchmark::kMillisecond);
