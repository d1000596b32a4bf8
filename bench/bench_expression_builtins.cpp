// The expression y = 2*sin(x)^2 + sqrt(abs(x)) compiled once and evaluated repeatedly:
// over a vector of 10^6 elements beside the same computation as direct whole-array calls
// of the numeric core into preallocated vectors and as one plain C++ loop (goal: within
// 1.3x of the direct calls, no heap allocation per evaluation after the first, counted by
// the replaced operator new of this program), and over doubles, ns per EvaluateDouble
// beside the inline C++ expression (goal: under 100 ns) and beside the numeric core's own
// scalar routines that the built-ins call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_support.h"
#include "expression/engine/rix_expression.h"
#include "numeric/math/scalar_math.h"
#include "numeric/vector/vec.h"
#include "tests/support/allocation_count.h"

namespace {

constexpr int N = 1000000;
const char* const Text = "y = 2*sin(x)^2 + sqrt(abs(x))";

// The engine with x and y bound to the caller's vectors, evaluated once.
struct TVectorExpression {
    TVec x, y;
    TRixExpression e;
    TVectorExpression() {
        bench::FillNoise(x, N, 7);
        y.Size(N);
        e.DefineVector("x", x);
        e.DefineVector("y", y);
        e.AddExpr(Text);
        e.Evaluate();
    }
};

// Heap allocations per call of Evaluate over ten calls (after the first evaluation).
template <class F>
double AllocationsPerEvaluation(F&& Evaluate) {
    const long before = AllocationCount();
    for (int k = 0; k < 10; ++k) Evaluate();
    return double(AllocationCount() - before) / 10;
}

// The same steps as the core's whole-array calls into preallocated vectors.
void DirectCalls(const TVec& x, TVec& sine, TVec& root, TVec& y) {
    sine.Sin(x);
    sine.Sqr();
    sine.Mul(TSample(2));
    root.Abs(x);
    root.Sqrt();
    y.Add(sine, root);
}

void BM_ExpressionVsDirectCalls(benchmark::State& state) {
    TVectorExpression ex;
    TVec sine, root, y;
    sine.Size(N);
    root.Size(N);
    y.Size(N);
    bench::Alternate(state, "direct_ns", [&] { ex.e.Evaluate(); }, [&] { DirectCalls(ex.x, sine, root, y); });
    state.counters["allocs/eval"] = AllocationsPerEvaluation([&] { ex.e.Evaluate(); });
}

void BM_ExpressionVsPlainLoop(benchmark::State& state) {
    TVectorExpression ex;
    TVec y;
    y.Size(N);
    bench::Alternate(state, "loop_ns", [&] { ex.e.Evaluate(); },
                     [&] {
                         const TSample* x = ex.x.Values();
                         TSample* out = y.Values();
                         for (int i = 0; i < N; ++i) {
                             const TSample s = std::sin(x[i]);
                             out[i] = 2 * s * s + std::sqrt(std::fabs(x[i]));
                         }
                         benchmark::ClobberMemory();
                     });
}

// A call of a few tens of nanoseconds is timed in batches, so that the two clock reads
// of each timed stretch weigh little; the counters are per call.
constexpr int Batch = 64;

template <class Inline>
void EvaluateDoubleBeside(benchmark::State& state, const char* InlineName, const char* ExprText, Inline&& Direct) {
    TRixExpression e;
    TDoubleValue* x = e.DefineDouble("x");
    e.DefineDouble("y");
    e.AddExpr(ExprText);
    // Both sides step their own argument, so that no call can be saved.
    double t = 0.25, tb = 0.25, y = 0;
    x->SetDoubleValue(t);
    e.EvaluateDouble();
    bench::Alternate(state, InlineName,
                     [&] {
                         for (int k = 0; k < Batch; ++k) {
                             x->SetDoubleValue(t);
                             benchmark::DoNotOptimize(y = e.EvaluateDouble());
                             t += 1e-9;
                         }
                     },
                     [&] {
                         for (int k = 0; k < Batch; ++k) {
                             benchmark::DoNotOptimize(tb);
                             benchmark::DoNotOptimize(y = Direct(tb));
                             tb += 1e-9;
                         }
                     });
    state.counters["ours_ns"].value /= Batch;
    state.counters[InlineName].value /= Batch;
    state.counters["allocs/eval"] = AllocationsPerEvaluation([&] { e.EvaluateDouble(); });
}

// Beside the inline C++ expression (the C library's double sine).
void BM_EvaluateDoubleVsInline(benchmark::State& state) {
    EvaluateDoubleBeside(state, "inline_ns", Text, [](double t) {
        const double s = std::sin(t);
        return 2 * s * s + std::sqrt(std::fabs(t));
    });
}

// Beside the same scalar routines of the numeric core that the built-ins call (the sine
// in extended precision, the integer power): what the chain adds to them.
void BM_EvaluateDoubleVsCoreScalars(benchmark::State& state) {
    EvaluateDoubleBeside(state, "core_scalars_ns", Text, [](double t) {
        return 2 * double(IntPower(double(Sin(TSample(t))), 2)) + double(std::sqrt(std::fabs(TSample(t))));
    });
}

// y = sin(x)*exp(-x/10)+sqrt(abs(x)) over 10^6 values of a ramp from 0 to 100, ms per
// evaluation; the summary (bench/summary.py) times numpy on the same values in the same
// run (goal: at most 0.15 of numpy's time).
void BM_DampedSineExpression(benchmark::State& state) {
    TVec x, y;
    x.Size(N);
    for (int i = 0; i < N; ++i) x.Values()[i] = static_cast<TSample>(100.0 * i / (N - 1));
    y.Size(N);
    TRixExpression e;
    e.DefineVector("x", x);
    e.DefineVector("y", y);
    e.AddExpr("y = sin(x)*exp(-x/10)+sqrt(abs(x))");
    e.Evaluate();
    for (auto _ : state) {
        e.Evaluate();
        benchmark::ClobberMemory();
    }
    bench::PerElement(state, N);
}

BENCHMARK(BM_ExpressionVsDirectCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DampedSineExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpressionVsPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateDoubleVsInline);
BENCHMARK(BM_EvaluateDoubleVsCoreScalars);

}  // namespace
