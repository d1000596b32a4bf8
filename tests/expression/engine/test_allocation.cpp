// Once every node has run, evaluating again allocates nothing: results keep their
// objects and the chain is walked without lookups. Counted by replacing operator new in
// this test program.
#include <gtest/gtest.h>

#include "numeric/vector/vec.h"
#include "tests/expression/engine/test_words.h"
#include "tests/support/allocation_count.h"

namespace {
namespace test_allocation {

namespace {

TEST(Allocation, NoneAfterTheFirstEvaluation) {
    TRixExpression e(TRixExpression::vcSyntaxOnly);
    RegisterTestWords(e);
    TVec block;
    block.SetIt({1, 2, 3, 4, 5, 6, 7, 8});
    e.DefineVector("x", block);
    TDoubleValue* k = e.DefineDouble("k");
    k->SetDoubleValue(0.5);
    e.SetExpressions("y = sin(x)*k + x^2 - (0:7); w = max(y) + k*2; -w + probe(y)");
    e.Evaluate();
    const long before = AllocationCount();
    for (int i = 0; i < 100; ++i) {
        k->SetDoubleValue(i);
        e.Evaluate();
    }
    EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace

}  // namespace test_allocation
}  // namespace
