// Trigonometric functions, powers and the error function of TVec beside plain loops of
// the C library's functions, double precision, Self := fn(X) over 4196 elements (in
// cache), in ns per element:
// - Sin of real data, beside a loop of sin;
// - Power(X, 2.5) and PowerVec(X, E) of real data, beside loops of pow;
// - Erf of real data, beside a loop of erf;
// - Sin and Tan of complex data, beside loops of the C library's csin and ctan.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "numeric/vector/vec.h"

namespace {

constexpr int Length = 4196;

void Randomize(TVec& v, double lo, double hi, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    const int n = v.Complex() ? 2 * v.Length() : v.Length();
    for (int i = 0; i < n; ++i) v.Values()[i] = u(gen);
}

std::vector<double> RandomValues(int n, double lo, double hi, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> v(n);
    for (double& x : v) x = u(gen);
    return v;
}

void PerElement(benchmark::State& state) {
    state.counters["ns/element"] = benchmark::Counter(static_cast<double>(state.iterations()) * Length * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Self := op(X) on Length elements of X drawn from [lo, hi) (both parts when complex).
template <class Op>
void KorvaneMath(benchmark::State& state, bool complex, double lo, double hi, Op op) {
    TVec a, x;
    x.Size(Length, complex);
    Randomize(x, lo, hi, 3);
    for (auto _ : state) {
        op(a, x);
        benchmark::ClobberMemory();
    }
    PerElement(state);
}

// ---- Real data --------------------------------------------------------------------

void SinKorvane(benchmark::State& s) { KorvaneMath(s, false, -100, 100, [](TVec& a, TVec& x) { a.Sin(x); }); }
void SinGlibcLoop(benchmark::State& state) {
    const std::vector<double> x = RandomValues(Length, -100, 100, 3);
    std::vector<double> a(Length);
    for (auto _ : state) {
        for (int i = 0; i < Length; ++i) a[i] = std::sin(x[i]);
        benchmark::ClobberMemory();
    }
    PerElement(state);
}

void PowerKorvane(benchmark::State& s) {
    KorvaneMath(s, false, 0, 100, [](TVec& a, TVec& x) { a.Power(x, 2.5); });
}
void PowerGlibcLoop(benchmark::State& state) {
    const std::vector<double> x = RandomValues(Length, 0, 100, 3);
    std::vector<double> a(Length);
    for (auto _ : state) {
        for (int i = 0; i < Length; ++i) a[i] = std::pow(x[i], 2.5);
        benchmark::ClobberMemory();
    }
    PerElement(state);
}

void PowerVecKorvane(benchmark::State& state) {
    TVec a, x, e;
    x.Size(Length);
    e.Size(Length);
    Randomize(x, 0, 100, 3);
    Randomize(e, -20, 20, 4);
    for (auto _ : state) {
        a.PowerVec(x, e);
        benchmark::ClobberMemory();
    }
    PerElement(state);
}
void PowerVecGlibcLoop(benchmark::State& state) {
    const std::vector<double> x = RandomValues(Length, 0, 100, 3), e = RandomValues(Length, -20, 20, 4);
    std::vector<double> a(Length);
    for (auto _ : state) {
        for (int i = 0; i < Length; ++i) a[i] = std::pow(x[i], e[i]);
        benchmark::ClobberMemory();
    }
    PerElement(state);
}

void ErfKorvane(benchmark::State& s) { KorvaneMath(s, false, -6, 6, [](TVec& a, TVec& x) { a.Erf(x); }); }
void ErfGlibcLoop(benchmark::State& state) {
    const std::vector<double> x = RandomValues(Length, -6, 6, 3);
    std::vector<double> a(Length);
    for (auto _ : state) {
        for (int i = 0; i < Length; ++i) a[i] = std::erf(x[i]);
        benchmark::ClobberMemory();
    }
    PerElement(state);
}

// ---- Complex data -----------------------------------------------------------------

template <class F>
void ComplexGlibcLoop(benchmark::State& state, F f) {
    const std::vector<double> v = RandomValues(2 * Length, -5, 5, 3);
    std::vector<std::complex<double>> x(Length), a(Length);
    for (int i = 0; i < Length; ++i) x[i] = {v[2 * i], v[2 * i + 1]};
    for (auto _ : state) {
        for (int i = 0; i < Length; ++i) a[i] = f(x[i]);
        benchmark::ClobberMemory();
    }
    PerElement(state);
}

void CplxSinKorvane(benchmark::State& s) { KorvaneMath(s, true, -5, 5, [](TVec& a, TVec& x) { a.Sin(x); }); }
void CplxSinGlibcLoop(benchmark::State& s) {
    ComplexGlibcLoop(s, [](std::complex<double> z) { return std::sin(z); });
}
void CplxTanKorvane(benchmark::State& s) { KorvaneMath(s, true, -5, 5, [](TVec& a, TVec& x) { a.Tan(x); }); }
void CplxTanGlibcLoop(benchmark::State& s) {
    ComplexGlibcLoop(s, [](std::complex<double> z) { return std::tan(z); });
}

}  // namespace

BENCHMARK(SinKorvane);
BENCHMARK(SinGlibcLoop);
BENCHMARK(PowerKorvane);
BENCHMARK(PowerGlibcLoop);
BENCHMARK(PowerVecKorvane);
BENCHMARK(PowerVecGlibcLoop);
BENCHMARK(ErfKorvane);
BENCHMARK(ErfGlibcLoop);
BENCHMARK(CplxSinKorvane);
BENCHMARK(CplxSinGlibcLoop);
BENCHMARK(CplxTanKorvane);
BENCHMARK(CplxTanGlibcLoop);
