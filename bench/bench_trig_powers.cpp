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
#include "bench/bench_support.h"

namespace {

using namespace bench;

constexpr int Length = 4196;

// ---- Real data --------------------------------------------------------------------

void SinKorvane(benchmark::State& s) { KorvaneMath(s, Length, false, -100, 100, [](TVec& a, TVec& x) { a.Sin(x); }); }
void SinGlibcLoop(benchmark::State& state) {
    const std::vector<double> x = RandomValues(Length, -100, 100, 3);
    std::vector<double> a(Length);
    for (auto _ : state) {
        for (int i = 0; i < Length; ++i) a[i] = std::sin(x[i]);
        benchmark::ClobberMemory();
    }
    PerElement(state, Length);
}

void PowerKorvane(benchmark::State& s) {
    KorvaneMath(s, Length, false, 0, 100, [](TVec& a, TVec& x) { a.Power(x, 2.5); });
}
void PowerGlibcLoop(benchmark::State& state) {
    const std::vector<double> x = RandomValues(Length, 0, 100, 3);
    std::vector<double> a(Length);
    for (auto _ : state) {
        for (int i = 0; i < Length; ++i) a[i] = std::pow(x[i], 2.5);
        benchmark::ClobberMemory();
    }
    PerElement(state, Length);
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
    PerElement(state, Length);
}
void PowerVecGlibcLoop(benchmark::State& state) {
    const std::vector<double> x = RandomValues(Length, 0, 100, 3), e = RandomValues(Length, -20, 20, 4);
    std::vector<double> a(Length);
    for (auto _ : state) {
        for (int i = 0; i < Length; ++i) a[i] = std::pow(x[i], e[i]);
        benchmark::ClobberMemory();
    }
    PerElement(state, Length);
}

void ErfKorvane(benchmark::State& s) { KorvaneMath(s, Length, false, -6, 6, [](TVec& a, TVec& x) { a.Erf(x); }); }
void ErfGlibcLoop(benchmark::State& state) {
    const std::vector<double> x = RandomValues(Length, -6, 6, 3);
    std::vector<double> a(Length);
    for (auto _ : state) {
        for (int i = 0; i < Length; ++i) a[i] = std::erf(x[i]);
        benchmark::ClobberMemory();
    }
    PerElement(state, Length);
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
    PerElement(state, Length);
}

void CplxSinKorvane(benchmark::State& s) { KorvaneMath(s, Length, true, -5, 5, [](TVec& a, TVec& x) { a.Sin(x); }); }
void CplxSinGlibcLoop(benchmark::State& s) {
    ComplexGlibcLoop(s, [](std::complex<double> z) { return std::sin(z); });
}
void CplxTanKorvane(benchmark::State& s) { KorvaneMath(s, Length, true, -5, 5, [](TVec& a, TVec& x) { a.Tan(x); }); }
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
