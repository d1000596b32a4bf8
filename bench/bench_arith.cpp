// Vector arithmetic and element-wise mathematics of TVec beside their baselines, at the
// build's precision:
// - Add, Mul, Scale and complex Mul (in place) at 4196 elements (in cache) and 10^6
//   elements, beside a plain loop; bytes/s counts every byte read and written, so at
//   10^6 elements it compares with the memcpy bandwidth (Memcpy rows) of the same size;
// - Sqrt, Exp, Ln and complex Exp (Self := fn(X), 4196 elements), in ns per element, beside a plain loop of
//   the C library's functions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "numeric/vector/vec.h"
#include "bench/bench_support.h"

namespace {

using namespace bench;

// ---- Arithmetic -------------------------------------------------------------------

void AddKorvane(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec a, b;
    a.Size(n);
    b.Size(n);
    Randomize(a, -1, 1, 1);
    // The addend is tiny because a is both input and result and carries over from pass to pass:
    // with b within 1e-9 of zero, even a million passes shift an element by at most about 0.001,
    // so a keeps its magnitude.
    Randomize(b, -1e-9, 1e-9, 2);
    for (auto _ : state) {
        a.Add(b);
        // The barrier makes the compiler assume that memory is read and changed here, so it can't
        // merge passes or drop their stores.
        benchmark::ClobberMemory();
    }
    // Per element a and b are read and a is written, hence 3: with 8-byte samples, 4196 elements
    // make 100704 bytes a pass.
    Traffic(state, 3.0 * n * sizeof(TSample));
}

void AddPlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // In double precision a creeps up from 1 by 1e-9 a pass; in single precision the step is below
    // half the spacing at 1, so a stays 1 while the loop does the same work.
    std::vector<TSample> a(n, 1), b(n, TSample(1e-9));
    for (auto _ : state) {
        TSample* pa = a.data();
        const TSample* pb = b.data();
        for (int i = 0; i < n; ++i) pa[i] += pb[i];
        benchmark::ClobberMemory();
    }
    Traffic(state, 3.0 * n * sizeof(TSample));
}

void MulKorvane(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec a, b;
    a.Size(n);
    b.Size(n);
    Randomize(a, -1, 1, 1);
    for (int i = 0; i < n; ++i) b.Values()[i] = (i & 1) ? 2.0 : 0.5;
    for (auto _ : state) {
        a.Mul(b);
        benchmark::ClobberMemory();
    }
    Traffic(state, 3.0 * n * sizeof(TSample));
}

void MulPlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TSample> a(n, 1), b(n);
    for (int i = 0; i < n; ++i) b[i] = (i & 1) ? 2 : TSample(0.5);
    for (auto _ : state) {
        TSample* pa = a.data();
        const TSample* pb = b.data();
        for (int i = 0; i < n; ++i) pa[i] *= pb[i];
        benchmark::ClobberMemory();
    }
    Traffic(state, 3.0 * n * sizeof(TSample));
}

void ScaleKorvane(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec a;
    a.Size(n);
    Randomize(a, -1, 1, 1);
    double f = 1.0000001;
    for (auto _ : state) {
        a.Scale(f);
        // The factor alternates between 1.0000001 and its reciprocal, so each pair of passes
        // cancels but for rounding and a neither grows nor decays however many passes run.
        f = 1 / f;
        benchmark::ClobberMemory();
    }
    Traffic(state, 2.0 * n * sizeof(TSample));
}

void ScalePlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TSample> a(n, 1);
    // Rounded to single precision this is about 1.00000012, still different from 1.
    TSample f = TSample(1.0000001);
    for (auto _ : state) {
        TSample* pa = a.data();
        for (int i = 0; i < n; ++i) pa[i] *= f;
        f = 1 / f;
        benchmark::ClobberMemory();
    }
    Traffic(state, 2.0 * n * sizeof(TSample));
}

void CplxMulKorvane(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec a, b;
    a.Size(n, true);
    b.Size(n, true);
    Randomize(a, -1, 1, 1);
    // Factors of i and -i only turn a value by a quarter circle, so magnitudes hold and four
    // passes lead back to the start.
    for (int i = 0; i < n; ++i) b.CValues()[i] = (i & 1) ? TCplx(0, 1) : TCplx(0, -1);
    for (auto _ : state) {
        a.Mul(b);
        benchmark::ClobberMemory();
    }
    Traffic(state, 3.0 * n * 2 * sizeof(TSample));
}

void CplxMulPlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Complex numbers lie interleaved, real part at 2i and imaginary part at 2i + 1, so n of them
    // take 2n samples.
    std::vector<TSample> a(2 * n, TSample(0.5)), b(2 * n);
    for (int i = 0; i < n; ++i) {
        b[2 * i] = 0;
        b[2 * i + 1] = (i & 1) ? 1 : -1;
    }
    for (auto _ : state) {
        TSample* pa = a.data();
        const TSample* pb = b.data();
        for (int i = 0; i < n; ++i) {
            // Both parts of a are loaded before either is stored, since the imaginary result still
            // needs the old real part. For 0.5+0.5i times -i the stores below give 0.5 and -0.5.
            const TSample ar = pa[2 * i], ai = pa[2 * i + 1], br = pb[2 * i], bi = pb[2 * i + 1];
            pa[2 * i] = ar * br - ai * bi;
            pa[2 * i + 1] = ar * bi + ai * br;
        }
        benchmark::ClobberMemory();
    }
    Traffic(state, 3.0 * n * 2 * sizeof(TSample));
}

