// The expression engine's evaluation overhead: an 8-node chain of scalar bodies through
// EvaluateDouble, beside calling the same variant bodies directly on nodes bound by hand.
#include <benchmark/benchmark.h>

#include <array>

#include "expression/engine/dispatch.h"
#include "expression/engine/rix_expression.h"

namespace {

// Measures what the expression engine adds to the arithmetic it runs. The four bodies read their
// operands through Args and write Res. One benchmark registers them as operators through dispatch
// tables and evaluates a parsed text, the other calls them in a fixed order on linked nodes. Both
// feed a scaled result back as the next input and report time per node.
void AddDD(TExprRec& E) { E.Res.SetDoubleValue(E.Args[0]->DoubleValue() + E.Args[1]->DoubleValue()); }
void MulDD(TExprRec& E) { E.Res.SetDoubleValue(E.Args[0]->DoubleValue() * E.Args[1]->DoubleValue()); }
void SubDD(TExprRec& E) { E.Res.SetDoubleValue(E.Args[0]->DoubleValue() - E.Args[1]->DoubleValue()); }
void NegD(TExprRec& E) { E.Res.SetDoubleValue(-E.Args[0]->DoubleValue()); }

constexpr TDispatchTable81 AddTable = BinaryTable({{vtDoubleValue, vtDoubleValue, AddDD}});
constexpr TDispatchTable81 SubTable = BinaryTable({{vtDoubleValue, vtDoubleValue, SubDD}});
constexpr TDispatchTable81 MulTable = BinaryTable({{vtDoubleValue, vtDoubleValue, MulDD}});
constexpr TDispatchTable9 NegTable = UnaryTable(NegD, nullptr, nullptr, nullptr);

// Seven binary operations and the outer negation make the 8 nodes; full parentheses fix the order
// whatever the operator priorities.
const char* const Text = "-(((((((a+b)*c)+d)*e)+f)*g)+h)";

void BM_EvaluateDouble(benchmark::State& state) {
    TRixExpression e(TRixExpression::vcSyntaxOnly);
    e.DefineOperator("+", DispatchBinary<AddTable>, 2, 40);
    e.DefineOperator("-", DispatchBinary<SubTable>, 2, 40);
    e.DefineOperator("*", DispatchBinary<MulTable>, 2, 30);
    e.DefineOperator("-@", DispatchUnary<NegTable>, 1, 10);
    TDoubleValue* a = e.DefineDouble("a");
    for (const char* n : {"b", "c", "d", "e", "f", "g", "h"}) e.DefineDouble(n)->SetDoubleValue(0.5);
    e.AddExpr(Text);
    double x = 0.25;
    for (auto _ : state) {
        a->SetDoubleValue(x);
        // The next input depends on this result, so evaluations cannot overlap freely or be
        // dropped; the factor 1e-3 keeps x small: 0.25 gives -0.96875, then -0.00096875.
        benchmark::DoNotOptimize(x = e.EvaluateDouble() * 1e-3);
    }
    // Rate plus invert yields seconds per node: 1,000,000 iterations in 0.04 s give 5e-9, or 5 ns.
    state.counters["ns/node"] = benchmark::Counter(8.0 * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same eight variant calls on nodes bound by hand: no chain walk, no dispatch check.
void BM_DirectBodies(benchmark::State& state) {
    std::array<TValueRec, 8> inputs;
    for (auto& v : inputs) {
        v.DefineDouble();
        v.SetDoubleValue(0.5);
    }
    std::array<TExprRec, 8> nodes;
    const TExprFunc bodies[8] = {AddDD, MulDD, AddDD, MulDD, AddDD, MulDD, AddDD, NegD};
    for (int k = 0; k < 8; ++k) {
        nodes[size_t(k)].Res.DefineDouble();
        nodes[size_t(k)].Args[0] = k == 0 ? &inputs[0] : &nodes[size_t(k - 1)].Res;
        // Nodes 0 to 6 take inputs 1 to 7; node 7 wraps to input 0, which NegD does not read.
        nodes[size_t(k)].Args[1] = &inputs[size_t(k + 1) % 8];
    }
    double x = 0.25;
    for (auto _ : state) {
        inputs[0].SetDoubleValue(x);
        // Ascending order is required, since each node after the first reads its predecessor's
        // Res.
        for (int k = 0; k < 8; ++k) bodies[k](nodes[size_t(k)]);
        benchmark::DoNotOptimize(x = nodes[7].Res.DoubleValue() * 1e-3);
    }
    state.counters["ns/node"] = benchmark::Counter(8.0 * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_EvaluateDouble);
BENCHMARK(BM_DirectBodies);

}  // namespace
