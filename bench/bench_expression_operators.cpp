// The expression operators over 10^6 elements through Evaluate, each beside its
// baseline on preallocated vectors: v + w beside the core's Add, v .* w beside Mul,
// v > w beside a plain comparison loop; and a selection as a view, ns per evaluation.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "expression/engine/rix_expression.h"

namespace {

constexpr int N = 1000000;

struct TOperands {
    TVec v, w, out;
    TOperands() {
        v.Size(N);
        w.Size(N);
        bench::Randomize(v, -1, 1, 1);
        bench::Randomize(w, -1, 1, 2);
        out.Size(N);
    }
};

void Evaluate(benchmark::State& state, const char* Text) {
    TOperands o;
    TRixExpression e;
    e.DefineVector("v", o.v);
    e.DefineVector("w", o.w);
    e.AddExpr(Text);
    e.Evaluate();
    for (auto _ : state) {
        benchmark::DoNotOptimize(&e.Evaluate());
        benchmark::ClobberMemory();
    }
    bench::PerElement(state, N);
}

// The baseline: Op(o) on preallocated operands and result.
template <class Op>
void Direct(benchmark::State& state, Op op) {
    TOperands o;
    for (auto _ : state) {
        op(o);
        benchmark::ClobberMemory();
    }
    bench::PerElement(state, N);
}

void BM_EvaluateAdd(benchmark::State& state) { Evaluate(state, "v + w"); }
void BM_CoreAdd(benchmark::State& state) {
    Direct(state, [](TOperands& o) { o.out.Add(o.v, o.w); });
}

void BM_EvaluateMulElem(benchmark::State& state) { Evaluate(state, "v .* w"); }
void BM_CoreMul(benchmark::State& state) {
    Direct(state, [](TOperands& o) { o.out.Mul(o.v, o.w); });
}

void BM_EvaluateGreater(benchmark::State& state) { Evaluate(state, "v > w"); }
void BM_PlainGreaterLoop(benchmark::State& state) {
    Direct(state, [](TOperands& o) {
        const TSample* a = o.v.Values();
        const TSample* b = o.w.Values();
        TSample* r = o.out.Values();
        for (int i = 0; i < N; ++i) r[i] = a[i] > b[i] ? TSample(1) : TSample(0);
    });
}

// x(0:999): a view on the first thousand elements, laid anew at every evaluation.
void BM_SelectView(benchmark::State& state) {
    TOperands o;
    TRixExpression e;
    e.DefineVector("x", o.v);
    e.AddExpr("x(0:999)");
    e.Evaluate();
    for (auto _ : state) benchmark::DoNotOptimize(&e.Evaluate());
}

BENCHMARK(BM_EvaluateAdd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoreAdd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvaluateMulElem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoreMul)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvaluateGreater)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainGreaterLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectView);

}  // namespace