// The copy bandwidth of the same number of values (read and written).
void Memcpy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TSample> a(n, 1), b(n);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n * sizeof(TSample));
        benchmark::ClobberMemory();
    }
    Traffic(state, 2.0 * n * sizeof(TSample));
}

// ---- Element-wise mathematics -------------------------------------------------------

constexpr int MathLength = 4196;

// Times op from x into a separate a, so x stays unchanged and every pass does the same work. op
// gets the element count, not the sample count: for complex data it must walk 2n samples. lo and
// hi bound real and imaginary parts alike.
template <class Op>
void PlainMath(benchmark::State& state, bool complex, double lo, double hi, Op op) {
    const int values = complex ? 2 * MathLength : MathLength;
    std::vector<TSample> x(values), a(values);
    // The fixed seed repeats the same inputs in every run.
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(lo, hi);
    for (TSample& v : x) v = static_cast<TSample>(u(gen));
    for (auto _ : state) {
        op(x.data(), a.data(), MathLength);
        benchmark::ClobberMemory();
    }
    // Complex rows are also divided by 4196 numbers, not by their 8392 samples.
    PerElement(state, MathLength);
}

void SqrtKorvane(benchmark::State& s) { KorvaneMath(s, MathLength, false, 0, 100, [](TVec& a, TVec& x) { a.Sqrt(x); }); }
void SqrtGlibcLoop(benchmark::State& s) {
    PlainMath(s, false, 0, 100, [](const TSample* x, TSample* a, int n) {
        for (int i = 0; i < n; ++i) a[i] = std::sqrt(x[i]);
    });
}
// e^50 is about 5e21 and e^-50 about 2e-22, so results neither overflow nor underflow even in
// single precision.
void ExpKorvane(benchmark::State& s) { KorvaneMath(s, MathLength, false, -50, 50, [](TVec& a, TVec& x) { a.Exp(x); }); }
void ExpGlibcLoop(benchmark::State& s) {
    PlainMath(s, false, -50, 50, [](const TSample* x, TSample* a, int n) {
        for (int i = 0; i < n; ++i) a[i] = std::exp(x[i]);
    });
}
// The lower bound keeps the argument away from zero, where the logarithm diverges.
void LnKorvane(benchmark::State& s) { KorvaneMath(s, MathLength, false, 1e-3, 1e3, [](TVec& a, TVec& x) { a.Ln(x); }); }
void LnGlibcLoop(benchmark::State& s) {
    PlainMath(s, false, 1e-3, 1e3, [](const TSample* x, TSample* a, int n) {
        for (int i = 0; i < n; ++i) a[i] = std::log(x[i]);
    });
}
void CplxExpKorvane(benchmark::State& s) { KorvaneMath(s, MathLength, true, -20, 20, [](TVec& a, TVec& x) { a.Exp(x); }); }
void CplxExpGlibcLoop(benchmark::State& s) {
    PlainMath(s, true, -20, 20, [](const TSample* x, TSample* a, int n) {
        for (int i = 0; i < n; ++i) {
            // Uses e^(x+iy) = e^x (cos y + i sin y): one exponential serves both parts.
            const TSample e = std::exp(x[2 * i]), y = x[2 * i + 1];
            a[2 * i] = e * std::cos(y);
            a[2 * i + 1] = e * std::sin(y);
        }
    });
}

}  // namespace

BENCHMARK(AddKorvane)->Arg(4196)->Arg(1000000);
BENCHMARK(AddPlainLoop)->Arg(4196)->Arg(1000000);
BENCHMARK(MulKorvane)->Arg(4196)->Arg(1000000);
BENCHMARK(MulPlainLoop)->Arg(4196)->Arg(1000000);
BENCHMARK(ScaleKorvane)->Arg(4196)->Arg(1000000);
BENCHMARK(ScalePlainLoop)->Arg(4196)->Arg(1000000);
BENCHMARK(CplxMulKorvane)->Arg(4196)->Arg(1000000);
BENCHMARK(CplxMulPlainLoop)->Arg(4196)->Arg(1000000);
// The extra 2000000 samples match the complex rows, whose 1000000 elements hold two samples each.
BENCHMARK(Memcpy)->Arg(4196)->Arg(1000000)->Arg(2000000);
// These rows take no Arg, as their length is fixed by MathLength.
BENCHMARK(SqrtKorvane);
BENCHMARK(SqrtGlibcLoop);
BENCHMARK(ExpKorvane);
BENCHMARK(ExpGlibcLoop);
BENCHMARK(LnKorvane);
BENCHMARK(LnGlibcLoop);
BENCHMARK(CplxExpKorvane);
BENCHMARK(CplxExpGlibcLoop);
